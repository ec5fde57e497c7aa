// A correction file loaded on the LISTEN page for comparison: what STORE writes into the channel, the
// file's facts, the settings the verification works with, and the curves of the LISTEN plots.
#include "correction/listen/ModListenLoad.h"

#include "correction/session/ModAEQSession.h"
#include "correction/state/AeqEngine.h"
#include "correction/state/FileRefusal.h"
#include "platform/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ModListenLoad {

namespace {

using CorrPlot::MakeSamples;
using Vec = std::vector<double>;

using B = AeqCorrectionFile::CurveBlock;
// Indices of the plot types in the curve store.
enum Type : int { Time = 0, Magn = 1, Phase = 2, Unwrap = 3, GrpDly = 4 };

// Takes the vector by value and returns the converted copy.
Vec Degrees(Vec rad)
{
    for (double& v : rad)
        v *= 180.0 / std::numbers::pi;
    return rad;
}

struct FreqAxes
{
    CorrPlot::Samples Lin, Log;
};

// Builds n-point linear and log frequency axes, shared by every curve of that length.
FreqAxes Axes(std::size_t n)
{
    Vec lin(n), log(n);
    AeqEngine::freqAxes(n, lin, log);
    return {MakeSamples(std::move(lin)), MakeSamples(std::move(log))};
}

// An empty array leaves the store and the range untouched. any lets the first curve set first and
// last rather than compare with their defaults of -0.1 and 0.1. Example: curves spanning
// -0.02..0.5 and 0..0.3 give -0.02..0.5.
void SetTime(CorrPlot::PlotCurveStore& s, int curve, const Vec& lin, double start, double& first,
             double& last, bool& any)
{
    if (lin.empty())
        return;
    Vec axis = AeqEngine::timeAxis(lin.size(), start);
    if (!any || axis.front() < first)
        first = axis.front();
    if (!any || axis.back() > last)
        last = axis.back();
    any = true;
    const CorrPlot::Samples x = MakeSamples(std::move(axis));
    // The time axis serves both x slots; y holds the dB form and the linear samples.
    s.set(Time, curve, {x, x, MakeSamples(AeqEngine::toDb(lin)), MakeSamples(lin)});
}

void SetFreq(CorrPlot::PlotCurveStore& s, int type, int curve, const FreqAxes& ax, Vec values)
{
    const CorrPlot::Samples y = MakeSamples(std::move(values));
    // Frequency curves put the log axis first and the same values in both y slots.
    s.set(type, curve, {ax.Log, ax.Lin, y, y});
}

// One traced response's phase family: phase and unwrap in degrees, group delay computed unless given.
void SetPhases(CorrPlot::PlotCurveStore& s, int curve, const FreqAxes& ax, const Vec& phaseRad,
               const Vec* storedDelay)
{
    const Vec unwrap = AeqEngine::unwrap(phaseRad);
    // Without a stored delay, the group delay is computed from the unwrapped phase against the
    // linear axis.
    Vec delay = storedDelay ? *storedDelay : AeqEngine::groupDelay(*ax.Lin, unwrap);
    SetFreq(s, Phase, curve, ax, Degrees(phaseRad));
    SetFreq(s, Unwrap, curve, ax, Degrees(unwrap));
    SetFreq(s, GrpDly, curve, ax, std::move(delay));
}

} // namespace

std::filesystem::path ListenFilePath(const std::filesystem::path& aeqFolder, const std::string& session,
                                     const std::string& name)
{
    return aeqFolder / "Sessions" / session / (name + ".aeq");
}

ReadResult Read(const std::filesystem::path& file, ListenFile& out, std::string* why)
{
    // The reason is kept only when both a target and a reason exist. A null reason leaves any
    // reason the file reader already wrote in why.
    auto wrong = [why](const char* reason) {
        if (why && reason)
            *why = reason;
        return ReadResult::WrongFormat;
    };
    std::error_code ec;
    // The error_code form reports a failing check as Missing rather than throwing.
    if (!std::filesystem::exists(file, ec))
        return ReadResult::Missing;
    // Everything builds in a local and is moved into out only at the end, so a failure leaves out
    // unchanged.
    ListenFile f;
    if (AeqCorrectionFile::Read(file, f.Loaded, why) != AeqCorrectionFile::ReadResult::Ok)
        return wrong(nullptr);
    std::string imageWhy;
    const auto image = ModAEQSession::ImageOf(f.Loaded, imageWhy);
    if (!image)
        return wrong(imageWhy.c_str());
    f.FirTaps = image->tapWords;
    // Without band frequencies IirBands stays empty.
    if (!image->bands.Frequency.empty())
        f.IirBands = {image->bands.Frequency, image->bands.Gain, image->bands.Q};
    const aeq::AeqSettings& set = f.Loaded.Design.Settings;
    f.Settings = set;
    f.Info = {set.CorrectionType,
              set.CorrMagn.Enabled ? 1 : 0,
              set.CorrPhase.Enabled ? 1 : 0,
              static_cast<int>(image->tapWords.size()),
              static_cast<int>(image->bands.Frequency.size()),
              image->date.year,
              image->date.month,
              image->date.day,
              image->date.hour,
              image->date.minute};
    // With auto latency, the design view's latency is divided by 48000. Otherwise the set latency
    // is scaled by 0.001, giving seconds either way.
    f.FirLatency = set.Fir.AutoLatency ? f.Loaded.Design.View.FirLatency / 48000.0 : set.Fir.Latency * 0.001;

    const auto& a = f.Loaded.Curves.Arrays;
    const AeqCorrectionFile::CurveBlock& c = f.Loaded.Curves;
    CorrPlot::PlotCurveStore& s = f.Curves;
    bool any = false;
    SetTime(s, 0, a[B::IrCLin], c.IrCTimeStart, f.TimeFirst, f.TimeLast, any);
    SetTime(s, 1, a[B::AeqLin], c.AeqTimeStart, f.TimeFirst, f.TimeLast, any);
    SetTime(s, 2, a[B::IrCEqLin], c.IrCEqTimeStart, f.TimeFirst, f.TimeLast, any);
    // The measured response's own axis, and the design axis of the target and the corrections.
    const FreqAxes ir = Axes(a[B::IrCPhase].size());
    SetFreq(s, Magn, 0, ir, a[B::IrCMagn]);
    SetFreq(s, Magn, 1, ir, a[B::IrCSMagn]);
    SetPhases(s, 0, ir, a[B::IrCPhase], nullptr);
    SetPhases(s, 1, ir, a[B::IrCSPhase], nullptr);
    const FreqAxes design = Axes(a[B::TargetMagn].size());
    // Example: 5 target values with 3 post EQ values make the last two sums target values only.
    Vec sum(a[B::TargetMagn].size());
    // A shorter post EQ (never written so) adds nothing where it has no values.
    for (std::size_t i = 0; i < sum.size(); ++i)
        sum[i] = a[B::TargetMagn][i] + (i < a[B::PostEqMagn].size() ? a[B::PostEqMagn][i] : 0.0);
    SetFreq(s, Magn, 2, design, a[B::TargetMagn]);
    SetFreq(s, Magn, 3, design, a[B::AeqMagn]);
    SetFreq(s, Magn, 4, design, a[B::IrCEqMagn]);
    SetFreq(s, Magn, 5, design, a[B::PostEqMagn]);
    SetFreq(s, Magn, 6, design, std::move(sum));
    SetFreq(s, Magn, 7, design, a[B::IrCSEqMagn]);
    SetPhases(s, 2, design, a[B::AeqPhase], nullptr);
    // The corrected responses use their stored group delay instead of computing one.
    SetPhases(s, 3, design, a[B::IrCEqPhase], &a[B::IrCEqGrpDly]);
    SetPhases(s, 4, design, a[B::IrCSEqPhase], &a[B::IrCSEqGrpDly]);
    out = std::move(f);
    return ReadResult::Ok;
}

QString Message(ReadResult r)
{
    switch (r) {
    case ReadResult::Missing:
        return QStringLiteral("File not exist");
    case ReadResult::WrongFormat:
        return QStringLiteral("Wrong file format");
    case ReadResult::Ok:
        break;
    }
    // Ok, and any value outside the cases, gives an empty text.
    return QString();
}

bool SelectListenFile(ListenSelection& sel, const std::filesystem::path& aeqFolder,
                      const std::string& session, const std::string& name)
{
    std::string why;
    // Read replaces sel.File only on Ok. On failure the old data stay in File, but Loaded false
    // and the cleared Name mark them as not counting.
    const ReadResult r = Read(ListenFilePath(aeqFolder, session, name), sel.File, &why);
    if (r != ReadResult::Ok) {
        sel.Loaded = false;
        sel.Name.clear();
        Dialogs::message(WithReason(Message(r), why), QStringLiteral("Select item"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Warning);
        return false;
    }
    // Session and Name change only for a file that read.
    sel.Session = session;
    sel.Name = name;
    sel.Loaded = true;
    return true;
}

} // namespace ModListenLoad

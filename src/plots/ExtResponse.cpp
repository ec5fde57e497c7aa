// The external measured response: its text file, its processing onto the frequency grid, and its storage with
// a channel.
#include "plots/ExtResponse.h"

#include "core/NumberText.h"
#include "core/WorkspaceTables.h"
#include "dsp/ChannelResponse.h"
#include "dsp/CurveBuffers.h"
#include "dsp/MathLib.h"
#include "dsp/Phase.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ExtResponse {

// Captions and SmoothingValues pair up by index, and SmoothingChoice picks the entry; OFF hands
// 0.0 to the smoothing.
const std::array<const char*, SmoothingChoiceCount> SmoothingCaptions{"OFF", "1",   "1/2",
                                                                      "1/3", "1/6", "1/12"};
const std::array<double, SmoothingChoiceCount> SmoothingValues{0.0, 1.0, 0.5, 0.33, 0.166, 0.083};

// A function-local static is created on the first call; every caller shares the same value for the
// whole run.
int& SmoothingChoice()
{
    static int choice = 0;
    return choice;
}

int& DialogFilterIndex()
{
    static int index = 0;
    return index;
}

namespace {

constexpr double DegPerRad = 57.2957795130823;

// "a\r\nb\n" gives "a" and "b", and "a\n\nb" gives "a", "", "b". An empty line is kept, but a
// final line end adds no empty line.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(text.substr(start, i - start));
            // The LF of a CR LF pair is skipped, so the pair ends one line, not two.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// Returns at most four fields; anything after the fourth tab is ignored. count is the number
// found: a line with no tab gives count 1, and "1\t2" gives 2.
std::array<std::string_view, 4> SplitFields(std::string_view line, int& count)
{
    std::array<std::string_view, 4> f{};
    count = 0;
    std::size_t start = 0;
    while (count < 4) {
        const std::size_t tab = line.find('\t', start);
        f[static_cast<std::size_t>(count++)] =
            line.substr(start, tab == std::string_view::npos ? tab : tab - start);
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    return f;
}

// Infinity and NaN are refused, so only finite values reach the columns.
std::optional<double> FiniteNumber(std::string_view s)
{
    const std::optional<double> v = NumberText::ParseNumber(s);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

} // namespace

std::optional<RawResponse> ParseResponseText(std::string_view text)
{
    const std::vector<std::string_view> lines = SplitLines(text);
    // Two header lines plus at least one data line are needed.
    if (lines.size() < 3)
        return std::nullopt;
    RawResponse r;
    std::array<std::vector<double>*, 4> cols{&r.Freq, &r.Magn, &r.Phase, &r.Col4};
    const std::size_t n = lines.size() - 2;
    for (auto* c : cols)
        c->reserve(n);
    int count = 0;
    // The first data line needs all four numbers, so every later missing field has a value to
    // repeat.
    const std::array<std::string_view, 4> first = SplitFields(lines[2], count);
    if (count < 4)
        return std::nullopt;
    std::array<double, 4> previous{};
    for (std::size_t k = 0; k < 4; ++k) {
        const std::optional<double> v = FiniteNumber(first[k]);
        if (!v)
            return std::nullopt;
        previous[k] = *v;
        cols[k]->push_back(*v);
    }
    // Every later line adds one row, even an empty one, which repeats the row above. After
    // "500\t-2\t10\t0", the line "1000\t-3" gives 1000, -3, 10, 0.
    for (std::size_t j = 3; j < lines.size(); ++j) {
        const std::array<std::string_view, 4> fields = SplitFields(lines[j], count);
        for (std::size_t k = 0; k < 4; ++k) {
            // A field that is missing or not a number repeats the line above.
            const std::optional<double> v =
                static_cast<int>(k) < count ? FiniteNumber(fields[k]) : std::nullopt;
            if (v)
                previous[k] = *v;
            cols[k]->push_back(previous[k]);
        }
    }
    return r;
}

// The test is only on the last three characters, in any case, so "a.TxT" passes; a file under 2
// bytes is refused.
bool AcceptedFile(std::string_view path, long long sizeBytes)
{
    if (path.size() < 3 || sizeBytes < 2)
        return false;
    std::string ext(path.substr(path.size() - 3));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    return ext == "TXT";
}

// The raw columns are interpolated onto the 65536-point, 48 kHz linear axis, smoothed with the
// octave fraction, then turned into dB and wrapped phase. The phase is converted from radians to
// degrees afterwards.
Processed Process(const RawResponse& raw, double octave)
{
    const std::size_t points = ImportLinearAxisPoints;
    std::vector<double> linMag(points), linPhase(points), smoothMag(points), smoothPhase(points);
    Processed out;
    out.MagnDb.assign(points, 0.0);
    out.PhaseDeg.assign(points, 0.0);
    MathLib::fdInterpolateMeasure(raw.Freq, raw.Magn, raw.Phase, static_cast<int>(raw.Freq.size()), linMag,
                                  linPhase, 65536, 48000);
    MathLib::fdSmoothing(linMag, linPhase, smoothMag, smoothPhase, octave, -1, 20.0, 20000.0, 48000, 65536);
    MathLib::fdMagnToMagndB(smoothMag, out.MagnDb, static_cast<int>(points));
    MathLib::fdWrapPhase(smoothPhase, out.PhaseDeg, static_cast<int>(points));
    for (double& v : out.PhaseDeg)
        v *= DegPerRad;
    out.GridMagnDb.resize(FrequencyGridPoints);
    out.GridPhaseRad.resize(FrequencyGridPoints);
    // Grid point j takes linear point 4j, so the linear axis must hold at least
    // 4*(FrequencyGridPoints-1)+1 points. The grid phase comes from smoothPhase, which is still in
    // radians and not wrapped.
    for (std::size_t j = 0; j < static_cast<std::size_t>(FrequencyGridPoints); ++j) {
        out.GridMagnDb[j] = static_cast<float>(out.MagnDb[4 * j]);
        out.GridPhaseRad[j] = static_cast<float>(smoothPhase[4 * j]);
    }
    return out;
}

// Copies the channel's stored curves, wraps the phase, converts it to degrees and clamps it, so
// 180 degrees is shown as 179.
StoredView StoredResponse(int device, int channel)
{
    StoredView v;
    const CurveTable& t = curveBuffers().ExtIrCurves;
    const ConstCurve m = t.viewMagnitude(device, channel);
    const ConstCurve p = t.viewPhase(device, channel);
    v.MagnDb.assign(m.begin(), m.end());
    v.PhaseDeg.assign(p.begin(), p.end());
    ModImportFdt::WrapPhase(v.PhaseDeg);
    for (float& x : v.PhaseDeg)
        x = std::clamp(static_cast<float>(x * DegPerRad), -179.0f, 179.0f);
    return v;
}

void Confirm(int device, int channel, const Processed& processed, const std::string& name)
{
    // Wrong indexes, or vectors not exactly FrequencyGridPoints long, leave everything unchanged,
    // so the copies below cannot write past the curve.
    if (device < 0 || device >= CurveDeviceCount || channel < 0 || channel >= CurveChannelCount ||
        processed.GridMagnDb.size() != static_cast<std::size_t>(FrequencyGridPoints) ||
        processed.GridPhaseRad.size() != static_cast<std::size_t>(FrequencyGridPoints))
        return;
    CurveTable& t = curveBuffers().ExtIrCurves;
    const Curve m = t.magnitude(device, channel);
    const Curve p = t.phase(device, channel);
    std::copy(processed.GridMagnDb.begin(), processed.GridMagnDb.end(), m.begin());
    std::copy(processed.GridPhaseRad.begin(), processed.GridPhaseRad.end(), p.begin());
    ExtIrState& st = workspaceTables().ExtIr[static_cast<std::size_t>(device)];
    // The curves, the Loaded flag and the name are all written before UpdateChannelPlot is called.
    st.Loaded[static_cast<std::size_t>(channel)] = 1;
    st.Names[static_cast<std::size_t>(channel)] = name;
    ModGraph::UpdateChannelPlot(device, channel);
}

// Either slash counts as a separator: "C:\\a\\b.txt" gives "b.txt", and "b.txt" is returned as it
// is.
std::string FileTitle(std::string_view path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace ExtResponse

// STORE of a correction into the corrected channel: checks and questions, uploads, records, views.
#include "correction/store/ModAEQDevice.h"

#include "controls/Confirmations.h"
#include "core/DeviceImage.h"
#include "correction/store/AeqChannel.h"
#include "device/ModFuncCommon.h"
#include "device/ParamViews.h"
#include "dsp/ChannelResponse.h"
#include "link/ModRxTx.h"
#include "link/ModUnknownChannels.h"
#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>

#include <algorithm>

namespace ModAEQDevice {

namespace {

const QString kTitle = QStringLiteral("STORE");

bool online(int device)
{
    return ModDevice::IsDeviceSlot(device) && deviceTable()[device].Connected;
}

void tell(const QString& text, const QString& title, Dialogs::Icon icon)
{
    Dialogs::message(text, title, Dialogs::Buttons::Ok, icon);
}

bool ask(const QString& text)
{
    return Dialogs::message(text, kTitle, Dialogs::Buttons::YesNo, Dialogs::Icon::Question) ==
           Dialogs::Answer::Yes;
}

// Everything the store decides from the records, worked out before anything is sent.
struct StorePlan
{
    bool fir = false; // the FIR part is written
    bool iir = false; // the IIR part is written
    bool crossoverQuestion = false;
    std::vector<double> listenTaps; // LISTEN page: the file's words as coefficients
    std::vector<double>* firSource = nullptr;
    std::string refusal; // why the correction may not go out
    std::vector<int> iirBands;
    std::size_t filters = 0;
    std::vector<std::string> ownBands; // bands of the user's own the store changes
    bool firOff = false;               // the channel's FIR switched off: a FIR part is not heard
    bool eqOff = false;                // the channel's EQ switched off: an IIR part is not heard
    bool iirSent = false;
    // An IIR correction alone into a channel whose FIR is on and holds taps: the store leaves them,
    // so the channel plays these taps with the new filters.
    int keptFirTaps = 0;
};

StorePlan planStore(StoreRequest& r)
{
    StorePlan p;
    const bool wantsFir = r.correctionType == 0 || r.correctionType == 2;
    const StoreParts parts = PartsOf(r);
    p.fir = parts.fir;
    p.iir = parts.iir;
    if (p.fir) {
        p.firSource = &p.listenTaps;
        if (r.listenPage)
            p.listenTaps = TapsFromWords(r.listenWords);
        else if (r.firTaps)
            p.firSource = r.firTaps;
        // An empty FIR is never sent (it is no correction); a file may hold one.
        p.refusal = r.listenPage && r.listenWords.empty()
                        ? "The file holds no FIR taps, so it has no FIR correction to store."
                        : FirTapsRefusal(*p.firSource);
        p.crossoverQuestion = IsOutputFirMode(r.device, r.channel);
        p.firOff = GetFirEnabled(r.device, r.channel) == 1;
    }
    if (p.iir && p.refusal.empty()) {
        const IirBands& b = r.iir;
        if (b.Frequency.size() != b.Gain.size() || b.Frequency.size() != b.Q.size())
            p.refusal = "The IIR correction's frequency, gain and Q lists differ in length.";
        p.iirBands = IirTargetBands(r.device, r.channel, r.access);
        p.filters = std::min(b.Frequency.size(), p.iirBands.size());
        p.ownBands = OwnBandsChanged(r.device, r.channel, p.iirBands, p.filters, r.resetUnused);
        p.eqOff = GetIirEnabled(r.device, r.channel) == 1;
        if (!wantsFir)
            p.keptFirTaps = GetFirTapsPlayed(r.device, r.channel, r.access);
    }
    return p;
}

QString lines(const std::vector<std::string>& items)
{
    QString text;
    for (const std::string& s : items)
        text += QStringLiteral("\r\n") + QString::fromStdString(s);
    return text;
}

// The questions, in the order a user weighs them; false when one was answered No.
bool confirm(const StoreRequest& r, const StorePlan& p)
{
    const QString channel = QString::fromStdString(AeqChannel::ChannelName(r.channel));
    if (!r.measuredOn.empty() &&
        !ask(QStringLiteral("The response of this correction was measured on %1, not on %2.\r\n"
                            "Do you want to store it into %2?")
                 .arg(QString::fromStdString(r.measuredOn), channel)))
        return false;
    if (p.crossoverQuestion && !Confirmations::ConfirmAeqLoad(nullptr))
        return false;
    if (!p.ownBands.empty() &&
        !ask(QStringLiteral("The IIR correction takes PEQ bands you set:") + lines(p.ownBands) +
             QStringLiteral("\r\n\r\nDo you want to replace them?")))
        return false;
    return true;
}

// How far a store came in one section (FIR or EQ) of one channel, in the order of the store.
enum class Step {
    Untouched,    // nothing sent for it
    SwitchingOff, // its bypass was being switched on when the link failed
    Off,          // switched off (or off already): what it holds is not heard
    Writing,      // its writes were cut off: it may hold part of the new correction
    Written,      // holds the new correction, still switched off
    SwitchingOn,  // holds the new correction; switching it on again was cut off
    Done,
};

struct Section
{
    int channel = 0;
    bool fir = false;
    bool wasOn = false; // the user had it on: the store switches it off and on again
    Step step = Step::Untouched;
};

// The order of a store: every section that takes a part is switched off, then the parts are
// written, then the sections are switched on again. So the channel never plays taps of two
// corrections at once, a pair never plays two corrections, and FIR and EQ are heard together or
// not at all; a cut link leaves each section playing its old correction or nothing.
struct StoreRun
{
    std::vector<Section> sections;
    QString refusal; // the FIR part was refused before anything was written
    bool failed = false;
    ModFunc::CorrectionWrites writes;

    std::vector<Section*> of(bool fir)
    {
        std::vector<Section*> out;
        for (Section& x : sections)
            if (x.fir == fir)
                out.push_back(&x);
        return out;
    }
};

// Sends one bypass bit; true when the amplifier took it.
bool switchSection(int device, const Section& x, bool off)
{
    const int state = off ? 1 : 0;
    const bool sent =
        x.fir ? SetFirEnabled(device, x.channel, state) : SetIirEnabled(device, x.channel, state);
    return sent && online(device);
}

// Switches off (or on again) the sections the user had on; false at the first failure.
bool switchAll(int device, StoreRun& run, bool off)
{
    for (Section& x : run.sections) {
        if (!x.wasOn) {
            x.step = off ? Step::Off : Step::Done;
            continue;
        }
        x.step = off ? Step::SwitchingOff : Step::SwitchingOn;
        if (!switchSection(device, x, off))
            return false;
        x.step = off ? Step::Off : Step::Done;
    }
    return true;
}

StoreRun send(StoreRequest& r, StorePlan& p)
{
    StoreRun run;
    if (p.fir) {
        std::vector<int> channels{r.channel};
        for (int t : FirCopyTargets(r.device, r.channel))
            channels.push_back(t);
        for (int ch : channels)
            run.sections.push_back({ch, true, GetFirEnabled(r.device, ch) == 0});
    }
    if (p.iir)
        for (int ch : BandChannels(r.device, r.channel))
            run.sections.push_back({ch, false, GetIirEnabled(r.device, ch) == 0});

    run.writes.device = r.device;
    run.writes.channel = r.channel;
    for (const Section& x : run.sections)
        if (x.wasOn)
            run.writes.switchedChannels.push_back(x.channel);

    run.failed = true;
    if (!switchAll(r.device, run, true))
        return run;
    if (p.fir) {
        for (Section* x : run.of(true))
            x->step = Step::Writing;
        const FirUploadResult fir = StoreFirCorrection(r.device, r.channel, *p.firSource);
        if (!fir.ok && !fir.sendFailed) {
            run.refusal = QString::fromStdString(fir.error);
            run.failed = false;
            for (Section* x : run.of(true))
                x->step = Step::Off;
            switchAll(r.device, run, false);
            return run;
        }
        run.writes.firChannels = fir.written;
        if (fir.cutOff >= 0)
            run.writes.firChannels.push_back(fir.cutOff);
        for (Section* x : run.of(true))
            if (std::find(fir.written.begin(), fir.written.end(), x->channel) != fir.written.end())
                x->step = Step::Written;
            else if (x->channel != fir.cutOff)
                x->step = Step::Off;
        if (!fir.ok || !online(r.device))
            return run;
    }
    if (p.iir) {
        for (Section* x : run.of(false))
            x->step = Step::Writing;
        const IirUploadResult iir = StoreIirCorrection(r.device, r.channel, r.iir, r.resetUnused, r.access);
        run.writes.peqChannels = BandChannels(r.device, r.channel);
        run.writes.peqBands = iir.bands;
        if (!iir.ok || !online(r.device))
            return run;
        for (Section* x : run.of(false))
            x->step = Step::Written;
        p.iirSent = true;
    }
    if (!switchAll(r.device, run, false))
        return run;
    run.failed = false;
    return run;
}

QString sectionState(const Section& x)
{
    const QString what = x.fir ? QStringLiteral("FIR") : QStringLiteral("EQ");
    switch (x.step) {
    case Step::Untouched:
        return what + QStringLiteral(" unchanged");
    case Step::SwitchingOff:
        return what + QStringLiteral(" unchanged, but it may be switched off");
    case Step::Off:
        return what + QStringLiteral(" switched off, unchanged");
    case Step::Writing:
        return what + QStringLiteral(" switched off, part of the new correction may be in it");
    case Step::Written:
        return what + QStringLiteral(" switched off, holds the new correction");
    case Step::SwitchingOn:
        return what + QStringLiteral(" holds the new correction, but may still be switched off");
    case Step::Done:
        break;
    }
    return what + (x.wasOn ? QStringLiteral(" holds the new correction")
                           : QStringLiteral(" holds the new correction, switched off as before"));
}

// After a cut link: what each channel the store reached may hold now; the records of those channels
// are marked unknown, so that the next connect reads them back.
QString cutOffReport(const StoreRequest& r, const StoreRun& run)
{
    std::vector<int> channels;
    for (const Section& x : run.sections)
        if (std::find(channels.begin(), channels.end(), x.channel) == channels.end())
            channels.push_back(x.channel);
    QString text = QStringLiteral("The amplifier stopped answering during the store.");
    std::uint16_t unknown = 0;
    for (int ch : channels) {
        QStringList parts;
        bool touched = false;
        for (const Section& x : run.sections)
            if (x.channel == ch) {
                parts << sectionState(x);
                touched = touched || x.step != Step::Untouched;
            }
        if (touched)
            unknown = static_cast<std::uint16_t>(unknown | 1u << ch);
        text += QStringLiteral("\r\n") + QString::fromStdString(AeqChannel::ChannelName(ch)) +
                QStringLiteral(": ") + parts.join(QStringLiteral("; ")) + QStringLiteral(".");
    }
    text +=
        QStringLiteral("\r\n\r\nWhen the amplifier is connected again, these channels are read back from it; "
                       "then store the correction again.");
    // Kept on disk, so that the read-back also happens after a restart.
    if (std::string why; !ModUnknownChannels::Mark(r.device, unknown, &why))
        text +=
            QStringLiteral("\r\n\r\nThe list of these channels could not be written: %1.\r\nThey are read "
                           "back only if the amplifier is connected again before the program is closed.")
                .arg(QString::fromStdString(why));
    return text;
}

// A section switched off plays nothing of what was stored into it (the store keeps the switches as
// the user left them): said beside the success.
QString switchedOffNote(const StoreRequest& r, const StorePlan& p)
{
    const bool firOff = p.fir && p.firOff;
    const bool eqOff = p.iir && p.eqOff;
    if (!firOff && !eqOff)
        return {};
    const QString channel = QString::fromStdString(AeqChannel::ChannelName(r.channel));
    const QString what = firOff && eqOff ? QStringLiteral("FIR and EQ")
                         : firOff        ? QStringLiteral("FIR")
                                         : QStringLiteral("EQ");
    const QString buttons = firOff && eqOff ? QStringLiteral("FIR and IIR buttons")
                            : firOff        ? QStringLiteral("FIR button")
                                            : QStringLiteral("IIR button");
    return QStringLiteral("\r\n\r\nThe %1 of %2 %3 switched off: the correction is not heard until %4 "
                          "switched on (LISTEN page, %5).")
        .arg(what, channel, firOff && eqOff ? QStringLiteral("are") : QStringLiteral("is"),
             firOff && eqOff ? QStringLiteral("they are") : QStringLiteral("it is"), buttons);
}

// The FIR taps an IIR store leaves playing beside its filters: said beside the success.
QString keptFirNote(const StoreRequest& r, const StorePlan& p)
{
    if (!p.iir || p.keptFirTaps <= 0)
        return {};
    return QStringLiteral(
               "\r\n\r\nThe FIR of %1 is switched on and keeps the %2 taps stored before: the channel "
               "plays them with the new IIR filters. Store FIR+IIR to replace them, or switch the "
               "FIR off (LISTEN page, FIR button) to hear the IIR correction alone.")
        .arg(QString::fromStdString(AeqChannel::ChannelName(r.channel)))
        .arg(p.keptFirTaps);
}

} // namespace

StoreParts PartsOf(const StoreRequest& r)
{
    const bool wantsFir = r.correctionType == 0 || r.correctionType == 2;
    const bool wantsIir = r.correctionType == 1 || r.correctionType == 2;
    return {wantsFir && GetFirLock(r.device, r.channel, r.access) == Free,
            wantsIir && GetIirLock(r.channel, r.access) == Free};
}

int GetFirTapsPlayed(int device, int channel, const ChannelAccess& access)
{
    if (!ModDevice::IsDeviceSlot(device) || channel < 0 || channel > 15 ||
        GetFirLock(device, channel, access) != Free || GetFirEnabled(device, channel) != 0)
        return 0;
    return ModVar::ImageOf(device).firLength(channel);
}

StoreResult StoreCorrection(StoreRequest& r)
{
    // Checks and questions: nothing is sent until every one has passed.
    if (!online(r.device)) {
        tell(QStringLiteral("Can't upload AEQ, Device off-line"), QStringLiteral("Store"),
             Dialogs::Icon::Warning);
        return {StoreOutcome::Offline, {}};
    }
    StorePlan plan = planStore(r);
    if (!plan.fir && !plan.iir) {
        tell(QStringLiteral("Can't Store. Filter(s) Locked."), kTitle, Dialogs::Icon::Warning);
        return {StoreOutcome::Locked, {}};
    }
    if (!plan.refusal.empty()) {
        tell(QStringLiteral("Can't Store. ") + QString::fromStdString(plan.refusal), kTitle,
             Dialogs::Icon::Warning);
        return {StoreOutcome::Failed, {}};
    }
    if (!confirm(r, plan))
        return {StoreOutcome::Declined, {}};

    // The wire (each upload keeps the records of what it sends).
    const StoreRun run = send(r, plan);

    // The records of the store itself, then the edit window, once, from what was written.
    if (plan.iirSent)
        RememberStoredBands(r.device, r.channel, plan.iirBands);
    for (int ch = 0; ch < 16; ++ch)
        if (ch == r.channel || run.writes.touches(ch))
            ModGraph::ComputeChannelResponse(r.device, ch);
    if (!run.writes.empty())
        ModFunc::paramViews().showCorrectionWrites(run.writes);

    StoreResult result{StoreOutcome::Failed, run.writes};
    if (!run.refusal.isEmpty() && !run.failed) {
        tell(QStringLiteral("Can't Store. ") + run.refusal, kTitle, Dialogs::Icon::Warning);
        return result;
    }
    if (run.failed) {
        tell(QStringLiteral("Can't Store. ") + cutOffReport(r, run), kTitle, Dialogs::Icon::Critical);
        return result;
    }
    if (!r.listenPage)
        tell(QStringLiteral("Successfully stored") + switchedOffNote(r, plan) + keptFirNote(r, plan), kTitle,
             Dialogs::Icon::Information);
    result.outcome = StoreOutcome::Stored;
    return result;
}

} // namespace ModAEQDevice

// STORE of a correction into the corrected channel: checks and questions, uploads, records, views.
#include "correction/store/ModAEQDevice.h"

#include "controls/Confirmations.h"
#include "core/DeviceImage.h"
#include "correction/store/AeqChannel.h"
#include "device/ModFuncCommon.h"
#include "dsp/ChannelResponse.h"
#include "platform/Dialogs.h"

#include <QString>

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
};

StorePlan planStore(StoreRequest& r)
{
    StorePlan p;
    const bool wantsFir = r.correctionType == 0 || r.correctionType == 2;
    const bool wantsIir = r.correctionType == 1 || r.correctionType == 2;
    p.fir = wantsFir && GetFirLock(r.device, r.channel, r.access) == Free;
    p.iir = wantsIir && GetIirLock(r.channel, r.access) == Free;
    if (p.fir) {
        p.firSource = &p.listenTaps;
        if (r.listenPage)
            p.listenTaps = TapsFromWords(r.listenWords);
        else if (r.firTaps)
            p.firSource = r.firTaps;
        p.refusal = FirTapsRefusal(*p.firSource);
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

// Writes the parts; the reason when one did not reach the amplifier, empty when all did.
QString send(StoreRequest& r, StorePlan& p)
{
    QString failure;
    if (p.fir) {
        const FirUploadResult fir = StoreFirCorrection(r.device, r.channel, *p.firSource);
        // Nothing of the FIR reached the amplifier: the IIR part stays unsent too, so the channel
        // never holds half a correction.
        if (!fir.ok && !fir.sendFailed)
            return QString::fromStdString(fir.error);
        if (!fir.ok)
            failure = QString::fromStdString(fir.error);
    }
    if (p.iir) {
        p.iirSent = true;
        if (!StoreIirCorrection(r.device, r.channel, r.iir, r.resetUnused, r.access) && failure.isEmpty())
            failure = QStringLiteral("The IIR correction could not be written to the amplifier.");
    }
    if (failure.isEmpty() && !online(r.device))
        failure = QStringLiteral("The amplifier stopped answering.");
    return failure;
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

} // namespace

StoreViews& views()
{
    static StoreViews hooks;
    return hooks;
}

StoreOutcome StoreCorrection(StoreRequest& r)
{
    // Checks and questions: nothing is sent until every one has passed.
    if (!online(r.device)) {
        tell(QStringLiteral("Can't upload AEQ, Device off-line"), QStringLiteral("Store"),
             Dialogs::Icon::Warning);
        return StoreOutcome::Offline;
    }
    StorePlan plan = planStore(r);
    if (!plan.fir && !plan.iir) {
        tell(QStringLiteral("Can't Store. Filter(s) Locked."), kTitle, Dialogs::Icon::Warning);
        return StoreOutcome::Locked;
    }
    if (!plan.refusal.empty()) {
        tell(QStringLiteral("Can't Store. ") + QString::fromStdString(plan.refusal), kTitle,
             Dialogs::Icon::Warning);
        return StoreOutcome::Failed;
    }
    if (!confirm(r, plan))
        return StoreOutcome::Declined;

    // The wire (each upload keeps the records of what it sends).
    const QString failure = send(r, plan);

    // The records of the store itself.
    if (plan.iirSent)
        RememberStoredBands(r.device, r.channel, plan.iirBands);
    ModGraph::ComputeChannelResponse(r.device, r.channel);

    // The views.
    views().stored(r.device, r.channel);
    if (!failure.isEmpty()) {
        tell(QStringLiteral("Can't Store. ") + failure, kTitle, Dialogs::Icon::Critical);
        return StoreOutcome::Failed;
    }
    if (!r.listenPage)
        tell(QStringLiteral("Successfully stored") + switchedOffNote(r, plan), kTitle,
             Dialogs::Icon::Information);
    return StoreOutcome::Stored;
}

} // namespace ModAEQDevice

// STORE of a correction into the corrected channel: locks, the crossover question, uploads, report.
#include "correction/store/ModAEQDevice.h"

#include "controls/Confirmations.h"
#include "core/DeviceTable.h"
#include "device/ModFuncCommon.h"
#include "dsp/ChannelResponse.h"
#include "platform/Dialogs.h"

#include <QString>

namespace ModAEQDevice {

namespace {

const QString kTitle = QStringLiteral("STORE");

bool online(int device)
{
    return ModDevice::IsDeviceSlot(device) && deviceTable()[device].Connected;
}

} // namespace

StoreOutcome StoreCorrection(StoreRequest& r)
{
    const bool wantsFir = r.correctionType == 0 || r.correctionType == 2;
    const bool wantsIir = r.correctionType == 1 || r.correctionType == 2;
    const bool firFree = wantsFir && GetFirLock(r.device, r.channel, r.access) == Free;
    const bool iirFree = wantsIir && GetIirLock(r.channel, r.access) == Free;
    if (!firFree && !iirFree) {
        Dialogs::message(QStringLiteral("Can't Store. Filter(s) Locked."), kTitle, Dialogs::Buttons::Ok,
                         Dialogs::Icon::Warning);
        return StoreOutcome::Locked;
    }

    const bool wasOnline = online(r.device);
    QString failure;
    bool firWritten = false;
    if (firFree) {
        std::vector<double> listenTaps;
        std::vector<double>* source = &listenTaps;
        if (r.listenPage)
            listenTaps = TapsFromWords(r.listenWords);
        else if (r.firTaps)
            source = r.firTaps;
        if (IsOutputFirMode(r.device, r.channel) && !Confirmations::ConfirmAeqLoad(nullptr))
            return StoreOutcome::Declined;
        const FirUploadResult fir = StoreFirCorrection(r.device, r.channel, *source);
        if (!fir.ok && !fir.sendFailed) {
            // Nothing of the FIR reached the amplifier: stop before the IIR part too, so the
            // channel never holds half a correction.
            Dialogs::message(QStringLiteral("Can't Store. ") + QString::fromStdString(fir.error), kTitle,
                             Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
            return StoreOutcome::Failed;
        }
        if (fir.sendFailed)
            failure = QString::fromStdString(fir.error);
        firWritten = true;
    }
    if (iirFree && !StoreIirCorrection(r.device, r.channel, r.iir, r.resetUnused, r.access) &&
        failure.isEmpty())
        failure = QStringLiteral("The IIR correction could not be written to the amplifier.");
    if (firWritten && ModFunc::CurrentPageTab(r.device) == r.channel)
        ModGraph::UpdateChannelPlot(r.device, r.channel);

    if (failure.isEmpty() && wasOnline && !online(r.device))
        failure = QStringLiteral("The amplifier stopped answering.");
    if (!failure.isEmpty()) {
        Dialogs::message(QStringLiteral("Can't Store. ") + failure, kTitle, Dialogs::Buttons::Ok,
                         Dialogs::Icon::Critical);
        return StoreOutcome::Failed;
    }
    if (!r.listenPage)
        Dialogs::message(QStringLiteral("Successfully stored"), kTitle, Dialogs::Buttons::Ok,
                         Dialogs::Icon::Information);
    return StoreOutcome::Stored;
}

} // namespace ModAEQDevice

// The channel page's "AEQ" button: the resource check, then the correction tool on the channel.
#include "controls/UCButton.h"
#include "device/FrmXRA8.h"
#include "device/ModFuncAeq.h"
#include "device/ModFuncCommon.h"
#include "platform/Dialogs.h"

#include <QTimer>

void FrmXRA8::connectAeqButton()
{
    btnAeq_->eEnabled(bool(editDialogs().aeqOpen));
    connect(btnAeq_, &UCButton::Click, this, [this] { aeqClicked(); });
}

void FrmXRA8::aeqClicked()
{
    if (!editDialogs().aeqOpen)
        return;
    const int d = currentDevice_;
    const int ch = ModFunc::CurrentChannel(d);
    if (!ModFunc::CheckAeqResources(d, ch)) {
        Dialogs::message(QStringLiteral("Filters not available for AEQ"), QStringLiteral("AEQ"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    btnAeq_->MousePointer(11);
    btnAeq_->eStatus(1, QStringLiteral("AEQ"));
    // The tool opens once the click has returned, on the channel shown then.
    QTimer::singleShot(50, this, [this] {
        ModFunc::AeqLaunch& a = ModFunc::aeqLaunch();
        a.AeqDeviceIndex = currentDevice_;
        a.AeqChannelIndex = ModFunc::CurrentChannel(currentDevice_);
        if (const auto open = editDialogs().aeqOpen)
            open(a.AeqDeviceIndex, a.AeqChannelIndex);
        btnAeq_->MousePointer(99);
        btnAeq_->eStatus(0, QStringLiteral("AEQ"));
    });
}

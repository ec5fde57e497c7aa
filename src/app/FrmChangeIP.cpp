// The change-interface dialog.
#include "app/FrmChangeIP.h"

#include "app/ModTileActions.h"
#include "app/OctetBoxes.h"
#include "app/WindowStyle.h"
#include "controls/ControlStyle.h"
#include "core/DeviceTable.h"
#include "link/ModRxTx.h"
#include "link/PollPause.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

// The dialog starts in the slot's present link kind, so the user edits from where the device is
// now.
FrmChangeIP::FrmChangeIP(int slot, QWidget* parent) : QDialog(parent), slot_(slot)
{
    setObjectName(QStringLiteral("FrmChangeIP"));
    setWindowTitle(QStringLiteral("Change Interface"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    WindowStyle::StylePanel(*this);
    setFixedSize(ControlStyle::px(4320), ControlStyle::px(2580));

    WindowStyle::Label(this, QStringLiteral("Connection Mode"), 240, 120, 3800, 270, 8.25, true);
    usb_ = WindowStyle::Option(this, QStringLiteral("USB"), 360, 420, 1500, 300);
    usb_->setObjectName(QStringLiteral("Option2_0"));
    tcp_ = WindowStyle::Option(this, QStringLiteral("TCP/IP"), 1980, 420, 1800, 300);
    tcp_->setObjectName(QStringLiteral("Option2_1"));
    connect(usb_, &QRadioButton::clicked, this, [this] { setMode(LinkKindUsb, false); });
    // Choosing TCP/IP refills the boxes from the slot's stored address, which replaces anything
    // typed before.
    connect(tcp_, &QRadioButton::clicked, this, [this] { setMode(LinkKindLan, true); });

    addressHeading_ = WindowStyle::Label(this, QStringLiteral("Device IP"), 240, 900, 3800, 270, 8.25, true);
    octets_ = new OctetBoxes(this, 240, 1200);

    ok_ = WindowStyle::Button(this, QStringLiteral("OK"), 720, 1920, 1260, 420);
    ok_->setObjectName(QStringLiteral("LabelButton0"));
    cancel_ = WindowStyle::Button(this, QStringLiteral("Cancel"), 2340, 1920, 1260, 420);
    cancel_->setObjectName(QStringLiteral("LabelButton1"));
    connect(ok_, &QPushButton::clicked, this, [this] { onOk(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Any link kind other than USB opens on TCP/IP with the stored address filled in.
    if (deviceTable()[slot_].LinkKind == LinkKindUsb) {
        usb_->setChecked(true);
        setMode(LinkKindUsb, false);
    } else {
        tcp_->setChecked(true);
        setMode(LinkKindLan, true);
    }
}

void FrmChangeIP::FillAddressBoxes()
{
    // The stored address is split into the four octet texts.
    octets_->setTexts(ModTileActions::OctetsFromAddress(deviceTable()[slot_].Address));
}

void FrmChangeIP::setMode(std::int16_t mode, bool fill)
{
    mode_ = mode;
    const bool tcp = mode != LinkKindUsb;
    addressHeading_->setVisible(tcp);
    octets_->setVisible(tcp);
    if (fill)
        FillAddressBoxes();
}

void FrmChangeIP::onOk()
{
    std::string address = "USB";
    if (mode_ != LinkKindUsb) {
        const auto typed =
            octets_->checkedAddress(QStringLiteral("IP address already used!"), QStringLiteral("Change"));
        if (!typed)
            return;
        address = *typed;
    }
    // The new link is applied before the dialog closes as accepted.
    ModTileActions::ChangeInterface(slot_, address, mode_);
    accept();
}

bool FrmChangeIP::ChangeInterface(int slot, QWidget* parent)
{
    // Non-slots, unused slots and connected devices are refused without showing a dialog.
    if (!ModDevice::IsDeviceSlot(slot) || !deviceTable()[slot].Used || deviceTable()[slot].Connected)
        return false;
    // The poll pause is taken before the busy guard, so it is released after it.
    ModPoll::PauseGuard pause(&ModPoll::PollPauseFlags::PollPauseConnect);
    ModRxTx::ModalBusyGuard busy;
    FrmChangeIP dialog(slot, parent);
    // The result is true only when OK went through onOk and accepted.
    return dialog.exec() == QDialog::Accepted;
}

// The connect dialog's controls; the road itself is ModConnect.
#include "app/FrmConnect.h"

#include "controls/ControlStyle.h"
#include "core/DeviceTable.h"
#include "link/ModRxTx.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The style colours are packed BGR values; the CSS uses the #rrggbb name of the converted colour.
QString CssColour(quint32 bgr)
{
    return ControlStyle::bgrColour(bgr).name();
}

} // namespace

// The caption covers three cases: the whole list, an invalid slot (a generic caption), and one
// device. For one device it reads "USB" or the TCP/IP address.
QString FrmConnect::CaptionFor(const ModConnect::ConnectState& state)
{
    if (!state.ConnectOneDevice)
        return QStringLiteral("Connect All Device(s) in the List");
    const int device = state.ConnectDeviceIndex;
    if (!ModDevice::IsDeviceSlot(device))
        return QStringLiteral("Connect Device");
    const DeviceListEntry& e = deviceTable()[device];
    if (e.LinkKind == LinkKindUsb)
        return QStringLiteral("USB - Connect Device");
    return QStringLiteral("TCP/IP - Connect Device ") + QString::fromStdString(e.Address);
}

FrmConnect::FrmConnect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmConnect"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setStyleSheet(
        QStringLiteral("QDialog { background-color: %1; }").arg(CssColour(ControlStyle::PanelBack)));
    // The caption is read from ModConnect::state(), so ShowModal has to set that state before it
    // builds the dialog.
    setWindowTitle(CaptionFor(ModConnect::state()));

    // Read mode (index 1) is created and laid out first, so it sits on top and starts checked.
    options_[1] = new QRadioButton(QString::fromLatin1(ModConnect::ReadModeCaption), this);
    options_[0] = new QRadioButton(QString::fromLatin1(ModConnect::LoadModeCaption), this);
    const QFont font = ControlStyle::font(QStringLiteral("MS Sans Serif"), 12, false);
    for (int i = 0; i < 2; ++i) {
        options_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("OptionModeConnect%1").arg(i));
        options_[static_cast<std::size_t>(i)]->setFont(font);
        // Both radios repaint on any toggle, because checking one unchecks the other.
        connect(options_[static_cast<std::size_t>(i)], &QRadioButton::toggled, this,
                [this] { paintOptions(); });
    }
    options_[1]->setChecked(true);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("LabelButton0"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("LabelButton1"));
    connect(ok_, &QPushButton::clicked, this, [this] { onOk(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { onCancel(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(options_[1]);
    layout->addWidget(options_[0]);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    paintOptions();
}

ModConnect::ConnectMode FrmConnect::mode() const
{
    // Read when option 1 is checked, otherwise Load.
    return options_[1]->isChecked() ? ModConnect::ConnectMode::Read : ModConnect::ConnectMode::Load;
}

void FrmConnect::paintOptions()
{
    for (QRadioButton* option : options_) {
        if (!option)
            return;
        // The checked option is drawn in the lit colour and the other one in the disabled-text
        // colour.
        const quint32 colour = option->isChecked() ? ControlStyle::LitFill : ControlStyle::DisabledText;
        option->setStyleSheet(QStringLiteral("color: %1;").arg(CssColour(colour)));
    }
}

void FrmConnect::onOk()
{
    // The buttons are disabled while RunConnect runs inside this click. The dialog is then
    // accepted whatever the result.
    ok_->setEnabled(false);
    cancel_->setEnabled(false);
    connected_ = ModConnect::RunConnect(mode()); // clears the fail reason first
    accept();
}

int FrmConnect::ShowModal(bool oneDevice, int device, QWidget* parent)
{
    // ConnectDeviceIndex is written only for a single device; for "all" the previous value is left
    // as it is.
    ModConnect::state().ConnectOneDevice = oneDevice;
    if (oneDevice)
        ModConnect::state().ConnectDeviceIndex = device;
    ModRxTx::ModalBusyGuard busy;
    FrmConnect dialog(parent);
    dialog.exec();
    // After Cancel this is 0, because connected_ is only set in onOk.
    return dialog.connectedCount();
}

void FrmConnect::onCancel()
{
    // Cancel clears the fail reason, so no earlier reason outlives the dialog.
    ModConnect::state().ConnectFailReason = ModConnect::FailNone;
    reject();
}

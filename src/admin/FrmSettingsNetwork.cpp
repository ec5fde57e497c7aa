// The settings window's LAN and LABELS pages.
#include "admin/FrmSettings.h"
#include "admin/ModNetwork.h"
#include "controls/AdminLook.h"
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/NumberText.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// A plain single-line box 285 high; the caller sets the length: 3 for octets, 16 for the device
// name, 6 for channel names.
QLineEdit* Box(QWidget* parent, double left, double top, double width, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setGeometry(ControlStyle::rect(left, top, width, 285));
    box->setMaxLength(maxLength);
    box->setFont(ControlStyle::font(QStringLiteral("MS Sans Serif"), 8.25, false));
    return box;
}

// A whole-text integer, as the octet boxes take it.
std::optional<int> Number(const QString& text)
{
    // An empty result marks text the LAN code refuses: octetEdited clears the box, CheckLANPar
    // warns and pageChanged counts it as changed.
    return NumberText::ParseWholeNumber(text.toStdString());
}

void Warn(const char* text, const char* title)
{
    Dialogs::message(text, title, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

// Accepts codes 0..127; empty text passes, so ApplyLabels checks for emptiness on its own.
bool HasOnlySingleByteCodes(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 127)
            return false;
    return true;
}

// Names take characters 0..127 only: anything else empties the box as it is typed.
void GuardName(QLineEdit* box)
{
    // textEdited comes only from user edits, not from setText, so names loaded by InitLabels are
    // never cleared here; one bad character in pasted text empties the whole box.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        if (!HasOnlySingleByteCodes(text))
            box->clear();
    });
}

} // namespace

void FrmSettings::buildLan(QWidget* page)
{
    // FrameNewIp holds the editable rows; InitLANPar enables it only over a USB link.
    FrameNewIp = new QWidget(page);
    FrameNewIp->setGeometry(ControlStyle::rect(120, 480, 6840, 2400));
    AdminLook::Caption(FrameNewIp, QStringLiteral("New IP settings"), 0, 0, 3000);
    AdminLook::Caption(FrameNewIp, QStringLiteral("MODE"), 120, 420, 1500);
    for (int i = 0; i < 2; ++i) {
        LabelLANMode[static_cast<std::size_t>(i)] =
            AdminLook::Button(FrameNewIp, i == 0 ? QStringLiteral("STATIC IP") : QStringLiteral("DHCP"),
                              1800 + i * 1560, 390, 1440, 345);
        // lanMode_ 0 is static IP and 1 is DHCP. ShowLANPar rewrites the boxes from lanNew_, so
        // octets typed but not yet applied are replaced.
        connect(LabelLANMode[static_cast<std::size_t>(i)], &UCButton::Click, this, [this, i] {
            lanMode_ = static_cast<std::uint8_t>(i);
            ShowLANPar();
        });
    }
    // Each call fills four boxes starting at first: the editable rows use slots 0..3 and the
    // current rows slots 4..7 of the same array.
    auto row = [&](QWidget* parent, const QString& caption, std::array<QLineEdit*, 8>& boxes, int first,
                   double top, bool current) {
        AdminLook::Caption(parent, caption, 120, top + 30, 1620);
        for (int k = 0; k < 4; ++k) {
            QLineEdit* box = Box(parent, 1800 + k * 780, top, 600, 3);
            box->setAlignment(Qt::AlignCenter);
            boxes[static_cast<std::size_t>(first + k)] = box;
            if (k < 3)
                AdminLook::Caption(parent, QStringLiteral("."), 2430 + k * 780, top + 30, 120);
            if (!current) {
                QLineEdit* const b = box;
                // The mask row is found by array identity. Mask octets take 0..255; IP and gateway
                // take 1..223 in the first octet, 1..254 in the last and 0..255 in between.
                const bool isMask = &boxes == &TextLANNet;
                const int low = isMask ? 0 : (k == 0 || k == 3 ? 1 : 0);
                const int high = isMask ? 255 : (k == 0 ? 223 : (k == 3 ? 254 : 255));
                // Values are clamped as they are typed. For example, 300 in the first IP octet
                // becomes 223, and 0 in the last octet becomes 1.
                connect(box, &QLineEdit::textEdited, this,
                        [this, b, low, high] { octetEdited(b, low, high); });
            } else {
                // The current-settings rows are for display only.
                box->setEnabled(false);
            }
        }
    };
    row(FrameNewIp, QStringLiteral("IP Address:"), TextLANIP, 0, 960, false);
    row(FrameNewIp, QStringLiteral("Subnet Mask:"), TextLANNet, 0, 1440, false);
    row(FrameNewIp, QStringLiteral("Gateway:"), TextLANGateway, 0, 1920, false);

    auto* current = new QWidget(page);
    current->setGeometry(ControlStyle::rect(120, 3000, 6840, 1920));
    AdminLook::Caption(current, QStringLiteral("Current IP settings"), 0, 0, 3000);
    row(current, QStringLiteral("IP Address:"), TextLANIP, 4, 480, true);
    row(current, QStringLiteral("Subnet Mask:"), TextLANNet, 4, 960, true);
    row(current, QStringLiteral("Gateway:"), TextLANGateway, 4, 1440, true);
    UsbNote = AdminLook::Caption(page, QStringLiteral("Available in USB mode"), 120, 5160, 3600);
}

void FrmSettings::octetEdited(QLineEdit* box, int low, int high)
{
    // Text that is not a whole number is erased rather than clamped.
    const auto n = Number(box->text());
    if (!n) {
        box->clear();
        return;
    }
    if (*n < low)
        box->setText(QString::number(low));
    else if (*n > high)
        box->setText(QString::number(high));
}

void FrmSettings::InitLANPar()
{
    // Over any other link the new-settings frame and its APPLY are disabled and the USB note is
    // shown.
    const bool usb = deviceTable()[device_].LinkKind == LinkKindUsb;
    FrameNewIp->setEnabled(usb);
    UsbNote->setVisible(!usb);
    LabelApply[Lan]->eEnabled(usb);

    // The current data only from a read that was sent and answered; else what was shown stays.
    if (ModRxTx::Exchange(device_, ModRxTx::CmdReadLanSettings) == ModRxTx::SendOutcome::Done) {
        // Reply bytes 4..15 fill lanCurrent_ in the same IP, mask, gateway order as lanNew_.
        const auto& rx = ModRxTx::state().RxBuffer;
        for (int i = 0; i < 12; ++i)
            lanCurrent_[static_cast<std::size_t>(i)] = rx[static_cast<std::size_t>(4 + i)];
    }
    const DeviceSettings& s = ModVar::SettingsOf(device_);
    // The new-settings values come from the records, 12 bytes from IpAddress, not from the reply.
    lanMode_ = s[SettingsOffset::AddressMode];
    for (int i = 0; i < 12; ++i)
        lanNew_[static_cast<std::size_t>(i)] = s[SettingsOffset::IpAddress + i];
    ShowLANPar();
}

void FrmSettings::ShowLANPar()
{
    // Only lanMode_ 0 or 1 lights a mode button.
    AdminLook::Light(LabelLANMode[0], lanMode_ == 0);
    AdminLook::Light(LabelLANMode[1], lanMode_ == 1);
    for (int k = 0; k < 4; ++k) {
        const auto i = static_cast<std::size_t>(k);
        TextLANIP[i]->setText(QString::number(lanNew_[i]));
        TextLANNet[i]->setText(QString::number(lanNew_[4 + i]));
        TextLANGateway[i]->setText(QString::number(lanNew_[8 + i]));
        TextLANIP[4 + i]->setText(QString::number(lanCurrent_[i]));
        TextLANNet[4 + i]->setText(QString::number(lanCurrent_[4 + i]));
        TextLANGateway[4 + i]->setText(QString::number(lanCurrent_[8 + i]));
        // In DHCP mode the editable boxes are hidden; the current ones stay visible.
        for (QLineEdit* b : {TextLANIP[i], TextLANNet[i], TextLANGateway[i]})
            b->setVisible(lanMode_ != 1);
    }
}

bool FrmSettings::CheckLANPar()
{
    // Only whether each box parses is checked here; ranges rely on octetEdited's clamping. The
    // scan goes octet by octet and tests IP, then mask, then gateway, so an empty mask octet 1 is
    // reported before an empty IP octet 2.
    for (int k = 0; k < 4; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const char* text = nullptr;
        if (!Number(TextLANIP[i]->text()))
            text = "Please insert a correct IP Address";
        else if (!Number(TextLANNet[i]->text()))
            text = "Please insert a correct Subnet Mask";
        else if (!Number(TextLANGateway[i]->text()))
            text = "Please insert a correct Gateway";
        if (text) {
            Warn(text, "Apply");
            return false;
        }
    }
    return true;
}

void FrmSettings::ApplyLANPar()
{
    for (int k = 0; k < 4; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // The dereference needs every box to parse, so CheckLANPar must pass first.
        lanNew_[i] = static_cast<std::uint8_t>(*Number(TextLANIP[i]->text()));
        lanNew_[4 + i] = static_cast<std::uint8_t>(*Number(TextLANNet[i]->text()));
        lanNew_[8 + i] = static_cast<std::uint8_t>(*Number(TextLANGateway[i]->text()));
    }
    DeviceSettings& s = ModVar::SettingsOf(device_);
    // The records are updated before anything is sent; the mask and gateway go out before the IP
    // address.
    for (int i = 0; i < 12; ++i)
        s[SettingsOffset::IpAddress + i] = lanNew_[static_cast<std::size_t>(i)];
    s[SettingsOffset::AddressMode] = lanMode_;
    ModNetwork::SendMaskAndGateway(device_);
    ModNetwork::SendIpAddress(device_);
}

// --- LABELS -------------------------------------------------------------------------------------

void FrmSettings::buildLabels(QWidget* page)
{
    AdminLook::Caption(page, QStringLiteral("DEVICE NAME"), 120, 480, 2400);
    // The device name takes up to 16 characters, the same 16 bytes ApplyLabels writes from
    // DeviceName.
    TextNameDev = Box(page, 2640, 450, 3000, 16);
    GuardName(TextNameDev);
    AdminLook::Caption(page, QStringLiteral("INPUTS NAME"), 120, 1080, 3000);
    AdminLook::Caption(page, QStringLiteral("OUTPUTS NAME"), 3600, 1080, 3000);
    for (int ch = 0; ch < 16; ++ch) {
        const bool input = ch < 8;
        // Slots 0..7 are inputs lettered A..H in the left column and slots 8..15 are outputs
        // numbered 1..8 on the right; for example, slot 10 is output 3 at top 1500 + 2*480 = 2460.
        const int row = ch % 8;
        const double left = input ? 120 : 3600;
        const double top = 1500 + row * 480;
        auto* frame = new QWidget(page);
        frame->setGeometry(ControlStyle::rect(left, top, 3240, 360));
        AdminLook::Caption(frame, input ? QString(QChar('A' + row)) : QString::number(row + 1), 0, 30, 360);
        QLineEdit* box = Box(frame, 480, 0, 1800, 6);
        GuardName(box);
        TextInpName[static_cast<std::size_t>(ch)] = box;
    }
}

void FrmSettings::InitLabels()
{
    // Trailing blanks are cut so that refDeviceName_ matches the trimmed text labelsChanged
    // compares.
    std::string name = ModDevice::GetDeviceName(device_);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    TextNameDev->setText(QString::fromLatin1(name.c_str()));
    refDeviceName_ = TextNameDev->text().toStdString();
    const int inputs = ModDevice::GetInputCount(device_);
    const int outputs = ModDevice::GetOutputCount(device_);
    for (int ch = 0; ch < 16; ++ch) {
        // Boxes past the device's input or output count are hidden with their frames; they keep
        // old text but are neither compared nor applied.
        const bool shown = ch < 8 ? ch < inputs : ch - 8 < outputs;
        QLineEdit* box = TextInpName[static_cast<std::size_t>(ch)];
        box->parentWidget()->setVisible(shown);
        if (!shown)
            continue;
        box->setText(QString::fromLatin1(ModVar::GetChannelName(device_, ch).c_str()));
        refChannelNames_[static_cast<std::size_t>(ch)] = box->text().toStdString();
    }
}

bool FrmSettings::labelsChanged() const
{
    if (TextNameDev->text().trimmed().toStdString() != refDeviceName_)
        return true;
    const int inputs = ModDevice::GetInputCount(device_);
    const int outputs = ModDevice::GetOutputCount(device_);
    for (int ch = 0; ch < 16; ++ch) {
        const bool shown = ch < 8 ? ch < inputs : ch - 8 < outputs;
        if (shown && TextInpName[static_cast<std::size_t>(ch)]->text().trimmed().toStdString() !=
                         refChannelNames_[static_cast<std::size_t>(ch)])
            return true;
    }
    return false;
}

void FrmSettings::ApplyLabels()
{
    const int inputs = ModDevice::GetInputCount(device_);
    const int outputs = ModDevice::GetOutputCount(device_);
    // The order is device name, shown inputs, then shown outputs. For example, 4 inputs and 8
    // outputs give 13 entries, with output o at 1 + 4 + o.
    std::vector<QString> texts{TextNameDev->text().trimmed()};
    for (int ch = 0; ch < inputs; ++ch)
        texts.push_back(TextInpName[static_cast<std::size_t>(ch)]->text().trimmed());
    for (int ch = 8; ch < 8 + outputs; ++ch)
        texts.push_back(TextInpName[static_cast<std::size_t>(ch)]->text().trimmed());
    // Every name is checked before anything is written, so one bad name leaves the device and the
    // references unchanged.
    for (const QString& t : texts) {
        if (t.isEmpty()) {
            Warn("Please input a name", "Can't APPLY");
            return;
        }
        if (!HasOnlySingleByteCodes(t)) {
            Warn("Some symbols are not admitted", "Can't APPLY");
            return;
        }
    }

    std::string name = texts[0].toStdString();
    ModDevice::SetDeviceName(device_, name);
    refDeviceName_ = texts[0].toStdString();
    // The 16 name bytes are written before the device name and the edit window's caption are
    // redrawn.
    ModVar::WriteSettingsRange(device_, SettingsOffset::DeviceName, 16);
    ModDevice::RefreshDeviceName(device_);
    ModSettings::views().refreshEditCaption(device_);

    for (int ch = 0; ch < inputs; ++ch) {
        ModVar::SetChannelName(device_, texts[static_cast<std::size_t>(1 + ch)].toStdString(), ch);
        refChannelNames_[static_cast<std::size_t>(ch)] =
            texts[static_cast<std::size_t>(1 + ch)].toStdString();
    }
    if (inputs > 0)
        ModVar::WriteImageRange(device_, ImageOffset::InputNames, inputs * 6);
    for (int o = 0; o < outputs; ++o) {
        const auto& text = texts[static_cast<std::size_t>(1 + inputs + o)];
        ModVar::SetChannelName(device_, text.toStdString(), 8 + o);
        refChannelNames_[static_cast<std::size_t>(8 + o)] = text.toStdString();
    }
    if (outputs > 0)
        ModVar::WriteImageRange(device_, ImageOffset::OutputNames, outputs * 6);
    // Last, the edit window redraws its channel names from the new labels.
    ModSettings::views().showInputSourceLabels(device_);
}

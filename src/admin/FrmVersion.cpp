// The about box.
#include "admin/FrmVersion.h"

#include "admin/ModFirmware.h"
#include "controls/ControlStyle.h"
#include "core/DeviceTable.h"
#include "link/ModConnect.h"
#include "link/ModRxTx.h"

#include <QFrame>
#include <QLabel>

namespace {

// Builds one boxed row with a bold grey heading and a larger value label. It returns only the
// value label, which the caller then fills.
QLabel* Row(QWidget* parent, const QString& heading, double top)
{
    auto* frame = new QFrame(parent);
    frame->setGeometry(ControlStyle::rect(240, top, 4200, 720));
    frame->setFrameShape(QFrame::Box);
    QPalette pal = frame->palette();
    pal.setColor(QPalette::WindowText, ControlStyle::bgrColour(ControlStyle::FieldBorder));
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(ControlStyle::PanelBack));
    frame->setPalette(pal);

    auto* title = new QLabel(heading, frame);
    title->setGeometry(ControlStyle::rect(120, 60, 3960, 270));
    title->setFont(ControlStyle::font(QStringLiteral("MS Sans Serif"), 8.25, true));
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, ControlStyle::bgrColour(ControlStyle::LightGrey));
    title->setPalette(tp);

    auto* value = new QLabel(frame);
    value->setGeometry(ControlStyle::rect(120, 360, 3960, 300));
    value->setFont(ControlStyle::font(QStringLiteral("MS Sans Serif"), 9.75, true));
    QPalette vp = value->palette();
    vp.setColor(QPalette::WindowText, ControlStyle::bgrColour(ControlStyle::LitFill));
    value->setPalette(vp);
    return value;
}

} // namespace

FrmVersion::FrmVersion(int device, QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setFixedSize(ControlStyle::px(4680), ControlStyle::px(2760));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(ControlStyle::PanelBack));
    setPalette(pal);
    setAutoFillBackground(true);

    // Rows are stacked 840 units apart, starting at 180.
    Label2 = Row(this, QStringLiteral("SOFTWARE VERSION"), 180);
    Label3 = Row(this, QStringLiteral("FIRMWARE VERSION"), 1020);
    Label4 = Row(this, QStringLiteral("UNIQUE ID"), 1860);

    Label2->setText(QString::fromLatin1(ModFirmware::SoftwareVersionText));
    // An amplifier that is not connected has no known firmware; the box shows "?" without
    // forgetting the version read at the last connect.
    const bool known = ModDevice::IsDeviceSlot(device) && deviceTable()[device].Connected;
    Label3->setText(known ? QString::fromStdString(
                                ModConnect::state().FirmwareVersionText[static_cast<std::size_t>(device)])
                          : QStringLiteral("?"));
    // The unique id comes from the device table for any valid slot, connected or not. Any other
    // value leaves it blank.
    Label4->setText(ModDevice::IsDeviceSlot(device) ? QString::fromStdString(deviceTable()[device].UniqueId)
                                                    : QString());
    setWindowTitle(QStringLiteral("About"));
}

namespace ModFirmware {

void OpenAbout(int device, QWidget* parent)
{
    // The guard lives for the whole exec call, so the busy flag stays held until the box closes.
    ModRxTx::ModalBusyGuard busy;
    // The box lives on the stack; exec blocks until it is dismissed, and the box is destroyed on
    // return.
    FrmVersion box(device, parent);
    box.exec();
}

} // namespace ModFirmware

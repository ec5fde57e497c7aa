// The "Vu-Meter/Mute" window: frames on the slot grid, meters from the poll, popups, drags.
#include "app/FrmMonitorMeter.h"

#include "app/ModAutoUpdate.h"
#include "app/ModMeters.h"
#include "app/ModMonitor.h"
#include "app/ModPoll.h"
#include "app/MonitorDeviceFrame.h"
#include "app/WindowHooks.h"
#include "controls/ControlStyle.h"
#include "controls/MeterLogic.h"
#include "controls/WindowPlacement.h"
#include "core/CaptionTables.h"
#include "core/DeviceTable.h"
#include "core/ModCommon.h"
#include "core/WorkspaceTables.h"
#include "device/ParamViews.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

using ControlStyle::bgrColour;
using ControlStyle::px;

namespace {

// Sizes are in layout units and px() turns them into pixels wherever they are drawn or compared.
// TitleHeight also marks the strip where mousePressEvent starts a window move.
constexpr int TitleHeight = 435;
constexpr int GripSize = 195;
constexpr int MinWidth = 3860;
constexpr int MinHeight = 2760;
constexpr quint32 LedOff = 0x808080;
constexpr quint32 Orange = 0x0080FF;

// Each action carries its list index as data, and only the action at index checked is marked. The
// point at is relative to parent and is mapped to global coordinates before the menu opens.
std::optional<int> PopupChoice(QWidget* parent, const QStringList& items, int checked, const QPoint& at)
{
    QMenu menu(parent);
    for (int i = 0; i < items.size(); ++i) {
        QAction* action = menu.addAction(items[i]);
        action->setCheckable(true);
        action->setChecked(i == checked);
        action->setData(i);
    }
    // exec blocks until the user picks an item or dismisses the menu. A dismissed menu gives null,
    // which becomes nullopt, so the caller leaves its meter point unchanged.
    if (QAction* chosen = menu.exec(parent->mapToGlobal(at)))
        return chosen->data().toInt();
    return std::nullopt;
}

} // namespace

// The window is frameless, so paintEvent draws its title bar, close box and resize grip, and the
// mouse events below handle them.
FrmMonitorMeter::FrmMonitorMeter(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Vu-Meter/Mute"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(px(MinWidth), px(MinHeight));
    // menuClicked reaches the popup only through choosePoint, so a replacement receives the same
    // items, checked index and widget-relative point as the real menu.
    choosePoint = [this](const QStringList& items, int checked, const QPoint& at) {
        return PopupChoice(this, items, checked, at);
    };
    // A hidden frame is created for every slot from FirstDevice to LastDevice and indexed by slot
    // number; RebuildMonitorFrames decides which ones are shown.
    for (int d = FirstDevice; d <= LastDevice; ++d) {
        frames_[static_cast<std::size_t>(d)] = new MonitorDeviceFrame(d, this);
        frames_[static_cast<std::size_t>(d)]->hide();
    }
    // The stored size is in layout units; it goes through OpeningSize, is converted to pixels and
    // fitted to the screen together with the minimum size.
    const auto size = ModMonitor::OpeningSize(workspaceTables().MonitorWindowSize);
    resize(WindowPlacement::FitSizeOnScreen(this, QSize(px(size[0]), px(size[1])), minimumSize()));
    WindowPlacement::KeepOnScreen(this);
    // The hooks are installed before the first rebuild, so other modules reach this window from
    // then on; the rebuild itself calls these methods directly.
    installHooks();
    RebuildMonitorFrames();
    for (int d = FirstDevice; d <= LastDevice; ++d)
        if (deviceTable()[d].Used)
            SetLabelScales(d);
}

// Each hook captures this, so it must be emptied before the object goes away; closeEvent does so
// earlier when the window is closed.
FrmMonitorMeter::~FrmMonitorMeter()
{
    clearHooks();
}

void FrmMonitorMeter::installHooks()
{
    // Other modules read MonitorWindowOpen to learn whether the window exists, and they call into
    // it through the callbacks set below.
    WindowHooks::MonitorWindowOpen() = true;
    auto& window = WindowHooks::hooks();
    window.raiseMonitorWindow = [this] {
        show();
        raise();
    };
    window.rebuildMonitorFrames = [this] { RebuildMonitorFrames(); };
    window.showMonitorOnline = [this](int d) { ShowFrameOnline(d); };
    // A link change rebuilds every frame, and the device argument is ignored.
    window.refreshMonitorLink = [this](int) { RebuildMonitorFrames(); };
    // The second argument is ignored; the captions of both halves are read again from ModMonitor.
    window.setMonitorScales = [this](int d, int) { SetLabelScales(d); };
    ModPoll::views().printMeterMonitor = [this](int d, int c) { PrintMeter(d, c); };
    ModMonitor::views().refreshChannelMute = [this](int d, int c) { RefreshChannelMute(d, c); };
    ModAutoUpdate::views().refreshMonitorMutes = [this](int d) { RefreshDeviceMutes(d); };
    ModFunc::paramViews().refreshMonitorMute = [this](int d, int c) { RefreshChannelMute(d, c); };
    ModDevice::views().closeMonitorWindow = [this] { close(); };
}

void FrmMonitorMeter::clearHooks()
{
    WindowHooks::MonitorWindowOpen() = false;
    auto& window = WindowHooks::hooks();
    window.raiseMonitorWindow.clear();
    window.rebuildMonitorFrames.clear();
    window.showMonitorOnline.clear();
    window.refreshMonitorLink.clear();
    window.setMonitorScales.clear();
    ModPoll::views().printMeterMonitor.clear();
    ModMonitor::views().refreshChannelMute.clear();
    ModAutoUpdate::views().refreshMonitorMutes.clear();
    ModFunc::paramViews().refreshMonitorMute.clear();
    ModDevice::views().closeMonitorWindow.clear();
}

// Gives null for a number that is not a device slot. PrintMeter and RefreshChannelMute test for
// null, while the private helpers use the result unchecked.
MonitorDeviceFrame* FrmMonitorMeter::frame(int device) const
{
    return ModDevice::IsDeviceSlot(device) ? frames_[static_cast<std::size_t>(device)] : nullptr;
}

// The frame's pixel position is converted to layout units and rounded by adding 0.5 and
// truncating, so 1234.6 becomes 1235. An unknown device gives (0, 0).
QPoint FrmMonitorMeter::framePosition(int device) const
{
    const MonitorDeviceFrame* f = frame(device);
    return f ? QPoint(static_cast<int>(ControlStyle::units(f->x()) + 0.5),
                      static_cast<int>(ControlStyle::units(f->y()) + 0.5))
             : QPoint();
}

// AssignMonitorSlot runs first so the device has a cell before MonitorCell is read. The frame then
// moves to that cell's left and top, converted to pixels.
void FrmMonitorMeter::placeFrame(int device)
{
    ModMonitor::AssignMonitorSlot(device);
    const int slot = deviceTable()[device].MonitorCell;
    frame(device)->move(px(ModMonitor::FrameLeft(slot)), px(ModMonitor::FrameTop(slot)));
}

void FrmMonitorMeter::RebuildMonitorFrames()
{
    for (int d = FirstDevice; d <= LastDevice; ++d) {
        DeviceListEntry& e = deviceTable()[d];
        MonitorDeviceFrame* f = frame(d);
        if (!e.Used) {
            f->hide();
            // An unused device gives up its cell, so frameDropped's swap search no longer finds it
            // there.
            e.MonitorCell = ModMonitor::NoSlot;
            continue;
        }
        placeFrame(d);
        const int inputs = ModDevice::GetInputCount(d);
        const int outputs = ModDevice::GetOutputCount(d);
        // Columns 0..7 are inputs and 8..15 are outputs; a column shows when its index within its
        // half is below the device's count. With 4 inputs and 2 outputs, columns 0-3 and 8-9 show.
        for (int ch = 0; ch < 16; ++ch) {
            const bool shown = ch < 8 ? ch < inputs : ch - 8 < outputs;
            f->setColumnVisible(ch, shown);
            if (shown)
                RefreshChannelMute(d, ch);
        }
        // A LinkKind outside 0..2 is shown as LAN before it indexes LinkKindNames. A USB device
        // gets an empty address caption.
        const int kind = e.LinkKind >= 0 && e.LinkKind <= 2 ? e.LinkKind : LinkKindLan;
        f->setCaptions(
            QString::fromLatin1(CaptionTables::LinkKindNames[static_cast<std::size_t>(kind)].data()),
            e.LinkKind == LinkKindUsb ? QString() : QString::fromStdString(e.Address),
            QString::fromStdString(e.Name));
        // Model types 8 and 9 have their output meter point set to 2 on every rebuild, which
        // matches menuClicked refusing them an output choice.
        if (e.ModelType == 8 || e.ModelType == 9)
            ModMonitor::SetMeterPoint(d, true, 2);
        f->setMenuCaptions(
            QString::fromLatin1(ModMonitor::MeterPointLabelsIn[ModMonitor::MeterPointIn(d)]),
            QString::fromLatin1(ModMonitor::MeterPointLabelsOut[ModMonitor::MeterPointOut(d)]));
        // ShowFrameOnline runs for each rebuilt frame, so its caption colour follows the device's
        // current Connected flag.
        f->show();
        ShowFrameOnline(d);
    }
}

void FrmMonitorMeter::SetLabelScales(int device)
{
    frame(device)->setScaleCaptions(ModMonitor::InputScaleCaptions(device),
                                    ModMonitor::OutputScaleCaptions(device));
}

void FrmMonitorMeter::ShowFrameOnline(int device)
{
    frame(device)->setCaptionColour(deviceTable()[device].Connected ? Orange : LedOff);
}

// Does nothing for a device that is not a slot or for a channel outside 0..15.
void FrmMonitorMeter::PrintMeter(int device, int channel)
{
    MonitorDeviceFrame* f = frame(device);
    if (!f || channel < 0 || channel > 15)
        return;
    // The channel is decoded from the device's poll block, and the model type chooses how it is
    // decoded.
    const ModMeters::Block block = ModPoll::BlockOf(device);
    const ModMeters::ChannelMeter meter =
        ModMeters::DecodeChannel(block, channel, deviceTable()[device].ModelType);
    // LED 13 shows clip and LED 14 shows limit, independently of the level segments below them.
    f->setLed(channel, 13, meter.clip ? MeterLogic::Red : LedOff);
    f->setLed(channel, 14, meter.limit ? MeterLogic::Yellow : LedOff);
    const bool output = channel >= 8;
    // The meter point picked in the popup selects which decoded dB value drives the column: the
    // output point for channels 8..15 and the input point for 0..7.
    const int point = output ? ModMonitor::MeterPointOut(device) : ModMonitor::MeterPointIn(device);
    const int level = meter.db[static_cast<std::size_t>(point)];
    // The lit colours depend on the side and, for outputs, on the device's output meter scale.
    const MeterLogic::Colours lit = MeterLogic::litColours(output, ModCommon::OutputMeterScale(device));
    // Segment k from the top (LED 12 - k from the bottom) lights when the level reaches T[k].
    for (int k = 0; k < MeterLogic::LedCount; ++k)
        f->setLed(channel, 12 - k,
                  level >= MeterLogic::Thresholds[static_cast<std::size_t>(k)]
                      ? lit[static_cast<std::size_t>(k)]
                      : LedOff);
}

// MuteShownFor may map the channel onto another column or give none. When it gives none, the frame
// keeps its current mute display.
void FrmMonitorMeter::RefreshChannelMute(int device, int channel)
{
    MonitorDeviceFrame* f = frame(device);
    if (!f)
        return;
    if (const std::optional<ModMonitor::ShownMute> shown = ModMonitor::MuteShownFor(device, channel))
        f->setMute(shown->column, shown->muted);
}

// Outputs start at channel 8, so with 2 outputs the second loop refreshes channels 8 and 9.
void FrmMonitorMeter::RefreshDeviceMutes(int device)
{
    const int inputs = ModDevice::GetInputCount(device);
    const int outputs = ModDevice::GetOutputCount(device);
    for (int c = 0; c < inputs; ++c)
        RefreshChannelMute(device, c);
    for (int c = 8; c < outputs + 8; ++c)
        RefreshChannelMute(device, c);
}

void FrmMonitorMeter::menuClicked(int device, bool output)
{
    const int model = deviceTable()[device].ModelType;
    if (output && (model == 8 || model == 9))
        return; // these models have no choice of output meter point
    QStringList items;
    // The popup lists entries from the names table, while the frame caption uses the labels table;
    // both are indexed by the same point number.
    for (const char* name : output ? ModMonitor::MeterPointNamesOut : ModMonitor::MeterPointNamesIn)
        items << QString::fromLatin1(name);
    MonitorDeviceFrame* f = frame(device);
    // The menu opens at the centre of the frame's menu caption in window coordinates, which
    // PopupChoice maps to the screen.
    const QPoint at = f->pos() + f->menuCentre(output);
    const std::optional<int> chosen =
        choosePoint(items, output ? ModMonitor::MeterPointOut(device) : ModMonitor::MeterPointIn(device), at);
    if (!chosen)
        return;
    // Both captions are read back after the change, so the frame shows the point ModMonitor
    // actually stored.
    ModMonitor::SetMeterPoint(device, output, *chosen);
    f->setMenuCaptions(
        QString::fromLatin1(ModMonitor::MeterPointLabelsIn[ModMonitor::MeterPointIn(device)]),
        QString::fromLatin1(ModMonitor::MeterPointLabelsOut[ModMonitor::MeterPointOut(device)]));
}

// The target cell comes from the frame's dropped position in layout units; SlotFromPosition takes
// y before x.
void FrmMonitorMeter::frameDropped(int device)
{
    MonitorDeviceFrame* f = frame(device);
    const int target = ModMonitor::SlotFromPosition(ControlStyle::units(f->y()), ControlStyle::units(f->x()));
    DeviceListEntry& e = deviceTable()[device];
    // Both slots change before either frame is placed, so the placement never sees two frames
    // on one slot (it would move one of them to the first free slot).
    int swapped = 0;
    // Only the first other used device holding the target cell is swapped, and it takes the
    // dragged device's old cell. swapped keeps that device's number, with 0 meaning no device was
    // found.
    for (int j = FirstDevice; j <= LastDevice && !swapped; ++j) {
        DeviceListEntry& other = deviceTable()[j];
        if (j != device && other.Used && other.MonitorCell == target) {
            other.MonitorCell = e.MonitorCell;
            swapped = j;
        }
    }
    // The target is stored even when no swap happened; placeFrame then moves the frame onto it
    // through AssignMonitorSlot.
    e.MonitorCell = static_cast<std::int16_t>(target);
    if (swapped)
        placeFrame(swapped);
    placeFrame(device);
}

// Marks both the frame border and the device's tile in the main window for the duration of the
// drag.
void FrmMonitorMeter::frameDragged(int device, bool dragged)
{
    frame(device)->setDragged(dragged);
    WindowHooks::hooks().showTilePresence(device, dragged);
}

// Replays a user drag in one call: the frame is raised above the others, marked, moved by the
// pixel offset, dropped so it snaps to a cell, and unmarked. A frame left between cells ends on
// the cell SlotFromPosition picks.
void FrmMonitorMeter::dragFrame(int device, double dxUnits, double dyUnits)
{
    MonitorDeviceFrame* f = frame(device);
    f->raise();
    frameDragged(device, true);
    f->move(f->pos() + QPoint(px(dxUnits), px(dyUnits)));
    frameDropped(device);
    frameDragged(device, false);
}

void FrmMonitorMeter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(QWidget::rect(), bgrColour(0x303030));
    // Title bar, its text, the close button and the grip.
    QLinearGradient bar(0, 0, 0, px(TitleHeight));
    bar.setColorAt(0, QColor(70, 70, 70));
    bar.setColorAt(1, QColor(30, 30, 30));
    p.fillRect(QRect(0, 0, width(), px(TitleHeight)), bar);
    p.setPen(Qt::white);
    p.setFont(ControlStyle::font(QStringLiteral("Arial"), 8.25, true));
    p.drawText(ControlStyle::rect(120, 0, 6000, TitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
               windowTitle());
    // The close box is 315 units square with its right edge 45 units from the window edge (360
    // minus 315). mousePressEvent tests the same rectangle, so the two must change together.
    const QRect closeBox(width() - px(360), px(60), px(315), px(315));
    p.setPen(QColor(200, 200, 200));
    p.drawRect(closeBox.adjusted(0, 0, -1, -1));
    p.drawLine(closeBox.topLeft() + QPoint(4, 4), closeBox.bottomRight() - QPoint(4, 4));
    p.drawLine(closeBox.topRight() + QPoint(-4, 4), closeBox.bottomLeft() + QPoint(4, -4));
    const QRect grip(width() - px(GripSize), height() - px(GripSize), px(GripSize), px(GripSize));
    // Draws three diagonal strokes starting at 1/4, 2/4 and 3/4 of the grip's width, each ending
    // on its right edge.
    for (int i = 1; i <= 3; ++i)
        p.drawLine(grip.right() - i * grip.width() / 4, grip.bottom(), grip.right(),
                   grip.bottom() - i * grip.height() / 4);
    // Border lines left, right and bottom.
    p.setPen(QColor(128, 128, 128));
    p.drawLine(0, 0, 0, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
}

// Every resize stores the size in layout units, so the next opening of the window starts at that
// size.
void FrmMonitorMeter::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    workspaceTables().MonitorWindowSize = {static_cast<float>(ControlStyle::units(width())),
                                           static_cast<float>(ControlStyle::units(height()))};
}

// A hit on the close box is checked before the grip and the title bar. A press elsewhere leaves
// drag_ unchanged, and mouseReleaseEvent resets it.
void FrmMonitorMeter::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (QRect(width() - px(360), px(60), px(315), px(315)).contains(at)) {
        close();
        return;
    }
    if (QRect(width() - px(GripSize), height() - px(GripSize), px(GripSize), px(GripSize)).contains(at))
        drag_ = Drag::Grip;
    else if (at.y() < px(TitleHeight))
        drag_ = Drag::Move;
    grab_ = event->globalPosition().toPoint();
}

// Each event applies only the change since the previous one and then makes the current point the
// new base. A resize stops at the minimum width and height.
void FrmMonitorMeter::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint now = event->globalPosition().toPoint();
    const QPoint delta = now - grab_;
    if (drag_ == Drag::Move)
        move(pos() + delta);
    else if (drag_ == Drag::Grip)
        resize(std::max(width() + delta.x(), px(MinWidth)), std::max(height() + delta.y(), px(MinHeight)));
    grab_ = now;
}

void FrmMonitorMeter::mouseReleaseEvent(QMouseEvent*)
{
    drag_ = Drag::None;
}

// The hooks are cleared before the close, so no module calls into a closing window; the destructor
// clears them again.
void FrmMonitorMeter::closeEvent(QCloseEvent* event)
{
    clearHooks();
    QWidget::closeEvent(event);
}

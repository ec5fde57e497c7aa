// The main window: toolbar and its resize rule, project and window buttons, output unit, exit road.
#include "app/MDIFrmMain.h"

#include "admin/FirmwareWindow.h"
#include "admin/FrmSettings.h"
#include "app/AppWiring.h"
#include "app/EditWindowMeters.h"
#include "app/FrmAddDevice.h"
#include "app/FrmConnect.h"
#include "app/FrmDevice.h"
#include "app/FrmMonitorMeter.h"
#include "app/FrmSearch.h"
#include "app/ModAutoUpdate.h"
#include "app/ModDiscovery.h"
#include "app/ModGriglia.h"
#include "app/ModMonitor.h"
#include "app/ModOutputUnit.h"
#include "app/ModPoll.h"
#include "app/ModStartup.h"
#include "app/ModTileActions.h"
#include "app/WindowHooks.h"
#include "app/WindowStyle.h"
#include "controls/ControlStyle.h"
#include "core/CaptionTables.h"
#include "core/DeviceTable.h"
#include "core/GroupTable.h"
#include "core/WorkspaceTables.h"
#include "device/EditWindow.h"
#include "device/FrmXRA8.h"
#include "dsp/SysData.h"
#include "groups/GroupWindows.h"
#include "groups/ModEditGroup.h"
#include "link/ModConnect.h"
#include "link/ModProject.h"
#include "link/ModRxTx.h"
#include "link/ModSearch.h"
#include "link/PollPause.h"
#include "platform/Dialogs.h"
#include "platform/DiscoveryListener.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

#include <new>

namespace {

using ControlStyle::px;

// All sizes here are layout units that px() turns into pixels. The scroll area starts
// ToolbarHeight units down, directly below the toolbar strip.
constexpr double ToolbarHeight = 660;
constexpr double ButtonWidth = 465;
constexpr double ButtonHeight = 450;
// The logo frame never moves left of this. On a narrow window the three right-hand frames stop
// following the edge and stay at fixed places.
constexpr double MinLogoLeft = 13000;

// Toolbar frames: left, top, width, height (index 1..6, 7 = FrameORLASIAEQ).
constexpr std::array<std::array<double, 4>, 8> FrameRects{{{0, 0, 0, 0},
                                                           {0, 0, 1785, 615},
                                                           {1980, 0, 3525, 615},
                                                           {5640, 0, 1245, 615},
                                                           {7050, 0, 1575, 495},
                                                           {10950, 60, 1455, 495},
                                                           {17670, 30, 1095, 510},
                                                           {18900, 90, 2025, 435}}};

// The label of the chosen output unit is drawn red and the other two dark grey (see
// UnitOutAmpItemSelected).
const QColor UnitChosen(255, 0, 0);
const QColor UnitOther(64, 64, 64);

// Takes the view's size explicitly, so the bytes need no terminating zero; each byte becomes one
// Latin-1 character.
QString Latin(std::string_view s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// The picture of FrameORLASIAEQ: the product line's name.
class LogoPicture : public QWidget
{
  public:
    using QWidget::QWidget;

  protected:
    // Paints the title centred over the frame's whole rectangle, in the window style's font family
    // at size 11, bold and italic.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        QFont f = ControlStyle::font(QString::fromLatin1(WindowStyle::FontFamily), 11, true);
        f.setItalic(true);
        p.setFont(f);
        p.setPen(ControlStyle::bgrColour(ControlStyle::LitFill));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("XRA  Control"));
    }
};

// The output-unit picture button under the three unit labels.
class UnitButton : public QWidget
{
  public:
    using QWidget::QWidget;
    // Empty until buildToolbar assigns it; a release with no handler does nothing.
    std::function<void()> onClick;

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        ControlStyle::drawRoundBody(p, rect(), 0xC8C8C8, 0x808080);
    }
    // Fires on every release, even after the pointer has left the widget. ToolbarButton, by
    // contrast, checks the release position.
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (onClick)
            onClick();
    }
};

// A caption that opens the same output-unit menu as UnitButton when clicked.
class UnitLabel : public QLabel
{
  public:
    using QLabel::QLabel;
    std::function<void()> onClick;

  protected:
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (onClick)
            onClick();
    }
};

} // namespace

// The hover flag that enterEvent and leaveEvent toggle selects the lighter body and rim colours in
// paintEvent.
ToolbarButton::ToolbarButton(Glyph glyph, const QString& tip, QWidget* parent)
    : QWidget(parent), glyph_(glyph)
{
    setToolTip(tip);
    setCursor(ControlStyle::pointer(99));
    setAttribute(Qt::WA_Hover);
}

void ToolbarButton::enterEvent(QEnterEvent*)
{
    hover_ = true;
    update();
}

void ToolbarButton::leaveEvent(QEvent*)
{
    hover_ = false;
    update();
}

void ToolbarButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Emits only when the release lands inside the button, so dragging off before letting go
    // cancels the click.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

void ToolbarButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    ControlStyle::drawRoundBody(p, rect(), hover_ ? 0x505050 : 0x383838,
                                hover_ ? ControlStyle::LitFill : 0x707070);
    // The glyph sits in the central 60% of the button, with a fifth trimmed from each side. A
    // 30×30 button gives an 18×18 box at (6,6).
    const QRectF r = QRectF(rect()).adjusted(width() * 0.2, height() * 0.2, -width() * 0.2, -height() * 0.2);
    const double w = r.width(), h = r.height();
    const QColor ink(0xE0, 0xE0, 0xE0);
    const QColor accent = ControlStyle::bgrColour(ControlStyle::LitFill);
    // The pen grows with the glyph box but never drops below 1.2. An 18-wide box gives 1.8.
    p.setPen(QPen(ink, std::max(1.2, w / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // pt maps fractions of the box to points, so every shape below scales with the button; pt(0.5,
    // 0.5) is the box's centre.
    auto pt = [&](double x, double y) { return QPointF(r.left() + x * w, r.top() + y * h); };
    switch (glyph_) {
    case Glyph::New: {
        QPolygonF page{pt(0.15, 0), pt(0.65, 0), pt(0.85, 0.2), pt(0.85, 1), pt(0.15, 1)};
        p.drawPolygon(page);
        p.setPen(QPen(accent, std::max(1.2, w / 10)));
        p.drawLine(pt(0.5, 0.4), pt(0.5, 0.8));
        p.drawLine(pt(0.3, 0.6), pt(0.7, 0.6));
        break;
    }
    case Glyph::Open: {
        QPolygonF folder{pt(0, 0.15), pt(0.35, 0.15), pt(0.45, 0.3), pt(1, 0.3), pt(1, 0.95), pt(0, 0.95)};
        p.drawPolygon(folder);
        p.setPen(QPen(accent, std::max(1.2, w / 10)));
        p.drawLine(pt(0.1, 0.5), pt(0.9, 0.5));
        break;
    }
    case Glyph::Save: {
        p.drawRect(QRectF(pt(0, 0), pt(1, 1)));
        p.drawRect(QRectF(pt(0.25, 0), pt(0.75, 0.35)));
        p.setPen(QPen(accent, std::max(1.2, w / 10)));
        p.drawRect(QRectF(pt(0.2, 0.55), pt(0.8, 1)));
        break;
    }
    case Glyph::Disconnect:
    case Glyph::Connect: {
        // Connect and Disconnect share one plug drawing. Connected, it is green and its halves
        // nearly touch (inner edges at 0.45 and 0.55). Disconnected, it is red and the halves sit
        // apart (0.33 and 0.67).
        const bool on = glyph_ == Glyph::Connect;
        p.setPen(QPen(on ? QColor(0, 220, 0) : QColor(230, 80, 80), std::max(1.2, w / 9), Qt::SolidLine,
                      Qt::RoundCap));
        p.drawLine(pt(0, 0.5), pt(on ? 0.42 : 0.3, 0.5));
        p.drawLine(pt(on ? 0.58 : 0.7, 0.5), pt(1, 0.5));
        p.drawRect(QRectF(pt(on ? 0.3 : 0.18, 0.25), pt(on ? 0.45 : 0.33, 0.75)));
        p.drawRect(QRectF(pt(on ? 0.55 : 0.67, 0.25), pt(on ? 0.7 : 0.82, 0.75)));
        break;
    }
    case Glyph::PowerOn:
    case Glyph::Standby: {
        const bool on = glyph_ == Glyph::PowerOn;
        p.setPen(QPen(on ? QColor(0, 220, 0) : QColor(255, 160, 0), std::max(1.2, w / 9), Qt::SolidLine,
                      Qt::RoundCap));
        // Qt angles are in sixteenths of a degree: the arc starts at 120° and runs 300°, ending at
        // 60°. That leaves a 60° gap at the top, where the vertical stroke goes.
        p.drawArc(QRectF(pt(0.08, 0.12), pt(0.92, 0.96)), 120 * 16, 300 * 16);
        p.drawLine(pt(0.5, 0), pt(0.5, 0.45));
        break;
    }
    case Glyph::Search: {
        p.drawEllipse(QRectF(pt(0, 0), pt(0.65, 0.65)));
        p.setPen(QPen(accent, std::max(1.5, w / 7), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(pt(0.6, 0.6), pt(1, 1));
        break;
    }
    case Glyph::Add: {
        p.drawRect(QRectF(pt(0, 0.25), pt(0.75, 0.75)));
        p.setPen(QPen(accent, std::max(1.5, w / 8), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(pt(0.85, 0.05), pt(0.85, 0.45));
        // The plus sign's bar runs to 1.05, just past the glyph box on the right.
        p.drawLine(pt(0.65, 0.25), pt(1.05, 0.25));
        break;
    }
    case Glyph::AddGroup: {
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(pt(0, 0.1 + 0.3 * i), pt(0.55, 0.3 + 0.3 * i)));
        p.setPen(QPen(accent, std::max(1.5, w / 8), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(pt(0.8, 0.3), pt(0.8, 0.7));
        p.drawLine(pt(0.6, 0.5), pt(1.0, 0.5));
        break;
    }
    case Glyph::Meter: {
        p.setPen(Qt::NoPen);
        const double heights[] = {0.6, 0.9, 0.4, 0.75};
        for (int i = 0; i < 4; ++i) {
            const double x = 0.05 + i * 0.25;
            // Bars taller than 0.8 of the box are red and the rest green. Of the four fixed
            // heights, only 0.9 is red.
            p.setBrush(heights[i] > 0.8 ? QColor(230, 60, 60) : QColor(0, 200, 0));
            p.drawRect(QRectF(pt(x, 1 - heights[i]), pt(x + 0.17, 1)));
        }
        break;
    }
    }
}

MDIFrmMain::MDIFrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIFrmMain"));
    setWindowTitle(QStringLiteral("XRA4-Kovo"));
    // Registers this window's menus as the shared set. The destructor clears the shared pointer
    // only if it still points at this set.
    menus_ = std::make_unique<PopupMenus::MenuSet>(this);
    PopupMenus::setShared(menus_.get());

    auto* central = new QWidget(this);
    WindowStyle::StylePanel(*central);
    toolbar_ = new QWidget(central);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setAutoFillBackground(true);
    QPalette tp = toolbar_->palette();
    tp.setColor(QPalette::Window, QColor(0x26, 0x26, 0x26));
    toolbar_->setPalette(tp);
    scroll_ = new QScrollArea(central);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Created without a parent; setWidget below hands it to the scroll area, which then owns it.
    client_ = new QWidget;
    client_->setObjectName(QStringLiteral("ClientArea"));
    client_->setAutoFillBackground(true);
    QPalette cp = client_->palette();
    cp.setColor(QPalette::Window, QColor(0x1A, 0x1A, 0x1A));
    client_->setPalette(cp);
    // The area fills the view and grows past it only as far as the tiles reach (fitClientToTiles),
    // so the scroll bars show only when a tile stands out of view and move no further than the tiles.
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(client_);
    QPalette sp = scroll_->palette();
    sp.setColor(QPalette::Window, QColor(0x1A, 0x1A, 0x1A));
    scroll_->setPalette(sp);
    setCentralWidget(central);
    buildToolbar();
    // The height is the toolbar plus 100 + 6×1220 + 400 units, 8480 layout units in all, before
    // px() scaling.
    resize(px(16000), px(ToolbarHeight + 100 + 6 * 1220 + 400));
    // Hooks are installed last, so the toolbar, the labels and the client area the hooks touch
    // already exist.
    installHooks();
}

MDIFrmMain::~MDIFrmMain()
{
    // Hooks are emptied first, so a module that calls one while the window is being torn down
    // finds nothing to call. The listener is stopped before its parent deletes it.
    clearHooks();
    if (listener_)
        listener_->stop();
    if (PopupMenus::shared() == menus_.get())
        PopupMenus::setShared(nullptr);
}

QWidget* MDIFrmMain::frame(int index) const
{
    // at() throws std::out_of_range for an index beyond the array. Slot 0 is never filled by
    // buildToolbar.
    return frames_.at(static_cast<std::size_t>(index));
}

ToolbarButton* MDIFrmMain::imageButton(int index) const
{
    return imageButtons_.at(static_cast<std::size_t>(index));
}

ToolbarButton* MDIFrmMain::deviceButton(int index) const
{
    return deviceButtons_.at(static_cast<std::size_t>(index));
}

void MDIFrmMain::buildToolbar()
{
    // Frames 1 to 7 take their places from FrameRects; frame 7 is the painted logo and the others
    // are plain containers.
    for (int i = 1; i <= 7; ++i) {
        const auto& r = FrameRects[static_cast<std::size_t>(i)];
        auto* f = i == 7 ? new LogoPicture(toolbar_) : new QWidget(toolbar_);
        f->setObjectName(i == 7 ? QStringLiteral("FrameORLASIAEQ") : QStringLiteral("Frame%1").arg(i));
        f->setGeometry(ControlStyle::rect(r[0], r[1], r[2], r[3]));
        frames_[static_cast<std::size_t>(i)] = f;
    }
    using G = ToolbarButton::Glyph;
    struct ImageButtonPlace
    {
        int index;
        G glyph;
        const char* tip;
        int frame;
        double left, top;
    };
    const ImageButtonPlace places[] = {{NewProjectButton, G::New, "New Project", 1, 90, 60},
                                       {LoadProjectButton, G::Open, "Load Project", 1, 630, 90},
                                       {SaveProjectButton, G::Save, "Save Project", 1, 1140, 60},
                                       {AddGroupButton, G::AddGroup, "Add Group", 3, 120, 60},
                                       {MonitorButton, G::Meter, "Vu-Meter/Mute", 3, 660, 60}};
    for (const auto& b : places) {
        auto* button = new ToolbarButton(b.glyph, QString::fromLatin1(b.tip), frame(b.frame));
        button->setObjectName(QStringLiteral("ImageButton%1").arg(b.index));
        button->setGeometry(ControlStyle::rect(b.left, b.top, ButtonWidth, ButtonHeight));
        // The index is copied out of the loop element so the lambda captures a plain number.
        const int index = b.index;
        connect(button, &ToolbarButton::clicked, this, [this, index] { ImageButtonClick(index); });
        imageButtons_[static_cast<std::size_t>(b.index)] = button;
    }
    struct DeviceButtonPlace
    {
        const char* name;
        G glyph;
        const char* tip;
        void (MDIFrmMain::*action)();
    };
    const DeviceButtonPlace devices[] = {
        {"ImageDisconnect", G::Disconnect, "Disconnect All Device(s)", &MDIFrmMain::DisconnectAll},
        {"ImagePowerOn", G::PowerOn, "Power On All Device(s)", &MDIFrmMain::PowerOnAll},
        {"ImageStandby", G::Standby, "Standby All Device(s)", &MDIFrmMain::StandbyAll},
        {"ImageConnect", G::Connect, "Connect All Device(s)", &MDIFrmMain::ConnectAll},
        {"ImgSearchDev", G::Search, "Search Device", &MDIFrmMain::SearchAndAdd},
        {"ImageAdd", G::Add, "Add Device", &MDIFrmMain::AddDevice}};
    // Each device button sits 570 units right of the one before, starting at 90; the sixth (i = 5)
    // lands at 2940. The member-function pointer is captured and called on this window.
    for (std::size_t i = 0; i < std::size(devices); ++i) {
        auto* button = new ToolbarButton(devices[i].glyph, QString::fromLatin1(devices[i].tip), frame(2));
        button->setObjectName(QString::fromLatin1(devices[i].name));
        button->setGeometry(
            ControlStyle::rect(90 + 570.0 * static_cast<double>(i), 60, ButtonWidth, ButtonHeight));
        const auto action = devices[i].action;
        connect(button, &ToolbarButton::clicked, this, [this, action] { (this->*action)(); });
        deviceButtons_[i] = button;
    }

    // Hidden until the showGuiUpdating hook turns it on.
    guiUpdating_ = WindowStyle::Label(frame(4), QStringLiteral("GUI updating..........."), 0, 120, 1575, 255,
                                      8.25, true);
    guiUpdating_->setObjectName(QStringLiteral("LabelGuiUpdating"));
    guiUpdating_->hide();

    auto* unit = new UnitButton(frame(6));
    unit->setObjectName(QStringLiteral("ImageBtnUnit"));
    unit->setGeometry(ControlStyle::rect(0, 0, 705, 510));
    unit->setCursor(ControlStyle::pointer(99));
    // The picture button and all three captions open the same output-unit menu.
    unit->onClick = [this] { ShowOutputUnitMenu(); };
    unitButton_ = unit;
    const std::array<const char*, 3> captions{"Vrms", "W @4", "dBu"};
    // The captions start 150 units apart but are 165 tall, so neighbours overlap by 15 units.
    const std::array<std::array<double, 4>, 3> places6{
        {{60, 15, 600, 165}, {60, 165, 600, 165}, {60, 315, 600, 165}}};
    for (std::size_t i = 0; i < 3; ++i) {
        auto* label = new UnitLabel(QString::fromLatin1(captions[i]), frame(6));
        label->setObjectName(QStringLiteral("LabelOutUnit%1").arg(i));
        label->setGeometry(ControlStyle::rect(places6[i][0], places6[i][1], places6[i][2], places6[i][3]));
        label->setFont(ControlStyle::font(QStringLiteral("MS Serif"), 6.75, true));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setCursor(ControlStyle::pointer(99));
        label->onClick = [this] { ShowOutputUnitMenu(); };
        unitLabels_[i] = label;
    }
}

void MDIFrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    const int tbHeight = px(ToolbarHeight);
    // The toolbar and scroll area are placed by hand: the toolbar spans the full width at the top,
    // and the scroll area fills the rest below it.
    toolbar_->setGeometry(0, 0, centralWidget()->width(), tbHeight);
    scroll_->setGeometry(0, tbHeight, centralWidget()->width(), centralWidget()->height() - tbHeight);
    // Skipped while minimized, so the right-hand frames keep their places until the window is
    // restored. The rule works on the outer frame width, in layout units.
    if (!isMinimized())
        ApplyResizeRule(ControlStyle::units(frameGeometry().width()));
}

void MDIFrmMain::ApplyResizeRule(double outerWidthUnits)
{
    const auto& logoRect = FrameRects[7];
    // The logo is pinned to the right edge unless that would put it at or left of 13000. The unit
    // frame and the "GUI updating" frame then line up to its left by their own widths. At 20000
    // units: logo 17975, unit 16880, label 15305. At 14000 the logo stays at 13000, the unit at
    // 11905 and the label at 10330. Frames 1, 2, 3 and 5 never move.
    const double logoLeft =
        outerWidthUnits - logoRect[2] > MinLogoLeft ? outerWidthUnits - logoRect[2] : MinLogoLeft;
    const double unitLeft = logoLeft - FrameRects[6][2];
    const double guiLeft = unitLeft - FrameRects[4][2];
    frame(7)->move(px(logoLeft), px(logoRect[1]));
    frame(6)->move(px(unitLeft), px(FrameRects[6][1]));
    frame(4)->move(px(guiLeft), px(FrameRects[4][1]));
}

void MDIFrmMain::installHooks()
{
    auto& views = ModDevice::views();
    // Each tile hook looks up the slot's tile and does nothing when that slot has no tile.
    views.refreshTile = [this](int d) {
        if (FrmDevice* t = tile(d))
            t->RefreshTile();
    };
    views.refreshTileImages = [this](int d) {
        if (FrmDevice* t = tile(d))
            t->RefreshTileImages();
    };
    ModConnect::hooks().refreshTileUid = [this](int d) {
        if (FrmDevice* t = tile(d))
            t->RefreshTileUid();
    };
    auto& project = ModProject::projectHooks();
    project.closeTileWindow = [this](int d) { CloseTile(d); };
    // A true call pushes the busy cursor and a false call pops it, so calls must come in pairs.
    project.busyCursor = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(ControlStyle::pointer(11));
        else
            QApplication::restoreOverrideCursor();
    };
    auto& window = WindowHooks::hooks();
    window.showTilePresence = [this](int d, bool on) {
        if (FrmDevice* t = tile(d))
            t->setPresence(on);
    };
    window.showDeviceTile = [this](int d) { ShowDeviceTile(d); };
    // Shown while the auto-update reads and refreshes: painted at once, since the reads block.
    window.showGuiUpdating = [this](bool on) {
        guiUpdating_->setVisible(on);
        if (on)
            guiUpdating_->repaint();
    };
    window.pollTick = [] { ModPoll::TimerTick(); };
    // The search dialog is given the program's serial link from ModRxTx.
    window.runSearch = [this] { FrmSearch::Run(ModRxTx::links().usb, this); };
    ModPoll::views().showEditMark = [this](int d) {
        if (FrmDevice* t = tile(d))
            t->ShowEditMark();
    };
    ModPoll::views().refreshEditWindow = [](int d) { EditWindowMeters::Refresh(d); };
    ModPoll::views().printMeterInputGroup = [](int d, int k) {
        // The meter values are decoded from the device's last poll block for input k and that
        // device's model type, then printed to the group display.
        const ModMeters::ChannelMeter m =
            ModMeters::DecodeChannel(ModPoll::BlockOf(d), k, deviceTable()[d].ModelType);
        ModEditGroup::PrintMeterInputGroup(d, k, m.db, m.clip, m.limit);
    };
    ModPoll::views().checkGroupsSync = [] { ModEditGroup::CheckGroupsSync(); };
    // The edit window's caption after its device's name, link or program changed.
    WindowHooks::hooks().refreshEditCaption = [](int d) {
        if (FrmXRA8* edit = EditWindowShowing(d))
            edit->showCaption(d);
    };
    ModAutoUpdate::views().refreshSettingsWindow = [](int d) {
        if (FrmSettings* settings = ModSettings::OpenWindow())
            settings->RefreshFormSettings(d);
    };
    window.deviceAnnounce = [](const std::string& sender, const std::vector<std::uint8_t>& bytes,
                               bool reachable) { ModDiscovery::DeviceAnnounce(sender, bytes, reachable); };
    // Each call makes a new monitor window that deletes itself when closed. ImageButtonClick's
    // open flag keeps a second one from being made.
    window.showMonitorWindow = [this] {
        auto* monitor = new FrmMonitorMeter(this);
        monitor->setAttribute(Qt::WA_DeleteOnClose);
        monitor->show();
    };
    ModDiscovery::views().connectDevice = [this](int d) { FrmConnect::ShowModal(true, d, this); };
    ModDiscovery::views().openBootloader = [this](const std::string& host, const std::string& uid) {
        return ModFirmware::OpenBootloader(host, uid, this);
    };
    PopupMenus::receivers().unitOutAmpItemSelected = [this](int index) { UnitOutAmpItemSelected(index); };
    AppWiring::Install();
}

void MDIFrmMain::clearHooks()
{
    // Empties the hooks that installHooks set, AppWiring's first, so modules find nothing to call
    // after the window is gone.
    AppWiring::Clear();
    auto& views = ModDevice::views();
    views.refreshTile.clear();
    views.refreshTileImages.clear();
    ModConnect::hooks().refreshTileUid.clear();
    ModProject::projectHooks().closeTileWindow.clear();
    ModProject::projectHooks().busyCursor.clear();
    WindowHooks::hooks().showTilePresence.clear();
    WindowHooks::hooks().showDeviceTile.clear();
    WindowHooks::hooks().showGuiUpdating.clear();
    WindowHooks::hooks().pollTick = nullptr;
    WindowHooks::hooks().runSearch.clear();
    ModPoll::views().showEditMark.clear();
    ModPoll::views().refreshEditWindow.clear();
    ModPoll::views().printMeterInputGroup.clear();
    ModPoll::views().checkGroupsSync.clear();
    WindowHooks::hooks().refreshEditCaption.clear();
    ModAutoUpdate::views().refreshSettingsWindow.clear();
    WindowHooks::hooks().deviceAnnounce = nullptr;
    WindowHooks::hooks().showMonitorWindow.clear();
    ModDiscovery::views().reset();
    PopupMenus::receivers().unitOutAmpItemSelected = nullptr;
}

bool MDIFrmMain::Load(const std::filesystem::path& sysDataPath)
{
    // The tables are prepared before the link objects and the system data, both of which must
    // succeed. Either failure shows a critical message and returns false, and FrmSplash then ends
    // the start-up.
    ModStartup::PrepareTables();
    if (!ModStartup::CreateLinkObjects()) {
        Dialogs::message(QString::fromLatin1(ModStartup::WrongTcpInitText), QString(), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Critical);
        return false;
    }
    if (!ModStartup::LoadSystemData(sysDataPath)) {
        Dialogs::message(Latin(SysDataFile::MissingMessage), QString::fromLatin1(ModStartup::SysDataTitle),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return false;
    }
    // The session is loaded before listening starts, so the device table is filled when the first
    // announcement arrives.
    ModProject::LoadSession();

    listener_ = new DiscoveryListener(this);
    listener_->setCallback(
        [](const std::string& sender, const std::vector<std::uint8_t>& bytes, bool reachable) {
            if (WindowHooks::hooks().deviceAnnounce)
                WindowHooks::hooks().deviceAnnounce(sender, bytes, reachable);
        });
    listener_->start(); // a port already taken leaves discovery silent; the rest works

    // TimerVuMeter: single shot, re-armed after each tick, so a tick never overlaps the next.
    pollTimer_ = new QTimer(this);
    pollTimer_->setObjectName(QStringLiteral("TimerVuMeter"));
    pollTimer_->setSingleShot(true);
    pollTimer_->setInterval(100);
    connect(pollTimer_, &QTimer::timeout, this, [this] { pollTick(); });
    pollTimer_->start();
    return true;
}

void MDIFrmMain::pollTick()
{
    // pollRunning_ turns away a call that arrives while a tick is still running. Once exiting_ is
    // set, the timer is not re-armed and polling ends.
    if (pollRunning_ || exiting_)
        return;
    pollRunning_ = true;
    if (WindowHooks::hooks().pollTick)
        WindowHooks::hooks().pollTick();
    pollRunning_ = false;
    if (!exiting_)
        pollTimer_->start();
}

// The groups' InUse flags are saved and cleared while the tiles are built, so no group display is
// touched. The flags are then restored, and each group in use gets EditWindowOpen reset and its
// window shown.
void MDIFrmMain::ShowSession()
{
    // No group display is touched while the tiles are built.
    std::array<bool, GroupCount> inUse{};
    for (int g = 0; g < GroupCount; ++g) {
        inUse[static_cast<std::size_t>(g)] = channelGroupTable()[g].InUse;
        channelGroupTable()[g].InUse = false;
    }
    for (int d = FirstDevice; d <= LastDevice; ++d)
        if (deviceTable()[d].Used)
            ShowDeviceTile(d);
    for (int g = 0; g < GroupCount; ++g)
        channelGroupTable()[g].InUse = inUse[static_cast<std::size_t>(g)];
    for (int g = 0; g < GroupCount; ++g) {
        if (!channelGroupTable()[g].InUse)
            continue;
        channelGroupTable()[g].EditWindowOpen = false;
        WindowHooks::hooks().showGroupWindow(g);
    }
    // Menu index i stands for unit i + 2 (as in ShowOutputUnitMenu), so OutputUnit 3 is applied as
    // index 1.
    UnitOutAmpItemSelected(workspaceTables().OutputUnit - 2);
}

FrmDevice* MDIFrmMain::tile(int device) const
{
    // Returns nullptr both for a number that is not a device slot and for a slot that has no tile.
    return ModDevice::IsDeviceSlot(device) ? tiles_[static_cast<std::size_t>(device)] : nullptr;
}

void MDIFrmMain::ShowDeviceTile(int device)
{
    // Only used slots get a tile. Each call resets Connected and EditWindowOpen, even when the
    // tile already exists.
    if (!ModDevice::IsDeviceSlot(device) || !deviceTable()[device].Used)
        return;
    DeviceListEntry& e = deviceTable()[device];
    e.Connected = false;
    e.EditWindowOpen = false;
    FrmDevice*& t = tiles_[static_cast<std::size_t>(device)];
    // The tile is created once per slot, with the event filter and removal connection set up only
    // then; later calls reuse it.
    if (!t) {
        t = new FrmDevice(device, client_);
        t->installEventFilter(this);
        connect(t, &FrmDevice::removed, this, [this](int slot) { CloseTile(slot); });
    }
    e.TileWindowHandle = device;
    t->show();
    // The tile is placed before fitClientToTiles, so the extent counts its new position.
    t->PlaceTile();
    fitClientToTiles();
    t->RefreshTile();
    // The input and output counts are cached as 16-bit values in the device table for the monitor
    // frames rebuilt next.
    deviceTable().InputCount[static_cast<std::size_t>(device)] =
        static_cast<std::int16_t>(ModDevice::GetInputCount(device));
    deviceTable().OutputCount[static_cast<std::size_t>(device)] =
        static_cast<std::int16_t>(ModDevice::GetOutputCount(device));
    WindowHooks::hooks().rebuildMonitorFrames();
}

void MDIFrmMain::CloseTile(int device)
{
    FrmDevice* t = tile(device);
    if (!t)
        return;
    // The slot is cleared first, so fitClientToTiles and tile() no longer see this tile.
    tiles_[static_cast<std::size_t>(device)] = nullptr;
    t->removeEventFilter(this);
    t->hide();
    // deleteLater rather than delete: the call can come from the tile's own removed signal, and
    // deleting it at once would destroy the sender while its signal is still running.
    t->deleteLater();
    fitClientToTiles();
}

bool MDIFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // A tile placed, dragged, shown or hidden changes how far the tiles reach.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        fitClientToTiles();
        break;
    default:
        break;
    }
    // The filter only watches and never consumes an event; every event goes on to the base class.
    return QMainWindow::eventFilter(watched, event);
}

void MDIFrmMain::fitClientToTiles()
{
    // The tiles' extent, with the grid's own margin beyond the last column and row.
    const auto& grid = ModGriglia::tileGrid().params;
    QSize extent(0, 0);
    // Null and hidden tiles are skipped. The extent is the furthest right and bottom edges plus
    // the grid's origin margin. A tile whose right edge is 999, with a 20 px OriginLeft, gives a
    // width of 1020.
    for (const FrmDevice* t : tiles_)
        if (t && !t->isHidden())
            extent = extent.expandedTo(QSize(t->geometry().right() + 1 + px(grid.OriginLeft),
                                             t->geometry().bottom() + 1 + px(grid.OriginTop)));
    // As a minimum size this lets the resizable area grow past the view only as far as the tiles
    // reach. With no visible tiles it is 0×0 and the area just fills the view.
    client_->setMinimumSize(extent);
}

void MDIFrmMain::runAction(int marker, const std::function<void()>& action)
{
    // marker_ records which action is running, so the failure branch can tell the Add Group (7)
    // and Monitor (8) actions apart.
    marker_ = marker;
    bool outOfMemory = false;
    bool failed = false;
    try {
        action();
    } catch (const std::bad_alloc&) {
        failed = outOfMemory = true;
    } catch (const std::exception&) {
        failed = true;
    }
    // Any std::exception from the action is caught here. The message appears only for
    // out-of-memory or markers 7 and 8; other failures pass silently. While it shows, the
    // modal-busy flag and the device polling pause are held.
    if (failed) {
        ModRxTx::ModalBusyGuard busy;
        ModPoll::PauseGuard pause(&ModPoll::PollPauseFlags::PollPauseDevices);
        if (marker_ == 7 || marker_ == 8 || outOfMemory) {
            Dialogs::message(QStringLiteral("Out of memory, please close some wimdows to continue"),
                             QStringLiteral("XRA Series ZK"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        }
    }
    marker_ = 0;
}

void MDIFrmMain::ImageButtonClick(int index)
{
    switch (index) {
    case NewProjectButton:
        runAction(0, [this] {
            // The question is asked only when a slot is in use; an empty project is replaced
            // without asking.
            if (ModDevice::AnyUsedSlot() &&
                Dialogs::message(
                    QStringLiteral("All settings not saved will be lost.\r\nDo you want to continue?"),
                    QStringLiteral("New project"), Dialogs::Buttons::YesNo,
                    Dialogs::Icon::Question) != Dialogs::Answer::Yes)
                return;
            ModRxTx::ModalBusyGuard busy;
            ModPoll::PauseGuard pause(&ModPoll::PollPauseFlags::PollPauseGui);
            ModProject::NewProject();
        });
        break;
    case LoadProjectButton:
        runAction(0, [this] {
            // When opening fails or is cancelled, the current session stays on screen untouched.
            if (!ModProject::OpenProject())
                return;
            ShowSession();
        });
        break;
    case SaveProjectButton:
        runAction(0, [] {
            ModRxTx::ModalBusyGuard busy;
            ModPoll::PauseGuard pause(&ModPoll::PollPauseFlags::PollPauseGui);
            ModProject::SaveProject();
        });
        break;
    case AddGroupButton:
        runAction(7, [] {
            // Finds the first unused group only to learn whether one exists; openAddGroup does the
            // adding. With every group in use, the limit message shows instead.
            int free = -1;
            for (int g = 0; g < GroupCount && free < 0; ++g)
                if (!channelGroupTable()[g].InUse)
                    free = g;
            if (free < 0) {
                Dialogs::message(QStringLiteral("Can't add new Group, max Group number reached"),
                                 QStringLiteral("Add Group"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
                return;
            }
            ModRxTx::ModalBusyGuard busy;
            WindowHooks::hooks().openAddGroup();
        });
        break;
    case MonitorButton:
        runAction(8, [] {
            auto& h = WindowHooks::hooks();
            // A second click raises the open monitor instead of opening another.
            if (WindowHooks::MonitorWindowOpen()) {
                h.raiseMonitorWindow();
                return;
            }
            if (!ModDevice::AnyUsedSlot()) {
                Dialogs::message(QStringLiteral("Can't open window.\r\nPlease add a device"),
                                 QStringLiteral("VuMeter Monitor"), Dialogs::Buttons::Ok,
                                 Dialogs::Icon::Warning);
                return;
            }
            auto& size = workspaceTables().MonitorWindowSize;
            size = ModMonitor::OpeningSize(size);
            // The open flag is set only when the hook exists, so a missing hook never leaves the
            // monitor marked open.
            if (!h.showMonitorWindow)
                return;
            WindowHooks::MonitorWindowOpen() = true;
            h.showMonitorWindow();
        });
        break;
    default:
        break;
    }
}

void MDIFrmMain::PowerOnAll()
{
    // SetStandbyAll takes 0 here and 1 in StandbyAll.
    ModTileActions::SetStandbyAll(0);
}

void MDIFrmMain::StandbyAll()
{
    ModTileActions::SetStandbyAll(1);
}

void MDIFrmMain::SearchAndAdd()
{
    if (!WindowHooks::hooks().runSearch)
        return; // no search dialog yet: nothing was searched, so nothing is reported
    {
        ModRxTx::ModalBusyGuard busy;
        ModPoll::PauseGuard pause(&ModPoll::PollPauseFlags::PollPauseDevices);
        WindowHooks::hooks().runSearch();
    }
    // Read right after the dialog closes, before the found devices are added. The "none found"
    // message shows only when the search ran to the end and added nothing.
    const bool cancelled = ModSearch::state().SearchCancelled;
    const auto added = ModTileActions::AddFoundDevices([this](int slot) { ShowDeviceTile(slot); });
    if (!cancelled && added.empty())
        Dialogs::message(QStringLiteral("No new Device(s) found"), QStringLiteral("Search Device"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

void MDIFrmMain::ConnectAll()
{
    if (!ModDevice::AnyUsedSlot())
        return;
    // Both pauses last through the connect dialog and the tile refresh after it.
    ModPoll::PauseGuard connectPause(&ModPoll::PollPauseFlags::PollPauseConnect);
    ModPoll::PauseGuard devicePause(&ModPoll::PollPauseFlags::PollPauseDevices);
    FrmConnect::ShowModal(false, 0, this);
    // Every slot number is passed, and the refreshTile hook ignores slots without a tile.
    for (int d = FirstDevice; d <= LastDevice; ++d)
        ModDevice::views().refreshTile(d);
}

void MDIFrmMain::DisconnectAll()
{
    // The question is asked only when a slot is in use and at least one device is connected.
    if (!ModDevice::AnyUsedSlot() || !ModTileActions::AnyConnected())
        return;
    if (Dialogs::message(QStringLiteral("Disconnect all Device(s),\r\nare you sure?"),
                         QStringLiteral("Disconnect"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    ModTileActions::DisconnectAll();
}

void MDIFrmMain::AddDevice()
{
    // 0 means no device was added, so no tile is shown.
    const int slot = FrmAddDevice::AddDevice(this);
    if (slot != 0)
        ShowDeviceTile(slot);
}

void MDIFrmMain::ShowOutputUnitMenu()
{
    using PopupMenus::Menu;
    const int unit = workspaceTables().OutputUnit;
    // The shared Generic menu is refilled each time. The first four items get the unit captions,
    // with item 2 hidden, and item i is checked when OutputUnit is i + 2. All later items are
    // hidden. OutputUnit 3 checks item 1.
    for (int i = 0; i < menus_->itemCount(Menu::Generic); ++i) {
        QAction* item = menus_->item(Menu::Generic, i);
        if (i < 4) {
            item->setText(Latin(CaptionTables::OutputUnitCaptions[static_cast<std::size_t>(i)]));
            item->setVisible(i != 2);
            item->setChecked(unit == i + 2);
        } else {
            item->setVisible(false);
        }
    }
    PopupMenus::owners().PopupMenuOwner = 19;
    // The menu opens just below the unit button's bottom-left corner. The choice comes back
    // through unitOutAmpItemSelected, set in installHooks.
    menus_->popup(Menu::Generic, unitButton_->mapToGlobal(QPoint(0, unitButton_->height())));
}

void MDIFrmMain::UnitOutAmpItemSelected(int index)
{
    ModOutputUnit::SelectOutputUnit(index);
    // The unit is read back after selection rather than taken from index. Labels are coloured by
    // what SelectOutputUnit stored, and a unit matching none of the three leaves all of them grey.
    const int unit = workspaceTables().OutputUnit;
    // The middle caption always becomes "Watt", replacing its initial "W @4".
    unitLabels_[1]->setText(QStringLiteral("Watt"));
    const std::array<int, 3> unitOfLabel{OutputUnitVrms, OutputUnitWattByDrive, OutputUnitDbu};
    const QString tip = Latin(CaptionTables::OutputUnitCaption(unit));
    for (std::size_t i = 0; i < 3; ++i) {
        const QColor colour = unit == unitOfLabel[i] ? UnitChosen : UnitOther;
        unitLabels_[i]->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
        unitLabels_[i]->setToolTip(tip);
    }
    unitButton_->setToolTip(tip);
}

bool MDIFrmMain::QueryUnload()
{
    ModRxTx::TransportState& st = ModRxTx::state();
    // ModalBusy is raised while the question is open; a No lowers it again and keeps the program
    // running.
    st.ModalBusy = true;
    if (Dialogs::message(QStringLiteral("               Are you sure ? "), QStringLiteral("Exit"),
                         Dialogs::Buttons::YesNo, Dialogs::Icon::None) != Dialogs::Answer::Yes) {
        st.ModalBusy = false;
        return false;
    }
    // exiting_ stops pollTick from re-arming. The timer and listener stop before the sessions end
    // and the session is saved, so neither can start new work during the shutdown.
    exiting_ = true;
    if (pollTimer_)
        pollTimer_->stop();
    if (listener_)
        listener_->stop();
    // ModalBusy stays set to the end: announcements arriving now are ignored.
    ModTileActions::EndAllSessions();
    ModProject::SaveSession();
    return true;
}

void MDIFrmMain::closeEvent(QCloseEvent* event)
{
    if (!QueryUnload()) {
        event->ignore();
        return;
    }
    // The group windows go with the program, not as a user's close: on its own, each would ask
    // whether to remove its group (and a No would leave the program running without its main
    // window). The session already holds which of them were open.
    GroupWindows::CloseAllGroupWindows();
    event->accept();
    // Emitted only after the close is accepted and the group windows are gone.
    emit exitRequested();
}

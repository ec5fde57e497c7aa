// The device tile: its controls, refresh procedures, drag and drop, and its actions.
#include "app/FrmDevice.h"

#include "app/FrmChangeIP.h"
#include "app/FrmConnect.h"
#include "app/ModGriglia.h"
#include "app/ModTileActions.h"
#include "app/WindowHooks.h"
#include "app/WindowStyle.h"
#include "controls/ControlStyle.h"
#include "core/DeviceTable.h"
#include "link/ModRxTx.h"
#include "link/PollPause.h"
#include "platform/Dialogs.h"
#include "platform/TcpLink.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor OnlineColour(0, 255, 0);
const QColor OfflineColour(224, 224, 224);
const QColor TileBack(0x30, 0x30, 0x30);
const QColor StripBack(0x50, 0x50, 0x50);

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A TCP amplifier on this host's loopback needs no network interface.
bool NeedsNetwork(const DeviceListEntry& e)
{
    return e.LinkKind != LinkKindUsb && e.Address.rfind("127.", 0) != 0;
}

} // namespace

TileButton::TileButton(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    setCursor(ControlStyle::pointer(99));
}

void TileButton::setOn(bool on)
{
    // The button repaints only when its state really changes.
    if (on_ != on) {
        on_ = on;
        update();
    }
}

void TileButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The click fires on release, and only inside the button, so pressing and sliding off cancels
    // it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void TileButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset puts the 1-pixel outline on pixel centres, so it draws sharp.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor body(0x24, 0x24, 0x24);
    QColor glyph(0xC0, 0xC0, 0xC0);
    // The standby glyph is orange when standby is on and green when it is off. The edit button
    // fills with the lit colour when on.
    if (kind_ == Kind::Standby)
        glyph = on_ ? QColor(255, 160, 0) : QColor(0, 220, 0);
    if (kind_ == Kind::Edit && on_)
        body = ControlStyle::bgrColour(ControlStyle::LitFill), glyph = Qt::black;
    if (kind_ == Kind::Remove)
        glyph = QColor(230, 80, 80);
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
    p.setBrush(body);
    p.drawRoundedRect(r, 3, 3);
    const double w = r.width(), h = r.height();
    const QPointF c = r.center();
    // The stroke width scales with the button width but never drops under 1.5 pixels.
    p.setPen(QPen(glyph, std::max(1.5, w / 9), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    switch (kind_) {
    case Kind::Standby: {
        const QRectF ring(c.x() - w * 0.28, c.y() - h * 0.26, w * 0.56, h * 0.56);
        // Qt arc angles are in sixteenths of a degree. Starting at 120° and spanning 300° ends at
        // 60°, which leaves a 60° gap at the top for the vertical bar.
        p.drawArc(ring, 120 * 16, 300 * 16);
        p.drawLine(QPointF(c.x(), c.y() - h * 0.34), QPointF(c.x(), c.y()));
        break;
    }
    case Kind::Edit: {
        // Three sliders.
        for (int i = 0; i < 3; ++i) {
            // The sliders stand at 28%, 50% and 72% of the width. The middle knob sits at 35% of
            // the height and the outer two at 60%.
            const double x = r.left() + w * (0.28 + 0.22 * i);
            p.drawLine(QPointF(x, r.top() + h * 0.22), QPointF(x, r.bottom() - h * 0.22));
            const double y = r.top() + h * (i == 1 ? 0.35 : 0.6);
            p.drawLine(QPointF(x - w * 0.08, y), QPointF(x + w * 0.08, y));
        }
        break;
    }
    case Kind::Remove:
        p.drawLine(QPointF(c.x() - w * 0.22, c.y() - h * 0.22), QPointF(c.x() + w * 0.22, c.y() + h * 0.22));
        p.drawLine(QPointF(c.x() + w * 0.22, c.y() - h * 0.22), QPointF(c.x() - w * 0.22, c.y() + h * 0.22));
        break;
    }
}

// Maps a model type to the picture family used by paintEvent, whose family indexes the name table.
// Model types not listed give -1, meaning no picture.
int TilePicture::PanelFamily(int modelType)
{
    switch (modelType) {
    case 0:
    case 3:
    case 4:
    case 10:
    case 11:
    case 12:
    case 13:
    case 16:
    case 19:
        return 0;
    case 1:
    case 5:
    case 6:
    case 8:
    case 9:
    case 17:
        return 2;
    case 2:
        return 3;
    case 7:
    case 23:
        return 8;
    default:
        return -1;
    }
}

void TilePicture::setPanel(int family, bool lit)
{
    // The picture repaints only when the family or the lit state changes.
    if (family_ != family || lit_ != lit) {
        family_ = family;
        lit_ = lit;
        update();
    }
}

void TilePicture::mouseDoubleClickEvent(QMouseEvent*)
{
    emit doubleClicked();
}

void TilePicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Rack front: brushed dark body with two handles.
    QLinearGradient body(r.topLeft(), r.bottomLeft());
    body.setColorAt(0, QColor(0x5A, 0x5A, 0x5E));
    body.setColorAt(1, QColor(0x2A, 0x2A, 0x2E));
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(body);
    p.drawRoundedRect(r, 3, 3);
    const double w = r.width(), h = r.height();
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawRect(QRectF(r.left() + w * 0.03, r.top() + h * 0.15, w * 0.04, h * 0.7));
    p.drawRect(QRectF(r.right() - w * 0.07, r.top() + h * 0.15, w * 0.04, h * 0.7));
    // Display.
    const QRectF lcd(r.left() + w * 0.14, r.top() + h * 0.18, w * 0.5, h * 0.42);
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1));
    p.setBrush(lit_ ? QColor(0x3C, 0xC8, 0xFF) : QColor(0x1A, 0x22, 0x28));
    p.drawRect(lcd);
    static const char* names[] = {"XRA4", "", "XRA2", "XRA3", "", "", "", "", "XRA8"};
    // Families outside 0..8 show no text. Families 1 and 4 to 7 map to empty names.
    const QString text = family_ >= 0 && family_ <= 8 ? QString::fromLatin1(names[family_]) : QString();
    QFont f = ControlStyle::font(QString::fromLatin1(WindowStyle::FontFamily), 6.75, true);
    p.setFont(f);
    p.setPen(lit_ ? QColor(0x00, 0x20, 0x40) : QColor(0x50, 0x60, 0x68));
    p.drawText(lcd, Qt::AlignCenter, text);
    // Channel LEDs under the display.
    const int leds = family_ == 8 ? 8 : (family_ == 2 ? 2 : (family_ == 3 ? 3 : 4));
    for (int i = 0; i < leds; ++i) {
        // The LED centres are evenly spaced. With 4 LEDs they fall at 1/8, 3/8, 5/8 and 7/8 of the
        // display width.
        const double x = lcd.left() + (i + 0.5) * lcd.width() / leds;
        p.setPen(Qt::NoPen);
        p.setBrush(lit_ ? QColor(0, 200, 0) : QColor(0x30, 0x40, 0x30));
        p.drawEllipse(QPointF(x, r.top() + h * 0.78), std::max(1.5, w * 0.025), std::max(1.5, w * 0.025));
    }
    // Knob.
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    p.setBrush(QColor(0x18, 0x18, 0x18));
    // The knob radius is the smaller of 10% of the width and 22% of the height, so it fits a wide
    // or a flat tile.
    const double k = std::min(w * 0.1, h * 0.22);
    p.drawEllipse(QPointF(r.left() + w * 0.8, r.top() + h * 0.45), k, k);
}

FrmDevice::FrmDevice(int slot, QWidget* parent) : QWidget(parent), slot_(slot)
{
    setObjectName(QStringLiteral("FrmDevice%1").arg(slot));
    setAttribute(Qt::WA_StyledBackground, false);
    // All geometry in this constructor is in layout units, converted to pixels by ControlStyle.
    resize(ControlStyle::px(ModGriglia::TileWidth), ControlStyle::px(ModGriglia::TileHeight));
    const QString family = QString::fromLatin1(WindowStyle::FontFamily);
    auto makeLabel = [&](const QString& name, double l, double t, double w, double h, double pt, bool bold) {
        auto* label = new ClickLabel(this);
        label->setObjectName(name);
        label->setGeometry(ControlStyle::rect(l, t, w, h));
        label->setFont(ControlStyle::font(family, pt, bold));
        label->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
        return label;
    };

    lcd_ = new TilePicture(this);
    lcd_->setObjectName(QStringLiteral("ImageLCD"));
    lcd_->setGeometry(ControlStyle::rect(60, 300, 1140, 660));
    lcd_->setCursor(ControlStyle::pointer(99));
    name_ = makeLabel(QStringLiteral("LabelName"), 1290, 285, 1710, 255, 8.25, true);
    address_ = makeLabel(QStringLiteral("LabelIP"), 1290, 540, 1710, 225, 8.25, false);
    uid_ = makeLabel(QStringLiteral("LabelUID"), 1290, 765, 1725, 210, 6.75, false);
    uid_->setStyleSheet(QStringLiteral("color: #A0A0A0;"));
    status_ = makeLabel(QStringLiteral("LabelStatus"), 1500, 15, 780, 210, 8.25, true);
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status_->setCursor(ControlStyle::pointer(99));
    status_->setToolTip(QStringLiteral("Switch On-Line/Off-Line"));

    standby_ = new TileButton(TileButton::Kind::Standby, this);
    standby_->setObjectName(QStringLiteral("ImgStandBy"));
    standby_->setGeometry(ControlStyle::rect(2310, 15, 225, 210));
    edit_ = new TileButton(TileButton::Kind::Edit, this);
    edit_->setObjectName(QStringLiteral("ImageEditDev"));
    edit_->setGeometry(ControlStyle::rect(2550, 15, 225, 210));
    edit_->setToolTip(QStringLiteral("Edit"));
    remove_ = new TileButton(TileButton::Kind::Remove, this);
    remove_->setObjectName(QStringLiteral("ImgWinBtn"));
    remove_->setGeometry(ControlStyle::rect(2790, 15, 225, 210));
    remove_->setToolTip(QStringLiteral("Remove Device"));

    moveStrip_ = new QWidget(this);
    moveStrip_->setObjectName(QStringLiteral("LabelMoveFrm"));
    moveStrip_->setGeometry(ControlStyle::rect(0, 0, 1470, 240));
    moveStrip_->setCursor(Qt::SizeAllCursor);
    // The strip's mouse events go to eventFilter, which drags the tile.
    moveStrip_->installEventFilter(this);

    hatch_ = new QWidget(this);
    // The hatch lets clicks pass through to the controls under it. It is painted only by
    // eventFilter.
    hatch_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hatch_->setGeometry(0, 0, width(), height());
    hatch_->hide();
    hatch_->installEventFilter(this);

    connect(standby_, &TileButton::clicked, this, &FrmDevice::onStandby);
    connect(remove_, &TileButton::clicked, this, &FrmDevice::onRemove);
    connect(status_, &ClickLabel::clicked, this, &FrmDevice::onStatus);
    connect(edit_, &TileButton::clicked, this, &FrmDevice::onEdit);
    connect(lcd_, &TilePicture::doubleClicked, this, &FrmDevice::onEdit);
    connect(address_, &ClickLabel::clicked, this, &FrmDevice::onAddress);

    // The strip is raised above the other children so it receives mouse presses first.
    moveStrip_->raise();
    // The tile fills itself only once every child exists, because RefreshTile touches all of them.
    RefreshTile();
}

void FrmDevice::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), TileBack);
    // The strip colour spans the whole tile width, even though the strip widget is narrower.
    p.fillRect(QRect(0, 0, width(), moveStrip_->height()), StripBack);
    // Grip dots on the drag strip.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x80, 0x80, 0x80));
    const QRect strip = moveStrip_->geometry();
    for (int i = 0; i < 8; ++i)
        p.drawEllipse(QPointF(strip.left() + 8 + i * 6, strip.center().y() + 0.5), 1.3, 1.3);
    // ShapeDevEdit: the edit mark.
    if (markColour_.isValid()) {
        // A valid mark colour draws a 2-pixel frame; otherwise a plain grey 1-pixel border is
        // drawn.
        p.setPen(QPen(markColour_, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    } else {
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

bool FrmDevice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == hatch_ && event->type() == QEvent::Paint) {
        QPainter p(hatch_);
        // A translucent white diagonal hatch is drawn. Returning true keeps the hatch from
        // painting anything else.
        p.fillRect(hatch_->rect(), QBrush(QColor(255, 255, 255, 90), Qt::BDiagPattern));
        return true;
    }
    if (watched != moveStrip_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* e = static_cast<QMouseEvent*>(event);
        // The strip sits at the tile's origin, so strip coordinates equal tile coordinates. Moving
        // by the difference keeps the grabbed point under the cursor.
        dragging_ = true;
        dragStart_ = e->position().toPoint();
        raise();
        return true;
    }
    case QEvent::MouseMove:
        if (dragging_) {
            const auto* e = static_cast<QMouseEvent*>(event);
            move(pos() + e->position().toPoint() - dragStart_);
        }
        return true;
    case QEvent::MouseButtonRelease: {
        if (!dragging_)
            return true;
        dragging_ = false;
        // DropTile takes top then left, in layout units, and returns the slot of a tile it
        // displaced, or 0. That tile is moved to its new cell before this one snaps into its own.
        const int other = ModGriglia::DropTile(slot_, static_cast<float>(ControlStyle::units(y())),
                                               static_cast<float>(ControlStyle::units(x())));
        if (other != 0 && parentWidget())
            if (auto* tile = parentWidget()->findChild<FrmDevice*>(QStringLiteral("FrmDevice%1").arg(other),
                                                                   Qt::FindDirectChildrenOnly))
                tile->PlaceTile();
        PlaceTile();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void FrmDevice::PlaceTile()
{
    // Unused slots are left where they are.
    if (!deviceTable()[slot_].Used)
        return;
    const ModGriglia::Cell place = ModGriglia::TilePlace(slot_);
    move(ControlStyle::px(place.Left), ControlStyle::px(place.Top));
}

void FrmDevice::RefreshTile()
{
    const DeviceListEntry& e = deviceTable()[slot_];
    if (!e.Used)
        return;
    // Texts are set only when they differ, to avoid needless repaints.
    if (address_->text() != Q(e.Address))
        address_->setText(Q(e.Address));
    if (name_->text() != Q(e.Name))
        name_->setText(Q(e.Name));
    RefreshTileUid();
    RefreshOnlineState();
    RefreshTileImages();
    ShowEditMark();
    edit_->setOn(e.EditWindowOpen);
    // The address takes the hand cursor only while off-line, because ChangeInterface refuses a
    // connected device.
    address_->setCursor(e.Connected ? ControlStyle::pointer(0) : ControlStyle::pointer(99));
}

void FrmDevice::RefreshTileImages()
{
    const DeviceListEntry& e = deviceTable()[slot_];
    if (!e.Used)
        return;
    // Only the value 1 counts as standby; any other value shows the device as running.
    const bool standby = e.Standby == 1;
    standby_->setOn(standby);
    standby_->setToolTip(standby ? QStringLiteral("Standby=ON") : QStringLiteral("Standby=OFF"));
    const int family = TilePicture::PanelFamily(e.ModelType);
    // A model without a picture keeps the one shown, lit as the standby says.
    lcd_->setPanel(family >= 0 ? family : lcd_->family(), !standby);
}

void FrmDevice::RefreshOnlineState()
{
    const DeviceListEntry& e = deviceTable()[slot_];
    if (!e.Used)
        return;
    // The caption, its colour and the edit window's label change only on a real transition. The
    // monitor is told on every call.
    const QString caption = e.Connected ? QStringLiteral("On-line") : QStringLiteral("Off-line");
    if (status_->text() != caption) {
        status_->setText(caption);
        status_->setStyleSheet(
            QStringLiteral("color: %1;").arg((e.Connected ? OnlineColour : OfflineColour).name()));
        if (e.EditWindowOpen)
            WindowHooks::hooks().showEditOnline(slot_, e.Connected);
    }
    WindowHooks::hooks().showMonitorOnline(slot_);
}

void FrmDevice::RefreshTileUid()
{
    const DeviceListEntry& e = deviceTable()[slot_];
    if (e.Used && uid_->text() != Q(e.UniqueId))
        uid_->setText(Q(e.UniqueId));
}

void FrmDevice::ShowEditMark()
{
    QColor colour;
    // A mark value outside the three known ones leaves the present frame untouched.
    switch (deviceTable().EditMark[static_cast<std::size_t>(slot_)]) {
    case EditMarkNone:
        break;
    case EditMarkLeft:
        colour = QColor(255, 0, 0);
        break;
    case EditMarkShown:
        colour = QColor(0, 255, 0);
        break;
    default:
        return;
    }
    // The tile repaints only when the colour changes; an invalid QColor means no mark.
    if (colour != markColour_) {
        markColour_ = colour;
        update();
    }
}

void FrmDevice::setPresence(bool on)
{
    presence_ = on;
    // The hatch is resized to the tile before it is shown. It is raised so it covers every
    // control.
    hatch_->setGeometry(0, 0, width(), height());
    hatch_->setVisible(on);
    if (on)
        hatch_->raise();
}

void FrmDevice::onStandby()
{
    ModTileActions::ToggleStandby(slot_);
}

void FrmDevice::onRemove()
{
    // The busy guard stays held across both dialogs and the removal.
    ModRxTx::ModalBusyGuard busy;
    const std::string refusal = ModTileActions::RemoveRefusal(slot_);
    // A non-empty refusal is shown and stops the removal.
    if (!refusal.empty()) {
        Dialogs::message(Q(refusal), QStringLiteral("Remove Device"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Warning);
        return;
    }
    if (Dialogs::message(QStringLiteral("Are you sure?"), QStringLiteral("Remove Device"),
                         Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    ModTileActions::RemoveDevice(slot_);
    // The signal is sent only after the slot has been removed.
    emit removed(slot_);
}

void FrmDevice::onStatus()
{
    if (deviceTable()[slot_].Connected)
        disconnectDevice();
    else
        connectDevice();
}

void FrmDevice::disconnectDevice()
{
    ModRxTx::ModalBusyGuard busy;
    if (Dialogs::message(Q(ModTileActions::DisconnectQuestion(slot_)), QStringLiteral("Disconnect"),
                         Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    ModTileActions::DisconnectDevice(slot_);
}

void FrmDevice::connectDevice()
{
    ModRxTx::ModalBusyGuard busy;
    // The device poll stays paused for the whole attempt. The connect pause is added only once the
    // network check has passed.
    ModPoll::PauseGuard pauseDevices(&ModPoll::PollPauseFlags::PollPauseDevices);
    const DeviceListEntry& e = deviceTable()[slot_];
    if (NeedsNetwork(e)) {
        const auto own = TcpLink::LocalAddresses();
        // No local addresses, or loopback listed first, means no LAN or WLAN interface to reach
        // the device.
        if (own.empty() || own.front() == "127.0.0.1") {
            Dialogs::message(QStringLiteral("LAN or WLAN not found"), QStringLiteral("Connect"),
                             Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
            return;
        }
    }
    ModPoll::PauseGuard pauseConnect(&ModPoll::PollPauseFlags::PollPauseConnect);
    // The number of connected slots is not used; the tile is refreshed to show the outcome
    // whatever it was.
    FrmConnect::ShowModal(true, slot_, window());
    RefreshTile();
}

void FrmDevice::onEdit()
{
    // The tile shows a different cursor while the edit window opens and drops it afterwards.
    setCursor(ControlStyle::pointer(13));
    WindowHooks::OpenEditWindow(slot_);
    unsetCursor();
}

void FrmDevice::onAddress()
{
    // Whether the link changed is not used here.
    FrmChangeIP::ChangeInterface(slot_, window());
}

// The output block scheme of an amplifier whose outputs sum in pairs: scheme, mutes, speaker drive.
#include "controls/UCBlock.h"

#include "controls/ControlStyle.h"
#include "core/CaptionTables.h"
#include "core/ModCommon.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using ControlStyle::bgrColour;
using ControlStyle::px;

namespace {

constexpr quint32 FrameBack = 0x141414;
constexpr std::array<quint32, 4> LineColours{0xC0C000, 0x00FF00, 0xFF0000, 0x0080FF};
// Every mute button shares this left edge and this square size in layout units; only its top moves
// with the sum mode.
constexpr int MuteLeft = 4440;
constexpr int MuteSize = 300;
// The scheme picture fills this area from the control's top left; the output lines start at its
// right edge and run on to LineEnd.
constexpr int ImageWidth = 5970;
constexpr int ImageHeight = 2415;
constexpr int LineEnd = 7800;
constexpr int SelectorLeft = 5970;
constexpr int SelectorWidth = 1215;
constexpr int SelectorHeight = 300;
// A top this far down puts a mute button below the control's 2460-unit height, so muteInView,
// partAt and the painting all pass it by; it is also past ImageHeight, so paintScheme draws no
// strip for it.
constexpr int OutOfView = 5260;

// Places that move with the sum mode, in layout units.
struct ModeLayout
{
    // Only selector 1 moves; selector 0 keeps top 0.
    int selector1Top;
    std::array<int, 3> lineY;   // lines 1..3; line 0 never moves
    std::array<int, 6> muteTop; // mute buttons 8..13
};

// Modes 0 and 2 share one layout. Any other unknown mode gives nullptr, and drawScheme then keeps
// whatever places it set last. Example: mode 1 brings mute 12 up to top 420 and mute 13 to 1260,
// between the plain outputs.
const ModeLayout* layoutOf(int mode)
{
    // The plain layout sends mutes 12 and 13 to OutOfView, so only outputs 8 to 11 are shown and
    // clickable.
    static const ModeLayout plain{420, {555, 975, 1395}, {0, 420, 840, 1260, OutOfView, OutOfView}};
    static const ModeLayout sum12{840, {975, 1815, 2235}, {0, 840, 1680, 2100, 420, 1260}};
    static const ModeLayout sum34{420, {555, 975, 1815}, {0, 420, 840, 1680, 1260, 2100}};
    switch (mode) {
    case 0:
    case 2:
        return &plain;
    case 1:
        return &sum12;
    case 3:
        return &sum34;
    default:
        return nullptr;
    }
}

QString driveCaption(int item)
{
    return QString::fromUtf8(CaptionTables::CaptionAt(CaptionTables::SpeakerDriveCaptions[0], item));
}

// Selectors are coded below zero (0 as -1, 1 as -2) so that 0 can mean "no part" and 8..13 stay
// mute indices; activate and paintEvent undo this with -1 - part.
constexpr int SelectorPart(int selector)
{
    return -1 - selector;
}

} // namespace

UCBlock::UCBlock(QWidget* parent) : QWidget(parent)
{
    // Tab focus only; once focused, the arrow keys move an inner focus between the parts.
    setFocusPolicy(Qt::TabFocus);
    // Tracking lets mouseMoveEvent run with no button held, so the cursor changes over live parts.
    setMouseTracking(true);
    resize(px(7845), px(2460));

    menu_ = new QMenu(this);
    // One checkable action per drive item; the lambda keeps its own i, so a triggered action
    // reports its item number.
    for (int i = 0; i < 4; ++i) {
        items_[i] = menu_->addAction(driveCaption(i));
        items_[i]->setCheckable(true);
        connect(items_[i], &QAction::triggered, this, [this, i] { SpeakerDriveItemSelected(i); });
    }
    // A new control starts with every value 0 and shows it at once.
    drawScheme();
    refreshMutes();
}

QSize UCBlock::sizeHint() const
{
    return QSize(px(7845), px(2460));
}

void UCBlock::ReadProperties(const QVariantHash& bag)
{
    // Each value is cut to 16 bits before it is stored, so 70000 would come back as 4464.
    const auto read = [&bag](const char* key) { return qint16(bag.value(QLatin1String(key), 0).toInt()); };
    outSumMode_ = read("ucOutSumMode");
    spDrv_[0] = read("ucSpDrv1");
    spDrv_[1] = read("ucSpDrv2");
    // Only the low eight bits of the mute mask are kept, here as in InitializeParam and
    // setUcMutes.
    mutes_ = read("ucMutes") & 0xFF;
    admiLock_ = read("ucAdmiLock");
}

// Unlike ReadProperties, this also rebuilds the captions and repaints. drawScheme must run before
// anything reads the mute and selector places.
void UCBlock::InitializeParam(int tOutSumMode, int tSpDrv1, int tSpDrv2, int tMutes, int tAdmiLock)
{
    outSumMode_ = tOutSumMode;
    spDrv_ = {tSpDrv1, tSpDrv2};
    mutes_ = tMutes & 0xFF;
    admiLock_ = tAdmiLock;
    drawScheme();
    refreshMutes();
    captions_[0] = driveCaption(spDrv_[0]);
    captions_[1] = driveCaption(spDrv_[1]);
    update();
}

// Changing the mode moves the parts and redraws them but leaves the mute states and captions as
// they were.
void UCBlock::setUcOutSumMode(int value)
{
    outSumMode_ = value;
    drawScheme();
}

void UCBlock::setUcSpDrv1(int value)
{
    spDrv_[0] = value;
    captions_[0] = driveCaption(value);
    // Only the selector's own rectangle is repainted.
    update(selectorRect(0));
}

void UCBlock::setUcSpDrv2(int value)
{
    spDrv_[1] = value;
    captions_[1] = driveCaption(value);
    update(selectorRect(1));
}

void UCBlock::setUcMutes(int value)
{
    mutes_ = value & 0xFF;
    refreshMutes();
}

void UCBlock::setUcAdmiLock(int value)
{
    // Only the value 1 locks; every other value unlocks.
    admiLock_ = value;
    drawScheme();
}

void UCBlock::drawScheme()
{
    // Pictures 0 to 3 are the unlocked modes, and 4 to 7 the same modes locked; mode 3 locked
    // gives 7. paintScheme draws no scheme for a picture outside 0..7.
    picture_ = admiLock_ == 1 ? outSumMode_ + 4 : outSumMode_;
    if (const ModeLayout* lay = layoutOf(outSumMode_)) {
        selectorTop_[1] = lay->selector1Top;
        for (int i = 0; i < 3; ++i)
            lineY_[i + 1] = lay->lineY[i];
        muteTop_ = lay->muteTop;
    }
    // The lock hides both captions and disables both selectors together.
    captionsHidden_ = admiLock_ == 1;
    selectorsLocked_ = admiLock_ == 1;
    update();
}

void UCBlock::refreshMutes()
{
    for (int i = 0; i < 6; ++i)
        muteShown_[i] = ModCommon::TestMaskBit(i, 0, 0, 0, std::uint8_t(mutes_)) == 1;
    update();
}

QRect UCBlock::muteRect(int index) const
{
    // An index out of range gives an empty rectangle, which contains no point and intersects
    // nothing.
    if (index < FirstMute || index > LastMute)
        return {};
    return ControlStyle::rect(MuteLeft, muteTop_[index - FirstMute], MuteSize, MuteSize);
}

bool UCBlock::muteInView(int index) const
{
    // A button parked at OutOfView lies outside the control's rectangle, so it counts as out of
    // view.
    return rect().intersects(muteRect(index));
}

bool UCBlock::muteShownMuted(int index) const
{
    return index >= FirstMute && index <= LastMute && muteShown_[index - FirstMute];
}

QRect UCBlock::selectorRect(int selector) const
{
    if (selector < 0 || selector > 1)
        return {};
    // The click area is 315 units tall, 15 more than the SelectorHeight body that paintSelector
    // draws.
    return ControlStyle::rect(SelectorLeft, selectorTop_[selector], SelectorWidth, 315);
}

QString UCBlock::selectorCaption(int selector) const
{
    return selector >= 0 && selector < 2 ? captions_[selector] : QString();
}

int UCBlock::outputLineY(int line) const
{
    // Gives -1 for an unknown line; a known line's place is turned from layout units to pixels.
    return line >= 0 && line < 4 ? px(lineY_[line]) : -1;
}

void UCBlock::clickMute(int index)
{
    // The control index 8..13 becomes mask position 0..5.
    const int bit = index - FirstMute;
    // The new state is 1 minus the current reading, so a muted button is unmuted and the other way
    // round.
    const int state = 1 - ModCommon::TestMaskBit(bit, 0, 0, 0, std::uint8_t(mutes_));
    const ModCommon::MaskBytes bytes = ModCommon::WithMaskBit(bit, state, 0, 0, 0, std::uint8_t(mutes_));
    // mutes_ travels in the fourth mask byte, so only that byte of the result is taken back.
    mutes_ = bytes[3];
    refreshMutes();
    // The signal goes out after the picture is refreshed and carries the control index, not the
    // mask position.
    emit MutesChanged(index, state);
}

void UCBlock::openSelector(int selector)
{
    // Only the first three drive items are offered. The fourth is hidden, but a stored value of 3
    // still ticks it below, so then no visible item is ticked.
    for (int i = 0; i < 3; ++i) {
        items_[i]->setVisible(true);
        items_[i]->setChecked(false);
    }
    items_[3]->setVisible(false);
    items_[3]->setChecked(false);
    const int ticked = spDrv_[selector];
    // A value outside 0..3 ticks nothing.
    if (ticked >= 0 && ticked < 4)
        items_[ticked]->setChecked(true);
    // The popup is this control's own, so its choice can only come back here.
    popupOwnerIndex_ = selector;
    const QRect label = selectorRect(selector);
    // popup does not block; the choice comes back later through the action's triggered signal into
    // SpeakerDriveItemSelected, which reads popupOwnerIndex_.
    menu_->popup(mapToGlobal(QPoint(label.left() + px(30), label.bottom() + 1)));
}

void UCBlock::SpeakerDriveItemSelected(int Index)
{
    // Any owner other than 0 is taken as selector 1.
    if (popupOwnerIndex_ != 0)
        setUcSpDrv2(Index);
    else
        setUcSpDrv1(Index);
    // The signal carries the selector (0 or 1) and the chosen item.
    emit SpeakerDriveChanged(popupOwnerIndex_, Index);
}

int UCBlock::partAt(QPoint pt) const
{
    // Mute buttons that are not brought up lie out of view, so every button in view is live.
    for (int index = FirstMute; index <= LastMute; ++index)
        if (muteRect(index).contains(pt))
            return index;
    // Selector 1 is tested before selector 0, the reverse of their painting order, so where they
    // meet the one drawn on top takes the click.
    for (int s = 1; s >= 0; --s)
        if (selectorRect(s).contains(pt))
            return SelectorPart(s);
    // 0 means the point hits no part.
    return 0;
}

// Visible mutes are sorted by their top, so the arrow keys walk down the screen. Example for mode
// 1: tops 8:0, 12:420, 9:840, 13:1260, 10:1680 and 11:2100 give 8, 12, 9, 13, 10, 11, followed by
// -1 and -2 when unlocked.
std::vector<int> UCBlock::focusableParts() const
{
    std::vector<int> mutes;
    for (int index = FirstMute; index <= LastMute; ++index)
        if (muteInView(index))
            mutes.push_back(index);
    std::sort(mutes.begin(), mutes.end(),
              [this](int a, int b) { return muteTop_[a - FirstMute] < muteTop_[b - FirstMute]; });
    if (!selectorsLocked_) {
        mutes.push_back(SelectorPart(0));
        mutes.push_back(SelectorPart(1));
    }
    return mutes;
}

// Mutes still act under the lock; only the selectors are shut.
void UCBlock::activate(int part)
{
    if (part >= FirstMute && part <= LastMute)
        clickMute(part);
    else if (part < 0 && !selectorsLocked_)
        openSelector(-1 - part);
}

void UCBlock::mousePressEvent(QMouseEvent* event)
{
    // A press with any button other than the left one records no part, so the release that follows
    // does nothing.
    pressedPart_ = event->button() == Qt::LeftButton ? partAt(event->position().toPoint()) : 0;
    event->accept();
}

void UCBlock::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = pressedPart_;
    pressedPart_ = 0;
    // A click counts only when the left button is let go over the same part it went down on. That
    // part then also takes the keyboard focus.
    if (pressed != 0 && event->button() == Qt::LeftButton && partAt(event->position().toPoint()) == pressed) {
        focusPart_ = pressed;
        activate(pressed);
    }
    event->accept();
}

void UCBlock::mouseMoveEvent(QMouseEvent* event)
{
    const int part = partAt(event->position().toPoint());
    // A mute is live whenever partAt finds it; a selector only when the selectors are unlocked.
    // Code 99 is used for live parts and 0 for the rest, as in UCButton.
    const bool live = (part >= FirstMute) || (part < 0 && !selectorsLocked_);
    setCursor(ControlStyle::pointer(live ? 99 : 0));
    QWidget::mouseMoveEvent(event);
}

void UCBlock::keyPressEvent(QKeyEvent* event)
{
    // The list is built again on every key, because the mode or the lock may have moved or removed
    // parts since the last key.
    const std::vector<int> parts = focusableParts();
    auto at = std::find(parts.begin(), parts.end(), focusPart_);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Right: {
        if (parts.empty())
            break;
        const bool back = event->key() == Qt::Key_Up || event->key() == Qt::Key_Left;
        // A focus not in the list goes to the first part. Otherwise the focus steps one place and
        // is clamped, so it never wraps: Down on the last part stays there.
        long i = at == parts.end() ? 0 : long(at - parts.begin()) + (back ? -1 : 1);
        focusPart_ = parts[size_t(std::clamp(i, 0L, long(parts.size()) - 1))];
        update();
        event->accept();
        return;
    }
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Auto-repeat is ignored, so holding Space toggles a mute only once.
        if (!event->isAutoRepeat() && at != parts.end())
            activate(focusPart_);
        event->accept();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void UCBlock::focusInEvent(QFocusEvent* event)
{
    const std::vector<int> parts = focusableParts();
    // If the last focused part has left view, say a sum mute after a mode change, focus starts
    // again at the first part.
    if (std::find(parts.begin(), parts.end(), focusPart_) == parts.end() && !parts.empty())
        focusPart_ = parts.front();
    QWidget::focusInEvent(event);
    update();
}

void UCBlock::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

// --- drawing -------------------------------------------------------------------------------------

void UCBlock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), bgrColour(FrameBack));
    paintScheme(p);

    // Output lines, then selector 0, then selector 1 over them, then the mute buttons.
    p.setRenderHint(QPainter::Antialiasing, false);
    // Each output line runs from the picture's right edge to LineEnd at its mode-dependent height.
    for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(bgrColour(LineColours[i]), 1));
        p.drawLine(px(ImageWidth), px(lineY_[i]), px(LineEnd), px(lineY_[i]));
    }
    paintSelector(p, 0);
    paintSelector(p, 1);
    for (int index = FirstMute; index <= LastMute; ++index)
        if (muteInView(index))
            paintMute(p, index);

    if (hasFocus()) {
        // A negative focus part is a selector. The dotted frame sits two pixels outside the part's
        // rectangle.
        QRect r = focusPart_ < 0 ? selectorRect(-1 - focusPart_) : muteRect(focusPart_);
        p.setPen(QPen(bgrColour(0xFFFFFF), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(-2, -2, 1, 1));
    }
}

void UCBlock::paintScheme(QPainter& p) const
{
    const QRect image = ControlStyle::rect(0, 0, ImageWidth, ImageHeight);
    p.save();
    // The clip keeps every drawing in the scheme inside the picture area.
    p.setClipRect(image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(image, bgrColour(0x1E1E1E));
    if (picture_ < 0 || picture_ > 7) {
        p.restore();
        return;
    }
    const bool locked = picture_ >= 4;
    // Modes 0 and 2 draw alike here, because in both the sum mutes are out of view and no sum base
    // is chosen.
    const int mode = picture_ % 4;
    const QColor ink = bgrColour(locked ? 0x707070 : 0xC0C0C0);
    const QColor box = bgrColour(locked ? 0x3A3A3A : 0x505050);
    const QColor sumInk = bgrColour(locked ? 0x707070 : 0x1CA0FA);
    // X turns layout units into pixels: at a screen scale of 1, 900 units is 60 pixels.
    const auto X = [](double u) { return u * ControlStyle::screenScale() / 15.0; };
    const QFont small = ControlStyle::font(7, true);
    p.setFont(small);

    // Inputs into the processing block.
    const QRectF dsp(X(900), X(150), X(1100), X(2115));
    for (int in = 0; in < 2; ++in) {
        const double y = X(in == 0 ? 600 : 1800);
        p.setPen(QPen(ink, 1));
        p.drawText(QRectF(X(30), y - X(120), X(600), X(240)), Qt::AlignVCenter | Qt::AlignLeft,
                   in == 0 ? QStringLiteral("IN A") : QStringLiteral("IN B"));
        p.drawLine(QPointF(X(560), y), QPointF(dsp.left(), y));
        QPolygonF head({QPointF(dsp.left(), y), QPointF(dsp.left() - X(90), y - X(50)),
                        QPointF(dsp.left() - X(90), y + X(50))});
        p.setBrush(ink);
        p.drawPolygon(head);
    }
    p.setPen(QPen(ink, 1));
    p.setBrush(box);
    p.drawRoundedRect(dsp, X(80), X(80));
    p.drawText(dsp, Qt::AlignCenter, QStringLiteral("DSP"));

    // One strip a channel whose mute is in view, from the block to its mute button and on.
    for (int index = FirstMute; index <= LastMute; ++index) {
        const int top = muteTop_[index - FirstMute];
        // Mutes parked out of view get no strip.
        if (top >= ImageHeight)
            continue;
        const double y = X(top + MuteSize / 2.0);
        // Mutes 12 and 13 are drawn as SUM 1 and SUM 2; mutes 8 to 11 as OUT 1 to OUT 4.
        const bool sum = index >= 12;
        p.setPen(QPen(sum ? sumInk : ink, 1));
        p.drawLine(QPointF(dsp.right(), y), QPointF(X(MuteLeft), y));
        const QRectF label(X(2500), y - X(110), X(1100), X(220));
        p.setBrush(box);
        p.drawRoundedRect(label, X(50), X(50));
        p.drawText(label, Qt::AlignCenter,
                   sum ? QStringLiteral("SUM %1").arg(index - 11) : QStringLiteral("OUT %1").arg(index - 7));
        const double after = X(MuteLeft + MuteSize);
        if (!sum) {
            // A plain output bends down to its output line, line index - 8, at the picture's right
            // edge.
            const double out = X(lineY_[index - FirstMute]);
            p.drawLine(QPointF(after, y), QPointF(X(5700), y));
            p.drawLine(QPointF(X(5700), y), QPointF(X(ImageWidth), out));
            continue;
        }
        // A sum output joins its base output after both mutes.
        const int base = mode == 1 ? index - 4 : mode == 3 ? index - 2 : -1;
        if (base < FirstMute)
            continue;
        const double yb = X(muteTop_[base - FirstMute] + MuteSize / 2.0);
        const QPointF node(X(5350), yb);
        p.drawLine(QPointF(after, y), QPointF(node.x(), y));
        // The vertical stops 90 units short of the base line, at the edge of the node circle, on
        // whichever side the sum comes from.
        p.drawLine(QPointF(node.x(), y), QPointF(node.x(), yb + (y > yb ? X(90) : -X(90))));
        p.setBrush(bgrColour(0x141414));
        p.drawEllipse(node, X(90), X(90));
        p.drawLine(node - QPointF(X(50), 0), node + QPointF(X(50), 0));
        p.drawLine(node - QPointF(0, X(50)), node + QPointF(0, X(50)));
    }

    if (locked) {
        // A padlock in the corner marks the scheme as not editable.
        const QRectF body(X(150), X(2000), X(260), X(200));
        p.setPen(QPen(bgrColour(0x1CA0FA), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(body.left() + X(50), body.top() - X(130), X(160), X(260)), 0, 180 * 16);
        p.setBrush(bgrColour(0x1CA0FA));
        p.drawRoundedRect(body, X(30), X(30));
    }
    p.restore();
}

void UCBlock::paintMute(QPainter& p, int index) const
{
    // The half-pixel inset puts the one-pixel pen on whole pixels.
    const QRectF r = QRectF(muteRect(index)).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool muted = muteShownMuted(index);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(bgrColour(muted ? 0x0000C0 : 0x808080), 1));
    p.setBrush(bgrColour(muted ? 0x0000FF : 0x404040));
    p.drawRoundedRect(r, r.width() / 5, r.width() / 5);
    // A loudspeaker, crossed out when muted.
    const double w = r.width();
    const QColor ink = muted ? QColor(Qt::white) : bgrColour(0xC0C0C0);
    QPolygonF cone(
        {QPointF(r.left() + w * 0.18, r.top() + w * 0.38), QPointF(r.left() + w * 0.32, r.top() + w * 0.38),
         QPointF(r.left() + w * 0.52, r.top() + w * 0.20), QPointF(r.left() + w * 0.52, r.top() + w * 0.80),
         QPointF(r.left() + w * 0.32, r.top() + w * 0.62), QPointF(r.left() + w * 0.18, r.top() + w * 0.62)});
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(cone);
    // The stroke grows with the button but is never thinner than one pixel.
    p.setPen(QPen(ink, std::max(1.0, w / 14)));
    if (muted) {
        p.drawLine(QPointF(r.left() + w * 0.62, r.top() + w * 0.36),
                   QPointF(r.left() + w * 0.84, r.top() + w * 0.64));
        p.drawLine(QPointF(r.left() + w * 0.84, r.top() + w * 0.36),
                   QPointF(r.left() + w * 0.62, r.top() + w * 0.64));
    } else {
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(r.left() + w * 0.40, r.top() + w * 0.30, w * 0.36, w * 0.40), -50 * 16, 100 * 16);
    }
    p.restore();
}

void UCBlock::paintSelector(QPainter& p, int selector) const
{
    // The body is drawn SelectorHeight tall, 15 units less than the rectangle that selectorRect
    // reports for clicks.
    const QRect look =
        ControlStyle::rect(SelectorLeft, selectorTop_[selector], SelectorWidth, SelectorHeight);
    ControlStyle::drawRoundBody(p, look, selectorsLocked_ ? 0x646464 : 0xC0C0C0, 0x848182);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const double h = look.height() * 0.25;
    // The down arrow sits near the right end, 0.6 of the body's height in from the edge.
    const QPointF c(look.right() - look.height() * 0.6, look.center().y() + 1);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({QPointF(c.x() - h, c.y() - h / 2), QPointF(c.x() + h, c.y() - h / 2),
                             QPointF(c.x(), c.y() + h / 2)}));
    if (!captionsHidden_) {
        p.setFont(ControlStyle::font(8.25, true));
        p.setPen(Qt::black);
        // The caption box starts 90 units into the selector, 30 units below its top.
        p.drawText(ControlStyle::rect(6060, selectorTop_[selector] + 60 - 30, 1000, 255),
                   Qt::AlignLeft | Qt::AlignVCenter, captions_[selector]);
    }
    p.restore();
}

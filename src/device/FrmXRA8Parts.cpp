// Small pieces the edit window is built from.
#include "device/FrmXRA8Parts.h"

#include "controls/ControlStyle.h"
#include "controls/ModResize.h"
#include "controls/UCKnob.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace EditParts {

namespace {

QFont WindowFont(double points, bool bold)
{
    return ControlStyle::font(QStringLiteral("Liberation Sans"), points, bold);
}

} // namespace

// Hands the rectangle to ModResize::ScaleControl at scale factor 1. The height goes first, then
// left, top and width, the argument order that call takes here, so the layout units become pixels
// in this one place.
void Place(QWidget* w, const EditLayout::TwipRect& r)
{
    ModResize::ScaleControl(*w, 1.0F, static_cast<float>(r.height), static_cast<float>(r.left),
                            static_cast<float>(r.top), static_cast<float>(r.width));
}

// Convenience form of Place: the four numbers are packed into a TwipRect and placed the same way.
void Place(QWidget* w, int left, int top, int width, int height)
{
    Place(w, {left, top, width, height});
}

// Moves without resizing; each coordinate is converted on its own with ControlStyle::px.
void MoveTo(QWidget* w, int left, int top)
{
    w->move(ControlStyle::px(left), ControlStyle::px(top));
}

// The inverse of Place: each pixel value of the geometry goes back through ControlStyle::units and
// is rounded with std::lround, so a half unit rounds away from zero.
EditLayout::TwipRect PlaceOf(const QWidget* w)
{
    const QRect g = w->geometry();
    auto u = [](int p) { return static_cast<int>(std::lround(ControlStyle::units(p))); };
    return {u(g.x()), u(g.y()), u(g.width()), u(g.height())};
}

Panel::Panel(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption) {}

// An unchanged caption returns early, so a refresh that sets the same text causes no repaint.
void Panel::setCaption(const QString& c)
{
    if (c == caption_)
        return;
    caption_ = c;
    update();
}

// Unlike setCaption, this repaints even when the colour is unchanged.
void Panel::setBack(quint32 bgr)
{
    back_ = bgr;
    update();
}

void Panel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont f = WindowFont(7, true);
    const QFontMetrics fm(f);
    // With a caption, the rounded body starts half a text height lower, so its top edge runs
    // through the middle of the caption. With no caption the body fills the whole widget.
    const int top = caption_.isEmpty() ? 0 : fm.height() / 2;
    // The half-pixel insets keep the one-pixel antialiased border on pixel centres, so it is not
    // smeared over two pixels.
    const QRectF body = QRectF(rect()).adjusted(0.5, top + 0.5, -0.5, -0.5);
    p.setPen(ControlStyle::bgrColour(isEnabled() ? 0x5A5A5A : 0x3A3A3A));
    p.setBrush(ControlStyle::bgrColour(back_));
    p.drawRoundedRect(body, 4, 4);
    if (!caption_.isEmpty()) {
        // The caption box starts 8 px from the left and is 8 px wider than the text; it is filled
        // with the back colour to cut a gap in the border under the centred text.
        const int w = fm.horizontalAdvance(caption_) + 8;
        const QRect tr(8, 0, w, fm.height());
        p.fillRect(tr, ControlStyle::bgrColour(back_));
        p.setFont(f);
        p.setPen(ControlStyle::bgrColour(isEnabled() ? 0xC0C0C0 : 0x606060));
        p.drawText(tr, Qt::AlignCenter, caption_);
    }
}

Caption::Caption(const QString& text, QWidget* parent, quint32 colour, double points, bool bold)
    : QLabel(text, parent), colour_(colour)
{
    // colour_ is already set in the initialiser list; setColour is still needed because the
    // palette is only written there.
    setFont(WindowFont(points, bold));
    setColour(colour);
}

// The enabled text colour follows bgr, but a disabled caption always shows grey 0x606060, whatever
// its colour.
void Caption::setColour(quint32 bgr)
{
    colour_ = bgr;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, ControlStyle::bgrColour(bgr));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, ControlStyle::bgrColour(0x606060));
    setPalette(pal);
}

// Relative luminance of the colour, with each channel linearised first. The value is BGR, so the
// low byte is red (weight 0.2126) and the high byte is blue (0.0722). Black's luminance is 0, so
// the ratio reduces to (L + 0.05) / 0.05. Example: 0xFF0000, pure blue, gives L = 0.0722 and a
// ratio of 2.44, below ReadableContrast, so such a caption gets a chip. White gives 21.
double ContrastOnBlack(quint32 bgr)
{
    const auto linear = [](unsigned channel) {
        const double c = channel / 255.0;
        // Channel values at or below 0.03928 lie on the straight segment of the curve; values
        // above it use the power law.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(bgr & 0xFF) + 0.7152 * linear((bgr >> 8) & 0xFF) +
                             0.0722 * linear((bgr >> 16) & 0xFF);
    return (luminance + 0.05) / 0.05;
}

void KeepReadableOnBlack(Caption* caption)
{
    // A null caption is ignored. This only ever turns the chip on; a caption whose colour later
    // becomes readable keeps its chip.
    if (!caption || ContrastOnBlack(caption->colour()) >= ReadableContrast)
        return;
    caption->setOutlined(true);
}

void Caption::setOutlined(bool on)
{
    if (outlined_ == on)
        return;
    outlined_ = on;
    update();
}

void Caption::paintEvent(QPaintEvent* event)
{
    // The chip is painted before QLabel::paintEvent, so the label's own text lands on top of it.
    if (outlined_ && !text().isEmpty()) {
        // A light chip behind the letters alone, so the label keeps its place and size.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        // itemTextRect uses the label's own alignment and contents rectangle, so the chip sits
        // exactly under the text and not under the whole label.
        const QRect box = style()->itemTextRect(fontMetrics(), contentsRect(), static_cast<int>(alignment()),
                                                isEnabled(), text());
        // Padding is a sixth of the font height, at least 2 px; for example an 18 px font gives 3
        // px. It widens the chip sideways only, so the chip never grows taller than the text line.
        const int pad = std::max(2, fontMetrics().height() / 6);
        p.setPen(Qt::NoPen);
        p.setBrush(ControlStyle::bgrColour(ChipColour));
        p.drawRoundedRect(QRectF(box.adjusted(-pad, 0, pad, 0)), pad, pad);
    }
    QLabel::paintEvent(event);
}

void Caption::setCaptionIfChanged(const QString& t)
{
    // Skipping setText for equal text avoids a needless relayout and repaint while pages refresh.
    if (text() != t)
        setText(t);
}

void Caption::mousePressEvent(QMouseEvent* event)
{
    // The event still goes on to QLabel after clicked is emitted, so the label's own press
    // handling is kept.
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QLabel::mousePressEvent(event);
}

PageTab::PageTab(int tab, QWidget* parent) : QWidget(parent), tab_(tab)
{
    setCursor(ControlStyle::pointer(99));
}

void PageTab::setActive(bool on)
{
    if (on == active_)
        return;
    active_ = on;
    update();
}

void PageTab::setCaption(const QString& c)
{
    if (c == caption_)
        return;
    caption_ = c;
    update();
}

void PageTab::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The active tab gets the blue border and a lighter fill. Its caption colour comes from
    // captionColour, which is orange when active and grey otherwise.
    p.setPen(ControlStyle::bgrColour(active_ ? 0x1CA0FA : 0x5A5A5A));
    p.setBrush(ControlStyle::bgrColour(active_ ? 0x303030 : 0x1E1E1E));
    p.drawRoundedRect(r, 3, 3);
    p.setFont(WindowFont(8, true));
    p.setPen(ControlStyle::bgrColour(captionColour()));
    p.drawText(rect(), Qt::AlignCenter, caption_.trimmed());
}

// Only the left button selects a page. The base class never sees the press.
void PageTab::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(tab_);
}

ToolButton::ToolButton(int index, const QString& caption, const QString& toolTip, QWidget* parent)
    : QWidget(parent), index_(index), caption_(caption)
{
    setToolTip(toolTip);
    setCursor(ControlStyle::pointer(99));
}

void ToolButton::setCaption(const QString& c)
{
    if (c == caption_)
        return;
    caption_ = c;
    update();
}

void ToolButton::setCaptionColour(quint32 bgr)
{
    if (bgr == colour_)
        return;
    colour_ = bgr;
    update();
}

// Always repaints. This lets the owner show the pressed look without a mouse press.
void ToolButton::setPressed(bool on)
{
    down_ = on;
    update();
}

void ToolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont f = WindowFont(6, false);
    const QFontMetrics fm(f);
    const int capH = fm.height();
    // The icon square fills the width less 4 px, or the height less the caption line and 2 px,
    // whichever is smaller, and is never under 4 px. Example: 40 x 50 px with a 10 px caption line
    // gives min(36, 38) = 36.
    const int side = std::max(4, std::min(width() - 4, height() - capH - 2));
    const QRectF icon((width() - side) / 2.0, 1, side, side);
    const bool on = isEnabled();
    p.setPen(ControlStyle::bgrColour(on ? (down_ ? 0x1CA0FA : 0x8A8A8A) : 0x404040));
    p.setBrush(ControlStyle::bgrColour(on ? 0x2A2A2A : 0x1A1A1A));
    p.drawRoundedRect(icon.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setFont(WindowFont(9, true));
    // Only the first letter of the trimmed caption is drawn large inside the square; the full
    // caption goes under it in the small font.
    p.drawText(icon, Qt::AlignCenter, caption_.trimmed().left(1));
    p.setFont(f);
    p.setPen(ControlStyle::bgrColour(on ? colour_ : 0x505050));
    p.drawText(QRect(0, height() - capH, width(), capH), Qt::AlignCenter, caption_.trimmed());
}

void ToolButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Press shows the button down and emits pressed at once; clicked waits for the release.
    down_ = true;
    update();
    emit pressed(index_);
}

void ToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool wasDown = down_;
    down_ = false;
    update();
    // released is emitted on every left release. clicked only follows when the press started here
    // and the pointer is still inside, so dragging off the button cancels the click.
    emit released(index_);
    if (wasDown && rect().contains(event->position().toPoint()))
        emit clicked(index_);
}

Cover::Cover(QWidget* parent) : QFrame(parent)
{
    // The cover is auto-filled with the panel back colour so it hides what lies under it. It
    // starts hidden until a group is locked.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(0x141414));
    setPalette(pal);
    hide();
}

LockMark::LockMark(QWidget* parent) : QWidget(parent)
{
    setToolTip(QStringLiteral("Locked"));
    hide();
}

void LockMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    p.setPen(QPen(ControlStyle::bgrColour(0x1CA0FA), std::max(1.0, w / 8)));
    p.setBrush(Qt::NoBrush);
    // The shackle is the upper half of an ellipse: Qt angles are in sixteenths of a degree, so 0
    // to 180 * 16 is a half turn. The filled body covers the lower part.
    p.drawArc(QRectF(w * 0.2, h * 0.05, w * 0.6, h * 0.6), 0, 180 * 16);
    p.setBrush(ControlStyle::bgrColour(0x1CA0FA));
    p.drawRect(QRectF(w * 0.1, h * 0.4, w * 0.8, h * 0.55));
}

LineLayer::LineLayer(QWidget* parent) : QWidget(parent)
{
    // Mouse events pass through the layer to the controls under it, so the lines never block a
    // click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineLayer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The layer holds only pointers and never deletes them: each Line must outlive its place in
    // the vector. A change to a Line shows only after the owner calls update on the layer.
    for (const Line* l : lines) {
        if (!l->visible)
            continue;
        p.setPen(QPen(ControlStyle::bgrColour(l->colour), 1));
        p.drawLine(QPointF(ControlStyle::px(l->x1), ControlStyle::px(l->y1)),
                   QPointF(ControlStyle::px(l->x2), ControlStyle::px(l->y2)));
    }
}

UCKnob* MakeKnob(QWidget* parent, Qt::Orientation o, int maximum, KnobTravel::Travel travel, int across,
                 int thickness)
{
    auto* k = new UCKnob(o, parent);
    // The knob's range starts at 1, while MakeSlider starts its range at 0.
    k->setRange(1, maximum);
    k->setTravel(travel, across, thickness);
    return k;
}

Panel* MakePanel(QWidget* parent, const QString& caption, int l, int t, int w, int h)
{
    auto* p = new Panel(caption, parent);
    Place(p, l, t, w, h);
    return p;
}

Caption* MakeCaption(QWidget* parent, const QString& text, int l, int t, int w, int h, quint32 colour,
                     Qt::Alignment align, double points, bool bold)
{
    auto* c = new Caption(text, parent, colour, points, bold);
    c->setAlignment(align);
    Place(c, l, t, w, h);
    // The channel colours are the window's only dark text colours on its black.
    KeepReadableOnBlack(c);
    return c;
}

QSlider* MakeSlider(QWidget* parent, Qt::Orientation o, int maximum, int l, int t, int w, int h)
{
    auto* s = new QSlider(o, parent);
    s->setRange(0, maximum);
    // No focus, so a click on the slider does not take keyboard focus from the window's other
    // controls.
    s->setFocusPolicy(Qt::NoFocus);
    // Styled one by one: a style sheet on the window would repaint the kit's text boxes too.
    static const QString sheet = QStringLiteral(
        "QSlider::groove:vertical{background:#000;width:4px;border:1px solid #5a5a5a;border-radius:2px}"
        "QSlider::handle:vertical{background:#b4b4b4;height:8px;margin:0 -5px;border-radius:2px}"
        "QSlider::groove:horizontal{background:#000;height:4px;border:1px solid #5a5a5a;border-radius:2px}"
        "QSlider::handle:horizontal{background:#b4b4b4;width:8px;margin:-5px 0;border-radius:2px}"
        "QSlider::handle:disabled{background:#505050}");
    s->setStyleSheet(sheet);
    Place(s, l, t, w, h);
    return s;
}

} // namespace EditParts

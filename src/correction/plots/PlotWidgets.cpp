// The small widgets a plot is built of: its picture, tool buttons, limit boxes and side scales.
#include "correction/plots/PlotWidgets.h"

#include "controls/ControlStyle.h"
#include "controls/KeyAscii.h"
#include "core/ModCommon.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace CorrPlot {

PlotCanvas::PlotCanvas(QWidget* parent) : QWidget(parent)
{
    // Tracking makes moves arrive without a button held, which the hover read-out needs.
    setMouseTracking(true);
    // The image covers the whole widget, so Qt is told to skip erasing the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotCanvas::fitImage()
{
    // The new image is at least 1x1, so a zero-sized widget still has a usable image. Its pixels
    // are undefined until the plot redraws.
    if (image_.size() != size())
        image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
}

void PlotCanvas::setBand(bool visible, bool vertical, double p0, double p1)
{
    bandVisible_ = visible;
    bandVertical_ = vertical;
    band0_ = p0;
    band1_ = p1;
    // The band lines are painted over the image, not into it, so moving them only needs a repaint,
    // not a new curve drawing.
    update();
}

void PlotCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, image_);
    if (bandVisible_) {
        p.setPen(QPen(QColor(255, 192, 255), 1));
        // Both lines share one pen. Vertical lines take their positions as x and span the full
        // height; horizontal ones take y.
        for (double v : {band0_, band1_}) {
            if (bandVertical_)
                p.drawLine(QPointF(v, 0), QPointF(v, height()));
            else
                p.drawLine(QPointF(0, v), QPointF(width(), v));
        }
    }
}

void PlotCanvas::mousePressEvent(QMouseEvent* e)
{
    // Events reach the plot only through a handler it has set; without one they are dropped here.
    if (onPress)
        onPress(e);
}

void PlotCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (onMove)
        onMove(e);
}

void PlotCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (onRelease)
        onRelease(e);
}

PlotToolButton::PlotToolButton(PlotImages::Kind kind, QWidget* parent) : QWidget(parent), kind_(kind)
{
    setCursor(ControlStyle::pointer(99));
}

void PlotToolButton::setKind(PlotImages::Kind kind)
{
    if (kind_ != kind) {
        kind_ = kind;
        update();
    }
}

void PlotToolButton::setState(int state)
{
    if (state_ != state) {
        state_ = state;
        update();
    }
}

void PlotToolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Button pictures are scaled against a 22-pixel-high button.
    const double scale = height() / 22.0;
    p.drawPixmap(0, 0, PlotImages::Picture(kind_, state_, scale));
}

void PlotToolButton::mousePressEvent(QMouseEvent* e)
{
    // A disabled button ignores presses and releases, and fires none of its callbacks.
    if (!isEnabled())
        return;
    down_ = true;
    // Accepting keeps the press from reaching the parent.
    e->accept();
    if (onPress)
        onPress();
}

void PlotToolButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (!isEnabled())
        return;
    // A click needs a press on this button and a release inside it. onRelease runs on every
    // enabled release, before onClick, even after dragging out.
    const bool click = down_ && rect().contains(e->position().toPoint());
    down_ = false;
    if (onRelease)
        onRelease();
    if (click && onClick)
        onClick();
}

PlotLimitBox::PlotLimitBox(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(46, 69, 101));
    pal.setColor(QPalette::Text, QColor(192, 192, 192));
    setPalette(pal);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void PlotLimitBox::keyPressEvent(QKeyEvent* e)
{
    const int code = KeyAscii::of(*e);
    // A negative code is a key without an ASCII value. Such keys keep their normal editing, as
    // does every key while unfiltered answers true.
    if (code < 0 || (unfiltered && unfiltered())) {
        QLineEdit::keyPressEvent(e); // arrows, Home, Delete, Tab: the box's own editing
        return;
    }
    if ((code >= '0' && code <= '9') || code == KeyAscii::Backspace || code == '-') {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Either separator key inserts the program's separator, so typed numbers use only one form.
    if (code == ',' || code == '.') {
        insert(ModCommon::DecimalComma ? QStringLiteral(",") : QStringLiteral("."));
        e->accept();
        return;
    }
    // All remaining keys are consumed so the line edit never sees them. Enter applies; anything
    // else reports a refusal.
    e->accept();
    if (code == KeyAscii::Enter) {
        if (onEnter)
            onEnter();
        return;
    }
    if (onRefused)
        onRefused();
}

void PlotLimitBox::focusOutEvent(QFocusEvent* e)
{
    // The base handler runs first so the line edit finishes its own focus-out work before the
    // refill.
    QLineEdit::focusOutEvent(e);
    // Our own message box takes the focus for a moment; its refusal refills the boxes already.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (onLeave)
        onLeave();
}

PlotSideScale::PlotSideScale(const char* top, const char* middle, const char* bottom, unsigned colour,
                             QWidget* parent)
    : QWidget(parent), texts_{top, middle, bottom}, colour_(colour)
{
    // Clicks pass through to the picture underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PlotSideScale::setColour(unsigned bgr)
{
    if (colour_ != bgr) {
        colour_ = bgr;
        update();
    }
}

void PlotSideScale::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor c = ControlStyle::bgrColour(colour_);
    const double h = height();
    const double w = width();
    p.setPen(QPen(c, 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts a 1-pixel pen on whole pixels along the frame.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    // The layout works in 390ths of the width and twelfths of the height. The spine runs from 1.5
    // to 10.5 twelfths, and the ticks span from 90 to 330.
    const double spine = w * 210.0 / 390.0;
    p.drawLine(QPointF(spine, h * 1.5 / 12), QPointF(spine, h * 10.5 / 12));
    for (double k : {3.0, 4.5, 7.5, 9.0})
        p.drawLine(QPointF(w * 90.0 / 390.0, h * k / 12), QPointF(w * 330.0 / 390.0, h * k / 12));
    QFont f = ControlStyle::font(6.5, false);
    p.setFont(f);
    // Labels are centred on rows 1.5, 6 and 10.5 twelfths, each on a black patch 14 pixels tall
    // that cuts through the spine and frame.
    const double rows[3] = {1.5, 6.0, 10.5};
    for (int i = 0; i < 3; ++i) {
        const QRectF r(0, h * rows[i] / 12 - 7, w, 14);
        p.fillRect(r.adjusted(2, 1, -2, -1), Qt::black);
        p.drawText(r, Qt::AlignCenter, QString::fromLatin1(texts_[i]));
    }
}

} // namespace CorrPlot

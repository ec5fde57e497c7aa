// The correction kit's vertical scroll bar.
#include "correction/plots/UCScrollV.h"

#include "controls/ControlStyle.h"
#include "correction/plots/UCScrollVThumb.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Height of each arrow button in layout units. The track is the space between the two buttons, so
// layoutFromSize puts trackTop_ at this value and trackBottom_ at the widget height minus it.
constexpr float ButtonHeight = 255;
// Delay before the first auto-repeat step. Each tick then resets the timer to repeatInterval_, so
// only the first repeat waits this long.
constexpr int FirstRepeatMs = 400;
// These colours are handed to bgrColour at paint time, in the same 0xBBGGRR form as the thumb
// colour.
constexpr quint32 Background = 0x202020, FrameColour = 0x808080, ArrowReleased = 0x808080,
                  ArrowPressed = 0x0080FF;
} // namespace

UCvScroll::UCvScroll(QWidget* parent) : QWidget(parent), timer_(KitTimers::make(this, false))
{
    // Every timer tick goes through tick(), which takes one step in the direction last pressed.
    timer_->onTick = [this] { tick(); };
    setCursor(ControlStyle::pointer(99));
    resize(ControlStyle::px(165), ControlStyle::px(8400));
}

UCvScroll::~UCvScroll() = default;

// Stores the bound and moves the thumb, without clamping value_ and without emitting anything,
// unlike the arrow and drag paths.
void UCvScroll::setUcmMax(int v)
{
    max_ = v;
    PlaceThumb();
}

// min_ only limits the arrow and timer steps. PlaceFor never reads it, so the thumb's place
// depends on max_ and value_ alone.
void UCvScroll::setUcmMin(int v)
{
    min_ = v;
    PlaceThumb();
}

void UCvScroll::setUcmValue(int v)
{
    value_ = v;
    PlaceThumb();
}

// The track is recomputed from the current height before the thumb is placed, so the first
// placement already fits the widget's present size.
void UCvScroll::InitUCvScroll(int tMax, int tMin, int tValue, bool tEnabled, int tTimerStep)
{
    max_ = tMax;
    min_ = tMin;
    value_ = tValue;
    enabled_ = tEnabled;
    layoutReady_ = true;
    repeatInterval_ = tTimerStep;
    layoutFromSize();
    PlaceThumb();
}

// Converts the pixel height to layout units. For example, a height of 8400 units gives a track
// from 255 to 8145.
void UCvScroll::layoutFromSize()
{
    trackTop_ = ButtonHeight;
    trackBottom_ = float(ControlStyle::units(height())) - ButtonHeight;
}

void UCvScroll::PlaceThumb()
{
    if (const auto place = ScrollThumb::PlaceFor(trackTop_, trackBottom_, max_, value_)) {
        thumbTop_ = place->top;
        thumbHeight_ = place->height;
        update();
    }
}

// Shared by the arrow and timer paths. These emit ValueChanged with the value, while a drag emits
// ValueScrollChanged with none.
void UCvScroll::StepChanged()
{
    PlaceThumb();
    emit ValueChanged(value_);
}

void UCvScroll::arrowPress(int button)
{
    if (!enabled_)
        return;
    // Only the low bit counts: even numbers mean the bottom (increment) arrow and odd numbers the
    // top (decrement) arrow.
    button &= 1;
    heldButton_ = button;
    pressed_[button] = true;
    update();
    if (button == 0) {
        if (value_ < max_) {
            ++value_;
            StepChanged();
        }
        // Checked after the step, so a press at max - 1 steps to max and starts no repeat. The
        // arrow still shows as pressed until release.
        if (value_ >= max_) {
            timer_->stop();
            return;
        }
        repeatIncrement_ = true;
    } else {
        if (value_ > min_) {
            --value_;
            StepChanged();
        }
        if (value_ <= min_) {
            timer_->stop();
            return;
        }
        repeatIncrement_ = false;
    }
    timer_->start(FirstRepeatMs);
}

// Stops the repeat whichever button is named.
void UCvScroll::arrowRelease(int button)
{
    timer_->stop();
    pressed_[button & 1] = false;
    heldButton_ = -1;
    update();
}

// When disabled mid-repeat, the timer keeps running but the value does not move.
void UCvScroll::tick()
{
    if (enabled_) {
        if (repeatIncrement_ && value_ < max_) {
            ++value_;
            StepChanged();
            if (value_ >= max_)
                timer_->stop();
        } else if (!repeatIncrement_ && value_ > min_) {
            --value_;
            StepChanged();
            if (value_ <= min_)
                timer_->stop();
        }
    }
    timer_->setInterval(repeatInterval_);
}

// The thumb is re-placed only once layoutReady_ is set. The track bounds are always refreshed.
void UCvScroll::resizeEvent(QResizeEvent*)
{
    layoutFromSize();
    if (layoutReady_)
        PlaceThumb();
}

// Clicks in the top button decrement and clicks in the bottom button increment. arrowPress checks
// enabled_ itself, while the thumb grab checks it here. A click on the bare track does nothing.
void UCvScroll::mousePressEvent(QMouseEvent* e)
{
    const float y = float(ControlStyle::units(int(e->position().y())));
    if (y < ButtonHeight) {
        arrowPress(1);
    } else if (y >= trackBottom_) {
        arrowPress(0);
    } else if (y >= thumbTop_ && y < thumbTop_ + thumbHeight_ && enabled_) {
        thumbDragging_ = true;
        // The grab offset inside the thumb, which keeps the thumb from jumping to put its top
        // under the cursor.
        dragStartY_ = y - thumbTop_;
        thumbColour_ = 0x606060;
        update();
    }
}

void UCvScroll::mouseMoveEvent(QMouseEvent* e)
{
    if (!thumbDragging_)
        return;
    const float y = float(ControlStyle::units(int(e->position().y())));
    // DragTo adds (y - thumbTop_) to thumbTop_, so the new top is y - dragStartY_. Example: with a
    // track of 255..8145 and max 100, a top of 1036 maps to 781 / 7890 × 101 ≈ 9.998, which
    // becomes 10.
    const auto d = ScrollThumb::DragTo(thumbTop_, thumbHeight_, y - thumbTop_, dragStartY_, trackTop_,
                                       trackBottom_, max_);
    thumbTop_ = d.top;
    update();
    if (d.position != value_) {
        value_ = d.position;
        // Once the value changes, the thumb snaps to that value's slot, overriding the freely
        // dragged top.
        PlaceThumb();
        emit ValueScrollChanged();
    }
}

void UCvScroll::mouseReleaseEvent(QMouseEvent*)
{
    // heldButton_ is used because the release can happen anywhere, including outside the button
    // that was pressed.
    if (heldButton_ >= 0)
        arrowRelease(heldButton_);
    if (thumbDragging_) {
        thumbDragging_ = false;
        thumbColour_ = 0x505050;
        update();
    }
}

void UCvScroll::paintEvent(QPaintEvent*)
{
    using ControlStyle::bgrColour;
    using ControlStyle::px;
    QPainter p(this);
    p.fillRect(rect(), bgrColour(Background));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(bgrColour(FrameColour));
    p.setBrush(Qt::NoBrush);
    const QRectF all(0.5, 0.5, width() - 1.0, height() - 1.0);
    p.drawRoundedRect(all, 3, 3);
    const qreal bh = px(ButtonHeight);
    p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1.0, bh - 1.0), 3, 3);
    p.drawRoundedRect(QRectF(0.5, height() - bh + 0.5, width() - 1.0, bh - 1.0), 3, 3);
    // Arrows: 7 x 5 pixel triangles at the design scale.
    const qreal aw = px(105), ah = px(75), cx = width() / 2.0;
    for (int n = 0; n < 2; ++n) {
        // n == 1 is the top button with an upward triangle and n == 0 the bottom one pointing
        // down, matching the pressed_ indices. Each triangle starts 90 units into its button.
        const qreal top = n == 1 ? px(90) : height() - bh + px(90);
        QPainterPath tri;
        if (n == 1) {
            tri.moveTo(cx, top);
            tri.lineTo(cx + aw / 2, top + ah);
            tri.lineTo(cx - aw / 2, top + ah);
        } else {
            tri.moveTo(cx - aw / 2, top);
            tri.lineTo(cx + aw / 2, top);
            tri.lineTo(cx, top + ah);
        }
        tri.closeSubpath();
        p.fillPath(tri, bgrColour(pressed_[n] ? ArrowPressed : ArrowReleased));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    // The thumb is inset 30 units on each side, and std::max keeps it at least one pixel wide and
    // high.
    p.fillRect(QRect(px(30), px(thumbTop_), std::max(1, width() - px(60)), std::max(1, px(thumbHeight_))),
               bgrColour(thumbColour_));
}

// Editors of the routing page: the matrix cells (switch, level drag, typed level) and the block
// scheme's mutes.
#include "core/DeviceImage.h"
#include "device/FrmXRA8.h"
#include "device/FrmXRA8Editing.h"
#include "device/ModFunc.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Dragging a cell's level text: each mouse move up or down changes the level by 1 dB.
class MixDrag : public QObject
{
  public:
    // The filter is a child of the label, so it is destroyed with the label.
    MixDrag(QLabel* text, std::function<void(int delta)> step) : QObject(text), step_(std::move(step))
    {
        text->installEventFilter(this);
        text->setCursor(Qt::SizeVerCursor);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A disabled label gets no drag handling, and its events pass through.
        if (!static_cast<QWidget*>(watched)->isEnabled())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The press is consumed, so it reaches neither the label nor, through it, the cell's
            // switch.
            dragging_ = true;
            lastY_ = static_cast<QMouseEvent*>(event)->position().y();
            return true; // a drag, not a click on the cell's switch
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            return true;
        case QEvent::MouseMove: {
            if (!dragging_)
                return false;
            const double y = static_cast<QMouseEvent*>(event)->position().y();
            // Each move event gives at most one step, whatever its distance; a 10-pixel jump
            // counts the same as 1 pixel. A move with no vertical change does nothing.
            const double d = lastY_ - y;
            lastY_ = y;
            if (d > 0)
                step_(-1); // up: one dB less attenuation
            else if (d < 0)
                step_(1);
            return true;
        }
        default:
            return false;
        }
    }

  private:
    std::function<void(int)> step_;
    bool dragging_ = false;
    double lastY_ = 0;
};

// A click on a cell's frame (outside its level text) switches the crossing.
class CellClick : public QObject
{
  public:
    CellClick(QWidget* cell, std::function<void()> click) : QObject(cell), click_(std::move(click))
    {
        cell->installEventFilter(this);
        cell->setCursor(Qt::PointingHandCursor);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Presses on the level text are consumed by MixDrag first, so only presses on the frame
        // itself toggle the crossing.
        if (event->type() == QEvent::MouseButtonPress && static_cast<QWidget*>(watched)->isEnabled()) {
            click_();
            return true;
        }
        return false;
    }

  private:
    std::function<void()> click_;
};

// The attenuation 0..30 a cell's byte holds.
int Attenuation(int device, int cell)
{
    // Cell k reads routing(k % 8, k / 8); for example, cell 13 reads (5, 1). The low 7 bits are
    // subtracted from 30, so a stored 30 means attenuation 0.
    return 30 - (ModVar::ImageOf(device).routing(cell % 8, cell / 8) & 0x7F);
}

} // namespace

// Wires the 64 matrix cells and the 16 routing mutes. The "xraEditor" property marks controls
// already wired, so a repeated call does not attach a second set of handlers.
void FrmXRA8::connectRoutingEditors()
{
    for (int k = 0; k < 64; ++k) {
        QLabel* text = textMix_[static_cast<std::size_t>(k)];
        QWidget* cell = frameMix_[static_cast<std::size_t>(k)];
        if (!text || !cell || text->property("xraEditor").toBool())
            continue;
        text->setProperty("xraEditor", true);
        new CellClick(cell, [this, k] { ModFunc::ToggleMixCrossing(currentDevice_, k); });
        new MixDrag(text, [this, k](int delta) {
            const int d = currentDevice_;
            // Steps that would leave 0..30 are dropped. For example, attenuation 0 dragged up
            // gives -1 and sends nothing.
            const int a = Attenuation(d, k) + delta;
            if (a < 0 || a > 30)
                return;
            ModFunc::SendMixLevel(d, k, a);
        });
        const ValueMappers::Mapper m = ValueMappers::For(ValueMappers::Kind::MixLevel);
        // Shows the level as negative attenuation; for example, attenuation 12 shows "-12".
        auto restore = [this, text, k] { text->setText(QString::number(-Attenuation(currentDevice_, k))); };
        new Editing::TypedBox(
            text, m.decimals,
            [this, text, k, m, restore](const QString& typed) {
                // A level is sent only when TypedPosition yields a position. Otherwise nothing is
                // sent.
                if (const std::optional<int> p =
                        Editing::TypedPosition(text, m, typed, QStringLiteral("Routing"), restore))
                    ModFunc::SendMixLevel(currentDevice_, k, *p);
            },
            restore);
    }
    for (int ch = 0; ch < 16; ++ch) {
        // Null mute slots are skipped. Each remaining mute toggles the channel matching its index.
        EditParts::Caption* mute = imgMute_[static_cast<std::size_t>(ch)];
        if (!mute || mute->property("xraEditor").toBool())
            continue;
        mute->setProperty("xraEditor", true);
        mute->setCursor(Qt::PointingHandCursor);
        connect(mute, &EditParts::Caption::clicked, this, [this, ch] { ToggleChannelMute(ch); });
    }
}

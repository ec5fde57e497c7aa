// The shared editing pattern of the edit window's numeric controls.
#include "device/FrmXRA8Editing.h"

#include "controls/KeyAscii.h"
#include "core/ModCommon.h"
#include "device/ModFuncCommon.h"
#include "platform/Dialogs.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>

namespace Editing {

bool Filling()
{
    // Reads the shared edit state, so every editor of the window sees the same flag.
    return ModFunc::editState().FillingControls;
}

void SetupStepSlider(QSlider* slider, int maximum, int minimum)
{
    // A null slider is ignored, so an editor without a slider can still be set up.
    if (!slider)
        return;
    slider->setRange(minimum, maximum);
    slider->setSingleStep(1);
    slider->setPageStep(5);
    // Position 1 is the highest setting: drawn at the top (vertical) or the right (horizontal),
    // and the Up/Right keys and the wheel raise the setting.
    slider->setInvertedAppearance(true);
    slider->setInvertedControls(true);
    slider->setFocusPolicy(Qt::StrongFocus);
}

// Parented to the box, so the filter is deleted with it. Click focus keeps Tab from entering the
// box.
TypedBox::TypedBox(QLabel* box, bool decimals, std::function<void(const QString&)> enter,
                   std::function<void()> restore)
    : QObject(box), box_(box), decimals_(decimals), enter_(std::move(enter)), restore_(std::move(restore))
{
    box_->setFocusPolicy(Qt::ClickFocus);
    box_->installEventFilter(this);
}

bool TypedBox::eventFilter(QObject* watched, QEvent* event)
{
    // A disabled box (a locked block) takes no key, whatever reaches it.
    if (watched != box_ || !box_->isEnabled())
        return false;
    // FocusIn marks the text as fresh so the first key replaces it, and the frame marks the box
    // being edited. Both focus cases return false so the label still gets the events.
    switch (event->type()) {
    case QEvent::FocusIn:
        fresh_ = true;
        before_ = box_->text();
        box_->setFrameShape(QFrame::Box);
        return false;
    case QEvent::FocusOut:
        box_->setFrameShape(QFrame::NoFrame);
        return false;
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    int code = KeyAscii::of(*key);
    // A key that KeyAscii cannot translate passes through untouched.
    if (code < 0)
        return false;
    if (code == KeyAscii::Escape) {
        fresh_ = true;
        if (restore_)
            restore_();
        return true;
    }
    // While fresh, edits start from empty text rather than the shown value.
    QString text = fresh_ ? QString() : box_->text();
    // On a fresh box, Backspace clears the whole text, because it chops an empty string.
    if (code == KeyAscii::Backspace) {
        text.chop(1);
        box_->setText(text);
        fresh_ = false;
        return true;
    }
    // Enter hands over the box's shown text, not the local text, which is empty while fresh. A
    // press straight after focusing therefore re-enters the shown value.
    if (code == KeyAscii::Enter) {
        fresh_ = true;
        if (enter_)
            enter_(box_->text());
        return true;
    }
    // A result of 1 means the filter rejected the key. The key is still consumed, so a rejected
    // character never reaches the label.
    const int result =
        ModCommon::FilterNumericKey(text.toStdString(), static_cast<int>(text.size()), code, decimals_, true);
    if (result == 1 || code == 0)
        return true;
    box_->setText(text + QChar(code));
    fresh_ = false;
    return true;
}

namespace {
// Swallows every double click on an enabled widget, even while controls are filled, but runs the
// reset only when not filling.
class DoubleClickFilter : public QObject
{
  public:
    DoubleClickFilter(QWidget* w, std::function<void()> reset) : QObject(w), reset_(std::move(reset))
    {
        w->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick || !static_cast<QWidget*>(watched)->isEnabled())
            return false;
        if (!Filling() && reset_)
            reset_();
        return true;
    }

  private:
    std::function<void()> reset_;
};
} // namespace

void OnDoubleClick(QWidget* w, std::function<void()> reset)
{
    // A null widget is ignored. The filter is parented to the widget, so it lives exactly as long
    // as the widget.
    if (w)
        new DoubleClickFilter(w, std::move(reset));
}

void WrongValue(const QString& title)
{
    Dialogs::message(QStringLiteral("Wrong value"), title, Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

std::optional<int> TypedPosition(QLabel* box, const ValueMappers::Mapper& mapper, const QString& text,
                                 const QString& title, const std::function<void()>& restore)
{
    // Surrounding spaces are trimmed first, so " 12 " reads as 12. A clamped value's limit text
    // replaces what was typed before the clamped position is returned.
    const std::optional<ValueMappers::Typed> t = mapper.FromText(text.trimmed().toStdString());
    if (!t) {
        WrongValue(title);
        if (restore)
            restore();
        return std::nullopt;
    }
    if (t->limitText && box)
        box->setText(QString::fromStdString(*t->limitText));
    return t->position;
}

void Wire(QObject* owner, const Editor& e)
{
    // The mapper is read once here only for the slider range. A MixLevel scale starts at 0, every
    // other scale at 1. The lambdas read the mapper again each time they run.
    const ValueMappers::Mapper m = e.mapper();
    SetupStepSlider(e.slider, m.maximum, m.kind == ValueMappers::Kind::MixLevel ? 0 : 1);
    std::function<void()> restore = e.restore;
    if (!restore) {
        // The default restore needs both box and slider. Without either it does nothing.
        restore = [e] {
            if (e.box && e.slider)
                e.box->setText(QString::fromStdString(e.mapper().Text(e.slider->value())));
        };
    }
    if (e.slider) {
        // The Editor is copied into each lambda, so the caller's struct need not outlive the
        // wiring. Slider moves made while controls are filled are not applied.
        QObject::connect(e.slider, &QSlider::valueChanged, owner, [e](int v) {
            if (!Filling())
                e.apply(v);
        });
        // A reset position of 0 or less adds no double-click reset.
        if (m.resetPosition > 0)
            OnDoubleClick(e.slider, [e] { e.apply(e.mapper().resetPosition); });
    }
    if (e.box) {
        // The box owns the TypedBox. An accepted entry is applied, and a rejected one has already
        // been restored inside TypedPosition.
        new TypedBox(
            e.box, m.decimals,
            [e, restore](const QString& text) {
                if (const std::optional<int> p = TypedPosition(e.box, e.mapper(), text, e.title, restore))
                    e.apply(*p);
            },
            restore);
    }
}

} // namespace Editing

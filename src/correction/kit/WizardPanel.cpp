// Collapsible panel of the correction wizard.
#include "correction/kit/WizardPanel.h"

#include "controls/ControlStyle.h"
#include "correction/kit/WizardLayout.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

// The panel paints its own background. The title bar is a label whose clicks reach eventFilter,
// and the body fills the rest of the panel. setOpen(true) sets the title mark and the fixed
// height.
WizardPanel::WizardPanel(const QString& title, double openHeight, QWidget* parent)
    : QWidget(parent), title_(title), openHeight_(openHeight)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(0x202020));
    setPalette(pal);
    titleBar_ = new QLabel(title, this);
    titleBar_->setFont(ControlStyle::font(9, true));
    titleBar_->setAutoFillBackground(true);
    QPalette tp = titleBar_->palette();
    tp.setColor(QPalette::Window, ControlStyle::bgrColour(ControlStyle::UnlitFill));
    tp.setColor(QPalette::WindowText, Qt::white);
    titleBar_->setPalette(tp);
    titleBar_->setIndent(ControlStyle::px(90));
    titleBar_->setCursor(Qt::PointingHandCursor);
    titleBar_->installEventFilter(this);
    body_ = new QWidget(this);
    setOpen(true);
}

double WizardPanel::heightUnits() const
{
    // A closed panel is only as tall as its title bar.
    return open_ ? openHeight_ : WizardLayout::PanelClosedHeight;
}

QString WizardPanel::title() const
{
    return title_;
}

// The mark, text and height are reapplied on every call, but toggled is emitted only when the
// state really changes.
void WizardPanel::setOpen(bool open)
{
    const bool changed = open != open_;
    open_ = open;
    body_->setVisible(open_);
    titleBar_->setText((open_ ? QStringLiteral("\u25BE  ") : QStringLiteral("\u25B8  ")) + title_);
    setFixedHeight(ControlStyle::px(heightUnits()));
    if (changed)
        emit toggled(open_);
}

// An unchanged height is ignored. A closed panel only stores the new height for its next opening.
// An open panel resizes and emits toggled(true), so listeners lay out again even though the state
// did not change.
void WizardPanel::setOpenHeight(double units)
{
    if (units == openHeight_)
        return;
    openHeight_ = units;
    if (!open_)
        return;
    setFixedHeight(ControlStyle::px(heightUnits()));
    emit toggled(open_);
}

bool WizardPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == titleBar_ &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* e = static_cast<QMouseEvent*>(event);
        // Other buttons return false, so the label handles them itself; every left press or double
        // click on the title is consumed.
        if (e->button() != Qt::LeftButton)
            return false;
        // A click on the open/close mark or a double click on the title toggles, and a click on
        // the title opens a closed panel; a stray click never folds a panel away. The double click
        // whose first press opened the panel leaves it open.
        const bool onMark = e->position().x() < ControlStyle::px(MarkWidth);
        const bool press = event->type() == QEvent::MouseButtonPress;
        if (press && onMark) {
            toggle();
        } else if (press && !open_) {
            setOpen(true);
            openedAt_ = e->timestamp();
        } else if (!press && !onMark) {
            const bool sameGesture =
                open_ && openedAt_ &&
                e->timestamp() - *openedAt_ <= ulong(QApplication::doubleClickInterval());
            if (!sameGesture)
                toggle();
            // The stored time is cleared after each double click away from the mark, so an old
            // opening press cannot match a later double click.
            openedAt_.reset();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void WizardPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The title bar takes the closed height at the top. The body takes the rest, clamped to zero
    // while the panel is shorter than the bar.
    const int bar = ControlStyle::px(WizardLayout::PanelClosedHeight);
    titleBar_->setGeometry(0, 0, width(), bar);
    body_->setGeometry(0, bar, width(), std::max(0, height() - bar));
}

// A wizard page's panel column: stacking, the scroll bar and its overshooting steps, the tabs.
#include "correction/kit/WizardPanelColumn.h"

#include "controls/ControlStyle.h"
#include "correction/kit/WizardLayout.h"
#include "correction/kit/WizardPanel.h"
#include "correction/plots/UCScrollV.h"
#include "correction/plots/UCVerticalPic.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using ControlStyle::px;

namespace {

// Converts a WizardLayout box from layout units into a pixel rectangle, so every placement below
// goes through one unit-to-pixel rule.
QRect box(const WizardLayout::Box& b)
{
    return ControlStyle::rect(b.Left, b.Top, b.Width, b.Height);
}

} // namespace

// The content widget moves into the clipping window at its origin. The strip and the bar start
// hidden until layoutPanels finds the panels taller than the window.
WizardPanelColumn::WizardPanelColumn(QWidget* content, bool tabsOpenPanels, QWidget* parent)
    : QWidget(parent), content_(content), tabsOpenPanels_(tabsOpenPanels)
{
    window_ = new QWidget(this);
    content_->setParent(window_);
    content_->move(0, 0);
    strip_ = new QWidget(this);
    strip_->hide();
    bar_ = new UCvScroll(this);
    bar_->InitUCvScroll(100, 0, 0, true, 50);
    bar_->hide();
    // The value is written back to the bar first because layoutPanels and placeContent read it
    // through ucmValue.
    connect(bar_, &UCvScroll::ValueChanged, this, [this](int v) {
        bar_->setUcmValue(v);
        layoutPanels();
    });
    connect(bar_, &UCvScroll::ValueScrollChanged, this, [this] { layoutPanels(); });
}

// Only direct children of content that are WizardPanels count, in children() order; any other
// child widget is skipped.
std::vector<WizardPanel*> WizardPanelColumn::panels() const
{
    std::vector<WizardPanel*> out;
    for (QObject* o : content_->children())
        if (auto* p = qobject_cast<WizardPanel*>(o))
            out.push_back(p);
    return out;
}

double WizardPanelColumn::widthUnits() const
{
    return WizardLayout::PanelPageWidth(WindowWidth, barShown_);
}

int WizardPanelColumn::value() const
{
    return bar_->ucmValue();
}

int WizardPanelColumn::maxValue() const
{
    return bar_->ucmMax();
}

// An index outside the created tabs gives null rather than failing.
UCVerticalPic* WizardPanelColumn::tab(int index) const
{
    return index >= 0 && index < static_cast<int>(tabs_.size()) ? tabs_[static_cast<std::size_t>(index)]
                                                                : nullptr;
}

// Nothing is drawn until layoutPanels has set an outline. Shrinking the rectangle by one pixel
// keeps the right and bottom lines of the pen inside it.
void WizardPanelColumn::paintEvent(QPaintEvent*)
{
    if (outline_.isEmpty())
        return;
    QPainter p(this);
    p.setPen(ControlStyle::bgrColour(OutlineColour));
    p.drawRect(outline_.adjusted(0, 0, -1, -1));
}

void WizardPanelColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPanels();
}

// Tabs are only created here, as the panel count grows past the tab count, and each tab reads its
// panel's tabText once, at creation.
bool WizardPanelColumn::layoutPanels()
{
    const std::vector<WizardPanel*> list = panels();
    // One tab per panel, titled like it.
    while (tabs_.size() < list.size()) {
        auto* t = new UCVerticalPic(strip_);
        // The index is captured by value so that each tab's click reports its own position.
        const int index = static_cast<int>(tabs_.size());
        t->InitPic(list[static_cast<std::size_t>(index)]->tabText(), false);
        connect(t, &UCVerticalPic::SelectedPic, this, [this, index] { tabClicked(index); });
        tabs_.push_back(t);
    }

    // Stacked 30 apart in order, hidden panels included.
    // The panels keep their width beside the bar and the tabs; a column without panels (the INFO
    // page) gives its page the whole width.
    const int windowWidth = list.empty() ? width() : px(WindowWidth);
    // Example: panels of 600 and 400 units get tops 0 and 630, and contentHeight_ ends at 1060
    // because the gap after the last panel is counted too.
    double top = 0;
    for (WizardPanel* p : list) {
        const QRect want(0, px(top), windowWidth, px(p->heightUnits()));
        if (p->geometry() != want)
            p->setGeometry(want);
        top += p->heightUnits() + PanelGap;
    }
    contentHeight_ = top;
    const double pageHeight = ControlStyle::units(height());
    // The window height is taken with the bar assumed hidden, so whether the bar is needed does
    // not depend on the bar's current state.
    const double windowHeight =
        WizardLayout::PanelColumn(WindowWidth, TabWidth, false, pageHeight).Fixed.Height;

    const bool was = barShown_;
    // The half-unit tolerance absorbs rounding between pixels and units.
    barShown_ = !list.empty() && contentHeight_ > windowHeight + 0.5;
    if (barShown_) {
        // The range counts the overflow in whole RangeSteps, rounded down. Example: content 3000
        // and window 2000 give 1000 / 120 = 8.33, so the maximum is 8. At the maximum the panels
        // move 8 × 135 = 1080, which is 80 units more than the overflow.
        bar_->setUcmMax(static_cast<int>(std::floor((contentHeight_ - windowHeight) / RangeStep)));
        // Content that shrank can leave the old value past the new maximum.
        if (bar_->ucmValue() > bar_->ucmMax())
            bar_->setUcmValue(bar_->ucmMax());
    } else if (bar_->ucmValue() != 0) {
        bar_->setUcmValue(0);
    }

    const WizardLayout::PanelColumnBoxes boxes =
        WizardLayout::PanelColumn(WindowWidth, TabWidth, barShown_, pageHeight);
    // Without panels the window fills the whole column.
    const QRect win = list.empty() ? rect() : box(boxes.Fixed);
    if (window_->geometry() != win)
        window_->setGeometry(win);
    const QRect barRect = box(boxes.Bar);
    if (bar_->geometry() != barRect)
        bar_->setGeometry(barRect);
    bar_->setVisible(barShown_);
    const QRect stripRect = box(boxes.Tabs);
    if (strip_->geometry() != stripRect)
        strip_->setGeometry(stripRect);
    strip_->setVisible(barShown_);
    outline_ = list.empty() ? QRect() : box(boxes.Outline);
    // The tabs share the strip when it is shorter than they are.
    if (!tabs_.empty()) {
        // Example: a 600 px strip with 4 tabs gives each tab 150 px whenever that is less than
        // TabHeight in pixels.
        const int h = std::min(px(TabHeight), strip_->height() / static_cast<int>(tabs_.size()));
        for (std::size_t i = 0; i < tabs_.size(); ++i) {
            const QRect r(0, static_cast<int>(i) * h, px(TabWidth), h);
            if (tabs_[i]->geometry() != r) {
                tabs_[i]->setGeometry(r);
                // The tab's current selection is applied again after it moved or was resized.
                tabs_[i]->SelectPic(tabs_[i]->selected());
            }
        }
    }
    placeContent();

    // The tab of the first open panel whose top is in view.
    if (barShown_) {
        // The panels' scroll offset in units is the bar value times MoveStep. When no open panel's
        // top is at or below it, the marked tab stays as it was.
        const double scrolled = bar_->ucmValue() * MoveStep;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->isOpen() && ControlStyle::units(list[i]->y()) >= scrolled - 0.5) {
                markTab(static_cast<int>(i));
                break;
            }
    }
    // The result is true only when the bar appeared or disappeared. The signal follows because
    // widthUnits depends on barShown_.
    if (was != barShown_) {
        emit widthChanged();
        return true;
    }
    return false;
}

void WizardPanelColumn::placeContent()
{
    // At the bar's end the panels may move a little past their last one: a step moves further
    // than the range counts.
    const int top = -px(bar_->ucmValue() * MoveStep);
    // The top is zero or negative. The height still covers the window below the offset, so an
    // overshooting step leaves no uncovered area. Example: a 500 px window with top -300 gives at
    // least 800 px.
    const int h = std::max(window_->height() - top, px(contentHeight_));
    const QRect want(0, top, window_->width(), h);
    if (content_->geometry() != want)
        content_->setGeometry(want);
}

void WizardPanelColumn::scrollTo(int v)
{
    // While the bar is hidden every value clamps to 0.
    bar_->setUcmValue(std::clamp(v, 0, barShown_ ? bar_->ucmMax() : 0));
    layoutPanels();
}

void WizardPanelColumn::showPanel(int index)
{
    const std::vector<WizardPanel*> list = panels();
    if (index < 0 || index >= static_cast<int>(list.size()))
        return;
    WizardPanel* p = list[static_cast<std::size_t>(index)];
    if (!p->isOpen())
        p->setOpen(true); // its page lays the column out again
    layoutPanels();
    if (!barShown_)
        return;
    const double panelTop = ControlStyle::units(p->y());
    // Finds the largest step whose offset does not pass the panel's top, capped at the maximum.
    // Example: a top of 700 gives v = 5 (675 ≤ 700.5, 810 is not), so the panel sits 25 units
    // below the window's top.
    int v = 0;
    while (MoveStep * (v + 1) <= panelTop + 0.5 && v < bar_->ucmMax())
        ++v;
    bar_->setUcmValue(v);
    // Only the content moves here; the tab marking from layoutPanels is not recomputed.
    placeContent();
}

void WizardPanelColumn::markTab(int index)
{
    markedTab_ = index;
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        tabs_[i]->SelectPic(static_cast<int>(i) == index);
}

void WizardPanelColumn::tabClicked(int index)
{
    markTab(index);
    if (tabsOpenPanels_)
        showPanel(index);
    // showPanel's layout may mark the first open panel in view instead, so the clicked tab is
    // marked again afterwards.
    markTab(index);
}

QRect WizardPanelColumn::wheelArea() const
{
    const QPoint tl = window_->mapToGlobal(QPoint(0, 0));
    // The area starts at the window's top left on the screen. It reaches the bar's right edge when
    // the bar is visible and spans the column's full height.
    const int right = bar_->isVisible() ? bar_->geometry().right() : window_->geometry().right();
    return QRect(tl, QSize(right - window_->x() + 1, height()));
}

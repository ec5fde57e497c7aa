// A wizard page's column of collapsible panels: a window that clips the stacked panels and, while
// they are taller than it, a scroll bar beside it and a strip of vertical tabs (one per panel).
#pragma once

#include <QWidget>

#include <vector>

class UCVerticalPic;
class UCvScroll;
class WizardPanel;

class WizardPanelColumn : public QWidget
{
    Q_OBJECT
  public:
    // Layout units.
    static constexpr double WindowWidth = 3765; // the panels' width
    static constexpr double TabWidth = 195, TabHeight = 1455;
    static constexpr unsigned OutlineColour = 0x404040;
    static constexpr double PanelGap = 30;
    static constexpr double RangeStep = 120; // the bar's range counts the overflow in these
    static constexpr double MoveStep = 135;  // one bar step moves the panels this far

    // content holds the page's panels (WizardPanel children, top to bottom in creation order).
    // tabsOpenPanels: a tab click opens its panel and scrolls to it; else it only marks the tab.
    WizardPanelColumn(QWidget* content, bool tabsOpenPanels, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    std::vector<WizardPanel*> panels() const;

    // Stacks the panels, shows or hides the bar and the tabs, places the panels for the bar's
    // value and marks the tab of the first open panel in view. True when the bar came or went
    // (the column's width changed).
    bool layoutPanels();
    // The column is its page's frame: the window that clips the panels sits 30 below its top and
    // ends 45 above its bottom. Its width in layout units, wider while the bar is shown.
    double widthUnits() const;

    bool barShown() const { return barShown_; }
    UCvScroll* bar() const { return bar_; }
    int value() const;
    int maxValue() const;
    // A new bar value (clamped), then the layout.
    void scrollTo(int value);
    // Opens panel index when closed and, while the bar is shown, scrolls so that its top is at or
    // just below the window's top.
    void showPanel(int index);
    // Marks tab index as the selected one (an index outside the tabs selects none).
    void markTab(int index);
    int markedTab() const { return markedTab_; }
    UCVerticalPic* tab(int index) const;
    // The panels' window and the bar, on the screen: where the wheel scrolls the column.
    QRect wheelArea() const;
    QWidget* panelWindow() const { return window_; }

  signals:
    void widthChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void tabClicked(int index);
    void placeContent();

    QWidget* content_;
    bool tabsOpenPanels_;
    QWidget* window_ = nullptr;
    QWidget* strip_ = nullptr;
    UCvScroll* bar_ = nullptr;
    std::vector<UCVerticalPic*> tabs_;
    bool barShown_ = false;
    int markedTab_ = 255;
    double contentHeight_ = 0;
    QRect outline_; // around the panels' window and the bar
};

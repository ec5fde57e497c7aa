// Correction wizard geometry as pure functions of the window's size.
#include "correction/kit/WizardLayout.h"

#include <algorithm>

namespace WizardLayout {

// On a window narrower than MinToolbarWidth, the tool bar keeps that minimum width.
double ToolbarWidth(double outerWidth)
{
    return std::max(outerWidth, MinToolbarWidth);
}

// Each left is measured from the item to its right. Example: toolbarWidth 18390 and frameThickness
// 60 give Processing 17610, View 15775/16315/16855, Store 15100 and Session 10795.
ToolbarLefts ToolbarRightGroup(double toolbarWidth, double frameThickness, const ToolbarWidths& w)
{
    ToolbarLefts l;
    l.Processing = toolbarWidth - w.Processing - 240 - frameThickness;
    l.View[2] = l.Processing - w.View[2] - 260;
    l.View[1] = l.View[2] - w.View[1] - 45;
    l.View[0] = l.View[1] - w.View[0] - 45;
    l.Store = l.View[0] - w.Store - 180;
    l.Session = l.Store - w.Session - 60;
    return l;
}

// Example with fixWidth 4000: 4505 with the bar shown, 4150 without it.
double PanelPageWidth(double fixWidth, bool barShown)
{
    // Outline around fixed frame and bar, plus the margins on either side of it.
    return barShown ? (BarWidth + fixWidth + 100) + 240 : (fixWidth + 60) + 90;
}

PanelColumnBoxes PanelColumn(double fixWidth, double tabStripWidth, bool barShown, double pageHeight)
{
    PanelColumnBoxes c;
    const double x = barShown ? tabStripWidth : 60;
    // Clamped so a page shorter than 75 units gives a zero-height frame rather than a negative
    // one.
    const double fixHeight = std::max(0.0, pageHeight - 75);
    c.PageWidth = PanelPageWidth(fixWidth, barShown);
    c.Fixed = {x + 60, 30, fixWidth, fixHeight};
    // The bar starts 30 units right of the fixed frame and is 15 units taller than it.
    c.Bar = {c.Fixed.Left + fixWidth + 30, 0, BarWidth, fixHeight + 15};
    c.Tabs = {0, 30, tabStripWidth, fixHeight};
    c.Outline = {x + 30, 0, barShown ? BarWidth + fixWidth + 100 : fixWidth + 60, pageHeight};
    return c;
}

// The plots start 60 units past the page frame's right edge. The floors are applied before the
// margins are taken off, so the result is never narrower than MinPlotWidth.
Box PlotArea(double outerWidth, double outerHeight, double pageLeft, double pageWidth, double top)
{
    const double left = pageLeft + pageWidth + 60;
    const double w = std::max(outerWidth - left, MinPlotAreaWidth);
    const double h = std::max(outerHeight - top, MinPlotAreaHeight);
    return {left, top, w - PlotRightMargin, h - StackBottomMargin};
}

std::vector<Box> PlotStack(const Box& area, int count)
{
    count = std::clamp(count, 1, 3);
    // Example: an area 3000 high with 3 plots gives each plot (3000 − 120) / 3 = 960, with tops 0,
    // 1020 and 2040 below the area top.
    const double h = std::max(0.0, (area.Height - PlotGap * (count - 1)) / count);
    std::vector<Box> out;
    for (int i = 0; i < count; ++i)
        out.push_back({area.Left, area.Top + i * (h + PlotGap), area.Width, h});
    return out;
}

double InfoPageHeight(double outerHeight, double top)
{
    return std::max(outerHeight - top, MinInfoPageHeight);
}

double InfoNoteTop(double pageHeight, double noteHeight, int mode)
{
    // In mode 1, a page up to 10400 high anchors the note to 10400, not to the page. Example: page
    // 9390 and note 1000 give 8800 in mode 1 and 7790 otherwise.
    if (mode == 1 && pageHeight <= 10400)
        return 10400 - noteHeight - 600;
    return pageHeight - noteHeight - 600;
}

} // namespace WizardLayout

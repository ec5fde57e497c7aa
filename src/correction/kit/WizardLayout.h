// Geometry of the correction wizard in layout units: the tool bar, the panel column and the stack of
// one to three plots beside it.
#pragma once

#include <vector>

namespace WizardLayout {

struct Box
{
    double Left = 0, Top = 0, Width = 0, Height = 0;
};

inline constexpr double ToolbarHeight = 600;
inline constexpr double PanelColumnWidth = 4500;
inline constexpr double Margin = 60;
inline constexpr double PlotGap = 60;
inline constexpr double PanelClosedHeight = 240;
inline constexpr double PanelGap = 30;
// The tool bar keeps this width on a narrower window, its items running past the window's edge.
inline constexpr double MinToolbarWidth = 18390;

// The tool bar's width on a window of that outer width.
double ToolbarWidth(double outerWidth);
// The panel column of a client area of the given size, as wide as given.
Box PanelColumn(double clientWidth, double clientHeight, double width = PanelColumnWidth);
// The plot area beside a column of that width; on the INFO page (no plots) the whole width below
// the tool bar.
Box PlotArea(double clientWidth, double clientHeight, bool withPanels, double columnWidth = PanelColumnWidth);
// count plots (1..3; anything else counts as the nearest) stacked in the area, equal heights,
// PlotGap apart; never a negative size.
std::vector<Box> PlotStack(const Box& area, int count);

} // namespace WizardLayout

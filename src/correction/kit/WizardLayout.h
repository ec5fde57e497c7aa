// Geometry of the correction wizard in layout units (twips): the tool bar and its right-hand group,
// a page's panel column, the stack of one to three plots beside it and the INFO page's note.
#pragma once

#include "correction/plots/UCPlot.h"

#include <array>
#include <vector>

namespace WizardLayout {

struct Box
{
    double Left = 0, Top = 0, Width = 0, Height = 0;
};

inline constexpr double ToolbarHeight = 735;
// The pages and the plots start this far below the client area's top edge.
inline constexpr double PageTop = 810;
inline constexpr double PlotGap = 60;
inline constexpr double PanelClosedHeight = 240;
inline constexpr double PanelGap = 30;
// The tool bar keeps this width on a narrower window, its items running past the window's edge.
inline constexpr double MinToolbarWidth = 18390;
inline constexpr double PlotRightMargin = 240;
inline constexpr double StackBottomMargin = 600;
// The smallest plot (the plot's own floor, in layout units) and the room the plots keep on a
// window too small for the designed floors: the plots give way down to their floor, and only a
// window smaller still leaves them running past its right or bottom edge.
inline constexpr double MinPlotWidth = CorrPlot::UCPlot::MinPlotWidth * 15.0;
inline constexpr double MinPlotHeight = CorrPlot::UCPlot::MinPlotHeight * 15.0;
inline constexpr double MinPlotAreaWidth = MinPlotWidth + PlotRightMargin;
inline constexpr double MinPlotAreaHeight = 3 * MinPlotHeight + 2 * PlotGap + StackBottomMargin;
// The INFO page keeps its designed floor: its pictures and note need it.
inline constexpr double MinInfoPageHeight = 9390;

// The tool bar's width on a window of that outer width.
double ToolbarWidth(double outerWidth);

// Lefts of the tool bar's right-hand group, laid from the right edge leftwards: the busy image, the
// three plot-view buttons, the store button and the session frame. frameThickness is half the
// difference between the window's outer and client widths.
struct ToolbarWidths
{
    double Processing = 480;
    std::array<double, 3> View{495, 495, 495};
    double Store = 495;
    double Session = 4245;
};
struct ToolbarLefts
{
    double Processing = 0;
    std::array<double, 3> View{};
    double Store = 0;
    double Session = 0;
};
ToolbarLefts ToolbarRightGroup(double toolbarWidth, double frameThickness, const ToolbarWidths& widths);

// A page's panel column inside its page frame (left 0, PageTop): the fixed frame that clips the
// panels (fixWidth wide), the scroll bar, the tab strip and the outline around column and bar.
inline constexpr double BarWidth = 165;
struct PanelColumnBoxes
{
    double PageWidth = 0;
    Box Fixed;
    Box Bar;
    Box Tabs;
    Box Outline;
};
PanelColumnBoxes PanelColumn(double fixWidth, double tabStripWidth, bool barShown, double pageHeight);
// The page frame's width: wider while the scroll bar and the tabs are shown.
double PanelPageWidth(double fixWidth, bool barShown);

// The area the plots share, beside a page frame of that left and width, on a window of that outer
// size: right edge PlotRightMargin inside the window, bottom StackBottomMargin above it, the floors
// applied.
Box PlotArea(double outerWidth, double outerHeight, double pageLeft, double pageWidth, double top = PageTop);
// count plots (1..3; anything else counts as the nearest) stacked in the area, equal heights,
// PlotGap apart; never a negative size.
std::vector<Box> PlotStack(const Box& area, int count);

// The INFO page: its height on a window of that outer height, and the note's top inside it (600
// above the bottom edge; in speaker mode never higher than 9800 minus its height).
double InfoPageHeight(double outerHeight, double top = PageTop);
double InfoNoteTop(double pageHeight, double noteHeight, int mode);

} // namespace WizardLayout

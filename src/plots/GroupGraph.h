// The group edit window's response graph: grid, level and frequency labels, and the trace.
#pragma once

#include "plots/GroupGraphScale.h"

#include <array>
#include <functional>

class QLabel;
class QPaintDevice;
class QPainter;

// Drawing is laid out in twips; at 96 dpi a pixel is 15 twips.
inline constexpr double TwipsPerPixel = 15.0;

// What a group edit window lends its graph: the picture (its backing pixmap or image, drawn
// at its own pixel size and mapped from W x H twips) and the labels around it, positioned in
// pixels of the frame that holds them. Any label may be absent.
struct GroupGraphSurface
{
    QPaintDevice* picture = nullptr;
    double widthTwips = 8865.0;
    double heightTwips = 2340.0;
    std::array<QLabel*, 5> freqLabels{}; // "20Hz" .. "20 kHz" below the picture
    std::array<QLabel*, 7> levelLeft{};  // level labels left of the picture, top to bottom
    std::array<QLabel*, 7> levelRight{}; // and right of it
    std::function<void()> refresh;       // shows the new drawing
};

namespace ModGraph {

// Colours of the graph (PlotColors entry 1 for the trace).
inline constexpr int GroupGridGrey = 80;

// Group-table forms of the group curves: read the record from the group table.
void ComputeGroupPeqBandCurve(int group, int band);
void ComputeGroupResponse(int group);

// Paints the grid with the painter's current pen, writes GroupGraphScale and PlotFrame, and
// sets the labels' captions and positions where they differ. The painter must map twips
// (0..W, 0..H). Returns the number of label properties written.
int PaintGroupGraph(QPainter& painter, int view, const GroupGraphSurface& surface);
// Draw the group's trace over the picture, with the scale of the paint just done.
void DrawGroupMagnitude(QPainter& painter, int group);
// Also replaces the group's phase curve by its running wrap into -180..+180.
void DrawGroupPhase(QPainter& painter, int group);

// Recomputes the group's response; an open group edit window then draws it through its graph
// view. A group outside 0..15 is ignored.
void RedrawGroupGraph(int group);
// The whole redraw onto a surface: recompute the group's response, clear the picture, grid and
// labels, the trace of the group's view, refresh.
void RedrawGroupGraph(int group, GroupGraphSurface& surface);

} // namespace ModGraph

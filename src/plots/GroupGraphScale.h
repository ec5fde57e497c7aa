// Scale, grid and label layout of the group edit window's graph (all in twips), without drawing.
#pragma once

#include "core/AxisMap.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int GroupGraphGroups = 16;

// View of each group's graph: 0 magnitude, any other value phase. Set by the group edit window.
struct GroupGraphViewTable
{
    std::array<std::int16_t, GroupGraphGroups> view{};
    void reset() { view.fill(0); }
};
GroupGraphViewTable& groupGraphViews();

// The mapping the last paint left for the traces and the band markers: one set for every
// group edit window. Zoom (0..3) and Shift (0..5) are set by the windows; the painter only
// reads them.
struct GroupGraphScaleType
{
    int Zoom = 0;
    int Shift = 0;
    double OriginY = 0.0;                // y of 0 dB (magnitude view) or 0 degrees (phase view)
    double MagnitudeScaleY = 0.0;        // twips per dB, written by magnitude paints only
    double PhaseScaleY = 0.0;            // twips per degree, written by phase paints only
    AxisMap::FreqAxis X{true, 0.0, 0.0}; // 20 Hz..20 kHz, logarithmic, over the picture (twips)
    void reset() { *this = GroupGraphScaleType{}; }
};
GroupGraphScaleType& GroupGraphScale();

// Outer size of the plot painted last and half the size of a band marker (twips).
struct PlotFrameType
{
    double Width = 0.0;
    double Height = 0.0;
    double MarkerOffset = 0.0;
    void reset() { *this = PlotFrameType{}; }
};
PlotFrameType& PlotFrame();

namespace ModGraph {

inline constexpr double GroupMarkerOffset = 60.0;
inline constexpr int GroupLevelLabels = 7;

// The frequency axis over a picture `width` twips wide: 20 Hz at the left edge, 20 kHz at the right.
AxisMap::FreqAxis GroupFreqAxis(double width);

// The 28 vertical grid lines (Hz); the last stands at 19880 Hz, just inside the right edge.
inline constexpr std::array<double, 28> GroupGridFrequencies{
    20,  30,  40,  50,   60,   70,   80,   90,   100,  200,  300,  400,  500,   600,
    700, 800, 900, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 19880};

// Frequency label Lefts and level label Tops (twips) for the picture's design size.
inline constexpr std::array<int, 5> GroupFreqLabelLeft{280, 2260, 5260, 8200, 9000};
inline constexpr std::array<int, GroupLevelLabels> GroupLevelLabelTop{140, 520, 920, 1320, 1700, 2100, 2460};

// Caption of level label k (0 top .. 6 bottom) for a zoom and shift: (3 - shift - k) * 5 *
// (zoom + 1) with its sign, " 0" for zero and a leading blank before one digit (" +5").
std::string GroupAxisCaption(int zoom, int shift, int k);
// Fixed captions of the phase view.
inline constexpr std::array<const char*, GroupLevelLabels> GroupPhaseCaptions{"+180", "+120", "+60", " 0",
                                                                              "-60",  "-120", "-180"};
// The captions a paint of this view shows (magnitude: from Zoom and Shift, clamped to their
// ranges).
std::array<std::string, GroupLevelLabels> GroupLevelCaptions(int view, int zoom, int shift);

// Writes GroupGraphScale (OriginY, X and the view's y scale) and PlotFrame for a
// picture of W by H twips. Zoom and Shift outside their ranges count as the nearer limit.
void ComputeGroupGraphScale(int view, double width, double height);

struct GridLine
{
    double x1, y1, x2, y2;
};
// The 13 horizontal (right to left) then 28 vertical (bottom to top) grid lines of a view.
std::vector<GridLine> GroupGridLines(int view, double width, double height);

} // namespace ModGraph

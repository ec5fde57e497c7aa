// The grid of each plot type as lines and labels, and the axis mapping it leaves for curves and mouse.
#pragma once

#include "core/AxisMap.h"
#include "correction/plots/PlotNumbers.h"
#include "correction/plots/PlotTypes.h"

#include <array>
#include <string>
#include <vector>

namespace CorrPlot {

// The mapping of a plot from values to pixels of its picture, as the last grid (and curve)
// left it. Rows count down from the top: the row of a value v is YZeroRowPx - v * YPixelsPerValue.
struct PlotMapping
{
    float PlotWidthPx = 0;
    float PlotHeightPx = 0;
    double XPixelsPerValue = 0; // TIME: pixels per ms; frequency: per decade (Log) or per Hz (Lin)
    double YPixelsPerValue = 0;
    double YZeroRowPx = 0;
    double YShiftInUse = 0; // the shift the Y labels subtract from axis values
    double GainScale = 0;   // MAGNITUDE: H / 600, the handles' gain axis (60 dB over H)
    double GainCentreY = 0; // MAGNITUDE: H / 2
    // The frequency range of the last grid, Hz; a new plot starts from the whole band.
    static constexpr double WholeBandMin = 10, WholeBandMax = 22000;
    double FreqMin = WholeBandMin;
    double FreqMax = WholeBandMax;

    void resetFreqRange()
    {
        FreqMin = WholeBandMin;
        FreqMax = WholeBandMax;
    }

    // The frequency axis of the last grid over a picture `width` wide, Log or Lin.
    AxisMap::FreqAxis freqAxis(int xMode, double width) const
    {
        return AxisMap::FreqAxisOver(FreqMin, FreqMax, width, xMode != Lin);
    }
    // The editing handles' gain axis: 60 dB over the picture as the last MAGNITUDE grid found it
    // (over the last grid's picture before the first MAGNITUDE one).
    AxisMap::LevelAxis gainAxis() const
    {
        return AxisMap::LevelAxis{-30.0, 30.0, GainScale > 0 ? GainScale * 600 : PlotHeightPx};
    }
};

// How the TIME plot spreads dB over its height: 120 dB (0.0083 of the height per dB) or 200 dB
// (0.005), with the labels 0..-120 or 0..-200.
enum class TimeDbScale { Db120, Db200 };

struct GridInput
{
    int Type = Magnitude;
    int XMode = Log;
    AxisRangeRecord Range;      // the record of the current type (PHASE reads none)
    double TimeShift = 0;       // ms
    double MagnShift = 0;       // dB
    double UnwrapShift = 0;     // degrees
    double GroupDelayShift = 0; // ms
    double Width = 0;           // the picture, pixels
    double Height = 0;
    TimeDbScale TimeDb = TimeDbScale::Db120;
};

struct GridLine
{
    float X1, Y1, X2, Y2;
};

// What a pass does to one label: its visibility always; its text and position only where the
// pass reached it (a label not reached keeps what it showed).
struct GridLabel
{
    bool Visible = false;
    bool HasText = false;
    std::string Text;
    bool HasPos = false;
    double Pos = 0; // column (X labels) or row (Y labels) in picture pixels
};

inline constexpr int XLabelCount = 21;
inline constexpr int YLabelCount = 16;

struct GridResult
{
    std::vector<GridLine> Lines;
    std::array<GridLabel, XLabelCount> X;
    std::array<GridLabel, YLabelCount> Y;
    bool Complete = true; // false when a zero span stopped the pass
};

// Steps of the TIME ticks (seconds) and of the PHASE UNWRAP lines (degrees) by the visible span.
double TimeGridStep(double spanMs);
double UnwrapGridStep(double spanDeg);
// Whole part of a tenth of the span, at least 1 (ms).
double GroupDelayGridStep(double spanMs);

// One grid pass: the lines and labels of the plot type and the mapping fields it sets. Fields
// it does not reach keep their values in `mapping`. TIME ticks and GROUP DELAY levels count from
// 0 when 0 lies in the range, else from the first multiple of the step inside it.
GridResult ComputeGrid(const GridInput& in, PlotMapping& mapping);

} // namespace CorrPlot

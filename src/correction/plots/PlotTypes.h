// Plain types shared by the correction plots and the wizard: plot types, axis ranges, curve slots, trace
// rows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace CorrPlot {

// The plot types. Only 0..4 carry curves; TRACK is a type the menus never offer.
enum PlotType : int { Time = 0, Magnitude = 1, Phase = 2, PhaseUnwrap = 3, GroupDelay = 4, Track = 5 };
inline constexpr int CurveTypeCount = 5;

// Per plot type: 0 Log, 1 Lin. On TIME it chooses the amplitude scale (0 dB, 1 linear).
enum XAxisMode : int { Log = 0, Lin = 1 };

// Colours are kept as the program stores them, 0x00BBGGRR (red in the low byte).
using Bgr = std::uint32_t;

struct CurveSlot
{
    Bgr Colour = 0;
    bool Enabled = false; // the curve's data exist and it may be drawn
};

// The axis limits of one plot instance for one plot type. X in seconds (TIME) or Hz; Y in dB,
// degrees or ms. ResetYMin/ResetYMax: the range the reset button restores (PHASE UNWRAP, GROUP
// DELAY).
struct AxisRangeRecord
{
    double XMin = 0;
    double XMax = 0;
    double ResetYMin = 0;
    double ResetYMax = 0;
    double YMin = 0;
    double YMax = 0;
    double Spare = 0;
};

// The axis records of one plot family, one row per plot index 0..2, and the full time range of
// its impulse responses (the TIME reset and auto-fit target). Owned by the wizard, shared by the
// family's three plots.
struct AxisRanges
{
    std::array<AxisRangeRecord, 3> Time{};
    std::array<AxisRangeRecord, 3> Magn{};
    std::array<AxisRangeRecord, 3> Unwrap{};
    std::array<AxisRangeRecord, 3> GroupDelay{};
    std::array<double, 2> FullTimeRange{};
};

// One row of a trace list as the plots and their trace selectors exchange it.
struct TraceEntry
{
    int CurveIndex = 0;
    bool Shown = false;
    std::string Name;
    std::string Colour; // the 0x00BBGGRR colour as decimal text ("16744576" for 0xFF8080)
};

// The area through which a plot hands its current type's trace list to its selector and takes
// the user's changes back. One per plot family, shared by its three plots.
struct TraceHandOver
{
    std::vector<TraceEntry> List;
    std::vector<std::int16_t> Order; // drawing position of entry i (0 = top row, drawn last)
    int SelectedTrace = 0;           // the entry at position 0
};

} // namespace CorrPlot

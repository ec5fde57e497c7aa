// Plain types shared by the correction plots and the wizard: plot types, axis ranges, curve slots, trace
// rows.
#pragma once

#include "correction/model/AxisRanges.h"
#include "correction/plots/TraceEntry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace CorrPlot {

// The plot types. Only 0..4 carry curves; TRACK is a type the menus never offer.
enum PlotType : int { Time = 0, Magnitude = 1, Phase = 2, PhaseUnwrap = 3, GroupDelay = 4, Track = 5 };
inline constexpr int CurveTypeCount = 5;
// Each plot type's caption, by PlotType; the type menu offers the first CurveTypeCount.
inline constexpr std::array<const char*, 6> PlotTypeCaptions{"TIME",         "MAGNITUDE",   "PHASE",
                                                             "PHASE UNWRAP", "GROUP DELAY", "TRACK"};

// Per plot type: 0 Log, 1 Lin. On TIME it chooses the amplitude scale (0 dB, 1 linear).
enum XAxisMode : int { Log = 0, Lin = 1 };

// Colours are kept as the program stores them, 0x00BBGGRR (red in the low byte).
using Bgr = std::uint32_t;

struct CurveSlot
{
    Bgr Colour = 0;
    bool Enabled = false; // the curve's data exist and it may be drawn
};

// The trace rows and the hand-over area a plot shares with its trace selector.
using ::TraceEntry;
using ::TraceHandOver;

} // namespace CorrPlot

// The four plot families (calculation, measurement, LISTEN, verify) as data for the one plot widget.
#pragma once

#include "correction/model/TraceColours.h"
#include "correction/plots/PlotGrid.h"
#include "correction/plots/PlotTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace CorrPlot {

enum class Family { Calculation, Measurement, Listen, Verify };

// The eleven user trace colours, in the order of the settings dialog, and their defaults.
inline constexpr int TraceColourCount = TraceColour::Count;
using TraceColourList = TraceColour::List;
static_assert(std::is_same_v<TraceColourList, std::array<Bgr, TraceColourCount>>);
inline constexpr const TraceColourList& DefaultTraceColours = TraceColour::Defaults;

template <class T> using PerType = std::array<std::vector<T>, CurveTypeCount>;

struct FamilyDescription
{
    Family Id;
    std::array<int, CurveTypeCount> HighestCurve; // highest curve index per plot type
    PerType<std::string> Names;
    PerType<int> ColourIndex; // curve i's entry of the user trace colours (the measurement family
                              // uses the calculation family's entry of its curve 0 of each type)
    PerType<std::int16_t> DefaultPositions; // drawing position per curve (0 = top, drawn last)
    PerType<bool> ShownAfterInit;           // shown flags the curve set-up gives
    PerType<bool> DefaultShown;             // shown flags of a reset or a missing file
    bool HasSelector = true;
    bool SelectorOnTrack = false; // the trace selector stays shown on TRACK
    bool HasLayoutFiles = false;
    std::string PositionsStem; // file stems in the AEQ "Tmp" folder
    std::string ShownStem;
    double MagnResetMin = -15; // the MAGNITUDE range reset restores
    double MagnResetMax = 15;
    TimeDbScale TimeDb = TimeDbScale::Db120;
    int PopupOwner = 0; // which family opened the shared plot-type menu
    bool MenuChecksCurrent = true;
    std::string RefusalText = "Wrong Value"; // a refused key or limit, titled "PLOT"
    bool RefusalIcon = true;                 // exclamation icon
    bool DimsLowerCurves = true;             // false: every curve 1 px at full colour
    bool DrawsSlotZeroOnly = false;
    bool HasSideCurves = false;      // correction-amount curves and side scales
    double TimeZoomMaxSpan = 10;     // s
    bool AutoFitScansCurves = false; // else the wizard's extremes (with scanning as fallback)
    double MagnFitStartHigh = 0;     // starting extremes of the MAGNITUDE fit scan
    double MagnFitStartLow = 0;
    bool TrackShiftPictureHorizontal = false; // the shift button's arrow on TRACK
    bool InitResetsGroupDelayShift = true;
    int XLabelWidth = 54; // design pixels
    int PicLeft = 36;
};

const FamilyDescription& Describe(Family family);

// The decimal text a trace row keeps its colour in ("16744576" for 0xFF8080).
std::string ColourText(Bgr colour);

} // namespace CorrPlot

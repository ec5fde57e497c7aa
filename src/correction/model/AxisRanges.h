// The axis limits the wizard's plots show, per plot family: plain values the plots, the wizard and
// its correction files share.
#pragma once

#include <array>

namespace CorrPlot {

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

} // namespace CorrPlot

// The texts of the plots' hover read-out and the values under a pixel, without widgets.
#pragma once

#include "correction/plots/PlotGrid.h"
#include "correction/plots/PlotZoom.h"

#include <optional>
#include <string>

namespace CorrPlot {

struct ReadoutInput
{
    int Type = Magnitude;
    int XMode = Log;
    double X = 0, Y = 0; // pointer in picture pixels
    double Width = 0, Height = 0;
    float PlotHeightPx = 0; // the height the last grid used (PHASE UNWRAP, GROUP DELAY)
    AxisPair Range;         // the zoomable range of the type (TIME X in s, else Y)
    double Shift = 0;       // the type's shift (TIME in ms)
    AxisMap::FreqAxis Freq; // over Width, in XMode
    TimeDbScale TimeDb = TimeDbScale::Db120;
};

// "y:-20dB; x:1000Hz", "y:0.5; x:50ms", "y:90'; x:100Hz", ... with the Y value as the 32-bit
// float it is kept in; none where the range is empty (nothing is shown then).
std::optional<std::string> HoverText(const ReadoutInput& in, float* value = nullptr);

// The value of a Y axis under row y: (zero - y - shift * scale) / scale.
double AxisValueAt(double y, double zeroRow, double scale, double shift);

} // namespace CorrPlot

// The texts of the plots' hover read-out and the values under a pixel, without widgets.
#include "correction/plots/PlotReadout.h"

#include <cmath>

namespace CorrPlot {

double AxisValueAt(double y, double zeroRow, double scale, double shift)
{
    // Worked case: zero row 100, y 60, scale 2 and shift 5 give (100 - 60 - 10) / 2 = 15.
    return (zeroRow - y - shift * scale) / scale;
}

std::optional<std::string> HoverText(const ReadoutInput& in, float* value)
{
    const AxisPair& r = in.Range;
    const double h = in.Height;
    float v = 0;
    std::string y;
    std::string x;
    const std::string hz = "; x:" + NumText(Round(in.Freq.toFreq(in.X), 0)) + "Hz";
    switch (in.Type) {
    case Time: {
        // An empty or reversed range gives no text, and value is left untouched.
        if (!(r.Hi > r.Lo))
            return std::nullopt;
        // The shift is kept in ms but the range in seconds, hence the division by 1000.
        const AxisMap::TimeAxis axis = AxisMap::TimeAxisOver(r.Lo, r.Hi, in.Width, in.Shift / 1000);
        const double t = Round(axis.toTime(in.X) * 1000, 3);
        if (in.XMode == Lin) {
            const double scale = h * 0.005;
            // Linear amplitude: the top row reads 1. With h = 400, scale is 2 and Y = 100 gives
            // (200 - 100) / 2 * 0.01 = 0.5.
            v = static_cast<float>(Round(((scale * 100 - in.Y) / scale) * 0.01, 2));
            y = NumText(v, 7);
        } else {
            // The dB scale has 0 dB at the top row. With h = 400 on the 120 dB scale (3.32 px per
            // dB), Y = 100 gives -30.12 dB.
            const double scale = h * (in.TimeDb == TimeDbScale::Db200 ? 0.005 : 0.0083);
            v = static_cast<float>(Round(-(in.Y / scale), 2));
            y = NumText(v, 7) + "dB";
        }
        x = "; x:" + NumText(t) + "ms";
        break;
    }
    case Magnitude: {
        if (!(r.Hi > r.Lo))
            return std::nullopt;
        const AxisMap::LevelAxis level{r.Lo, r.Hi, h};
        v = static_cast<float>(Round(AxisValueAt(in.Y, level.zeroRow(), level.pixelsPerUnit(), in.Shift), 2));
        y = NumText(v, 7) + "dB";
        x = hz;
        break;
    }
    case Phase:
        if (h == 0)
            return std::nullopt;
        // Phase has 0 at the middle row and ±180 at the edges. With h = 360, Y = 90 reads 90.
        v = static_cast<float>(Round((h / 2 - in.Y) / (h / 360), 1));
        y = NumText(v, 7) + "'";
        x = hz;
        break;
    case PhaseUnwrap:
    case GroupDelay: {
        // These types use the height the last grid drew with, not the picture height.
        const AxisMap::LevelAxis level{r.Lo, r.Hi, in.PlotHeightPx};
        if (!level.valid())
            return std::nullopt;
        v = static_cast<float>(Round(AxisValueAt(in.Y, level.zeroRow(), level.pixelsPerUnit(), in.Shift), 1));
        y = NumText(v, 7) + (in.Type == PhaseUnwrap ? "'" : "ms");
        x = hz;
        break;
    }
    default:
        return std::nullopt;
    }
    if (value)
        *value = v;
    return "y:" + y + x;
}

} // namespace CorrPlot

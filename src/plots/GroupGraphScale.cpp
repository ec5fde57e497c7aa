// Group graph scale, captions and grid geometry.
#include "plots/GroupGraphScale.h"

#include <algorithm>

GroupGraphViewTable& groupGraphViews()
{
    static GroupGraphViewTable table;
    return table;
}

GroupGraphScaleType& GroupGraphScale()
{
    static GroupGraphScaleType scale;
    return scale;
}

PlotFrameType& PlotFrame()
{
    static PlotFrameType frame;
    return frame;
}

namespace ModGraph {

namespace {

int ClampZoom(int z)
{
    return std::clamp(z, 0, 3);
}
int ClampShift(int s)
{
    return std::clamp(s, 0, 5);
}

} // namespace

AxisMap::FreqAxis GroupFreqAxis(double width)
{
    return AxisMap::FreqAxisOver(20.0, 20000.0, width, true);
}

std::string GroupAxisCaption(int zoom, int shift, int k)
{
    // Worked examples: zoom 0, shift 0, k 0 gives (3 - 0 - 0) * 5 * 1 = 15, shown as "+15". k 3
    // gives 0, shown as " 0". k 2 gives 5, which gets a blank in front: " +5". Zoom 1, shift 2, k
    // 0 gives 1 * 5 * 2 = 10, shown as "+10".
    const int v = (3 - shift - k) * 5 * (zoom + 1);
    if (v == 0)
        return " 0";
    const int magnitude = v < 0 ? -v : v;
    std::string text = (v > 0 ? "+" : "-") + std::to_string(magnitude);
    if (magnitude < 10)
        text = " " + text;
    return text;
}

std::array<std::string, GroupLevelLabels> GroupLevelCaptions(int view, int zoom, int shift)
{
    std::array<std::string, GroupLevelLabels> out;
    for (int k = 0; k < GroupLevelLabels; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // The phase view ignores zoom and shift. The magnitude view clamps them, so zoom 7
        // captions like zoom 3.
        out[i] = view == 0 ? GroupAxisCaption(ClampZoom(zoom), ClampShift(shift), k)
                           : std::string(GroupPhaseCaptions[i]);
    }
    return out;
}

void ComputeGroupGraphScale(int view, double w, double h)
{
    GroupGraphScaleType& s = GroupGraphScale();
    s.X = GroupFreqAxis(w);
    if (view == 0) {
        const int z = ClampZoom(s.Zoom);
        const int shift = ClampShift(s.Shift);
        // The picture spans 30 * (zoom + 1) dB. At zoom 0 over 2340 twips that is 78 twips per dB.
        // 0 dB sits 15 * (zoom + 1) dB below the top edge and rises by one 5 * (zoom + 1) dB step
        // per shift. Zoom 0, shift 0 gives OriginY = 1170 (mid height); shift 1 gives 1170 - 390 =
        // 780.
        s.MagnitudeScaleY = h / (30.0 * (z + 1));
        const double top = 15.0 * (z + 1);
        const double step = 5.0 * (z + 1);
        s.OriginY = top * s.MagnitudeScaleY - shift * step * s.MagnitudeScaleY;
    } else {
        // 360 degrees fill the height, and 0 degrees sits at mid height.
        s.PhaseScaleY = h / 360.0;
        s.OriginY = 180.0 * s.PhaseScaleY;
    }
    PlotFrameType& f = PlotFrame();
    f.Width = w;
    f.Height = h;
    // PlotFrame is written on every call, whichever view is painted.
    f.MarkerOffset = GroupMarkerOffset;
}

std::vector<GridLine> GroupGridLines(int view, double w, double h)
{
    std::vector<GridLine> lines;
    lines.reserve(13 + GroupGridFrequencies.size());
    // Horizontal lines on a fixed scale over the height (60 units or 360 degrees): the bottom
    // line just above the edge, then twelve divisions up to the top edge.
    const double units = view == 0 ? 60.0 : 360.0;
    // Using -29.8 or -178 instead of -30 or -180 keeps the bottom line inside the picture. At v =
    // -30, y(v) would equal h exactly.
    const double bottom = view == 0 ? -29.8 : -178.0;
    auto y = [&](double v) { return h / 2.0 - v * h / units; };
    lines.push_back({w, y(bottom), 0.0, y(bottom)});
    for (int j = 1; j <= 12; ++j) {
        // For the magnitude view this gives v = 5j - 30, so -25 .. +30. The last line lands on y =
        // 0, the top edge. The scale is fixed and does not follow Zoom.
        const double v = j / 12.0 * units - units / 2.0;
        lines.push_back({w, y(v), 0.0, y(v)});
    }
    const AxisMap::FreqAxis axis = GroupFreqAxis(w);
    for (double f : GroupGridFrequencies) {
        const double x = axis.toPixel(f);
        lines.push_back({x, h, x, 0.0});
    }
    return lines;
}

} // namespace ModGraph

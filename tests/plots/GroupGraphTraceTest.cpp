// Group graph drawing in twips: grid lines, the strokes below 20 Hz and the trace, as the painter receives
// them.
#include "GroupGraphState.h"
#include "core/GroupTable.h"
#include "dsp/CurveBuffers.h"
#include "dsp/FrequencyGrid.h"
#include "plots/GroupGraph.h"

#include <QColor>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ModGraph;

namespace {

constexpr double W = 8865.0;
constexpr double H = 2340.0;

// Keeps every line and polyline with the pen colour it was drawn in, in the painter's own
// (twips) coordinates: the engine claims every feature, so QPainter hands over untransformed
// primitives.
class RecordingEngine : public QPaintEngine
{
  public:
    struct Stroke
    {
        QColor colour;
        std::vector<QPointF> points; // two for a line, more for a polyline
    };
    std::vector<Stroke> strokes;
    QColor pen;

    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            pen = state.pen().color();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            strokes.push_back({pen, {lines[i].p1(), lines[i].p2()}});
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (mode == QPaintEngine::PolylineMode)
            strokes.push_back({pen, std::vector<QPointF>(points, points + count)});
    }
    void drawRects(const QRectF*, int) override {}
    Type type() const override { return QPaintEngine::User; }
};

class RecordingDevice : public QPaintDevice
{
  public:
    RecordingEngine engine;
    QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&engine); }

  protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return 591;
        case PdmHeight:
            return 156;
        case PdmWidthMM:
            return 156;
        case PdmHeightMM:
            return 41;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return 32;
        }
    }
};

const QColor Grey(80, 80, 80);
const QColor Blue(0, 0, 255);

class GroupGraphTraceTest : public ::testing::Test
{
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() { ResetGroupGraphState(); }

    // Redraws the group onto a recording device and returns what was drawn.
    static std::vector<RecordingEngine::Stroke> Draw(int group)
    {
        RecordingDevice device;
        GroupGraphSurface surface;
        surface.picture = &device;
        surface.widthTwips = W;
        surface.heightTwips = H;
        RedrawGroupGraph(group, surface);
        return device.engine.strokes;
    }

    static double X(int i)
    {
        const double f = frequencyGrid().FrequencyGrid[static_cast<std::size_t>(i)];
        return f > 0.0 ? std::log10(f / 20.0) * (W / 3.0) : 0.0;
    }
    static constexpr int FirstAt20Hz = 7; // 20.5078125 Hz
};

TEST_F(GroupGraphTraceTest, GridThenStrokesBelow20HzThenOneBluePolyline)
{
    const auto strokes = Draw(0);
    // 13 horizontal and 28 vertical grid lines, the six points between 0 and 20 Hz, the trace.
    ASSERT_EQ(strokes.size(), 41u + 6u + 1u);
    for (std::size_t i = 0; i < 47; ++i)
        EXPECT_EQ(strokes[i].colour, Grey) << i;

    // Horizontal lines run from the right edge to the left one; the bottom line first.
    EXPECT_DOUBLE_EQ(strokes[0].points[0].x(), W);
    EXPECT_DOUBLE_EQ(strokes[0].points[1].x(), 0.0);
    EXPECT_NEAR(strokes[0].points[0].y(), H * 59.8 / 60.0, 1e-9);
    EXPECT_NEAR(strokes[12].points[0].y(), 0.0, 1e-9);
    // Verticals from the bottom to the top: 100 Hz, 1 kHz and the last one at 19880 Hz.
    EXPECT_NEAR(strokes[13 + 8].points[0].x(), std::log10(5.0) * W / 3.0, 1e-9);
    EXPECT_NEAR(strokes[13 + 17].points[0].x(), std::log10(50.0) * W / 3.0, 1e-9);
    EXPECT_NEAR(strokes[40].points[0].x(), std::log10(994.0) * W / 3.0, 1e-9);
    EXPECT_DOUBLE_EQ(strokes[40].points[0].y(), H);
    EXPECT_DOUBLE_EQ(strokes[40].points[1].y(), 0.0);

    // A flat group at zoom 1, shift 0: every stroke lies on the 0 dB level, H / 2. The strokes
    // below 20 Hz all start at x = 0 (the running x is only moved by points from 20 Hz on) and
    // end left of the plot.
    for (int i = 1; i < FirstAt20Hz; ++i) {
        const auto& s = strokes[static_cast<std::size_t>(40 + i)];
        ASSERT_EQ(s.points.size(), 2u);
        EXPECT_DOUBLE_EQ(s.points[0].x(), 0.0) << i;
        EXPECT_NEAR(s.points[1].x(), X(i), 1e-9) << i;
        EXPECT_LT(s.points[1].x(), 0.0);
        EXPECT_DOUBLE_EQ(s.points[0].y(), H / 2);
        EXPECT_DOUBLE_EQ(s.points[1].y(), H / 2);
    }

    // The blue trace starts at the last point below 20 Hz and ends at the last grid point.
    const auto& trace = strokes.back();
    EXPECT_EQ(trace.colour, Blue);
    ASSERT_EQ(trace.points.size(), static_cast<std::size_t>(FrequencyGridPoints - (FirstAt20Hz - 1)));
    EXPECT_NEAR(trace.points.front().x(), X(FirstAt20Hz - 1), 1e-9);
    EXPECT_NEAR(trace.points[1].x(), X(FirstAt20Hz), 1e-9);
    EXPECT_NEAR(trace.points.back().x(), X(FrequencyGridLast), 1e-9);
    for (const QPointF& p : trace.points)
        ASSERT_DOUBLE_EQ(p.y(), H / 2);
}

TEST_F(GroupGraphTraceTest, MagnitudeTraceFollowsZoomAndShiftWithoutClamping)
{
    ChannelGroup& g = channelGroupTable()[2];
    g.setPeqCount(1);
    g.Params.FreqHi[0] = 2;
    g.Params.FreqLo[0] = 238;  // 750 Hz, grid point 256
    g.Params.GainCode[0] = 60; // +15 dB
    ComputeGroupPeqBandCurve(2, 0);
    ComputeGroupResponse(2);
    const double peak = curveBuffers().GroupResponseCurves.viewMagnitude(2)[256];
    ASSERT_NEAR(peak, 15.0, 1e-3);

    struct Case
    {
        int zoom, shift;
        double scale, origin;
    };
    const Case cases[] = {
        {0, 0, H / 30, H / 2}, {3, 0, H / 120, H / 2}, {1, 3, H / 60, 0.0}, {0, 5, H / 30, -H / 3}};
    for (const Case& c : cases) {
        GroupGraphScale().Zoom = c.zoom;
        GroupGraphScale().Shift = c.shift;
        const auto strokes = Draw(2);
        const auto& trace = strokes.back();
        ASSERT_EQ(trace.colour, Blue);
        const QPointF& p = trace.points[static_cast<std::size_t>(256 - (FirstAt20Hz - 1))];
        EXPECT_NEAR(p.x(), X(256), 1e-9);
        EXPECT_NEAR(p.y(), c.origin - peak * c.scale, 1e-6) << c.zoom << " " << c.shift;
    }
    // The strongest zoom puts +15 dB on the top edge; shift 5 draws the peak above it, unclamped.
    GroupGraphScale().Zoom = 0;
    GroupGraphScale().Shift = 5;
    EXPECT_NEAR(Draw(2).back().points[256 - 6].y(), -H / 3 - 15.0 * H / 30, 0.05);
}

TEST_F(GroupGraphTraceTest, PhaseTraceUsesTheWrappedValuesAndAFixedScale)
{
    ChannelGroup& g = channelGroupTable()[4];
    g.setPeqCount(1);
    g.Params.Type[0] = 16; // AP-2 at 750 Hz: -180 just below, +180 just above
    g.Params.FreqHi[0] = 2;
    g.Params.FreqLo[0] = 238;
    g.Params.QCode[0] = 21;
    ComputeGroupPeqBandCurve(4, 0);
    groupGraphViews().view[4] = 1;
    GroupGraphScale().Zoom = 3;
    GroupGraphScale().Shift = 5; // no part in the phase view

    const auto strokes = Draw(4);
    const auto& trace = strokes.back();
    ASSERT_EQ(trace.colour, Blue);
    const ConstCurve wrapped = curveBuffers().GroupResponseCurves.viewPhase(4);
    for (int i = FirstAt20Hz; i <= FrequencyGridLast; i += 97) {
        const QPointF& p = trace.points[static_cast<std::size_t>(i - (FirstAt20Hz - 1))];
        ASSERT_NEAR(p.y(), H / 2 - wrapped[static_cast<std::size_t>(i)] * H / 360.0, 1e-6) << i;
    }
    // The bottom grid line of the phase view stands at -178 degrees.
    EXPECT_NEAR(strokes[0].points[0].y(), H * 358.0 / 360.0, 1e-9);
    // Across the turn at 750 Hz the trace jumps over nearly the whole height, with no gap.
    double largest = 0.0;
    for (std::size_t i = 1; i < trace.points.size(); ++i)
        largest = std::max(largest, std::fabs(trace.points[i].y() - trace.points[i - 1].y()));
    EXPECT_GT(largest, 0.9 * H);
    EXPECT_EQ(trace.points.size(), static_cast<std::size_t>(FrequencyGridPoints - (FirstAt20Hz - 1)));
}

} // namespace

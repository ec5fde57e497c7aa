// Group graph: scale and captions, labels written only when they change, offscreen rendering.
#include "plots/GroupGraph.h"
#include "GroupGraphState.h"
#include "core/GroupTable.h"
#include "dsp/CurveBuffers.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace ModGraph;

namespace {

// 8865 / 15 = 591 and 2340 / 15 = 156, the pixel size of the FakeGroupWindow picture, so W and H
// are that picture's size in twips.
constexpr double W = 8865.0;
constexpr double H = 2340.0;

// The seven captions run from top to bottom in steps of 5 * (zoom + 1) dB, with 3 steps above
// zero. Each shift unit lowers them all by one step: at zoom 3, shift 5 the top is 60 - 5 * 20 =
// -40. Captions shorter than three characters get a leading space, while "-100" has none.
TEST(GroupGraphScaleTest, Captions)
{
    struct Case
    {
        int zoom, shift;
        std::array<const char*, 7> captions;
    };
    const Case cases[] = {
        {0, 0, {"+15", "+10", " +5", " 0", " -5", "-10", "-15"}},
        {1, 0, {"+30", "+20", "+10", " 0", "-10", "-20", "-30"}},
        {2, 0, {"+45", "+30", "+15", " 0", "-15", "-30", "-45"}},
        {3, 0, {"+60", "+40", "+20", " 0", "-20", "-40", "-60"}},
        {0, 5, {"-10", "-15", "-20", "-25", "-30", "-35", "-40"}},
        {3, 5, {"-40", "-60", "-80", "-100", "-120", "-140", "-160"}},
        {2, 3, {" 0", "-15", "-30", "-45", "-60", "-75", "-90"}},
    };
    for (const Case& c : cases) {
        const auto got = GroupLevelCaptions(0, c.zoom, c.shift);
        for (int k = 0; k < 7; ++k) {
            EXPECT_EQ(got[static_cast<std::size_t>(k)], c.captions[static_cast<std::size_t>(k)])
                << c.zoom << c.shift << k;
            // The single-caption function must agree with the array entry at every index.
            EXPECT_EQ(GroupAxisCaption(c.zoom, c.shift, k), c.captions[static_cast<std::size_t>(k)]);
        }
    }
    // In the phase view the captions stay at ±180 whatever zoom and shift are passed.
    const auto phase = GroupLevelCaptions(1, 2, 4);
    EXPECT_EQ(phase[0], "+180");
    EXPECT_EQ(phase[3], " 0");
    EXPECT_EQ(phase[6], "-180");
}

// MagnitudeScaleY is H / (30 * (zoom + 1)). OriginY is H / 2 minus the shifted dB times that
// scale: at zoom 2, shift 1 it is H / 2 - 15 * H / 90 = H / 3.
TEST(GroupGraphScaleTest, MagnitudeAndPhaseScales)
{
    GroupGraphScaleType& s = GroupGraphScale();
    struct Case
    {
        int zoom, shift;
        double scale, origin;
    };
    const Case cases[] = {
        {1, 0, H / 60, H / 2}, {0, 5, H / 30, -H / 3}, {3, 3, H / 120, 0.0},
        {0, 3, H / 30, 0.0},   {2, 1, H / 90, H / 3},
    };
    for (const Case& c : cases) {
        s.Zoom = c.zoom;
        s.Shift = c.shift;
        ComputeGroupGraphScale(0, W, H);
        EXPECT_NEAR(s.MagnitudeScaleY, c.scale, 1e-9);
        EXPECT_NEAR(s.OriginY, c.origin, 1e-9) << c.zoom << " " << c.shift;
        // Three decades, 20 Hz to 20 kHz, span the width.
        EXPECT_NEAR(s.X.PixelsPerUnit, W / 3, 1e-9);
    }
    s.Zoom = 1;
    s.Shift = 0;
    ComputeGroupGraphScale(0, W, H);
    // The phase pass sets its own scale and centres the origin, but leaves the magnitude scale as
    // the earlier pass set it.
    ComputeGroupGraphScale(1, W, H);
    EXPECT_NEAR(s.PhaseScaleY, H / 360, 1e-12);
    EXPECT_NEAR(s.OriginY, H / 2, 1e-12);
    EXPECT_NEAR(s.MagnitudeScaleY, H / 60, 1e-12); // kept from the magnitude paint
    EXPECT_EQ(PlotFrame().Width, W);
    EXPECT_EQ(PlotFrame().Height, H);
    EXPECT_EQ(PlotFrame().MarkerOffset, 60.0);
}

// Entries 0 to 12 are the horizontal lines and 13 to 40 the verticals. Entry 0 sits just above the
// bottom edge, then the lines climb in twelfths to the top.
TEST(GroupGraphScaleTest, GridLines)
{
    for (int view : {0, 1}) {
        const auto lines = GroupGridLines(view, W, H);
        ASSERT_EQ(lines.size(), 41u);
        EXPECT_NEAR(lines[0].y1, view == 0 ? H * 59.8 / 60 : H * 358 / 360, 1e-9);
        for (int n = 1; n <= 12; ++n)
            EXPECT_NEAR(lines[static_cast<std::size_t>(n)].y1, H * (12 - n) / 12.0, 1e-9);
        EXPECT_EQ(lines[13].x1, 0.0);
        // The last vertical stands just inside the right edge and runs from the bottom (y = H) to
        // the top.
        EXPECT_NEAR(lines[40].x1, 0.9991 * W, 0.0001 * W);
        EXPECT_EQ(lines[40].y1, H);
        EXPECT_EQ(lines[40].y2, 0.0);
    }
}

// A group edit window's graph, as far as the painter sees it.
struct FakeGroupWindow
{
    QWidget frame;
    QImage picture{591, 156, QImage::Format_RGB32};
    std::vector<std::unique_ptr<QLabel>> labels;
    GroupGraphSurface surface;
    int refreshes = 0;

    FakeGroupWindow()
    {
        // These are positions in twips, converted to pixels so the painter can move the labels.
        const std::array<int, 5> designLeft{240, 3240, 4920, 7500, 8850};
        for (std::size_t i = 0; i < 5; ++i) {
            labels.push_back(std::make_unique<QLabel>("x", &frame));
            labels.back()->move(static_cast<int>(designLeft[i] / TwipsPerPixel), 170);
            surface.freqLabels[i] = labels.back().get();
        }
        for (std::size_t k = 0; k < 7; ++k) {
            labels.push_back(std::make_unique<QLabel>(&frame));
            surface.levelLeft[k] = labels.back().get();
            labels.push_back(std::make_unique<QLabel>(&frame));
            // The right-hand level column is placed at x = 618, which the painter must not change.
            labels.back()->move(618, 0);
            surface.levelRight[k] = labels.back().get();
        }
        surface.picture = &picture;
        // The counter tells whether a redraw asked the window to repaint.
        surface.refresh = [this] { ++refreshes; };
    }
};

class GroupGraphTest : public ::testing::Test
{
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() { ResetGroupGraphState(); }
    // A trace pixel is strongly blue with little red or green.
    static bool IsTrace(QRgb c) { return qBlue(c) > 200 && qRed(c) < 50 && qGreen(c) < 50; }
    // Both row bounds are inclusive.
    static bool TraceInColumn(const QImage& img, int x, int yFrom, int yTo)
    {
        for (int y = yFrom; y <= yTo; ++y)
            if (IsTrace(img.pixel(x, y)))
                return true;
        return false;
    }
};

TEST_F(GroupGraphTest, LabelsAreWrittenOnlyWhenTheyChange)
{
    FakeGroupWindow win;
    QImage scratch(591, 156, QImage::Format_RGB32);
    QPainter p(&scratch);
    // PaintGroupGraph returns how many labels it rewrote, so the first paint must write some.
    const int first = PaintGroupGraph(p, 0, win.surface);
    EXPECT_GT(first, 0);
    EXPECT_EQ(win.surface.freqLabels[2]->x(), 351); // 5260 twips
    EXPECT_EQ(win.surface.levelLeft[0]->text(), "+30");
    EXPECT_EQ(win.surface.levelRight[6]->text(), "-30");
    EXPECT_EQ(win.surface.levelRight[6]->y(), 2460 / 15);
    EXPECT_EQ(win.surface.levelRight[6]->x(), 618); // the columns keep their own Left
    // An unchanged view writes nothing on the second paint.
    EXPECT_EQ(PaintGroupGraph(p, 0, win.surface), 0);

    // There are 14 level captions, but the two " 0" entries already match, so 12 are written.
    EXPECT_EQ(PaintGroupGraph(p, 1, win.surface), 12); // captions only; " 0" stays
    EXPECT_EQ(win.surface.levelLeft[0]->text(), "+180");
    EXPECT_EQ(PaintGroupGraph(p, 0, win.surface), 12);
    EXPECT_EQ(win.surface.levelLeft[1]->text(), "+20");
}

// A flat group at zoom 1, shift 0 lies on the 0 dB row, with black background elsewhere.
TEST_F(GroupGraphTest, FlatGroupDrawsALineAtTheZeroLevel)
{
    FakeGroupWindow win;
    RedrawGroupGraph(0, win.surface);
    EXPECT_EQ(win.refreshes, 1);
    // Zoom 1, shift 0: 0 dB is the middle of the picture (row 78 of 156).
    EXPECT_TRUE(TraceInColumn(win.picture, 300, 77, 79));
    EXPECT_FALSE(TraceInColumn(win.picture, 300, 0, 70));
    EXPECT_EQ(win.picture.pixel(300, 20), qRgb(0, 0, 0));
    // Shift 5 at zoom 0 puts 0 dB above the picture: nothing of the trace shows.
    GroupGraphScale().Zoom = 0;
    GroupGraphScale().Shift = 5;
    // At zoom 0, shift 5 the origin is -H / 3, so the whole flat trace falls above the picture.
    RedrawGroupGraph(0, win.surface);
    EXPECT_FALSE(TraceInColumn(win.picture, 300, 0, 155));
    EXPECT_EQ(win.surface.levelLeft[0]->text(), "-10");
}

// Zoom 0 spans ±15 dB, so a +15 dB peak lands in the top rows. A low-frequency column stays at the
// middle row.
TEST_F(GroupGraphTest, FullBoostTouchesTheTopAtTheStrongestZoom)
{
    ChannelGroup& g = channelGroupTable()[3];
    g.setPeqCount(1);
    g.Params.FreqHi[0] = 3;
    g.Params.FreqLo[0] = 232;  // 1000 Hz
    g.Params.GainCode[0] = 60; // +15 dB
    ComputeGroupPeqBandCurve(3, 0);
    GroupGraphScale().Zoom = 0;
    FakeGroupWindow win;
    RedrawGroupGraph(3, win.surface);
    // 1 kHz lies at x = log10(50) / 3 of the width.
    const int x = static_cast<int>(591 * std::log10(50.0) / 3.0);
    // The peak should appear within rows 0 to 2 of this column.
    EXPECT_TRUE(TraceInColumn(win.picture, x, 0, 2));
    EXPECT_TRUE(TraceInColumn(win.picture, 20, 76, 80));
}

// Three all-pass bands push the summed phase far beyond ±180, so the phase view must wrap it.
TEST_F(GroupGraphTest, PhaseRedrawWrapsTheStoredPhaseAndRepeats)
{
    ChannelGroup& g = channelGroupTable()[5];
    g.setPeqCount(3);
    for (std::size_t b = 0; b < 3; ++b) {
        g.Params.Type[b] = 16; // AP-2
        g.Params.FreqHi[b] = 2;
        g.Params.FreqLo[b] = 238; // 750 Hz
        g.Params.QCode[b] = 21;
        ComputeGroupPeqBandCurve(5, static_cast<int>(b));
    }
    groupGraphViews().view[5] = 1;
    FakeGroupWindow win;
    RedrawGroupGraph(5, win.surface);
    const ConstCurve phase = curveBuffers().GroupResponseCurves.viewPhase(5);
    for (float v : phase)
        ASSERT_LE(std::fabs(v), 180.0f);
    // A second redraw must give the same image, so wrapping does not pile up between redraws.
    const QImage first = win.picture.copy();
    RedrawGroupGraph(5, win.surface);
    EXPECT_EQ(first, win.picture);
    EXPECT_EQ(win.surface.levelLeft[0]->text(), "+180");

    // Back in the magnitude view the phase is the plain sum again.
    groupGraphViews().view[5] = 0;
    // Returning to magnitude restores the unwrapped sum, which exceeds 500 degrees at point 259.
    RedrawGroupGraph(5, win.surface);
    EXPECT_GT(curveBuffers().GroupResponseCurves.viewPhase(5)[259], 500.0f);
}

TEST_F(GroupGraphTest, WithoutAWindowOnlyTheResponseIsComputed)
{
    ChannelGroup& g = channelGroupTable()[1];
    g.setPeqCount(1);
    g.Params.GainCode[0] = 40;
    g.Params.FreqHi[0] = 2;
    g.Params.FreqLo[0] = 238;
    ComputeGroupPeqBandCurve(1, 0);
    // Without a surface the group's response is still summed: gain code 40 gives 5 dB at point
    // 256.
    RedrawGroupGraph(1);
    EXPECT_NEAR(curveBuffers().GroupResponseCurves.viewMagnitude(1)[256], 5.0, 1e-3);
    // Out-of-range group numbers, 16 and -1, only need to return; the test checks nothing else for
    // them.
    RedrawGroupGraph(16);
    RedrawGroupGraph(-1);
}

} // namespace

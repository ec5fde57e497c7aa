// Axis mappings, labels, grid, thinning, read-outs and the zoom/shift state machine of the response plots.
#include "plots/PlotMath.h"

#include <gtest/gtest.h>

#include <vector>

using namespace PlotMath;

namespace {

Scale ScaleFor(const YAxis& y, int W = 1023, int H = 254)
{
    Scale s;
    UpdateScale(y, s, W, H);
    return s;
}

std::vector<std::string> Texts(const std::array<ValueLabel, 13>& labels, bool visibleOnly = true)
{
    std::vector<std::string> out;
    for (const ValueLabel& l : labels)
        if (l.Visible || !visibleOnly)
            out.push_back(l.Text);
    return out;
}

} // namespace

TEST(PlotMath, MappingsAtTheAxisEnds)
{
    const YAxis y;
    const Scale s = ScaleFor(y);
    EXPECT_NEAR(FreqToPixelX(s, 20.0), 0.0, 1e-9);
    EXPECT_NEAR(FreqToPixelX(s, 20000.0), 1023.0, 1e-3);
    EXPECT_NEAR(FreqToPixelX(s, 200.0), 341.0, 1e-3);
    EXPECT_NEAR(PixelXToFreq(s, 0.0), 20.0, 1e-9);
    EXPECT_NEAR(PixelXToFreq(s, 1023.0), 20000.0, 1e-6);
    EXPECT_DOUBLE_EQ(ValueToPixelY(y, s, 30.0), 0.0);
    EXPECT_DOUBLE_EQ(ValueToPixelY(y, s, -30.0), 254.0);
    EXPECT_FLOAT_EQ(s.ZeroRowY, 127.0f);
    EXPECT_FLOAT_EQ(PixelYToValue(y, s, 0.0f), 30.0f);
    EXPECT_FLOAT_EQ(PixelYToValue(y, s, 127.0f), 0.0f);

    YAxis phase;
    phase.PlotType = PlotPhase;
    const Scale ps = ScaleFor(phase);
    EXPECT_FLOAT_EQ(ps.YRange, 360.0f);
    EXPECT_FLOAT_EQ(ps.ZeroRowY, 127.0f);
    // PEQ points keep a fixed +-30 dB scale in the PHASE view.
    EXPECT_DOUBLE_EQ(PointRow(phase, ps, 6.0), (1.0 - 36.0 / 60.0) * 254.0);
}

TEST(PlotMath, PointRowsFollowShiftAndZoomOnlyInMagnitude)
{
    YAxis y;
    Scale s = ScaleFor(y);
    // +6 dB sits at 36/60 of the height from the bottom.
    EXPECT_DOUBLE_EQ(PointRow(y, s, 6.0), 254.0 * 24.0 / 60.0);
    ZoomShift zs;
    ASSERT_TRUE(zs.ShiftY(y, true));
    s = ScaleFor(y);
    EXPECT_DOUBLE_EQ(PointRow(y, s, 6.0), 254.0 * (1.0 - 38.5 / 60.0));
    // Read back with the shift removed.
    EXPECT_NEAR(PixelYToValue(y, s, static_cast<float>(PointRow(y, s, 6.0))), 6.0f, 1e-5);
    YAxis phase = y;
    phase.PlotType = PlotPhase;
    ASSERT_TRUE(ZoomShift::ZoomY(phase, true));
    EXPECT_DOUBLE_EQ(PointRow(phase, ScaleFor(phase), 6.0), 254.0 * 24.0 / 60.0);
}

TEST(PlotMath, ValueLabelTexts)
{
    struct Case
    {
        YAxis y;
        bool comma;
        std::vector<std::string> shown;
    };
    YAxis shifted;
    shifted.YShift = 2.5f;
    YAxis phase;
    phase.PlotType = PlotPhase;
    YAxis zoomed;
    zoomed.AxisYMin = -7.5f;
    zoomed.AxisYMax = 7.5f;
    const std::vector<Case> cases{
        {YAxis{}, false, {"-30.0", "-20.0", "-10.0", "0.0", "10.0", "20.0", "30.0"}},
        {shifted, false, {"-32.5", "-22.5", "-12.5", "-2.5", "7.5", "17.5", "27.5"}},
        // The appended ".0" keeps its point in a comma locale.
        {shifted, true, {"-32,5", "-22,5", "-12,5", "-2,5", "7,5", "17,5", "27,5"}},
        {phase, true, {"-180", "-120", "-60", "0", "60", "120", "180"}},
        {zoomed, true, {"-7,5", "-5.0", "-2,5", "0.0", "2,5", "5.0", "7,5"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts(ValueLabels(c.y, c.comma)), c.shown);
    // Odd labels are laid out but hidden.
    EXPECT_EQ(Texts(ValueLabels(YAxis{}, false), false)[1], "-25.0");
    EXPECT_DOUBLE_EQ(ValueLabelRow(0, 254), 254.0);
    EXPECT_DOUBLE_EQ(ValueLabelRow(12, 254), 0.0);
}

TEST(PlotMath, LayoutSizes)
{
    struct Case
    {
        double w, h;
        int W, H;
    };
    // Offsets 48 x 28: width one less than a multiple of 4, height even, at least 400 x 200.
    const std::vector<Case> cases{{1120, 310, 1023, 254}, {1121, 311, 1023, 254}, {1125, 312, 1027, 256},
                                  {100, 50, 303, 144},    {400, 200, 303, 144},   {403.9, 201.9, 303, 144}};
    for (const Case& c : cases) {
        const PicSize p = LayoutPicSize(c.w, c.h, 48, 28);
        EXPECT_EQ(p.W, c.W) << c.w;
        EXPECT_EQ(p.H, c.H) << c.h;
    }
}

TEST(PlotMath, GridBitmap)
{
    const Scale s = ScaleFor(YAxis{}, 399, 200);
    const std::vector<std::uint8_t> off = PaintGrid(s, false);
    ASSERT_EQ(off.size(), 400u * 200u + 1u);
    EXPECT_TRUE(std::all_of(off.begin(), off.end(), [](std::uint8_t b) { return b == 0; }));
    const std::vector<std::uint8_t> px = PaintGrid(s, true);
    auto at = [&](int x, int y) { return px[static_cast<std::size_t>(400 * y + x)]; };
    // Rows at i/12 x (H - 1), bottom-up: row 0, row 17 (16.58), row 199.
    for (int row : {0, 17, 33, 100, 199})
        EXPECT_EQ(at(5, row), 1) << row;
    EXPECT_EQ(at(5, 16), 0);
    // 20 Hz at column 0, 50 Hz at 53, 100 Hz at 93 (133 x log10 5 = 92.96), 20 kHz in column W - 1.
    EXPECT_EQ(at(0, 60), 1);
    EXPECT_EQ(at(93, 60), 1);
    EXPECT_EQ(at(53, 60), 1);
    EXPECT_EQ(at(398, 60), 1);
    EXPECT_EQ(at(397, 60), 0);
    EXPECT_EQ(at(399, 60), 0);
    // Horizontal lines run through the padding byte W as well.
    EXPECT_EQ(at(399, 50), 1);
    EXPECT_EQ(GridPalette()[1], 0x404040u);
    EXPECT_EQ(GridPalette()[10 + 9], CurveColors[9]);
}

TEST(PlotMath, ThinCurvePointsTable)
{
    using P = CurvePoint;
    struct Case
    {
        std::vector<P> in, out;
    };
    const std::vector<Case> cases{
        // Both above and below: topmost then bottommost.
        {{{0, 0}, {5, 10}, {5, 3}, {5, 12}, {5, 7}}, {{0, 0}, {5, 3}, {5, 12}}},
        // Only below, ties to the earliest.
        {{{0, 0}, {5, 10}, {5, 14}, {5, 14}, {5, 10}}, {{0, 0}, {5, 10}, {5, 14}}},
        // Only above.
        {{{0, 0}, {5, 10}, {5, 9}, {5, 2}}, {{0, 0}, {5, 10}, {5, 2}}},
        // Equal points collapse onto the first.
        {{{0, 0}, {5, 10}, {5, 10}, {6, 4}}, {{0, 0}, {5, 10}, {6, 4}}},
        // The first point is kept even far left; later points left of -20 are dropped.
        {{{-500, 1}, {-300, 2}, {-21, 3}, {-20, 4}, {-20, 9}}, {{-500, 1}, {-20, 4}, {-20, 9}}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThinCurvePoints(c.in), c.out);
}

TEST(PlotMath, CurvePointsAndNearestGridIndex)
{
    YAxis y;
    y.YShift = 5.0f;
    const Scale s = ScaleFor(y);
    const std::vector<float> logPos{1e-9f, 1.0f, 3.0f};
    const std::vector<float> mag{0.0f, -30.0f, 10.0f};
    const std::vector<CurvePoint> m = CurvePoints(logPos, mag, s, 0, y.YShift);
    // 0 dB raised by 5 dB: 127 - 5 x 254 / 60 = 105.83 -> 106.
    EXPECT_EQ(m[0], (CurvePoint{0, 106}));
    EXPECT_EQ(m[1], (CurvePoint{341, 233}));
    EXPECT_EQ(m[2], (CurvePoint{1023, 64}));
    const std::vector<float> ph{179.0f, -80.0f, 0.0f};
    YAxis py;
    py.PlotType = PlotPhase;
    const std::vector<CurvePoint> p = CurvePoints(logPos, ph, ScaleFor(py), 1, 0.0f);
    EXPECT_EQ(p[0].y, 1);
    EXPECT_EQ(p[1].y, 183);

    const std::vector<float> grid{0.0f, 10.0f, 20.0f, 30.0f};
    struct Case
    {
        double f;
        int index;
    };
    for (const Case& c :
         std::vector<Case>{{-3, 0}, {0, 0}, {4.9, 0}, {5, 0}, {5.1, 1}, {15, 1}, {20, 2}, {99, 3}})
        EXPECT_EQ(NearestGridIndex(c.f, grid), c.index) << c.f;
}

TEST(PlotMath, ReadoutTexts)
{
    EXPECT_EQ(ReadoutText(-3.2, 1001.4, false), "-3.2dB; 1001.4Hz");
    EXPECT_EQ(ReadoutText(-3.2, 1001.4, true), "-3,2dB; 1001,4Hz");
    EXPECT_EQ(DragText(1000, -3.5, false), "Freq=1000Hz; Gain=-3.5dB");
    const Scale s = ScaleFor(YAxis{});
    std::vector<float> grid(6827);
    for (int k = 0; k < 6827; ++k)
        grid[static_cast<std::size_t>(k)] = static_cast<float>(k * 2.9296875);
    EXPECT_FALSE(CursorGridPoint(s, 0, grid).Shown);
    EXPECT_FALSE(CursorGridPoint(s, 1023, grid).Shown);
    EXPECT_FALSE(CursorGridPoint(s, -40, grid).Shown);
    const GridReadout r = CursorGridPoint(s, 682, grid); // 2000 Hz -> grid point 683 at 2000.98
    EXPECT_TRUE(r.Shown);
    EXPECT_EQ(r.Index, 683);
    EXPECT_DOUBLE_EQ(r.FreqHz, 2001.0);

    YAxis y;
    y.YShift = 2.5f;
    const Scale ys = ScaleFor(y);
    EXPECT_EQ(ScaleReadout(y, ys, 682, 127, false), "-2.5dB; 2000Hz");
    EXPECT_EQ(ScaleReadout(y, ys, 682, 0, false), "");
    EXPECT_EQ(ScaleReadout(y, ys, 682, 254, false), "");
    EXPECT_EQ(ScaleReadout(y, ys, 0, 100, false), "");
}

TEST(PlotMath, ZoomLimits)
{
    struct Case
    {
        bool in;
        std::vector<float> maxima; // AxisYMax after each press; the last press is refused
    };
    for (const Case& c : std::vector<Case>{{true, {15, 7.5f, 7.5f}}, {false, {60, 120, 120}}}) {
        YAxis y;
        for (std::size_t k = 0; k < c.maxima.size(); ++k) {
            const bool changed = ZoomShift::ZoomY(y, c.in);
            EXPECT_EQ(changed, k + 1 < c.maxima.size());
            EXPECT_FLOAT_EQ(y.AxisYMax, c.maxima[k]);
            EXPECT_FLOAT_EQ(y.AxisYMin, -c.maxima[k]);
        }
    }
}

TEST(PlotMath, ShiftAutoRepeatAccelerates)
{
    YAxis y;
    ZoomShift zs;
    std::vector<float> steps;
    float last = 0.0f;
    zs.PressShift(y, 1);
    steps.push_back(y.YShift - last);
    for (int t = 0; t < 8; ++t) {
        last = y.YShift;
        zs.Tick(y);
        steps.push_back(y.YShift - last);
    }
    EXPECT_EQ(steps, (std::vector<float>{2.5f, 2.5f, 2.5f, 5, 7.5f, 10, 10, 10, 10}));
    // Held until refused: the refusal restarts the acceleration at 2.5 dB.
    while (zs.Tick(y)) {
    }
    EXPECT_EQ(zs.ShiftSteps, 1);
    EXPECT_EQ(zs.RepeatTicks, 0);
    while (zs.Tick(y)) {
    }
    EXPECT_FLOAT_EQ(y.YShift, 210.0f);
    zs.Release();
    EXPECT_FALSE(zs.Tick(y));

    // Single clicks stop at exactly +-210 dB.
    for (int dir : {1, 0}) {
        YAxis a;
        ZoomShift z;
        while (z.PressShift(a, dir))
            z.Release();
        EXPECT_FLOAT_EQ(a.YShift, dir ? 210.0f : -210.0f);
    }
    ZoomShift::ToOriginal(y);
    EXPECT_FLOAT_EQ(y.YShift, 0.0f);
    EXPECT_FLOAT_EQ(y.AxisYMax, 30.0f);

    // A held zoom repeats too.
    YAxis z;
    ZoomShift zz;
    zz.PressZoom(z, 0);
    zz.Tick(z);
    EXPECT_FLOAT_EQ(z.AxisYMax, 120.0f);
}

TEST(PlotMath, DragClampsAndReadsBack)
{
    YAxis y;
    const Scale s = ScaleFor(y);
    const float half = 7.0f;
    struct Case
    {
        float dx, dy;
        int freq, code;
    };
    // From a point at 1000 Hz, 0 dB.
    const float left = static_cast<float>(FreqToPixelX(s, 1000.0)) - half;
    const float top = static_cast<float>(PointRow(y, s, 0.0)) - half;
    const std::vector<Case> cases{
        {0, -1000, 1000, 60},   // up past +15 dB stops there
        {0, 1000, 1000, 0},     // down past -15 dB
        {-5000, 0, 20, 30},     // left edge 20 Hz
        {5000, 0, 20000, 30},   // right edge 20 kHz
        {0, 13.123f, 1000, 23}, // -3.1 dB floors to -3.5 dB
    };
    for (const Case& c : cases) {
        PeqDrag d;
        d.Begin(y, s, left, top, half);
        EXPECT_EQ(d.FreqHz(), 1000);
        EXPECT_EQ(d.GainCode(), 30);
        d.Move(y, s, c.dx, c.dy);
        EXPECT_EQ(d.FreqHz(), c.freq) << c.dx << "," << c.dy;
        EXPECT_EQ(d.GainCode(), c.code) << c.dx << "," << c.dy;
    }
    // A shifted axis reads the same gain for the same point.
    YAxis sh;
    sh.YShift = 2.5f;
    const Scale ss = ScaleFor(sh);
    PeqDrag d;
    d.Begin(sh, ss, left, static_cast<float>(PointRow(sh, ss, 6.0)) - half, half);
    EXPECT_FLOAT_EQ(d.DragGain, 6.0f);
}

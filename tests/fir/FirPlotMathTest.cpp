// FIR analysis and plot numbers: quantised taps, latency, phase views, group delay, scales, gating, cursor.
#include "fir/FirPlotMath.h"
#include "core/FirTapWord.h"
#include "dsp/FirAnalyzer.h"
#include "dsp/FrequencyGrid.h"
#include "fir/FirAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace FirPlot;

// A single 1.0 at tap 100 is a pure delay: 0 dB everywhere and a group delay of 100 samples, which
// is 100/48 ms at 48 kHz. The last two group-delay points are set to 0, and the unwrapped phase
// copies its second-to-last point into the last.
TEST(FirAnalysis, PureDelayIsFlatWithItsLatency)
{
    std::vector<double> c(200, 0.0);
    c[100] = 1.0;
    const auto r = FirAnalysis::Analyse(c);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->curves.peakLatency, 100);
    EXPECT_EQ(r->flag, 1); // nothing rolls off at the top: no band-limit curve
    for (int k : {1, 100, 3000, 6826})
        EXPECT_NEAR(r->curves.magnitude[k], 0.0, 1e-6) << k;
    for (int k : {1, 50, 3000, 6824})
        EXPECT_NEAR(r->curves.groupDelay[k], 100.0 / 48.0, 1e-3) << k;
    EXPECT_EQ(r->curves.groupDelay[6825], 0.0);
    EXPECT_EQ(r->curves.groupDelay[6826], 0.0);
    const auto& views = r->curves.phaseViews;
    EXPECT_EQ(views[FirAnalysis::Wrapped][0], 0.0);
    EXPECT_EQ(views[FirAnalysis::WrappedNoLatency][0], 0.0);
    for (int k : {10, 2000, 6000})
        EXPECT_NEAR(views[FirAnalysis::WrappedNoLatency][k], 0.0, 0.05) << k;
    EXPECT_EQ(views[FirAnalysis::Unwrapped][6826], views[FirAnalysis::Unwrapped][6825]);
    // The expected slope is -360 degrees times 100 samples times k/16384. At k = 1000 that is
    // about -2197.27 degrees.
    EXPECT_NEAR(views[FirAnalysis::Unwrapped][1000], -360.0 * 1000 * 100 / 16384.0, 0.05);

    // Tap bytes: 1.0 at tap 100, zeros up to 512 taps.
    ASSERT_EQ(r->tapBytes.size(), 1536u);
    // Taps are three big-endian bytes each, so tap 100 starts at byte 300, and 0x20 is the high
    // byte of 0x200000, which is 1.0.
    EXPECT_EQ(r->tapBytes[300], 0x20);
    EXPECT_EQ(std::count(r->tapBytes.begin(), r->tapBytes.end(), 0), 1535);
}

TEST(FirAnalysis, QuantisingAndRefusals)
{
    // -1.0 becomes E0 00 00 and a value just under 4 is clamped to 7F FF FF. 1.5 steps rounds to
    // 2, giving 00 00 02.
    const auto r = FirAnalysis::Analyse(std::vector<double>{-1.0, 4.0 - 1e-9, 1.5 / 2097152.0});
    ASSERT_TRUE(r);
    const std::vector<std::uint8_t> head(r->tapBytes.begin(), r->tapBytes.begin() + 9);
    EXPECT_EQ(head, (std::vector<std::uint8_t>{0xE0, 0, 0, 0x7F, 0xFF, 0xFF, 0, 0, 2}));
    // Empty input, more than 512 taps and NaN all yield no result.
    EXPECT_FALSE(FirAnalysis::Analyse(std::vector<double>{}));
    EXPECT_FALSE(FirAnalysis::Analyse(std::vector<double>(513, 0.1)));
    EXPECT_FALSE(FirAnalysis::Analyse(std::vector<double>{0.5, NAN}));
}

// The rows fit this rule: the largest positive tap is the latency unless a negative tap is more
// than twice its size and does not come after it. In "negative far larger and first", 2.5 exceeds
// 2 × 1.0 and tap 20 comes first. In "same size", 1.0 is not more than twice 1.0, so tap 50 wins.
TEST(FirAnalysis, PeakLatency)
{
    struct Row
    {
        const char* what;
        std::vector<std::pair<int, double>> taps;
        long latency;
    };
    const Row rows[] = {
        {"unit impulse", {{0, 1.0}}, 0},
        {"largest positive", {{5, 0.3}, {9, 1.0}, {12, -0.4}}, 9},
        {"inverted delay", {{100, -1.0}}, 100},
        {"inverted with a small lobe first: the lobe comes first", {{10, 0.1}, {100, -1.0}}, 10},
        {"both signs, the negative larger but later", {{50, 0.3}, {100, -0.5}}, 50},
        {"negative far larger and first", {{20, -2.5}, {50, 1.0}}, 20},
        {"positive and negative of one size", {{20, -1.0}, {50, 1.0}}, 50},
    };
    for (const Row& row : rows) {
        std::vector<double> t(256, 0.0);
        for (auto [i, v] : row.taps)
            t[static_cast<std::size_t>(i)] = v;
        EXPECT_EQ(FirPeakLatency(t), row.latency) << row.what;
    }
}

// A 64-tap Hamming-windowed sinc with a 2 kHz cutoff at 48 kHz. Its magnitude at grid point 6500
// must exceed the curves built from its own quantised words by the band-limit curve, which shows
// that Analyse adds that curve when flag is 0.
TEST(FirAnalysis, LowPassGetsTheBandLimitCurve)
{
    std::vector<double> c(64);
    for (int i = 0; i < 64; ++i) {
        const double x = i - 31.5;
        c[static_cast<std::size_t>(i)] =
            std::sin(2 * M_PI * 2000 / 48000 * x) / (M_PI * x) * (0.54 - 0.46 * std::cos(2 * M_PI * i / 63));
    }
    const auto r = FirAnalysis::Analyse(c);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->flag, 0);
    const auto& limit = frequencyGrid().LowPassPairCurve;
    const auto bare = FirAnalysis::StoredFirCurves(
        [&] {
            std::vector<std::int32_t> words(512, 0);
            for (int i = 0; i < 64; ++i)
                words[static_cast<std::size_t>(i)] =
                    static_cast<std::int32_t>(FirTapWord::fromValue(c[static_cast<std::size_t>(i)]).word);
            return words;
        }(),
        true);
    EXPECT_NEAR(r->curves.magnitude[6500] - bare.magnitude[6500], limit[6500], 0.01);
}

TEST(FirPlotAxes, ScalesGridAndLabelsPerView)
{
    // Scale is an output shared across paints. Each view writes only its own fields, so values
    // from an earlier paint stay in place.
    Scale scale;
    ViewState s;  // magnitude
    s.scaleX = 0; // no effect on the magnitude view
    Axes a = PaintPlotAxes(s, DesignWidth, DesignHeight, scale);
    // 48 pixels per dB puts a grid line every 10 dB at 480 pixels, from 5280 down to 0. The +20 dB
    // caption sits at originY 2880, and captions step by 20 dB.
    EXPECT_EQ(scale.pixelsPerDb, 48.0);
    EXPECT_EQ(scale.originY, 2880.0);
    // Logarithmic frequency axis at 4200 pixels per decade from 20 Hz.
    EXPECT_DOUBLE_EQ(scale.x.PixelsPerUnit, 4200.0);
    ASSERT_EQ(a.horizontalY.size(), 13u);
    EXPECT_NEAR(a.horizontalY[0], 5750.4, 1e-9);
    EXPECT_EQ(a.horizontalY[1], 5280.0);
    EXPECT_EQ(a.horizontalY[12], 0.0);
    ASSERT_EQ(a.verticalX.size(), 28u);
    EXPECT_EQ(a.verticalX[0], 0.0);
    EXPECT_NEAR(a.verticalX[8], 2935.67, 0.01);
    EXPECT_NEAR(a.verticalX[27], 12590.86, 0.01);
    EXPECT_EQ(a.captions[0], "+20");
    EXPECT_EQ(a.captions[1], "  0");
    EXPECT_EQ(a.captions[6], "-100");
    EXPECT_EQ(a.frequencyLabelLeft, (std::array<double, 5>{240, 3160, 7300, 11500, 12700}));
    EXPECT_EQ(a.valueLabelTop[6], 5860.0);

    s.viewMode = 1; // wrapped phase, linear axis
    a = PaintPlotAxes(s, DesignWidth, DesignHeight, scale);
    // Wrapped phase uses 16 pixels per degree, so 180 degrees is 2880 pixels, the same as originY.
    // Grid lines fall every 30 degrees, which is 480 pixels.
    EXPECT_EQ(scale.pixelsPerDegree, 16.0);
    EXPECT_EQ(a.horizontalY[0], 5744.0);
    EXPECT_EQ(a.horizontalY[1] - a.horizontalY[2], 480.0);
    // The linear axis spreads about 19980 Hz at 0.6306 pixels per Hz.
    EXPECT_NEAR(scale.x.PixelsPerUnit, 0.6306306, 1e-7);
    ASSERT_EQ(a.verticalX.size(), 30u);
    EXPECT_NEAR(a.verticalX[10], 618.02, 0.01);
    EXPECT_NEAR(a.verticalX[29], 12587.39, 0.01);
    EXPECT_EQ(a.frequencyLabelLeft[1], 20000.0);
    EXPECT_EQ(a.frequencyLabelLeft[2], 800.0);
    EXPECT_EQ(a.captions[3], " 0");

    s.phaseMode = 1;
    s.zoomY = 2;
    a = PaintPlotAxes(s, DesignWidth, DesignHeight, scale);
    // Unwrapped phase with zoomY 2 spans 60000 degrees, from +10K at the top to -50K. The phase
    // offset is 20000.
    EXPECT_EQ(scale.pixelsPerDegree, DesignHeight / 60000.0);
    EXPECT_EQ(scale.phaseOffset, 20000);
    EXPECT_EQ(a.captions[0], "+10K");
    EXPECT_EQ(a.captions[6], "-50K");
    EXPECT_NEAR(a.horizontalY[0], 5750.4, 1e-9);

    s.phaseMode = 0;
    a = PaintPlotAxes(s, DesignWidth, DesignHeight, scale);
    EXPECT_EQ(scale.phaseOffset, 20000); // only the unwrapped view writes it
    EXPECT_EQ(a.captions[0], "+180");

    s.viewMode = 2;
    a = PaintPlotAxes(s, DesignWidth, DesignHeight, scale);
    // Group delay uses 480 pixels per ms, with captions from +10 ms stepping 2 ms down to -2.
    EXPECT_EQ(scale.gdPixelsPerMs, 480.0);
    EXPECT_EQ(scale.pixelsPerDb, 48.0);              // kept from the magnitude paint
    EXPECT_DOUBLE_EQ(scale.x.PixelsPerUnit, 4200.0); // logarithmic whatever scaleX holds
    EXPECT_EQ(a.captions[0], "+10");
    EXPECT_EQ(a.captions[6], "-2");
}

// Magnitude is -100 dB except points 10 to 19 at -60 and points from 30 on, which are -80 at point
// 30 and -10 after it. Group delay is 1 ms throughout and the threshold is -80.
TEST(FirPlotCurves, ThresholdGateAndMapping)
{
    const int n = FrequencyGridPoints;
    std::vector<double> mag(n, -100.0), gd(n, 1.0);
    // Passes from point 10 to 19 and from 30 on.
    for (int i = 10; i < 20; ++i)
        mag[static_cast<std::size_t>(i)] = -60.0;
    for (int i = 30; i < n; ++i)
        mag[static_cast<std::size_t>(i)] = i == 30 ? -80.0 : -10.0; // equal to the threshold passes
    std::vector<double> phase(n, 45.0);
    CurveSet curves{mag, {phase, phase, phase, phase}, gd};

    ViewState s;
    s.viewMode = 2;
    Scale scale;
    PaintPlotAxes(s, DesignWidth, DesignHeight, scale);
    const auto segs = CurveSegments(s, scale, curves, -80.0);
    const auto& f = frequencyGrid().FrequencyGrid;
    // Expected pixel column: 4200 × log10(f/20), rounded.
    auto x = [&](int i) {
        return static_cast<float>(std::nearbyint(std::log10(f[static_cast<std::size_t>(i)] / 20.0) * 4200.0));
    };
    // 1 ms maps to originY + 4 × 480 − 1 × 480 = 4320.
    const float y = static_cast<float>(2880.0 + 4 * 480.0 - 480.0);
    // Points 1..6 lie below 20 Hz: lone dots; point 7 (20.5 Hz) fails; a run starts at 10 with a flat step.
    ASSERT_GE(segs.size(), 7u);
    // Each segment runs back from point i to point i − 1, so a run that starts at 10 begins with a
    // step from x(10) to x(9).
    EXPECT_EQ(segs[0], (Segment{x(1), y, x(1), y}));
    EXPECT_EQ(segs[6], (Segment{x(10), y, x(9), y}));
    EXPECT_EQ(segs[7], (Segment{x(11), y, x(10), y}));
    EXPECT_EQ(segs[15], (Segment{x(19), y, x(18), y})); // the run ends at 19 without a closing line
    EXPECT_EQ(segs[16], (Segment{x(30), y, x(29), y}));
    // 6 lone dots, plus 10 segments for points 10 to 19, plus one for every point from 30 to the
    // end.
    EXPECT_EQ(segs.size(), 6u + 10u + (n - 30));

    // The wrapped phase within +-180 is drawn with exactly its values.
    s.viewMode = 1;
    PaintPlotAxes(s, DesignWidth, DesignHeight, scale);
    const auto phaseSegs = CurveSegments(s, scale, curves, -80.0);
    for (const Segment& seg : phaseSegs)
        EXPECT_FLOAT_EQ(seg.y1, static_cast<float>(2880.0 - 16.0 * 45.0));

    // With everything below the threshold only the grid shows; the magnitude has no gate.
    EXPECT_TRUE(CurveSegments(s, scale, curves, -5.0).empty());
    s.viewMode = 0;
    PaintPlotAxes(s, DesignWidth, DesignHeight, scale);
    // The magnitude view ignores the gate and joins all n points, which makes n − 1 segments.
    EXPECT_EQ(CurveSegments(s, scale, curves, -5.0).size(), static_cast<std::size_t>(n - 1));
}

// The step is the level plus 80, clamped to 0 to 40, and a half rounds down: -50.5 gives 29 and
// -79.5 gives 0. The slider position is 40 minus the step, and ThresholdOfPosition maps it back,
// so 40 − 30 = 10 returns -50.
TEST(FirPlotThreshold, NearestStepTiesToTheLowerOne)
{
    const std::pair<double, int> rows[] = {{-50, 30}, {-50.5, 29}, {-50.4, 30}, {-35, 40}, {-40, 40},
                                           {-80, 0},  {-95, 0},    {-79.5, 0},  {-79.4, 1}};
    for (auto [x, k] : rows)
        EXPECT_EQ(ThresholdFromSlider(x), k) << x;
    EXPECT_EQ(ThresholdOfPosition(40 - ThresholdFromSlider(-50)), -50);
}

TEST(FirPlotCursor, ReadsTheCornersOfEachView)
{
    struct Row
    {
        ViewState s;
        double x, y;
        std::string text;
    };
    // x is taken by reference and clamped into the plot, so 99999 reads the bottom-right corner
    // (-100 dB, 20000 Hz) and -5 reads 20 Hz. In the last row's linear view, pixel 6300 reads 20 +
    // 6300/0.6306 ≈ 10010 Hz.
    const Row rows[] = {
        {{0, 0, 1, 2, 0}, 0, 0, "20dB; 20Hz"},
        {{0, 0, 1, 2, 0}, 99999, 99999, "-100dB; 20000Hz"},
        {{2, 0, 1, 2, 0}, 0, 0, "10ms; 20Hz"},
        {{2, 0, 1, 2, 0}, 0, DesignHeight, "-2ms; 20Hz"},
        {{1, 0, 1, 2, 0}, 0, 0, "180Deg; 20Hz"},
        {{1, 0, 1, 2, 0}, -5, DesignHeight, "-180Deg; 20Hz"},
        {{1, 1, 1, 0, 0}, 0, 0, "100Deg; 20Hz"},
        {{1, 1, 1, 0, 0}, 0, DesignHeight, "-500Deg; 20Hz"},
        {{1, 0, 0, 2, 0}, 6300, DesignHeight / 2, "0Deg; 10010Hz"},
    };
    for (const Row& r : rows) {
        Scale scale;
        PaintPlotAxes(r.s, DesignWidth, DesignHeight, scale);
        double x = r.x, y = r.y;
        EXPECT_EQ(FirCursorText(x, y, DesignWidth, DesignHeight, r.s, scale, false), r.text);
        EXPECT_LE(x, DesignWidth);
        EXPECT_GE(x, 0.0);
    }
    Scale scale;
    ViewState s;
    PaintPlotAxes(s, DesignWidth, DesignHeight, scale);
    double x = 4200, y = 100;
    // Passing true gives a comma decimal mark. 4200 pixels is one decade above 20 Hz, which is 200
    // Hz, and 20 − 100/48 ≈ 17.917 is shown as 17,9.
    EXPECT_EQ(FirCursorText(x, y, DesignWidth, DesignHeight, s, scale, true), "17,9dB; 200Hz");
}

// The cut window's shape and split, and fractional-octave smoothing of a known comb.
#include "correction/engine/Curves.h"
#include "correction/engine/IrWindow.h"
#include "correction/engine/Smoothing.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace aeq;

TEST(EngineWindow, TukeyEdgesFollowTheirOwnParts)
{
    const double pi = 3.14159265358979;
    std::vector<double> w;
    TukeyWin(w, 96, 480, 50);
    ASSERT_EQ(w.size(), 96u + 480u + 2u);
    EXPECT_EQ(w.front(), 0.0);
    EXPECT_EQ(w.back(), 0.0);
    EXPECT_DOUBLE_EQ(w[1], (std::cos(pi / 48 - pi) + 1) * 0.5);
    EXPECT_DOUBLE_EQ(w[48], 1.0); // left edge rises over 48 samples
    EXPECT_LT(w[47], 1.0);
    EXPECT_DOUBLE_EQ(w[w.size() - 1 - 240], 1.0); // right edge falls over 240
    EXPECT_LT(w[w.size() - 1 - 239], 1.0);

    TukeyWin(w, 10, 10, 0);
    EXPECT_EQ(w, [] {
        std::vector<double> v(22, 1.0);
        v.front() = v.back() = 0.0;
        return v;
    }());

    // Negative or empty parts are hard edges: no division by their length.
    for (auto [nl, nr] : {std::pair{0L, 50L}, std::pair{-20L, 50L}, std::pair{50L, 0L}, std::pair{0L, 0L}}) {
        TukeyWin(w, nl, nr, 100);
        ASSERT_EQ(w.size(), static_cast<std::size_t>(std::max(nl, 0L) + std::max(nr, 0L) + 2));
        for (double v : w)
            ASSERT_TRUE(std::isfinite(v) && v >= 0.0 && v <= 1.0);
    }
}

TEST(EngineWindow, SplitRoundsHalvesToEvenAndNeverGoesNegative)
{
    EXPECT_EQ(WindowLeftCount(-0.002, 0), 96);
    EXPECT_EQ(WindowRightCount(0.3, 0), 14400);
    // 48000 / 256 = 187.5 exactly.
    EXPECT_EQ(WindowLeftCount(-1.0 / 256, 0), 188);
    EXPECT_EQ(WindowLeftCount(-3.0 / 256, 0), 562);
    EXPECT_EQ(WindowRightCount(1.0 / 256, 0), 188);
    EXPECT_EQ(WindowLeftCount(0.01, 0), 0);   // start after the centre
    EXPECT_EQ(WindowRightCount(-0.01, 0), 0); // stop before it
    const WindowTrace t = MakeWindowTrace(-0.002, 0.3, 0, 25);
    ASSERT_EQ(t.Time.size(), 14498u);
    EXPECT_DOUBLE_EQ(t.Time[0], -0.002 - 1.0 / 48000);
}

TEST(EngineWindow, CutIrKeepsTheWindowedSpan)
{
    const IrData ir = ReconstructIr(DefaultIrArrays());
    const IrCData c = CutIr(ir, WindowChoice{-0.005, 0.02, 25});
    ASSERT_EQ(c.Magn.size(), kIrCFftSize / 2 + 1u);
    EXPECT_EQ(c.FreqLin, FreqAxis(c.Phase.size()));
    EXPECT_NEAR(c.TimeAxis.front(), -241.0 / 48000, 1e-12);
    for (std::size_t k = 0; k < c.Magn.size(); k += 500)
        ASSERT_NEAR(c.Magn[k], 0.0, 1e-9); // the delta sits in the flat part
}

TEST(EngineSmoothing, CombAveragesToItsPowerMean)
{
    // Direct sound plus a reflection of gain g after 10 ms: |1 + g e^{-jwD}|^2 averages to 1 + g^2.
    const double g = 0.5, delay = 0.01;
    const std::vector<double> f = FreqAxis(32769);
    std::vector<double> comb(f.size());
    for (std::size_t k = 0; k < f.size(); ++k)
        comb[k] = 10 * std::log10(1 + g * g + 2 * g * std::cos(2 * M_PI * f[k] * delay));
    SmoothingParams p;
    p.Octaves = {1.0 / 3.0};
    const std::vector<double> s = SmoothMagnitude(comb, SmoothingWidths(p, f));
    for (std::size_t k = 0; k < f.size(); ++k)
        if (f[k] >= 5000 && f[k] <= 20000) { // a band of 11 comb periods or more
            ASSERT_NEAR(s[k], 10 * std::log10(1 + g * g), 0.15) << f[k];
        }

    // A later range wins: octave 0 between 1 and 2 kHz leaves the comb as it is there.
    p.StartFreqs = {0, 1000};
    p.StopFreqs = {24000, 2000};
    p.Octaves = {1.0 / 3.0, 0};
    const std::vector<double> s2 = SmoothMagnitude(comb, SmoothingWidths(p, f));
    for (std::size_t k = 0; k < f.size(); ++k)
        if (f[k] >= 1000 && f[k] <= 2000) {
            ASSERT_DOUBLE_EQ(s2[k], comb[k]);
        }

    SmoothingParams bad;
    bad.Octaves = {};
    EXPECT_TRUE(SmoothingWidths(bad, f).empty());
}

TEST(EngineWindow, AutomaticWindowsFollowTheResponse)
{
    const auto windows = [](const std::vector<double>& raw) {
        return FindAutoWindows(ReconstructIr(AnalyseRawIr(raw, 48000).Ir));
    };
    // A decaying room tail (-60 dB after 0.25 s) that starts after a quiet gap of 20 ms, and an
    // arrival at -30 dB 5 ms before the direct sound.
    std::vector<double> room(65536, 0.0);
    const int d = 2400;
    room[d] = 1.0;
    room[d - 240] = 0.03;
    unsigned seed = 3;
    for (int i = 960; i < 40000; ++i) {
        seed = seed * 1103515245u + 12345u;
        room[d + i] = 0.05 * (((seed >> 8) & 0xffff) / 32768.0 - 1.0) * std::pow(10.0, -3.0 * i / 12000.0);
    }
    const AutoWindows r = windows(room);
    EXPECT_LE(r.RoomStart, -0.005);
    EXPECT_GE(r.RoomStart, -0.02);
    EXPECT_GT(r.RoomStop, 0.2);
    EXPECT_LE(r.RoomStop, 0.5);

    // A loudspeaker's short response and its first reflection 6 ms later.
    std::vector<double> speaker(16384, 0.0);
    speaker[d] = 1.0;
    speaker[d + 1] = 0.4;
    speaker[d + 2] = 0.1;
    speaker[d + 288] = 0.5;
    const AutoWindows s = windows(speaker);
    EXPECT_DOUBLE_EQ(s.SpeakerStart, -0.002);
    EXPECT_NEAR(s.SpeakerStop, 0.006 - 0.00025, 0.0003);
}

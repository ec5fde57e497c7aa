// The equalised responses in time: the linear convolution of the cut response with the correction,
// checked against a reference built on a grid long enough that nothing wraps.
#include "correction/engine/Equalized.h"
#include "correction/engine/Design.h"
#include "correction/engine/Fft.h"
#include "correction/engine/IirFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace aeq;

namespace {

constexpr int kLongFft = 1 << 20; // 21.8 s: every bell has rung out long before it wraps

// The correction's impulse response from its FIR taps and bells, sampled on the long grid.
std::vector<cplx> LongCorrectionSpectrum(const CorrectionGroup& c)
{
    std::vector<cplx> h = c.FirTaps.empty() ? std::vector<cplx>(kLongFft / 2 + 1, cplx(1.0, 0.0))
                                            : RealFft(c.FirTaps, kLongFft);
    std::vector<IirBand> bands;
    for (std::size_t i = 0; i < c.IirFreq.size(); ++i)
        bands.push_back({c.IirFreq[i], c.IirGainCode[i], c.IirQIndex[i]});
    std::vector<double> f(h.size()), db, rad;
    for (std::size_t k = 0; k < f.size(); ++k)
        f[k] = 48000.0 * static_cast<double>(k) / kLongFft;
    IirBandsResponse(bands, f, db, rad);
    for (std::size_t k = 0; k < h.size(); ++k)
        h[k] *= std::polar(std::pow(10.0, db[k] / 20.0), rad[k]);
    return h;
}

double LargestDifference(const std::vector<double>& got, const std::vector<double>& want, std::size_t from,
                         std::size_t to)
{
    double worst = 0;
    for (std::size_t i = from; i < std::min(to, got.size()); ++i)
        worst = std::max(worst, std::abs(got[i] - want[i]));
    return worst;
}

} // namespace

TEST(EngineEqualized, TimeCurvesAreTheLinearConvolutionWithTheCorrection)
{
    // A delta at t = 0 and a target with a narrow low bell: the bells the fit places there ring
    // for hundreds of milliseconds.
    DesignInput in;
    in.Ir = std::make_shared<const IrArrays>(DefaultIrArrays());
    in.Settings.Target.Peq[0] = PeqFilterParams{true, 0, 40, 9.0, 12.0};
    in.Settings.Target.Peq[1] = PeqFilterParams{true, 0, 3000, -6.0, 6.0};
    in.Settings.CorrMagn.AutoRange = false;
    in.Settings.CorrMagn.LowFreq = 20;
    in.Settings.CorrMagn.HighFreq = 20000;
    in.Settings.IrWindow.Automatic = false;
    in.Settings.IrWindow.RoomStart = -0.02;
    in.Settings.IrWindow.RoomStop = 0.3;
    for (int type : {0, 1, 2}) {
        in.Settings.CorrectionType = type;
        const auto r = ComputeDesign(in);
        ASSERT_TRUE(r->Error.empty()) << r->Error;
        const CorrectionGroup& c = *r->Correction;
        if (type != 0) {
            ASSERT_FALSE(c.IirFreq.empty()) << type;
        }

        const std::vector<cplx> h = LongCorrectionSpectrum(c);
        // Bells designed at 96 kHz and read up to 24 kHz leave a faint ringing before t = 0 (their
        // phase at 24 kHz is not 0); the correction starts at t = 0, so that part is not its.
        std::vector<double> aeq = InverseRealFft(h, kLongFft);
        std::fill(aeq.begin() + kLongFft / 2, aeq.end(), 0.0);
        std::vector<cplx> y = RealFft(r->IrC->TimeLin, kLongFft);
        const std::vector<cplx> ha = RealFft(aeq, kLongFft);
        for (std::size_t k = 0; k < y.size(); ++k)
            y[k] *= ha[k];
        const std::vector<double> eq = InverseRealFft(y, kLongFft);

        // The delta sits 20 ms into IR-C: nothing may come before it, and the tail must be the
        // correction's own, up to the last sample (where a wrapped convolution shows its start).
        const std::size_t n = c.IrCEqTimeLin.size();
        ASSERT_GT(n, 16384u + 960u);
        EXPECT_LT(LargestDifference(c.IrCEqTimeLin, eq, 0, 960), 1e-6) << type;
        EXPECT_LT(LargestDifference(c.IrCEqTimeLin, eq, 960, n - 4096), 1e-5) << type;
        EXPECT_LT(LargestDifference(c.IrCEqTimeLin, eq, n - 4096, n), 1e-6) << type;
        EXPECT_LT(LargestDifference(c.AeqTimeLin, aeq, 0, c.AeqTimeLin.size()), 1e-5) << type;
    }
}

TEST(EngineEqualized, RingLengthBoundsTheBellsTail)
{
    // From the longest ring the amplifier can make (20 Hz, the highest Q, full boost) to a short one.
    const std::vector<std::vector<IirBand>> cases{{{20, 60, 100}},
                                                  {{20, 0, 100}},
                                                  {{1000, 0, 16}},
                                                  {{20000, 60, 0}},
                                                  {{40, 50, 60}, {45, 10, 60}, {3000, 18, 47}}};
    constexpr double floor = 1e-7;
    constexpr std::size_t cap = 1 << 23;
    for (const auto& bands : cases) {
        const std::vector<SectionCoefficients> sections = BandSections(bands);
        const std::size_t n = RingLength(sections, floor, cap);
        ASSERT_LT(n, cap) << bands[0].FrequencyHz;
        // The tail, run far past the bound, stays under the floor, and the bound is not far past
        // where it last reached it.
        std::vector<double> h(2 * n + 1000, 0.0);
        h[0] = 1.0;
        for (const SectionCoefficients& s : sections) {
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (double& v : h) {
                const double y = s.b0 * v + s.b1 * x1 + s.b2 * x2 + s.a1 * y1 + s.a2 * y2;
                x2 = x1, x1 = v, y2 = y1, y1 = y, v = y;
            }
        }
        std::size_t last = 0;
        for (std::size_t i = 1; i < h.size(); ++i)
            if (std::abs(h[i]) >= floor)
                last = i;
        EXPECT_LT(last, n) << bands[0].FrequencyHz;
        EXPECT_GT(static_cast<double>(last), 0.5 * static_cast<double>(n)) << bands[0].FrequencyHz;
    }
}

TEST(EngineEqualized, BandsLevelAndComplexResponseAreTheBandsResponse)
{
    // The shown phase reads the bands' complex response; the design reads their level (alone when
    // its taps need no phase) and phase. Whether the phase is worked out or not, the level and the
    // complex response are the same to the bit. From a narrow low bell to one near the top, alone
    // and together.
    const std::vector<std::vector<IirBand>> cases{
        {{20, 60, 100}},
        {{20000, 0, 40}},
        {{40, 50, 60}, {45, 10, 60}, {3000, 18, 47}, {12000, 40, 5}},
        {{1000, 30, 10}}};
    std::vector<double> f;
    for (double x = 0.0; x <= 24000.0; x += 24000.0 / 4000)
        f.push_back(x);
    const BellAxis axis = MakeBellAxis(f);
    for (const auto& bands : cases) {
        SCOPED_TRACE(bands[0].FrequencyHz);
        std::vector<double> db, rad, level, levelToo;
        std::vector<cplx> withPhase, withLevel;
        IirBandsResponse(bands, axis, db, rad, &withPhase);
        IirBandsLevel(bands, axis, level);
        IirBandsLevel(bands, axis, levelToo, &withLevel);
        EXPECT_EQ(level, db);
        EXPECT_EQ(levelToo, db);
        EXPECT_EQ(withLevel, withPhase);
        ASSERT_EQ(withLevel.size(), f.size());
        for (std::size_t k = 0; k < f.size(); ++k) {
            EXPECT_NEAR(10.0 * std::log10(std::norm(withLevel[k])), db[k], 1e-9) << f[k];
            EXPECT_NEAR(std::abs(std::arg(withLevel[k] * std::polar(1.0, -rad[k]))), 0.0, 1e-9) << f[k];
        }
    }
}

TEST(EngineEqualized, ConvolveIsLinear)
{
    const std::vector<double> a{1, 2, 3}, b{1, -1};
    EXPECT_EQ(Convolve(a, b, 6).size(), 6u);
    const std::vector<double> y = Convolve(a, b, 6);
    const std::vector<double> want{1, 1, 1, -3, 0, 0};
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(y[i], want[i], 1e-12) << i;
    EXPECT_EQ(Convolve({}, b, 3), std::vector<double>(3, 0.0));
}

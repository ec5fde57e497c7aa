// Window-method FIR designer: shapes, gains, complementary pairs and refused parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>
#include <vector>

#include "dsp/FirAnalyzer.h"
#include "dsp/FirDesigner.h"

namespace {

// Evaluates the filter's frequency response directly as the sum of h[n]·e^(-j2πfn/rate) and
// returns its magnitude in dB. For example, h = {1} gives 0 dB at every f. A zero sum gives
// log10(0), which is minus infinity.
double gainDbAt(const std::vector<double>& h, double f, double rate)
{
    std::complex<double> s = 0;
    for (std::size_t n = 0; n < h.size(); ++n)
        s += h[n] * std::polar(1.0, -2.0 * std::numbers::pi * f * n / rate);
    return 20.0 * std::log10(std::abs(s));
}

} // namespace

TEST(FirDesigner, EveryWindowGivesASymmetricLowPassWithUnitDcGain)
{
    FirDesigner d(48000);
    // Both even and odd tap counts are checked, because even counts are built on an odd core one
    // tap shorter.
    for (int taps : {256, 257, 512}) {
        for (int w = 0; w < FirDesign::WindowCount; ++w) {
            ASSERT_EQ(d.design(taps, FirDesign::LowPass, 2000, 20000, w, 80, false), 0) << w;
            const auto& h = d.coefficients();
            ASSERT_EQ(h.size(), static_cast<std::size_t>(taps));
            // For example, 256 taps give a 255-tap core with h[255] zero, while 257 taps use all
            // 257 as the core.
            const int m = taps % 2 == 0 ? taps - 1 : taps; // odd core, trailing zero
            if (m < taps) {
                EXPECT_EQ(h.back(), 0.0);
            }
            // Linear phase requires the core to mirror about its centre, to rounding level.
            for (int i = 0; i < m; ++i)
                ASSERT_NEAR(h[i], h[m - 1 - i], 1e-15) << w << " " << i;
            // The coefficient sum is the gain at 0 Hz, so 1.0 means 0 dB in the pass band for
            // every window.
            EXPECT_NEAR(std::accumulate(h.begin(), h.end(), 0.0), 1.0, 1e-12) << w;
            // A window-method cut-off sits at half amplitude, which is 20·log10(0.5) ≈ -6.02 dB.
            EXPECT_NEAR(gainDbAt(h, 2000, 48000), -6.02, 0.5) << w; // cut-off at f1
            EXPECT_LT(gainDbAt(h, 8000, 48000), -20.0) << w;
            for (double c : h)
                ASSERT_LT(std::fabs(c), 4.0);
            // Main peak at the centre: every design of a tap count has the same latency.
            EXPECT_EQ(std::max_element(h.begin(), h.end()) - h.begin(), (m - 1) / 2);
        }
    }
}

TEST(FirDesigner, KaiserAttenuationReachesTheAskedStopBand)
{
    FirDesigner d(48000);
    for (double att : {40.0, 80.0, 110.0}) {
        // The stop band is scanned from 8 kHz, twice the cut-off, up to Nyquist in 37 Hz steps.
        // Its worst point may be at most 3 dB above the requested attenuation.
        ASSERT_EQ(d.design(512, FirDesign::LowPass, 4000, 20000, FirDesign::Kaiser, att), 0);
        double worst = -1000;
        for (double f = 8000; f < 24000; f += 37)
            worst = std::max(worst, gainDbAt(d.coefficients(), f, 48000));
        EXPECT_LT(worst, -att + 3.0) << att;
    }
}

TEST(FirDesigner, LowAndHighPassOfOneCutOffAddUpToAPureDelay)
{
    FirDesigner d(48000);
    ASSERT_EQ(d.design(256, FirDesign::LowPass, 1500, 20000, FirDesign::Blackman, 75), 0);
    // This is a copy, because the next design call replaces the designer's coefficients.
    const std::vector<double> lp = d.coefficients();
    ASSERT_EQ(d.design(256, FirDesign::HighPass, 1500, 20000, FirDesign::Blackman, 75), 0);
    const std::vector<double> hp = d.coefficients();
    for (std::size_t i = 0; i < lp.size(); ++i)
        EXPECT_NEAR(lp[i] + hp[i], i == 127 ? 1.0 : 0.0, 1e-15) << i;
    EXPECT_LT(gainDbAt(hp, 0.0, 48000), -60.0);
    EXPECT_NEAR(gainDbAt(hp, 20000, 48000), 0.0, 0.01);
}

TEST(FirDesigner, BandPassPassesBetweenItsEdges)
{
    FirDesigner d(48000);
    ASSERT_EQ(d.design(512, FirDesign::BandPass, 500, 4000, FirDesign::Hamming, 53), 0);
    const auto& h = d.coefficients();
    EXPECT_NEAR(gainDbAt(h, 1500, 48000), 0.0, 0.1);
    EXPECT_NEAR(gainDbAt(h, 500, 48000), -6.02, 0.5);
    EXPECT_NEAR(gainDbAt(h, 4000, 48000), -6.02, 0.5);
    EXPECT_LT(gainDbAt(h, 50, 48000), -40.0);
    EXPECT_LT(gainDbAt(h, 12000, 48000), -40.0);
}

TEST(FirDesigner, BypassIsTheUnitImpulse)
{
    FirDesigner d(48000);
    // The frequencies are zero and ignored. Unlike the filtered designs, the impulse sits at index
    // 0, not at the core centre.
    ASSERT_EQ(d.design(300, FirDesign::Bypass, 0, 0, FirDesign::Rect, 21), 0);
    const auto& h = d.coefficients();
    ASSERT_EQ(h.size(), 300u);
    EXPECT_EQ(h[0], 1.0);
    EXPECT_EQ(std::count(h.begin(), h.end(), 0.0), 299);
}

TEST(FirDesigner, RefusedDesignsKeepThePreviousCoefficients)
{
    FirDesigner d(48000);
    ASSERT_EQ(d.design(256, FirDesign::LowPass, 1000, 20000, FirDesign::Hamming, 53), 0);
    const std::vector<double> before = d.coefficients();
    struct Case
    {
        int taps, type;
        double f1, f2;
        int window;
        double att;
        int code;
    };
    // The cases cover tap counts 0 and 513 (above the 512 used elsewhere), 2 taps with type 1, and
    // out-of-range types and window indexes. They also cover a zero edge, an edge at 48 kHz
    // Nyquist, an empty or reversed band, a NaN edge and an infinite attenuation. Each must return
    // its own code.
    const Case cases[] = {
        {0, 0, 1000, 20000, 4, 53, FirDesign::BadTapCount},
        {513, 0, 1000, 20000, 4, 53, FirDesign::BadTapCount},
        {2, 1, 1000, 20000, 4, 53, FirDesign::BadTapCount},
        {256, 4, 1000, 20000, 4, 53, FirDesign::BadType},
        {256, -1, 1000, 20000, 4, 53, FirDesign::BadType},
        {256, 0, 1000, 20000, 11, 53, FirDesign::BadWindow},
        {256, 0, 0, 20000, 4, 53, FirDesign::BadParameters},
        {256, 1, 24000, 20000, 4, 53, FirDesign::BadParameters},
        {256, 2, 250, 250, 4, 53, FirDesign::BadParameters}, // empty band
        {256, 2, 5000, 1000, 4, 53, FirDesign::BadParameters},
        {256, 0, NAN, 20000, 4, 53, FirDesign::BadParameters},
        {256, 0, 1000, 20000, 1, INFINITY, FirDesign::BadParameters},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.design(c.taps, c.type, c.f1, c.f2, c.window, c.att), c.code)
            << c.taps << " " << c.type << " " << c.f1 << " " << c.f2;
        // A refusal must leave the last accepted design in place, exactly.
        EXPECT_EQ(d.coefficients(), before);
    }
}

TEST(FirDesigner, MagnitudeIsOnTheDesignersOwnBinSpacing)
{
    FirDesigner d(96000);
    ASSERT_EQ(d.design(32, FirDesign::LowPass, 18000, 20000, FirDesign::Kaiser, 80), 0);
    // At 96 kHz over 16384 points a bin is 5.859375 Hz wide. Bin 3413 is about 19998 Hz, so 3414
    // bins reach the top of the audio band.
    ASSERT_GE(d.frequency().size(), 3414u);
    EXPECT_DOUBLE_EQ(d.frequency()[1], 96000.0 / 16384.0);
    FirAnalyzer a;
    a.analyse(d.coefficients(), 16384, 96000);
    // Exact equality: the designer's magnitude must come from the same analysis as a standalone
    // FirAnalyzer run with those settings.
    EXPECT_EQ(d.magnitudeDb(), a.magnitudeDb());
    EXPECT_NEAR(d.magnitudeDb()[0], 0.0, 1e-12);
}

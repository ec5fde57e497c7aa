// FIR analyser: agreement with a direct transform, the phase convention, the latency rule and the band-limit
// verdict.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "dsp/FirAnalyzer.h"
#include "dsp/FirDesigner.h"

namespace {

constexpr double Pi = std::numbers::pi;

double wrapDiff(double a, double b)
{
    return std::remainder(a - b, 2.0 * Pi);
}

// The response at bin k of an N-point transform, summed directly; the angle is reduced
// through (k n mod N) so no precision is lost for large k n.
std::complex<long double> directBin(const std::vector<double>& taps, int k, int n)
{
    std::complex<long double> sum = 0;
    for (std::size_t t = 0; t < taps.size(); ++t) {
        const long long r = (static_cast<long long>(k) * static_cast<long long>(t)) % n;
        const long double a = -2.0L * std::numbers::pi_v<long double> * r / n;
        sum += std::complex<long double>(taps[t] * std::cos(a), taps[t] * std::sin(a));
    }
    return sum;
}

} // namespace

TEST(FirAnalyzer, AgreesWithADirectTransformOnRandomTaps)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    FirAnalyzer a;
    for (int count : {1, 37, 256, 512}) {
        std::vector<double> taps(static_cast<std::size_t>(count));
        for (double& t : taps)
            t = dist(rng);
        ASSERT_EQ(a.analyse(taps, 16384, 48000), FirAnalyzer::Ok);
        ASSERT_EQ(a.magnitudeDb().size(), 6827u);
        ASSERT_EQ(a.phase().size(), 6827u);
        for (int k = 0; k <= FrequencyGridLast; k += (k < 50 ? 1 : 97)) {
            const auto h = directBin(taps, k, 16384);
            const double mag = static_cast<double>(std::abs(h));
            const double ph = static_cast<double>(std::arg(h));
            ASSERT_NEAR(a.magnitudeDb()[k], 20.0 * std::log10(mag), 1e-9) << count << " " << k;
            ASSERT_NEAR(wrapDiff(a.phase()[k], ph), 0.0, 1e-9) << count << " " << k;
            ASSERT_NEAR(a.frequency()[k], k * 48000.0 / 16384.0, 1e-12);
        }
    }
}

TEST(FirAnalyzer, DelayedImpulseIsFlatWithTheDelayPhase)
{
    FirAnalyzer a;
    std::vector<double> taps(512, 0.0);
    taps[100] = 1.0;
    a.analyse(taps);
    for (int k = 0; k <= FrequencyGridLast; k += 13) {
        const double f = a.frequency()[k];
        EXPECT_NEAR(a.magnitudeDb()[k], 0.0, 1e-9);
        // Removing the delay as the callers do (adding pi f L / 24000) leaves no phase.
        EXPECT_NEAR(wrapDiff(a.phase()[k] + Pi * f * 100 / 24000.0, 0.0), 0.0, 1e-9) << k;
    }
    EXPECT_EQ(a.latency(), 100);
}

TEST(FirAnalyzer, LatencyIsTheMainPeakTap)
{
    struct Case
    {
        std::vector<double> taps;
        long latency;
    };
    const Case cases[] = {
        {{1.0}, 0},                     // unit impulse
        {{0, 0, 0, 0, 0, 1.0, 0.2}, 5}, // delayed impulse
        {{0, 0.1, -0.9, 0.3, 0.2}, 2},  // inverted peak, more than twice the largest, first
        // A negative tap wins only when it does not come after the largest positive one.
        {{0, 0.3, 0.1, -0.9, 0.2}, 1},
        {{0, 0.5, -0.9, 0.1}, 1}, // not more than twice the largest
        {{0, 0, 0, -0.5, 0}, 3},  // inverted delay, nothing above zero
        {{0, -0.2, 0, -0.5, -0.1}, 3},
        {{0, -1.0, 0, 1.0, 0}, 3}, // one size: the positive tap
        {{0.0, 0.0, 0.0}, 0},      // silence
    };
    FirAnalyzer a;
    for (const Case& c : cases) {
        a.analyse(c.taps);
        EXPECT_EQ(a.latency(), c.latency);
        EXPECT_EQ(FirPeakLatency(c.taps), c.latency);
    }
}

TEST(FirAnalyzer, RefusedInputsGiveAWellFormedZeroResponse)
{
    FirAnalyzer a;
    std::vector<double> tooMany(20000, 0.0);
    EXPECT_EQ(a.analyse(tooMany), FirAnalyzer::TooManyTaps);
    EXPECT_EQ(a.magnitudeDb().size(), 6827u);
    EXPECT_EQ(a.magnitudeDb()[10], FirAnalyzer::FloorDb);

    std::vector<double> bad{1.0, NAN};
    EXPECT_EQ(a.analyse(bad), FirAnalyzer::BadTap);
    EXPECT_EQ(a.phase().size(), 6827u);
    EXPECT_EQ(a.analyse(std::vector<double>{1.0}, 1, 48000), FirAnalyzer::BadPointCount);
    EXPECT_EQ(a.analyse(std::vector<double>{1.0}, 16384, 0), FirAnalyzer::BadSampleRate);

    // An empty list is the zero FIR.
    EXPECT_EQ(a.analyse(std::vector<double>{}), FirAnalyzer::Ok);
    EXPECT_EQ(a.magnitudeDb()[100], FirAnalyzer::FloorDb);
    EXPECT_EQ(a.latency(), 0);
}

TEST(FirAnalyzer, BandLimitVerdictFollowsTheTopOfTheBand)
{
    FirAnalyzer a;
    FirDesigner d(48000);
    struct Case
    {
        int type;
        double f1, f2;
        int verdict;
    };
    const Case cases[] = {
        {FirDesign::LowPass, 2000, 20000, 1},  // already silent at the top
        {FirDesign::HighPass, 2000, 20000, 0}, // full level at the top
        {FirDesign::BandPass, 250, 4000, 1},
        {FirDesign::Bypass, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(d.design(256, c.type, c.f1, c.f2, FirDesign::Hamming, 53), 0);
        a.analyse(d.coefficients());
        EXPECT_EQ(FirAnalyzer::bandLimitVerdict(a.frequency(), a.magnitudeDb()), c.verdict) << c.type;
    }
    // Arrays that do not reach the top of the band give 0.
    std::vector<double> f{0, 1000, 2000}, m{0, 0, -50};
    EXPECT_EQ(FirAnalyzer::bandLimitVerdict(f, m), 0);
}

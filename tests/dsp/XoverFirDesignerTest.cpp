// Crossover FIR designer: linear phase of filter plus FIR, complementary pairs, latency and refused designs.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "dsp/Sections.h"
#include "dsp/SysData.h"
#include "dsp/XoverDesign.h"
#include "dsp/XoverFirDesigner.h"

namespace {

using cd = std::complex<double>;
constexpr double Pi = std::numbers::pi;
constexpr double Rate = 48000.0;

cd sectionResponse(const SectionCoefficients& s, double f)
{
    const cd z1 = std::polar(1.0, -2.0 * Pi * f / Rate);
    const cd z2 = z1 * z1;
    return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.a1 * z1 - s.a2 * z2);
}

cd firResponse(const std::vector<double>& h, double f)
{
    cd s = 0;
    for (std::size_t n = 0; n < h.size(); ++n)
        s += h[n] * std::polar(1.0, -2.0 * Pi * f * static_cast<double>(n) / Rate);
    return s;
}

// The IIR response of one filter of an output, as the amplifier runs it at 48 kHz.
// kind 0 high pass, 1 low pass; slope as handed to the designer (15 = NXF with q).
cd filterResponse(int slope, int kind, double fc, double q, double f)
{
    Rate48kScope at48k;
    using namespace ModFilter;
    switch (slope) {
    case 0:
        return 1.0;
    case 2:
        return sectionResponse(DesignHpLp(2, kind, fc, 0.707), f);
    case 7: {
        const cd a = sectionResponse(DesignHpLp(2, kind, fc, 0.707), f);
        return a * a;
    }
    case 11: {
        cd r = 1.0;
        for (double qq : {0.51, 0.6, 0.9, 2.583})
            r *= sectionResponse(DesignHpLp(2, kind, fc, qq), f);
        return r;
    }
    case 15: {
        const cd ha = sectionResponse(DesignAllPass(1, fc, 1.0), f);
        const cd hb = sectionResponse(DesignAllPass(2, fc, q), f);
        return kind == 1 ? (ha + hb) * (ha + hb) / 4.0 : -(ha - hb) * (ha - hb) / 4.0;
    }
    }
    ADD_FAILURE() << "slope " << slope << " not modelled";
    return 1.0;
}

double wrap(double x)
{
    return std::remainder(x, 2.0 * Pi);
}

XoverFirDesigner loadedDesigner()
{
    XoverFirDesigner x(48000);
    x.setSystemData(SysData::builtIn());
    return x;
}

// Largest phase deviation (degrees) of `response(f) e^{j w delay}` from its value at 1 kHz,
// over [fLow, 20 kHz], for the best delay within a tenth of a sample of the expected one (where
// the filters delay more than the FIR can make up for, the FIR adds a fraction of a sample).
template <class F> double phaseDeviationDeg(F response, double expectedDelay, double fLow)
{
    double best = 1e9;
    for (double delay = expectedDelay - 0.1; delay <= expectedDelay + 0.1; delay += 0.005) {
        const auto residual = [&](double f) {
            return std::arg(response(f) * std::polar(1.0, 2.0 * Pi * f * delay / Rate));
        };
        const double ref = residual(1000.0);
        double worst = 0.0;
        for (double f = fLow; f <= 20000.0; f *= 1.02)
            worst = std::max(worst, std::fabs(wrap(residual(f) - ref)));
        best = std::min(best, worst * 180.0 / Pi);
    }
    return best;
}

} // namespace

TEST(XoverFirDesigner, FilterPlusFirHasLinearPhaseAndTheFirKeepsTheMagnitude)
{
    struct Case
    {
        const char* name;
        int hpSlope;
        double hpFreq, hpQ;
        int lpSlope;
        double lpFreq, lpQ;
        double numeratorDelay; // samples: the delay of the linear-phase numerators
        double fLow;
    };
    const Case cases[] = {
        {"LR24 low pass", 0, 1000, 1, 7, 2000, 1, 2, 100},
        {"BW12 band", 2, 500, 1, 2, 5000, 1, 2, 700},
        {"BW48 + LR24", 11, 1000, 1, 7, 3000, 1, 4 + 2, 1500},
        {"NXF low pass", 0, 1000, 1, 15, 2000, 1.39, 3, 200},
    };
    XoverFirDesigner x = loadedDesigner();
    for (const Case& c : cases) {
        const int latency = x.design(256, c.hpSlope, c.hpFreq, c.hpQ, c.lpSlope, c.lpFreq, c.lpQ, 0, 48000);
        ASSERT_EQ(latency, 128) << c.name;
        const std::vector<double> h = x.coefficients();
        ASSERT_EQ(h.size(), 256u);
        for (double v : h)
            ASSERT_LT(std::fabs(v), 4.0);
        const auto total = [&](double f) {
            return filterResponse(c.hpSlope, 0, c.hpFreq, c.hpQ, f) *
                   filterResponse(c.lpSlope, 1, c.lpFreq, c.lpQ, f) * firResponse(h, f);
        };
        EXPECT_LT(phaseDeviationDeg(total, latency + c.numeratorDelay, c.fLow), 5.0) << c.name;
        for (double f = c.fLow; f <= 20000.0; f *= 1.05)
            ASSERT_NEAR(20 * std::log10(std::abs(firResponse(h, f))), 0.0, 0.5) << c.name << " " << f;
    }
}

TEST(XoverFirDesigner, LowAndHighPassOutputsStillSumFlatWithLinearPhase)
{
    // Two outputs of one crossover point: one low pass, one high pass.
    struct Case
    {
        int slope;
        double q;
        double numeratorDelay;
    };
    const Case cases[] = {{7, 1.0, 2.0}, {15, 1.39, 3.0}};
    XoverFirDesigner x = loadedDesigner();
    const double fc = 2000.0;
    for (const Case& c : cases) {
        ASSERT_EQ(x.design(256, 0, 0, 1, c.slope, fc, c.q, 0, 48000), 128);
        const std::vector<double> firLow = x.coefficients();
        ASSERT_EQ(x.design(256, c.slope, fc, c.q, 0, 0, 1, 0, 48000), 128);
        const std::vector<double> firHigh = x.coefficients();
        // Same poles, same FIR.
        for (std::size_t i = 0; i < firLow.size(); ++i)
            ASSERT_NEAR(firLow[i], firHigh[i], 1e-12);

        const auto sum = [&](double f) {
            return filterResponse(c.slope, 1, fc, c.q, f) * firResponse(firLow, f) +
                   filterResponse(c.slope, 0, fc, c.q, f) * firResponse(firHigh, f);
        };
        for (double f = 200.0; f <= 20000.0; f *= 1.05)
            ASSERT_NEAR(20 * std::log10(std::abs(sum(f))), 0.0, 0.5) << c.slope << " " << f;
        EXPECT_LT(phaseDeviationDeg(sum, 128 + c.numeratorDelay, 200.0), 5.0) << c.slope;
    }
}

TEST(XoverFirDesigner, LowCrossoversAreStraightenedOnlyAsFarAsTheTapsAllowButStayFlat)
{
    // A steep low crossover delays far more than 128 taps can make up for; the FIR must not
    // trade much of the magnitude for it (less so with the 64 taps of the low-latency option).
    XoverFirDesigner x = loadedDesigner();
    for (int lowLatency : {0, 1}) {
        ASSERT_GT(x.design(256, 12, 40, 1, 12, 100, 1, lowLatency, 48000), 0);
        for (double f = 10.0; f <= 20000.0; f *= 1.03)
            ASSERT_NEAR(20 * std::log10(std::abs(firResponse(x.coefficients(), f))), 0.0,
                        lowLatency ? 1.5 : 0.5)
                << lowLatency << " " << f;
    }
}

TEST(XoverFirDesigner, LowLatencyMovesTheMainTap)
{
    XoverFirDesigner x = loadedDesigner();
    ASSERT_EQ(x.design(256, 7, 500, 1, 7, 5000, 1, 1, 48000), 64);
    const auto& h = x.coefficients();
    const auto peak =
        std::max_element(h.begin(), h.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_NEAR(static_cast<double>(peak - h.begin()), 64.0, 3.0);
    // The 96 kHz rate of the sections is accepted too.
    EXPECT_EQ(x.design(256, 7, 500, 1, 7, 5000, 1, 0, 96000), 128);
}

TEST(XoverFirDesigner, NothingToDesignOrBadArgumentsGiveZero)
{
    XoverFirDesigner x = loadedDesigner();
    ASSERT_EQ(x.design(256, 7, 500, 1, 7, 5000, 1, 0, 48000), 128);
    const std::vector<double> before = x.coefficients();
    struct Case
    {
        const char* what;
        int taps, hp;
        double hpF, hpQ;
        int lp;
        double lpF, lpQ;
        int rate;
    };
    const Case cases[] = {
        {"both bypass", 256, 0, 500, 1, 0, 5000, 1, 48000},
        {"codes not offered", 256, 13, 500, 1, 14, 5000, 1, 48000},
        {"slope code 16", 256, 16, 500, 1, 7, 5000, 1, 48000},
        {"negative code", 256, -1, 500, 1, 7, 5000, 1, 48000},
        {"zero frequency", 256, 7, 0, 1, 7, 5000, 1, 48000},
        {"above Nyquist", 256, 7, 500, 1, 7, 30000, 1, 48000},
        {"NaN frequency", 256, 7, NAN, 1, 0, 5000, 1, 48000},
        {"NXF with zero Q", 256, 15, 500, 0, 0, 5000, 1, 48000},
        {"other rate", 256, 7, 500, 1, 7, 5000, 1, 44100},
        {"too many taps", 1024, 7, 500, 1, 7, 5000, 1, 48000},
        {"one tap", 1, 7, 500, 1, 7, 5000, 1, 48000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(x.design(c.taps, c.hp, c.hpF, c.hpQ, c.lp, c.lpF, c.lpQ, 0, c.rate), 0) << c.what;
        EXPECT_EQ(x.coefficients(), before) << c.what;
    }
    // The rate switch of the section designers is left as found, and does not decide the rate.
    EXPECT_FALSE(Rate48kFlag);
    Rate48kFlag = true;
    EXPECT_EQ(x.design(256, 7, 500, 1, 7, 5000, 1, 0, 96000), 128);
    const std::vector<double> at96 = x.coefficients();
    EXPECT_TRUE(Rate48kFlag);
    Rate48kFlag = false;
    EXPECT_EQ(x.design(256, 7, 500, 1, 7, 5000, 1, 0, 96000), 128);
    EXPECT_EQ(x.coefficients(), at96);
}

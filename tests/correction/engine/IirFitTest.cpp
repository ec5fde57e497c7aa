// Bell-band fit: device bells fitted back to their codes, request checks and the boost limits.
#include "correction/engine/IirFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace aeq {
namespace {

std::vector<double> LogAxis(double lo, double hi, double perOctave)
{
    std::vector<double> f;
    for (double x = lo; x <= hi * 1.0000001; x *= std::exp2(1.0 / perOctave))
        f.push_back(x);
    return f;
}

IirFitRequest RequestFor(const std::vector<double>& f, const std::vector<double>& want)
{
    IirFitRequest rq;
    rq.FreqHz = f;
    rq.DesiredDb = want;
    rq.Weight.assign(f.size(), 1.0);
    return rq;
}

double MaxDb(const std::vector<IirBand>& bands)
{
    std::vector<double> mag, phase;
    IirBandsResponse(bands, LogAxis(20, 20000, 192), mag, phase);
    return *std::max_element(mag.begin(), mag.end());
}

struct GoldenCase
{
    const char* name;
    std::vector<IirBand> bands;
    int perOctave; // request points to the octave from 10 Hz; 0: the engine's uniform design axis
};

TEST(IirFitTest, DeviceBellsFitBackToTheirCodes)
{
    const GoldenCase cases[] = {
        {"separated", {{80, 14, 40}, {1000, 40, 22}, {6300, 22, 30}}, 96},
        {"neighbours", {{45, 10, 45}, {71, 38, 35}, {2500, 36, 10}}, 96},
        {"design axis", {{125, 6, 50}, {400, 40, 16}, {9000, 20, 26}}, 0},
        {"one point a cell", {{33, 44, 30}, {220, 12, 40}, {3600, 40, 20}}, 24},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> f;
        if (c.perOctave == 0)
            for (int k = 0; k <= 8192; ++k)
                f.push_back(24000.0 * k / 8192);
        else
            f = LogAxis(10, 22000, c.perOctave);
        std::vector<double> want, phase;
        IirBandsResponse(c.bands, f, want, phase);
        IirFitRequest rq = RequestFor(f, want);
        rq.FilterCount = 8;
        const std::vector<IirBand> got = FitIirBands(rq);
        ASSERT_EQ(got.size(), c.bands.size());
        for (const IirBand& b : c.bands) {
            const auto match = std::find_if(got.begin(), got.end(), [&](const IirBand& g) {
                return std::abs(g.FrequencyHz - b.FrequencyHz) <= 1 &&
                       std::abs(g.GainCode - b.GainCode) <= 1 && std::abs(g.QIndex - b.QIndex) <= 1;
            });
            EXPECT_NE(match, got.end()) << b.FrequencyHz << " Hz code " << b.GainCode << " Q " << b.QIndex;
        }
    }
}

// The bands' curve is each band's curve added up, also where many strong bands turn the phase by
// more than a half turn; a band reaches its code's gain at its own frequency.
TEST(IirFitTest, ResponseAddsTheBands)
{
    std::vector<IirBand> bands;
    for (int i = 0; i < 12; ++i)
        bands.push_back({300 + 40 * i, i == 5 ? 0 : 60, 2 * i});
    const std::vector<double> f = LogAxis(20, 20000, 48);
    std::vector<double> mag, phase, sumMag(f.size(), 0.0), sumPhase(f.size(), 0.0);
    for (const IirBand& b : bands) {
        IirBandsResponse({b}, f, mag, phase);
        for (size_t i = 0; i < f.size(); ++i) {
            sumMag[i] += mag[i];
            sumPhase[i] += phase[i];
        }
        std::vector<double> at, atPhase;
        IirBandsResponse({b}, {static_cast<double>(b.FrequencyHz)}, at, atPhase);
        EXPECT_NEAR(at[0], b.GainCode * 0.5 - 15, 1e-9);
    }
    IirBandsResponse(bands, f, mag, phase);
    EXPECT_GT(*std::max_element(sumPhase.begin(), sumPhase.end()), M_PI);
    for (size_t i = 0; i < f.size(); ++i) {
        EXPECT_NEAR(mag[i], sumMag[i], 1e-9) << f[i];
        EXPECT_NEAR(phase[i], sumPhase[i], 1e-9) << f[i];
    }
}

TEST(IirFitTest, BadRequestsGiveNoBands)
{
    const std::vector<double> f = LogAxis(20, 20000, 24);
    const std::vector<double> want(f.size(), -6.0);
    IirFitRequest good = RequestFor(f, want);
    ASSERT_FALSE(FitIirBands(good).empty());

    IirFitRequest empty;
    IirFitRequest mismatched = good;
    mismatched.Weight.pop_back();
    IirFitRequest noFilters = good;
    noFilters.FilterCount = 0;
    IirFitRequest unordered = good;
    std::swap(unordered.FreqHz[3], unordered.FreqHz[4]);
    IirFitRequest notANumber = good;
    notANumber.DesiredDb[10] = std::nan("");
    IirFitRequest outOfBand = RequestFor({21000, 22000, 23000}, {-6, -6, -6});
    IirFitRequest noLimit = good;
    noLimit.MaxBoostDb = std::nan("");
    IirFitRequest unweighted = good;
    std::fill(unweighted.Weight.begin(), unweighted.Weight.end(), 0.0);
    for (const IirFitRequest& rq :
         {empty, mismatched, noFilters, unordered, notANumber, noLimit, outOfBand, unweighted})
        EXPECT_TRUE(FitIirBands(rq).empty());
}

// Broad lifts beyond the limits, a narrow deep null and many wanted features with few bands.
TEST(IirFitTest, KeepsToTheLimitsAndLeavesNullsAlone)
{
    const std::vector<double> f = LogAxis(20, 20000, 48);
    std::vector<double> want(f.size());
    for (size_t i = 0; i < f.size(); ++i) {
        const double oct = std::log2(f[i]);
        want[i] = 14.0 * std::exp(-std::pow((oct - std::log2(300.0)) / 0.7, 2))    // broad lift
                  + 12.0 * std::exp(-std::pow((oct - std::log2(2000.0)) / 0.5, 2)) // a second one
                  - 10.0 * std::exp(-std::pow((oct - std::log2(50.0)) / 0.1, 2));  // a mode to cut
    }
    struct Limits
    {
        double maxBoost, maxGain, minGain;
        int count;
    };
    for (const Limits& l : {Limits{6, 15, -15, 12}, Limits{10, 4, -15, 12}, Limits{0, 15, -15, 3},
                            Limits{20, 15, -5, 1}, Limits{1e300, 1e300, -1e300, 12}}) {
        SCOPED_TRACE(l.maxBoost);
        IirFitRequest rq = RequestFor(f, want);
        rq.MaxBoostDb = l.maxBoost;
        rq.MaxGainDb = l.maxGain;
        rq.MinGainDb = l.minGain;
        rq.FilterCount = l.count;
        const std::vector<IirBand> got = FitIirBands(rq);
        ASSERT_FALSE(got.empty());
        EXPECT_LE(static_cast<int>(got.size()), l.count);
        EXPECT_LE(MaxDb(got), l.maxBoost + 1e-9);
        for (const IirBand& b : got) {
            const double g = b.GainCode * 0.5 - 15;
            EXPECT_NE(b.GainCode, 30);
            EXPECT_LE(g, std::min(l.maxGain, l.maxBoost));
            EXPECT_GE(g, l.minGain);
            EXPECT_TRUE(b.FrequencyHz >= 20 && b.FrequencyHz <= 20000 && b.GainCode >= 0 &&
                        b.GainCode <= 60 && b.QIndex >= 0 && b.QIndex <= 100);
        }
    }

    // A seat null: 20 dB wanted over a twelfth of an octave at 70 Hz, on a flat curve.
    std::vector<double> nullWant(f.size());
    for (size_t i = 0; i < f.size(); ++i)
        nullWant[i] = 20.0 * std::exp(-std::pow(std::log2(f[i] / 70.0) / 0.04, 2));
    IirFitRequest rq = RequestFor(f, nullWant);
    rq.MaxBoostDb = 20;
    std::vector<double> mag, phase;
    IirBandsResponse(FitIirBands(rq), {70.0}, mag, phase);
    EXPECT_LE(mag[0], 4.0);
}

} // namespace
} // namespace aeq

// FIR refinement: a response with early reflections corrected as it looks after smoothing, the boost
// limit, and requests it must leave alone.
#include "correction/engine/FirRefine.h"
#include "correction/engine/Curves.h"
#include "correction/engine/Fft.h"
#include "correction/engine/FirDesign.h"
#include "correction/engine/IrWindow.h"
#include "correction/engine/Smoothing.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace aeq;

namespace {

// A direct sound with reflections 2.5 and 6 ms later, on the IR-C axis: a comb whose 1/6-octave
// smoothing still ripples by a few dB.
std::vector<double> Comb()
{
    const std::vector<double> f = FreqAxis(kIrCFftSize / 2 + 1);
    std::vector<double> db(f.size());
    for (std::size_t k = 0; k < f.size(); ++k) {
        const double w = 2.0 * M_PI * f[k] / kSampleRate;
        const cplx h = 1.0 + 0.5 * std::polar(1.0, -w * 120) + 0.25 * std::polar(1.0, -w * 288);
        db[k] = 20.0 * std::log10(std::abs(h));
    }
    return db;
}

struct Case
{
    std::vector<double> response, widths, wanted;
};

// The correction a smoothed view asks for: the smoothed response brought to 0 dB, at most limit.
Case MakeCase(double limit)
{
    Case c;
    c.response = Comb();
    c.widths.assign(c.response.size(), 1.0 / 6);
    const std::vector<double> smooth = SmoothMagnitude(c.response, c.widths);
    const std::vector<double> f = FreqAxis(kDesignPoints);
    c.wanted.resize(kDesignPoints);
    for (std::size_t k = 0; k < kDesignPoints; ++k)
        c.wanted[k] = std::min(limit, -AtFrequency(smooth, f[k]));
    return c;
}

// RMS deviation from its own mean of the corrected response smoothed as the request smooths it,
// on 1/48-octave points from 200 Hz to 16 kHz.
double SmoothedRipple(const Case& c, const std::vector<double>& taps)
{
    const std::vector<cplx> h = RealFft(taps, kIrCFftSize);
    std::vector<double> corrected(c.response.size());
    for (std::size_t k = 0; k < corrected.size(); ++k)
        corrected[k] = c.response[k] + 20.0 * std::log10(std::max(std::abs(h[k]), 1e-10));
    const std::vector<double> smooth = SmoothMagnitude(corrected, c.widths);
    std::vector<double> v;
    for (double f = 200; f <= 16000; f *= std::exp2(1.0 / 48))
        v.push_back(AtFrequency(smooth, f));
    double mean = 0, sq = 0;
    for (double x : v)
        mean += x / static_cast<double>(v.size());
    for (double x : v)
        sq += (x - mean) * (x - mean);
    return std::sqrt(sq / static_cast<double>(v.size()));
}

double LargestBoost(const std::vector<double>& taps)
{
    const std::vector<cplx> h = RealFft(taps, kDesignFftSize);
    const std::vector<double> f = FreqAxis(h.size());
    double top = -300;
    for (std::size_t k = 0; k < h.size(); ++k)
        if (f[k] >= 20 && f[k] <= 20000)
            top = std::max(top, 20.0 * std::log10(std::abs(h[k])));
    return top;
}

FirDesignRequest Request(const Case& c, bool withResponse, double limit)
{
    FirDesignRequest req;
    req.MagnDb = c.wanted;
    req.Params.MinimumPhase = true;
    if (withResponse) {
        req.ResponseDb = c.response;
        req.ResponseWidthsOct = c.widths;
        req.BoostLimitDb.assign(kDesignPoints, limit);
    }
    return req;
}

} // namespace

TEST(EngineFirRefine, CorrectsTheResponseAsItLooksAfterSmoothing)
{
    // Right before smoothing is not right after it: the plain design leaves the comb's ripple.
    const Case c = MakeCase(20.0);
    const FirDesignResult plain = DesignFir(Request(c, false, 20.0));
    const FirDesignResult refined = DesignFir(Request(c, true, 20.0));
    ASSERT_TRUE(refined.Error.empty());
    ASSERT_EQ(refined.Taps.size(), 512u);
    const double before = SmoothedRipple(c, plain.Taps), after = SmoothedRipple(c, refined.Taps);
    EXPECT_GT(before, 0.5);
    EXPECT_LT(after, 0.6 * before);
    EXPECT_LT(PreRingingDb(refined.Taps), -40.0);
}

TEST(EngineFirRefine, KeepsToTheBoostLimit)
{
    // The wanted curve keeps to 1 dB, but truncating its design overshoots; the refined taps do not.
    const Case c = MakeCase(1.0);
    const FirDesignResult plain = DesignFir(Request(c, false, 1.0));
    const FirDesignResult refined = DesignFir(Request(c, true, 1.0));
    EXPECT_GT(LargestBoost(plain.Taps), 1.05);
    EXPECT_LE(LargestBoost(refined.Taps), 1.0);
}

TEST(EngineFirRefine, LeavesTheTapsAloneForABrokenRequest)
{
    const Case c = MakeCase(20.0);
    const std::vector<double> taps = DesignFir(Request(c, false, 20.0)).Taps;
    FirRefineRequest rq;
    rq.ResponseDb = c.response;
    rq.WidthsOct = c.widths;
    rq.WantedDb = c.wanted;
    FirRefineRequest shortWidths = rq, notANumber = rq, noTaps = rq;
    shortWidths.WidthsOct.resize(10);
    notANumber.ResponseDb[1000] = std::nan("");
    for (const FirRefineRequest* r : {&shortWidths, &notANumber})
        EXPECT_EQ(RefineFirTaps(taps, *r).Taps, taps);
    EXPECT_TRUE(RefineFirTaps({}, noTaps).Taps.empty());
}

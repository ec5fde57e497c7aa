// FIR design: a known shelf in every latency mode, pre-ringing, and the latency goals.
#include "correction/engine/FirDesign.h"
#include "correction/engine/Curves.h"
#include "correction/engine/Fft.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace aeq;

namespace {

// +6 dB below about 1 kHz, 0 dB above, with a one-octave transition.
std::vector<double> Shelf()
{
    const std::vector<double> f = FreqAxis(kDesignPoints);
    std::vector<double> d(f.size());
    // The shelf is 3 − 3·tanh(2·log2(f/1000)): at 1 kHz tanh is 0, giving 3 dB; far below it nears
    // −1, giving 6 dB; far above it nears 1, giving 0 dB. Clamping f to 1 Hz keeps log2 finite at
    // the 0 Hz bin.
    for (std::size_t k = 0; k < f.size(); ++k)
        d[k] = 3.0 - 3.0 * std::tanh(2.0 * std::log2(std::max(f[k], 1.0) / 1000.0));
    return d;
}

double WorstErrorAbove(const std::vector<double>& taps, const std::vector<double>& wanted, double lo,
                       double hi)
{
    // Bin k of this spectrum is compared with wanted[k], so wanted needs at least as many points
    // as the spectrum has bins.
    const std::vector<cplx> h = RealFft(taps, kDesignFftSize);
    const std::vector<double> f = FreqAxis(h.size());
    double worst = 0;
    // Only bins from lo to hi count; if none fall there, the result is 0.
    for (std::size_t k = 0; k < h.size(); ++k)
        if (f[k] >= lo && f[k] <= hi)
            worst = std::max(worst, std::abs(20 * std::log10(std::abs(h[k])) - wanted[k]));
    return worst;
}

} // namespace

TEST(EngineFir, RealisesA6dBShelfInEveryLatencyMode)
{
    struct Mode
    {
        const char* name;
        bool minimum, linear, autoLatency;
    };
    // Minimum phase, linear phase, the fixed 5 latency with neither flag set, and automatic
    // latency.
    for (const Mode m : {Mode{"minimum", true, false, false}, Mode{"linear", false, true, false},
                         Mode{"fixed", false, false, false}, Mode{"auto", false, false, true}}) {
        FirDesignRequest req;
        req.MagnDb = Shelf();
        req.Params.MinimumPhase = m.minimum;
        req.Params.LinearPhase = m.linear;
        req.Params.AutoLatency = m.autoLatency;
        req.Params.Latency = 5.0;
        const FirDesignResult r = DesignFir(req);
        ASSERT_TRUE(r.Error.empty()) << m.name;
        ASSERT_EQ(r.Taps.size(), 512u) << m.name;
        // Every mode yields 512 taps, and the latency point must leave at least 48 taps after it.
        EXPECT_LE(r.LatencySamples, 512 - 48) << m.name;
        EXPECT_LT(WorstErrorAbove(r.Taps, req.MagnDb, 300, 16000), 0.5) << m.name;
        // Pre-ringing is checked in the automatic mode only.
        if (m.autoLatency) {
            EXPECT_LT(PreRingingDb(r.Taps), -40.0);
        }
    }
}

TEST(EngineFir, AutomaticLatencyIsMonotonicWithTheGoals)
{
    // With a phase to correct, a longer latency buys accuracy.
    FirDesignRequest req;
    req.MagnDb = Shelf();
    const std::vector<double> f = FreqAxis(kDesignPoints);
    req.PhaseRad.resize(kDesignPoints);
    // The phase swings ±1.5 rad along log frequency and is 0 at 50 Hz, so the design has real
    // phase to correct.
    for (std::size_t k = 0; k < kDesignPoints; ++k)
        req.PhaseRad[k] = 1.5 * std::sin(std::log2(std::max(f[k], 1.0) / 50.0));
    req.ErrorRange = {100, 16000};
    const auto latency = [&](bool minLatency, bool minError) {
        // Both goals are set on every call, so the calls below need no particular order.
        req.Params.MinimizeLatency = minLatency;
        req.Params.MinimizeError = minError;
        const FirDesignResult r = DesignFir(req);
        EXPECT_TRUE(r.Error.empty());
        return r.LatencySamples;
    };
    const int fastest = latency(true, false), both = latency(true, true), best = latency(false, true);
    EXPECT_LE(fastest, both);
    EXPECT_LE(both, best);
    EXPECT_LT(fastest, best);
    EXPECT_EQ(latency(false, false), both); // no goal ticked: the balanced choice
}

TEST(EngineFir, WrongLengthIsAnError)
{
    FirDesignRequest req;
    // The magnitude must have kDesignPoints values; a phase that is given must match that length
    // too.
    req.MagnDb.assign(100, 0.0);
    EXPECT_FALSE(DesignFir(req).Error.empty());
    req.MagnDb.assign(kDesignPoints, 0.0);
    req.PhaseRad.assign(3, 0.0);
    EXPECT_FALSE(DesignFir(req).Error.empty());
}

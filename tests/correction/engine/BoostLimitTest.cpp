// The boost check and the bands' guard on narrow bells low in the bass, where a section's power
// is a tiny difference of large terms.
#include "correction/engine/BoostLimit.h"
#include "correction/engine/Curves.h"
#include "correction/engine/Target.h"

#include "core/Conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace aeq {
namespace {

TEST(BoostLimitTest, NarrowLowBellsAreCheckedAtTheirOwnLevel)
{
    // A -0.5 dB bell of the highest Q at 20 Hz read as +2843 dB: its poles' power cancelled to
    // below zero between the check points' cosines, and the design then took 2800 dB off the
    // taps' level (a FIR+IIR design of all but silent taps, reported as a success).
    const IirBand cases[] = {{20, 29, 100}, {20, 31, 100}, {22, 20, 100},  {30, 40, 95},
                             {45, 0, 100},  {25, 60, 90},  {1000, 40, 100}};
    for (const IirBand& band : cases) {
        const double gain = ModCommon::PeqGainCodeDb(band.GainCode);
        const double got = LargestBoostDb({}, {band});
        EXPECT_LE(got, std::max(gain, 0.0) + 0.01)
            << band.FrequencyHz << " Hz, code " << band.GainCode << ", Q index " << band.QIndex;
        EXPECT_GE(got, std::max(gain, 0.0) - 0.1) << band.FrequencyHz << " Hz, code " << band.GainCode;
    }
}

TEST(BoostLimitTest, TheGuardLeavesANarrowLowCutAsItIs)
{
    // The same cancellation made a cut look like a boost over any limit.
    std::vector<IirBand> bands{{20, 29, 100}, {80, 36, 40}};
    KeepBandsWithin(bands, 6.0, {});
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].GainCode, 29);
    EXPECT_EQ(bands[1].GainCode, 36);
}

TEST(BoostLimitTest, ABoostTheGuardLowersKeepsItsWidth)
{
    // A bell lowered at the same Q grows narrower: +8 dB at Q 10.1 is wider than a sixth of an
    // octave, +4 dB at Q 10.1 is not. Taken down to the limit, such a band is widened as it goes.
    for (double limit : {6.0, 4.0, 3.5}) {
        std::vector<IirBand> bands{{120, 46, 56}, {400, 44, 53}};
        ASSERT_FALSE(NarrowBoost(bands[0]) || NarrowBoost(bands[1]));
        KeepBandsWithin(bands, limit, {});
        ASSERT_EQ(bands.size(), 2u);
        for (const IirBand& b : bands) {
            EXPECT_FALSE(NarrowBoost(b)) << limit << ": " << b.FrequencyHz << " Hz code " << b.GainCode;
        }
        EXPECT_LE(LargestBoostDb({}, bands), limit + 0.01);
    }
}

TEST(BoostLimitTest, TheGuardsLevelsServeTheBoostCheckOnlyForTheirOwnBands)
{
    // The check reads the bands' levels the guard left: the same figure as working them out, and
    // never levels of other bands (a band the guard dropped, or bands changed since).
    std::vector<cplx> taps(kDesignPoints);
    for (std::size_t k = 0; k < taps.size(); ++k)
        taps[k] =
            std::polar(1.0 + 0.3 * std::sin(0.01 * static_cast<double>(k)), 0.002 * static_cast<double>(k));
    struct Case
    {
        std::vector<IirBand> bands;
        double limit;
    };
    const Case cases[] = {{{{60, 50, 60}, {120, 20, 40}, {3000, 36, 20}}, 20.0}, // within the limit
                          {{{60, 58, 80}, {65, 58, 80}}, 12.0},                  // codes taken back
                          {{{100, 31, 50}, {200, 44, 30}}, 0.0}};                // a band dropped
    for (const Case& c : cases) {
        std::vector<IirBand> bands = c.bands;
        BandsCheckLevels levels;
        KeepBandsWithin(bands, c.limit, {}, &levels);
        EXPECT_EQ(LargestBoostDb(taps, bands, &levels), LargestBoostDb(taps, bands)) << c.limit;
        if (bands.size() < c.bands.size()) {
            EXPECT_TRUE(levels.db.empty()) << c.limit;
        }
        // Levels of other bands are not read.
        std::vector<IirBand> other = bands;
        if (!other.empty()) {
            other[0].GainCode = other[0].GainCode > 30 ? 24 : 40;
            EXPECT_EQ(LargestBoostDb(taps, other, &levels), LargestBoostDb(taps, other)) << c.limit;
        }
    }
}

TEST(BoostLimitTest, BandsAreRaisedToTheCutBoundBetweenTheDesignPoints)
{
    // A broad cut over a mode beside a trough of the bound two bins wide (one IR-C bin is a
    // quarter of a design point): read only at the design points, the sum broke the bound there.
    // The band takes codes back until the sum holds at every bin; where the taps alone go under,
    // no band is moved for it and the check says how far and where.
    const std::size_t bins = 32769;
    const double binHz = 24000.0 / (bins - 1);
    std::vector<double> bound(bins, -30.0);
    for (std::size_t j = 0; j < bins; ++j)
        if (std::fabs(binHz * static_cast<double>(j) - 57.5) < 0.8)
            bound[j] = -3.0;
    const IirBand cut{50, 8, 30}; // -11 dB
    struct Case
    {
        double tapsDb, underDb;
    };
    for (const Case& c : {Case{0.0, 0.0}, Case{-5.0, 2.0}}) {
        std::vector<IirBand> bands{cut};
        std::vector<double> bandsDb, bandsPhase;
        IirBandsResponse(bands, FreqAxis(8193), bandsDb, bandsPhase);
        const CutBoundCheck check =
            RaiseBandsToCutBound(bands, bandsDb, std::vector<double>(8193, c.tapsDb), bound);
        EXPECT_NEAR(check.underDb, c.underDb, 0.01) << "taps " << c.tapsDb;
        if (c.underDb > 0) {
            // The band's own cut there is walked away, and the band with it.
            EXPECT_NEAR(check.atHz, 57.5, 1.0);
        } else {
            ASSERT_EQ(bands.size(), 1u);
            EXPECT_GT(bands[0].GainCode, cut.GainCode);
            EXPECT_LT(bands[0].GainCode, 30);
        }
        std::vector<double> at;
        for (std::size_t j = 0; j < bins; ++j)
            if (bound[j] > -30.0)
                at.push_back(binHz * static_cast<double>(j));
        std::vector<double> db, phase;
        IirBandsResponse(bands, at, db, phase);
        for (std::size_t i = 0; i < at.size(); ++i)
            EXPECT_GE(c.tapsDb + db[i], -3.0 - c.underDb - 1e-6) << at[i] << " Hz, taps " << c.tapsDb;
    }
}

} // namespace
} // namespace aeq

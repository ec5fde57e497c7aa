// The boost check and the bands' guard on narrow bells low in the bass, where a section's power
// is a tiny difference of large terms.
#include "correction/engine/BoostLimit.h"

#include "core/Conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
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

} // namespace
} // namespace aeq

// The stored FIR of a channel as a curve: taps to magnitude and phase over the frequency grid.
#include "core/FirTapWord.h"
#include "dsp/FrequencyGrid.h"
#include "link/ModVarMemory.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

TEST(FirTapWord, TapsToCurve)
{
    std::vector<std::int32_t> taps(512, 0);
    taps[1] = 0x200000; // unit impulse delayed by one sample
    const auto magnitude = ModVar::FirTapsToCurve(0, taps);
    const auto phase = ModVar::FirTapsToCurve(1, taps);
    ASSERT_EQ(magnitude.size(), static_cast<std::size_t>(FrequencyGridPoints));
    ASSERT_EQ(phase.size(), magnitude.size());
    EXPECT_NEAR(magnitude[0], 0.0, 1e-9);
    EXPECT_NEAR(magnitude[5000], 0.0, 1e-9);
    EXPECT_NEAR(phase[100], -2.0 * M_PI * 100.0 / 16384.0, 1e-9);

    // A negative word is a negative coefficient: -1.0 reads 0 dB with the phase turned by pi.
    taps[1] = 0xE00000;
    const auto inverted = ModVar::FirTapsToCurve(0, taps);
    EXPECT_NEAR(inverted[100], 0.0, 1e-9);
}

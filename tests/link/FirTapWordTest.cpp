// FIR coefficient words: bytes, values and rounding.
#include "link/FirTapWord.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

// Each row checks fromBytes both ways: high, middle and low return the three input bytes
// unchanged.
TEST(FirTapWord, BytesToValue)
{
    struct Row
    {
        std::uint8_t h, m, l;
        std::uint32_t word;
        double value;
    };
    // Words are 24-bit two's complement with 21 fraction bits, scaled by 2^21 = 2097152. 0x200000
    // is 1.0 and 0x800000 is -4.0. 0xE00000 is 0xE00000 - 0x1000000 = -0x200000, which is -1.0.
    const Row rows[] = {
        {0xFF, 0xFF, 0xFF, 0xFFFFFF, -1.0 / 2097152.0},
        {0x20, 0x00, 0x00, 0x200000, 1.0},
        {0x80, 0x00, 0x00, 0x800000, -4.0},
        {0x7F, 0xFF, 0xFF, 0x7FFFFF, 8388607.0 / 2097152.0},
        {0x00, 0x00, 0x00, 0, 0.0},
        {0xE0, 0x00, 0x00, 0xE00000, -1.0},
    };
    for (const Row& row : rows) {
        const auto tap = FirTapWord::fromBytes(row.h, row.m, row.l);
        EXPECT_EQ(tap.word, row.word);
        EXPECT_DOUBLE_EQ(tap.value(), row.value);
        EXPECT_EQ(tap.high(), row.h);
        EXPECT_EQ(tap.middle(), row.m);
        EXPECT_EQ(tap.low(), row.l);
    }
}

TEST(FirTapWord, ValueToWordRoundsAndSaturates)
{
    EXPECT_EQ(FirTapWord::fromValue(1.0).word, 0x200000u);
    EXPECT_EQ(FirTapWord::fromValue(-1.0).word, 0xE00000u);
    EXPECT_EQ(FirTapWord::fromValue(-1.0 / 2097152.0).word, 0xFFFFFFu);
    // Exact halves round to the even word: 2.5 steps give 2 and 3.5 steps give 4.
    EXPECT_EQ(FirTapWord::fromValue(2.5 / 2097152.0).word, 2u); // half to even
    EXPECT_EQ(FirTapWord::fromValue(3.5 / 2097152.0).word, 4u);
    // Values beyond the range saturate at 0x7FFFFF and 0x800000. NaN also lands on the most
    // negative word, 0x800000.
    EXPECT_EQ(FirTapWord::fromValue(10.0).word, 0x7FFFFFu);
    EXPECT_EQ(FirTapWord::fromValue(-10.0).word, 0x800000u);
    EXPECT_EQ(FirTapWord::fromValue(std::nan("")).word, 0x800000u);
}

TEST(FirTapWord, TableEntriesKeepOnlyTheLowTwentyFourBits)
{
    // A signed table value from a file reaches the amplifier as its low three bytes.
    EXPECT_EQ(FirTapWord(-1).word, 0xFFFFFFu);
    // 0x1200000 loses its bit above 24 and becomes 0x200000.
    EXPECT_EQ(FirTapWord(0x1200000).word, 0x200000u);
}

// FIR coefficient words: bytes, values, rounding and saturation.
#include "core/FirTapWord.h"

#include <cmath>

#include <gtest/gtest.h>

TEST(FirTapWord, BytesToValue)
{
    struct Row
    {
        std::uint8_t h, m, l;
        std::uint32_t word;
        double value;
    };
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
    constexpr double Lsb = 1.0 / 2097152.0;
    struct Row
    {
        double value;
        std::uint32_t word;
    };
    const Row rows[] = {
        {1.0, 0x200000},
        {-1.0, 0xE00000},
        {-Lsb, 0xFFFFFF},
        {0.5 * Lsb, 0}, // halves go to the even neighbour
        {1.5 * Lsb, 2},
        {2.5 * Lsb, 2},
        {3.5 * Lsb, 4},
        {-0.5 * Lsb, 0},
        {-1.5 * Lsb, 0xFFFFFE},
        {4.0 - Lsb, 0x7FFFFF},     // the largest word
        {4.0 - Lsb / 4, 0x7FFFFF}, // would round to 2^23 and wrap to -4: held at the top instead
        {3.9999999999, 0x7FFFFF},
        {10.0, 0x7FFFFF},
        {-4.0, 0x800000},
        {-4.0 - Lsb / 4, 0x800000},
        {-10.0, 0x800000},
        {std::nan(""), 0x800000},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FirTapWord::fromValue(row.value).word, row.word) << row.value;
}

TEST(FirTapWord, TableEntriesKeepOnlyTheLowTwentyFourBits)
{
    // A signed table value from a file reaches the amplifier as its low three bytes.
    EXPECT_EQ(FirTapWord(-1).word, 0xFFFFFFu);
    EXPECT_EQ(FirTapWord(0x1200000).word, 0x200000u);
}

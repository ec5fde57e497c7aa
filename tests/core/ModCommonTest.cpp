// Bit, byte, text and level helpers.
#include "core/ModCommon.h"
#include "core/DeviceSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ModCommon;

namespace {

// Each case pins how a double becomes four bytes, most significant first: the value is rounded
// half to even (2.5 gives 2, 3.5 gives 4), then wrapped modulo 2^32, so -1 and 4294967295 both
// give FF FF FF FF and 4294967296 gives zero.
TEST(ModCommon, BigEndian32Bytes)
{
    struct Case
    {
        double value;
        MaskBytes bytes;
    };
    const Case cases[] = {
        {192, {0x00, 0x00, 0x00, 0xC0}},
        {384, {0x00, 0x00, 0x01, 0x80}},
        {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {2.5, {0, 0, 0, 2}},
        {3.5, {0, 0, 0, 4}},
        {4294967296.0, {0, 0, 0, 0}},
        {4294967295.0, {0xFF, 0xFF, 0xFF, 0xFF}},
        {-2147483648.0, {0x80, 0, 0, 0}},
        {0x8000 * 51 - 1, {0x00, 0x19, 0x7F, 0xFF}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BigEndian32Bytes(c.value), c.bytes) << c.value;
}

TEST(ModCommon, MaskBits)
{
    // Bit n counts from the low bit of the last byte: bit 9 is the 2 in the third byte, and bit 31
    // is the top bit of the first. Bits outside 0..31 read as 0 even when every byte is FF.
    EXPECT_EQ(TestMaskBit(9, 0, 0, 2, 0), 1);
    EXPECT_EQ(TestMaskBit(8, 0, 0, 2, 0), 0);
    EXPECT_EQ(TestMaskBit(31, 0x80, 0, 0, 0), 1);
    EXPECT_EQ(TestMaskBit(0, 0, 0, 0, 1), 1);
    EXPECT_EQ(TestMaskBit(32, 0xFF, 0xFF, 0xFF, 0xFF), 0);
    EXPECT_EQ(TestMaskBit(-1, 0xFF, 0xFF, 0xFF, 0xFF), 0);

    // A value of 1 sets the bit, and both 0 and -1 clear it; bit 3 is the 8 in the last byte. Bit
    // 40 lies outside the mask, so the bytes come back unchanged.
    EXPECT_EQ(WithMaskBit(3, 1, 0, 0, 18, 0), (MaskBytes{0, 0, 18, 8}));
    EXPECT_EQ(WithMaskBit(3, -1, 0, 0, 18, 8), (MaskBytes{0, 0, 18, 0}));
    EXPECT_EQ(WithMaskBit(3, 0, 0, 0, 18, 8), (MaskBytes{0, 0, 18, 0}));
    EXPECT_EQ(WithMaskBit(24, 1, 0, 0, 0, 0), (MaskBytes{1, 0, 0, 0}));
    EXPECT_EQ(WithMaskBit(40, 1, 1, 2, 3, 4), (MaskBytes{1, 2, 3, 4}));
    // a 16-bit lock mask passed as 0, 0, high, low: bit 8 lands in the high byte
    EXPECT_EQ(WithMaskBit(8, 1, 0, 0, 0, 0), (MaskBytes{0, 0, 1, 0}));
}

TEST(ModCommon, TwoBitFields)
{
    // Field f covers bits 2f and 2f+1: field 5 is bits 10 and 11, the 12 in the third byte, read
    // as 3. Fields outside 0..15 read as 0.
    EXPECT_EQ(GetTwoBitField(5, 0, 0, 12, 0), 3);
    EXPECT_EQ(GetTwoBitField(4, 0, 0, 12, 0), 0);
    EXPECT_EQ(GetTwoBitField(15, 0xC0, 0, 0, 0), 3);
    EXPECT_EQ(GetTwoBitField(2, 0, 0, 0, 0x20), 2);
    EXPECT_EQ(GetTwoBitField(16, 0xFF, 0xFF, 0xFF, 0xFF), 0);
    EXPECT_EQ(GetTwoBitField(-1, 0xFF, 0xFF, 0xFF, 0xFF), 0);

    // Writing 2 into field 1 sets bit 3 and clears bit 2 of the last byte, so 255 becomes 251;
    // field 16 changes nothing.
    EXPECT_EQ(WithTwoBitField(1, 2, 0, 0, 0, 255), (MaskBytes{0, 0, 0, 251}));
    EXPECT_EQ(WithTwoBitField(12, 3, 0, 0, 0, 0), (MaskBytes{3, 0, 0, 0}));
    EXPECT_EQ(WithTwoBitField(16, 3, 1, 2, 3, 4), (MaskBytes{1, 2, 3, 4}));
    // a stray value never reaches the neighbouring field
    EXPECT_EQ(WithTwoBitField(0, 7, 0, 0, 0, 0), (MaskBytes{0, 0, 0, 3}));

    for (int f = 0; f < 16; ++f)
        for (int v = 0; v < 4; ++v) {
            const MaskBytes b = WithTwoBitField(f, v, 0x5A, 0xA5, 0x3C, 0xC3);
            EXPECT_EQ(GetTwoBitField(f, b[0], b[1], b[2], b[3]), v);
        }
}

TEST(ModCommon, FirLengthIndex)
{
    // Only a first argument of 1 with a multiple of 32 up to 224 maps to 0..7 (the second divided
    // by 32); every other pair here, such as 1 with 44, gives 8.
    EXPECT_EQ(FirLengthIndex(1, 0), 0);
    EXPECT_EQ(FirLengthIndex(1, 32), 1);
    EXPECT_EQ(FirLengthIndex(1, 224), 7);
    EXPECT_EQ(FirLengthIndex(2, 0), 8);
    EXPECT_EQ(FirLengthIndex(1, 44), 8);
    EXPECT_EQ(FirLengthIndex(0, 224), 8);
    EXPECT_EQ(FirLengthIndex(255, 255), 8);
}

TEST(ModCommon, Texts)
{
    // Numbers 0..9 gain a leading zero, while wider and negative numbers print unpadded.
    EXPECT_EQ(TwoDigitText(7), "07");
    EXPECT_EQ(TwoDigitText(0), "00");
    EXPECT_EQ(TwoDigitText(12), "12");
    EXPECT_EQ(TwoDigitText(100), "100");
    EXPECT_EQ(TwoDigitText(-5), "-5");
    EXPECT_EQ(HexByteText(10), "0A");
    EXPECT_EQ(HexByteText(171), "AB");
    EXPECT_EQ(HexByteText(0), "00");
    EXPECT_EQ(HexByteText(255), "FF");
}

TEST(ModCommon, SafeLog10GivesTheLogOfTheFloor)
{
    // The input is floored at 1e-9 before the log, so zero and negatives give -9, while NaN and
    // infinity give -200.
    EXPECT_DOUBLE_EQ(SafeLog10(1000), 3);
    EXPECT_DOUBLE_EQ(SafeLog10(1e-9), -9);
    EXPECT_DOUBLE_EQ(SafeLog10(0), -9);
    EXPECT_DOUBLE_EQ(SafeLog10(-5), -9);
    EXPECT_DOUBLE_EQ(SafeLog10(std::nan("")), -200);
    EXPECT_DOUBLE_EQ(SafeLog10(INFINITY), -200);
}

TEST(ModCommon, LevelConversions)
{
    // Results are rounded: 0 dBu is about 0.7746 V, returned as 0.77, and 40 dBu is about 77.46 V,
    // giving 1500 W into 4 ohm.
    EXPECT_DOUBLE_EQ(DbuToVrms(0), 0.77);
    EXPECT_DOUBLE_EQ(DbuToWatt4(0), 0.15);
    EXPECT_DOUBLE_EQ(DbuToWatt8(0), 0.08);
    EXPECT_DOUBLE_EQ(DbuToWatt4(40), 1500);
    EXPECT_DOUBLE_EQ(DbuToVrms(12.2), 3.16);
    // 20 dBu: 7.746 V -> 15.0 W into 4 ohm (one decimal), 7.5 W into 8 ohm (two decimals)
    EXPECT_DOUBLE_EQ(DbuToWatt4(20), 15);
    EXPECT_DOUBLE_EQ(DbuToWatt8(20), 7.5);
    EXPECT_DOUBLE_EQ(DbuToWatt8(30), 75);
}

TEST(ModCommon, OutputMeterScale)
{
    const std::array<int, 13> base{40, 37, 34, 31, 28, 25, 22, 19, 16, 10, 4, -2, -8};
    EXPECT_EQ(OutputMeterScaleFromAmpGain(0), base);
    struct Case
    {
        std::uint8_t byte;
        int top;
    };
    // All eight values of the low three bits appear; 0xF8, whose low three bits are zero, gives
    // the default 40 like 0, and the checked marks keep their distance from the top.
    const Case cases[] = {{0, 40}, {2, 46}, {5, 40}, {1, 46}, {3, 52}, {7, 40}, {4, 40}, {6, 46}, {0xF8, 40}};
    for (const auto& c : cases) {
        const auto scale = OutputMeterScaleFromAmpGain(c.byte);
        EXPECT_EQ(scale[0], c.top) << int(c.byte);
        EXPECT_EQ(scale[8], c.top - 24);
        EXPECT_EQ(scale[12], c.top - 48);
    }
}

TEST(ModCommon, OutputMeterScaleOfADevice)
{
    // The settings tables are global, so they are reset on both sides to keep device 3's gain byte
    // out of other tests.
    ModVar::settingsTables().reset();
    ModVar::SettingsOf(3)[SettingsOffset::AmplifierGain] = 3;
    EXPECT_EQ(OutputMeterScale(3)[0], 52);
    EXPECT_EQ(OutputMeterScale(4)[0], 40);
    EXPECT_EQ(OutputMeterScale(33)[0], 40); // outside the table: default scale, no crash
    EXPECT_EQ(OutputMeterScale(-1)[0], 40);
    ModVar::settingsTables().reset();
}

TEST(ModCommon, FindMainPeakIndex)
{
    struct Case
    {
        std::vector<double> s;
        long index;
    };
    // Empty and all-zero inputs give 0, and of two equal 0.5 samples the earlier index 1 is
    // returned.
    const Case cases[] = {
        {{0.1, -0.5, 0.2}, 1},   {{0.3, -0.5, 0.2}, 0}, {{0.1, 0.2, -0.5}, 1}, {{}, 0},
        {{-0.1, -0.5, -0.2}, 0}, {{-0.5, -0.1}, 0},     {{0.2, 0.5, 0.5}, 1},  {{0, 0, 0}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindMainPeakIndex(c.s), c.index);
}

// One key press: what the key is turned into (0 when swallowed) and the return value, which is 1
// only for Enter.
struct KeyCase
{
    const char* text;
    int caret;
    int key;
    bool allowDecimal;
    bool numericOnly;
    bool comma;
    int keyAfter;
    int result;
};

TEST(ModCommon, FilterNumericKey)
{
    const KeyCase cases[] = {
        {"12", 2, '-', true, true, false, 0, 0},    // minus after a digit
        {"12", 0, '-', true, true, false, '-', 0},  // minus at the start
        {"-12", 0, '-', true, true, false, 0, 0},   // second minus
        {"12", 2, '-', true, false, false, '-', 0}, // free text takes any minus
        {"1", 1, ',', true, true, false, '.', 0},   // comma becomes the point
        {"1.", 2, '.', true, true, false, 0, 0},    // second point
        {"1", 1, '.', true, true, true, ',', 0},    // comma locale
        {"1,5", 3, '.', true, true, true, 0, 0},
        {"1", 1, '.', false, true, false, 0, 0}, // no decimals allowed
        {"1", 1, '7', false, true, false, '7', 0},
        {"1", 1, 'a', true, true, false, 0, 0},
        {"1", 1, 'a', true, false, false, 'a', 0},
        {"1", 1, 'Z', true, false, false, 'Z', 0},
        {"1", 1, 8, true, true, false, 8, 0},   // backspace
        {"1", 1, 22, true, true, false, 22, 0}, // paste
        {"1", 1, 13, true, true, false, 13, 1}, // Enter
        {"1", 1, ' ', true, false, false, 0, 0},
        {"1", 1, '+', true, true, false, 0, 0},
    };
    for (const auto& c : cases) {
        // DecimalComma is global and read by the filter, so it is restored to false after the
        // loop.
        DecimalComma = c.comma;
        int key = c.key;
        EXPECT_EQ(FilterNumericKey(c.text, c.caret, key, c.allowDecimal, c.numericOnly), c.result)
            << c.text << " key " << c.key;
        EXPECT_EQ(key, c.keyAfter) << c.text << " key " << c.key;
    }
    DecimalComma = false;
}

} // namespace

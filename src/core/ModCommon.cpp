// Small stateless bit, byte, text and level helpers shared by every sender and view.
#include "core/ModCommon.h"

#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/Rounding.h"

#include <cmath>
#include <cstdio>

namespace ModCommon {

// This is a process-wide flag read by FilterNumericKey and by NumberText::FormatNumber without a
// separator argument.
bool DecimalComma = false;

namespace {

// Index into a MaskBytes (b3 first) of the byte holding group g, where group 0 is b0.
constexpr int ByteSlot(int group)
{
    // MaskBytes is ordered b3 first, so group 0 (b0) maps to index 3 and group 3 (b3) maps to
    // index 0.
    return 3 - group;
}

double LevelToVolts(double levelDbu)
{
    // 0 dBu is 0.7746 V rms; for example +6 dBu gives about 0.7746 * 1.995 ≈ 1.545 V.
    return 0.7746 * std::pow(10.0, levelDbu / 20.0);
}

// The decimal places follow the size of the value: 9.876 W gives 9.88, 45.67 W gives 45.7 and
// 123.4 W gives 123.
double RoundPower(double watts)
{
    if (watts < 10.0)
        return RoundHalfEven(watts, 2);
    if (watts < 100.0)
        return RoundHalfEven(watts, 1);
    return RoundHalfEven(watts);
}

} // namespace

MaskBytes BigEndian32Bytes(double value)
{
    // Reduce modulo 2^32 first so negatives come out as two's complement and oversize values
    // wrap the way the byte-by-byte split would.
    double v = RoundHalfEven(value);
    // NaN and infinity become 0, which gives four zero bytes.
    if (!std::isfinite(v))
        v = 0.0;
    // For example -1 gives fmod = -1, plus 2^32 = 4294967295, which is FF FF FF FF; 4294967296
    // wraps to 00 00 00 00.
    v = std::fmod(v, 4294967296.0);
    if (v < 0.0)
        v += 4294967296.0;
    const auto word = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(word >> 24), static_cast<std::uint8_t>(word >> 16),
            static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
}

int TestMaskBit(int bit, std::uint8_t b3, std::uint8_t b2, std::uint8_t b1, std::uint8_t b0)
{
    if (bit < 0 || bit > 31)
        return 0;
    const MaskBytes bytes{b3, b2, b1, b0};
    // For example bit 13 is group 1, which is index 2 (b1), tested with BitSetMasks[5] = 32.
    const std::uint8_t holder = bytes[static_cast<std::size_t>(ByteSlot(bit / 8))];
    return (holder & BitSetMasks[static_cast<std::size_t>(bit % 8)]) != 0 ? 1 : 0;
}

MaskBytes WithMaskBit(int bit, int state, std::uint8_t b3, std::uint8_t b2, std::uint8_t b1, std::uint8_t b0)
{
    MaskBytes bytes{b3, b2, b1, b0};
    if (bit < 0 || bit > 31)
        return bytes;
    auto& holder = bytes[static_cast<std::size_t>(ByteSlot(bit / 8))];
    const auto pos = static_cast<std::size_t>(bit % 8);
    // Only state 1 sets the bit; 0, 2 or -1 all clear it.
    holder = state == 1 ? static_cast<std::uint8_t>(holder | BitSetMasks[pos])
                        : static_cast<std::uint8_t>(holder & BitClearMasks[pos]);
    return bytes;
}

int GetTwoBitField(int field, std::uint8_t b3, std::uint8_t b2, std::uint8_t b1, std::uint8_t b0)
{
    if (field < 0 || field > 15)
        return 0;
    const MaskBytes bytes{b3, b2, b1, b0};
    const std::uint8_t holder = bytes[static_cast<std::size_t>(ByteSlot(field / 4))];
    const int j = field % 4;
    // For example field 6 is group 1 (b1) with j = 2, read mask 48 and shift 4, giving a result
    // from 0 to 3.
    return (holder & TwoBitReadMasks[static_cast<std::size_t>(j)]) >> (2 * j);
}

MaskBytes WithTwoBitField(int field, int value, std::uint8_t b3, std::uint8_t b2, std::uint8_t b1,
                          std::uint8_t b0)
{
    MaskBytes bytes{b3, b2, b1, b0};
    if (field < 0 || field > 15)
        return bytes;
    auto& holder = bytes[static_cast<std::size_t>(ByteSlot(field / 4))];
    const int j = field % 4;
    // value is masked to two bits first, so 5 writes 1 and -1 writes 3.
    holder = static_cast<std::uint8_t>((holder & TwoBitClearMasks[static_cast<std::size_t>(j)]) |
                                       ((value & 3) << (2 * j)));
    return bytes;
}

int FirLengthIndex(std::uint8_t hi, std::uint8_t lo)
{
    // For example hi 1, lo 32 gives n = 288 and index 1, and 256 gives 0. 512 gives 8, the same
    // index as every length outside the list, such as 300 or 0.
    const int n = hi * 256 + lo;
    if (n >= 256 && n <= 512 && (n - 256) % 32 == 0)
        return (n - 256) / 32;
    return 8;
}

std::string TwoDigitText(int n)
{
    // Only 0..9 get the leading zero; -5 stays "-5".
    std::string text = n >= 0 && n <= 9 ? "0" : "";
    text += std::to_string(n);
    return text;
}

std::string HexByteText(std::uint8_t b)
{
    char buf[3];
    // Three chars hold the two hex digits and the terminator; a byte never needs more than two
    // digits.
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(b));
    return buf;
}

double SafeLog10(double x)
{
    // NaN and infinity are caught before the <= test, because NaN would fail that test and reach
    // log10.
    if (std::isnan(x) || std::isinf(x))
        return -200.0;
    // Zero and negative input give log10(1e-9) = -9 rather than -infinity or NaN.
    if (x <= 0.0)
        return std::log10(SafeLog10Floor);
    return std::log10(x);
}

double DbuToVrms(double levelDbu)
{
    return RoundHalfEven(LevelToVolts(levelDbu), 2);
}

double DbuToWatt4(double levelDbu)
{
    const double v = LevelToVolts(levelDbu);
    // Power is V² / R; for example 0 dBu is about 0.6 V², and 0.6 / 4 = 0.15 W.
    return RoundPower(v * v / 4.0);
}

double DbuToWatt8(double levelDbu)
{
    const double v = LevelToVolts(levelDbu);
    return RoundPower(v * v / 8.0);
}

std::array<int, 13> OutputMeterScaleFromAmpGain(std::uint8_t ampGainByte)
{
    // The byte is passed as b0, so bits 0..2 of the gain byte are tested.
    const bool maxInput21 = TestMaskBit(0, 0, 0, 0, ampGainByte) == 1;
    const bool gain34 = TestMaskBit(1, 0, 0, 0, ampGainByte) == 1;
    const bool gain22 = TestMaskBit(2, 0, 0, 0, ampGainByte) == 1;

    int top = 0;
    // Bits 0 and 2 together fix the top at 40 dBu. Otherwise byte 0 gives 12 + 28 = 40 and byte 3
    // gives 18 + 34 = 52.
    if (maxInput21 && gain22)
        top = 18 + 22;
    else
        top = (maxInput21 ? 18 : 12) + (gain34 ? 34 : 28);

    std::array<int, 13> scale{};
    // The top nine LEDs are 3 dB apart and the last four 6 dB apart. With top 40: index 8 is 16,
    // index 9 is 10 and index 12 is -8.
    for (int i = 0; i <= 8; ++i)
        scale[static_cast<std::size_t>(i)] = top - 3 * i;
    for (int i = 9; i <= 12; ++i)
        scale[static_cast<std::size_t>(i)] = scale[8] - 6 - 6 * (i - 9);
    return scale;
}

std::array<int, 13> OutputMeterScale(int device)
{
    // A bad slot falls back to the scale of gain byte 0 instead of reading outside the settings
    // table.
    if (device < 0 || device >= DeviceSlotCount)
        return OutputMeterScaleFromAmpGain(0);
    return OutputMeterScaleFromAmpGain(ModVar::SettingsOf(device)[SettingsOffset::AmplifierGain]);
}

long FindMainPeakIndex(std::span<const double> samples)
{
    // Both extremes start at 0, so only strictly positive or strictly negative samples move an
    // index. Input that is all zero or empty returns 0.
    double max = 0.0;
    double min = 0.0;
    long maxIndex = 0;
    long minIndex = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double s = samples[i];
        if (s > max) {
            max = s;
            maxIndex = static_cast<long>(i);
        } else if (s < min) {
            min = s;
            minIndex = static_cast<long>(i);
        }
    }
    // The negative peak wins only when half its size exceeds the positive peak and it does not
    // come later. For example max 0.4 at index 10 and min -1.0 at index 5 give 0.5 > 0.4 and 10 >=
    // 5, so the result is 5.
    if (-min * 0.5 > max && maxIndex >= minIndex)
        return minIndex;
    return maxIndex;
}

int FilterNumericKey(const std::string& text, int selectionStart, int& keyAscii, bool allowDecimal,
                     bool numericOnly)
{
    const int key = keyAscii;
    switch (key) {
    case 3:
    case 8:
    case 22:
    case 24:
    case 26:
        return 0;
    case KeyEnter:
        return 1;
    default:
        break;
    }
    if (key >= '0' && key <= '9')
        return 0;
    if ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z')) {
        if (numericOnly)
            keyAscii = 0;
        return 0;
    }
    if (key == '-') {
        // With numericOnly, a minus is kept only as the first character and only when the text has
        // none yet.
        if (numericOnly && (text.find('-') != std::string::npos || selectionStart != 0))
            keyAscii = 0;
        return 0;
    }
    if (key == '.' || key == ',') {
        if (!allowDecimal) {
            keyAscii = 0;
            return 0;
        }
        const char separator = DecimalComma ? ',' : '.';
        // Either separator key is turned into the locale's separator. It is refused when that
        // separator already appears anywhere in the text, selected part included.
        keyAscii = text.find(separator) == std::string::npos ? separator : 0;
        return 0;
    }
    // Any key not handled above is discarded.
    keyAscii = 0;
    return 0;
}

} // namespace ModCommon

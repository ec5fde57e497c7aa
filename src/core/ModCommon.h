// Small stateless bit, byte, text and level helpers shared by every sender and view.
// The ModCommon module spans two file pairs: these helpers (ModCommon.*) and the typed value to
// step conversions (Conversions.*). Access and lock tests are ModAccess (ModAccess.*), number
// text is NumberText (NumberText.*).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace ModCommon {

inline constexpr std::array<std::uint8_t, 8> BitSetMasks{1, 2, 4, 8, 16, 32, 64, 128};
inline constexpr std::array<std::uint8_t, 8> BitClearMasks{254, 253, 251, 247, 239, 223, 191, 127};

// Read and clear masks of the four two-bit fields inside one byte (index = field mod 4).
inline constexpr std::array<std::uint8_t, 4> TwoBitReadMasks{3, 12, 48, 192};
inline constexpr std::array<std::uint8_t, 4> TwoBitClearMasks{252, 243, 207, 63};

// True when the locale's decimal separator is not "." (set once at start-up).
extern bool DecimalComma;

// Four mask bytes, most significant first, in the order the routines take them: b3, b2, b1, b0.
using MaskBytes = std::array<std::uint8_t, 4>;

// --- Big-endian parameter bytes ---------------------------------------------------------------

// value rounded half-to-even, as 32-bit big-endian two's complement (whole values from
// -2147483648 to 4294967295; larger ones wrap modulo 2^32).
MaskBytes BigEndian32Bytes(double value);

// --- Mask bits (bit 0..31: b0 holds 0..7, b1 8..15, b2 16..23, b3 24..31) ---------------------

// 1 when the bit is set, 0 when clear or the bit number is outside 0..31.
int TestMaskBit(int bit, std::uint8_t b3, std::uint8_t b2, std::uint8_t b1, std::uint8_t b0);
// The four bytes with the bit set (state == 1) or cleared (any other state); returned in the
// order b3, b2, b1, b0. A bit outside 0..31 leaves them unchanged.
MaskBytes WithMaskBit(int bit, int state, std::uint8_t b3, std::uint8_t b2, std::uint8_t b1, std::uint8_t b0);

// --- Two-bit fields (field 0..15: b0 holds 0..3, b1 4..7, b2 8..11, b3 12..15) ----------------

// 0..3; 0 for a field outside 0..15.
int GetTwoBitField(int field, std::uint8_t b3, std::uint8_t b2, std::uint8_t b1, std::uint8_t b0);
// The four bytes with the field replaced by value (only its low two bits are used, so a
// stray value never spills into the neighbouring field). A field outside 0..15 leaves them
// unchanged.
MaskBytes WithTwoBitField(int field, int value, std::uint8_t b3, std::uint8_t b2, std::uint8_t b1,
                          std::uint8_t b0);

// --- FIR length --------------------------------------------------------------------------------

// (n - 256) / 32 for n = hi * 256 + lo in 256, 288, ..., 512; 8 for every other length.
int FirLengthIndex(std::uint8_t hi, std::uint8_t lo);

// --- Texts -------------------------------------------------------------------------------------

// Decimal text with a leading "0" for n in 0..9 (7 -> "07", 0 -> "00", 12 -> "12"); negative
// numbers keep their plain form.
std::string TwoDigitText(int n);
// Two upper-case hex digits (10 -> "0A", 171 -> "AB").
std::string HexByteText(std::uint8_t b);

// --- Levels ------------------------------------------------------------------------------------

inline constexpr double SafeLog10Floor = 1e-9;
// log10(x) for finite x > 0; log10 of the floor (-9) for x <= 0; -200 for NaN or infinity.
double SafeLog10(double x);

// 0.7746 * 10^(dBu/20), rounded to 2 decimals (halves to even).
double DbuToVrms(double levelDbu);
// Power into 4 ohms: 2 decimals below 10 W, 1 decimal below 100 W, whole watts above.
double DbuToWatt4(double levelDbu);
// Power into 8 ohms, rounded like DbuToWatt4.
double DbuToWatt8(double levelDbu);

// dBu level of each of the 13 output-meter LEDs (index 0 the top LED), from the amplifier
// gain bits 0..2 of the settings byte 155 (bit 0 MAX INPUT 21 dBu, bit 1 gain 34 dB, bit 2 gain
// 22 dB together with bit 0).
std::array<int, 13> OutputMeterScaleFromAmpGain(std::uint8_t ampGainByte);
// The same for device slot 0..32, read from its settings copy; a slot outside the table gives
// the scale of the default gain (byte 155 = 0).
std::array<int, 13> OutputMeterScale(int device);

// --- Impulse responses -------------------------------------------------------------------------

// Index of the main peak: the largest positive sample, unless the most negative one is more
// than twice as large and does not come after it. Empty input gives 0.
long FindMainPeakIndex(std::span<const double> samples);

// --- Numeric text boxes ------------------------------------------------------------------------

inline constexpr int KeyEnter = 13;

// Key filter for a numeric text box. keyAscii is replaced by 0 when the key is discarded, and
// "." / "," become the locale's separator. text and selectionStart describe the box before the
// key. Returns 1 when the key is Enter, else 0.
int FilterNumericKey(const std::string& text, int selectionStart, int& keyAscii, bool allowDecimal,
                     bool numericOnly);

} // namespace ModCommon

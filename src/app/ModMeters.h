// Decoding of the 100-byte meter and status block of an amplifier, as the painters read it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace ModMeters {

inline constexpr int BlockSize = 100;
using Block = std::array<std::uint8_t, BlockSize>;

// Byte positions inside the block.
inline constexpr int InputCompActivity = 48;
inline constexpr int OutputCompActivity = 56;
inline constexpr int PeakLimActivity = 64;
inline constexpr int OutputLimitBits = 72;
inline constexpr int Temperatures = 73;
inline constexpr int Sources = 81;
inline constexpr int RemoteVolumes = 89;
inline constexpr int ChangeFlags = 97;
inline constexpr int FirInputsChanged = 98;
inline constexpr int FirOutputsChanged = 99;

inline constexpr std::uint8_t FlagReread = 2;  // records changed elsewhere: read them again
inline constexpr std::uint8_t FlagRefresh = 4; // refresh the views only

// One level byte: level in dB (-48..+15), clip and limit bits.
struct Level
{
    int db = -48;
    bool clip = false;
    bool limit = false;
};
Level DecodeLevel(std::uint8_t byte);

// Meter point 0..2 of a channel (0..7 inputs, 8..15 outputs): the block byte it is read from.
// A meter point outside 0..2 is taken as the nearest one.
int LevelByte(int channel, int meterPoint);
int ClampMeterPoint(int meterPoint);

// Everything a meter column shows for one channel.
struct ChannelMeter
{
    std::array<int, 3> db{-48, -48, -48}; // by meter point
    bool clip = false;                    // clip bit in any of the three level bytes
    bool limit = false;
};
// Inputs take the limit bits of their level bytes; output k takes bit k of byte 72 (on model
// type 10 also bit k + 4 for k < 4), the compressor LED (bit 7 of 56 + k) and the peak
// limiter LED (bit 7 of 64 + k), not the limit bits of its level bytes.
ChannelMeter DecodeChannel(const Block& block, int channel, int modelType);

// Gain reduction of an activity byte in dB, -30..0. Codes above 60 (a gain the bar cannot show)
// count as no reduction.
double GainReduction(std::uint8_t activity);
bool ActivityLed(std::uint8_t activity);
// Height of a gain-reduction bar (1/1440 inch), halves to even; 1930 at -30 dB.
int ReductionBarHeight(double gainReduction);
// "0", "-30", "-3.5" (or "-3,5" with a decimal comma).
std::string ReductionText(double gainReduction, bool decimalComma);

// Temperature in degrees and the over-temperature flag.
struct Temperature
{
    int degrees = 25;
    bool alarm = false;
};
Temperature DecodeTemperature(std::uint8_t byte);

// Source caption of an input: "Analog", "Digital", "DANTE", or the noise type's name for any
// other code (noise type 0 white, anything else pink).
std::string SourceText(std::uint8_t sourceByte, std::uint8_t noiseType);

// Remote-volume knob: text and needle position 0..31.
struct PotView
{
    std::string text;
    int position = 0;
};
PotView DecodePot(std::uint8_t volumeByte, bool enabled);

// The block shown for a device that is not connected: silence, no reduction, 25 degrees, the
// selected sources (or the noise generator), no remote volume, no change flags.
Block OfflineBlock(int device);

} // namespace ModMeters

// Step-code tables of the parameters whose steps follow no formula, and the PEQ band numbering.
#pragma once

#include "core/ModCommon.h"

#include <array>
#include <span>
#include <string_view>

namespace StepTables {

inline constexpr std::array<double, 7> GateThresholdSteps{-85, -75, -70, -65, -60, -55, -50};

inline constexpr std::array<std::string_view, 29> GateTimeTexts{
    "1",  "2",  "3",  "4",  "5",   "6",   "7",   "8",   "9",   "10",  "15",  "20",  "30",  "40",  "50",
    "60", "70", "80", "90", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"};
// GateTimeTexts read as numbers.
inline constexpr std::array<double, 29> GateTimeSteps{1,   2,   3,   4,   5,   6,   7,   8,   9,   10,
                                                      15,  20,  30,  40,  50,  60,  70,  80,  90,  100,
                                                      200, 300, 400, 500, 600, 700, 800, 900, 1000};

inline constexpr std::array<double, 51> CompressorAttackSteps{
    0.1, 0.3, 0.5, 1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,
    15,  16,  17,  18,  19,  20,  22,  24,  26,  28,  30,  35,  40,  45,  50,  60,  70,
    80,  90,  100, 120, 140, 160, 180, 200, 250, 300, 400, 500, 600, 700, 800, 900, 1000};

inline constexpr std::array<double, 30> CompressorReleaseSteps{
    100,  150,  200,  250,  300,  350,  400,  450,  500,  600,  700,  800,  900,   1000,  1200,
    1400, 1600, 1800, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 6000, 7500, 10000, 12500, 15000};

inline constexpr std::array<double, 29> LimiterAttackSteps{1,   2,   3,   4,   5,   6,   7,   8,   9,   10,
                                                           12,  14,  16,  18,  20,  30,  40,  50,  70,  100,
                                                           200, 300, 400, 500, 600, 700, 800, 900, 1000};

inline constexpr std::array<double, 23> LimiterReleaseSteps{100,  200,  300,  400,  500,  600,  700,  800,
                                                            900,  1000, 1200, 1400, 1600, 1800, 2000, 2500,
                                                            3000, 3500, 4000, 4500, 5000, 5500, 6000};

// Falls strictly from code 0 to code 24: the nearest-code search relies on it. Code 23 sits
// between 33 and 29.8.
inline constexpr std::array<double, 25> HardLimiterVoltSteps{
    115,  109,  103.2, 97.4, 92,   86.8, 81,   77.4, 72.2, 68.9, 64.3, 61.4, 57.3,
    54.8, 51.1, 48.8,  45.6, 43.5, 40.6, 39.2, 36.6, 35.4, 33,   31.4, 29.8};

inline constexpr std::array<double, 101> PeqBellQSteps{
    0.4,  0.42, 0.45, 0.47, 0.5, 0.53, 0.56, 0.59, 0.63, 0.67, 0.71, 0.75, 0.79, 0.84, 0.89, 0.94, 1,
    1.06, 1.12, 1.19, 1.26, 1.3, 1.4,  1.5,  1.6,  1.7,  1.8,  1.9,  2,    2.1,  2.2,  2.4,  2.5,  2.7,
    2.8,  3,    3.2,  3.4,  3.6, 3.8,  4,    4.2,  4.5,  4.8,  5,    5.3,  5.7,  6,    6.3,  6.7,  7.1,
    7.6,  8,    8.5,  9,    9.5, 10.1, 10.7, 11.3, 12,   12.7, 13.5, 14,   15,   16,   17,   18,   19,
    20,   21,   23,   24,   25,  27,   29,   30,   32,   34,   36,   38,   40,   43,   45,   48,   51,
    54,   57,   60,   64,   68,  72,   76,   81,   85,   91,   96,   102,  108,  114,  121,  128};

namespace detail {
constexpr std::array<double, 101> MakeAllPassQ()
{
    std::array<double, 101> q{0.27, 0.3, 0.32, 0.35, 0.37};
    for (std::size_t n = 5; n < q.size(); ++n)
        q[n] = PeqBellQSteps[n - 5];
    return q;
}
} // namespace detail

// Five extra low Q values in front of the bell table (code 5 is 0.4, code 21 is 1).
inline constexpr std::array<double, 101> PeqAllPassQSteps = detail::MakeAllPassQ();

// Q of the second all-pass section of crossover slope 15 + n (the NXF slopes).
inline constexpr std::array<double, 8> NxfQTable{1.66, 1.5, 1.39, 1.3, 1.23, 1.19, 1.15, 1};
inline constexpr int FirstNxfSlope = 15;

// First band slot of each channel (inputs 12 bands, outputs 8) in the 160-slot numbering.
inline constexpr std::array<int, 16> PeqBandBase{0,  12,  24,  36,  48,  60,  72,  84,
                                                 96, 104, 112, 120, 128, 136, 144, 152};
inline constexpr int PeqBandSlotCount = 160;

// Octave widths of the smoothing choices "OFF", "1", "1/2", "1/3", "1/6", "1/12" (0 = none);
// these decimals, not exact fractions.
inline constexpr std::array<double, 6> SmoothingOctaves{0, 1, 0.5, 0.33, 0.166, 0.083};

using ModCommon::BitClearMasks;
using ModCommon::BitSetMasks;

// Element `code` of a table, with the code clamped into the table: a stray byte from an
// amplifier or a file shows the nearest end of the scale, never reads outside it.
double StepAt(std::span<const double> table, int code);

// Bounds-checked readers for codes that come from a device or a file.
double GateThreshold(int code);
double GateTime(int code);
std::string_view GateTimeText(int code);
double CompressorAttack(int code);
double CompressorRelease(int code);
double LimiterAttack(int code);
double LimiterRelease(int code);
double HardLimiterVolts(int code);
double PeqBellQ(int code);
double PeqAllPassQ(int code);
// Q of an NXF slope (15..22); 1 (the plain all-pass section) for any other slope.
double NxfQ(int slope);
// Band slot of band `band` of `channel`; -1 when the channel is outside 0..15 or the band
// outside the channel's 12 (input) or 8 (output) bands.
int PeqBandSlot(int channel, int band);
// 0 (no smoothing) for a choice outside 0..5.
double SmoothingOctave(int choice);

} // namespace StepTables

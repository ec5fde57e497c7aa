// What the level meters show: lit LEDs by level, LED colours by scale, scale captions by unit.
#pragma once

#include <QString>

#include <array>

namespace MeterLogic {

inline constexpr int LedCount = 13;
// Level in dB at which LED k (0 the top) lights: 3 dB steps down to -12, 6 dB below.
inline constexpr std::array<int, LedCount> Thresholds{12, 9, 6, 3, 0, -3, -6, -9, -12, -18, -24, -30, -36};

inline constexpr quint32 Dark = 0x404040;
inline constexpr quint32 Green = 0x00FF00;
inline constexpr quint32 Orange = 0x0080FF;
inline constexpr quint32 Red = 0x0000FF;
inline constexpr quint32 Yellow = 0x00FFFF;

using Scale = std::array<int, LedCount>;
using Colours = std::array<quint32, LedCount>;

// Number of LEDs from the top that stay dark for a level: those whose threshold is above it.
int darkCount(int levelDb);

// Lit colour of each LED: an output's LED is orange where its scale level is 40 dBu or more;
// an input has only its top LED orange.
Colours litColours(bool output, const Scale& outputScale);

// Colour of every LED for a level (dark above the level, lit colour from it down).
Colours ledColours(int levelDb, bool output, const Scale& outputScale);

// Scale indexes: 0 input dBu, 1 input dBu with the higher input range, 2 output Vrms,
// 3 output watts into 4 ohms, 4 into 8 ohms, 5 output dBu.
bool validScaleIndex(int scaleIndex);

// The caption beside LED k for a scale, with T the output scale level of that LED (used for
// indexes 2 to 5). Numbers use the locale's decimal separator.
QString scaleCaption(int scaleIndex, int k, int levelDbu);
// Width of the caption labels in layout units for a scale.
int captionWidth(int scaleIndex);

enum class Face { Bar, Channel };
// The unit caption under the scale.
QString unitCaption(int scaleIndex, Face face);

} // namespace MeterLogic

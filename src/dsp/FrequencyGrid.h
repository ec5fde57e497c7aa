// The fixed frequency axes of every response curve and the band-limit correction curve.
#pragma once

#include "core/Limits.h"

#include <array>
#include <cstddef>

// Every response is analysed with 16384 points at 48 kHz; the curves keep the bins up to 20 kHz.
inline constexpr int AnalysisPointCount = 16384;
inline constexpr int AnalysisSampleRate = 48000;
inline constexpr double GridSpacingHz = 48000.0 / 16384.0; // 2.9296875 Hz

// Upper index of FrequencyGrid and of every curve over it.
inline constexpr int FrequencyGridPoints = Limits::ResponseCurvePoints;
inline constexpr int FrequencyGridLast = FrequencyGridPoints - 1;

// Linear axis of the external-response import: k x 48000 / 65536 Hz, k = 0..32769.
inline constexpr int ImportLinearAxisLast = 32769;
inline constexpr int ImportLinearAxisPoints = ImportLinearAxisLast + 1;
inline constexpr double ImportAxisSpacingHz = 48000.0 / 65536.0; // 0.732421875 Hz

// Fallback of the guarded logarithm: FrequencyGridLog[0] (0 Hz) holds it.
inline constexpr float GridLogFloor = 1e-9f;

// The axes, built once and only read afterwards.
struct FrequencyGridTables
{
    // Point k at k x 48000 / 16384 Hz: the bins of the FIR analyser.
    std::array<float, FrequencyGridPoints> FrequencyGrid{};
    // log10(FrequencyGrid[k] / 20), the x position on logarithmic plots; 1e-9 at 0 Hz.
    std::array<float, FrequencyGridPoints> FrequencyGridLog{};
    std::array<double, ImportLinearAxisPoints> ImportLinearAxis{};
    // Twice the magnitude (dB) of the fixed 32-tap low pass (18 to 20 kHz, Kaiser, 80 dB,
    // designed at 96 kHz) at each grid point. The FIR response adds it to an FIR's magnitude
    // when the amplifier runs that FIR behind its band-limit filter pair. The FIR code calls
    // the same curve FirBandLimitCurve and FirFixedCurve.
    std::array<float, FrequencyGridPoints> LowPassPairCurve{};
};

// The program's axes. The first call builds them (through the FIR analyser and the fixed
// low-pass design, as start-up does); later calls return the same tables.
const FrequencyGridTables& frequencyGrid();

// Builds a fresh set of tables; frequencyGrid() keeps the result of its first call.
void buildFrequencyGridTables(FrequencyGridTables& out);

// Shorthands for the loops over the grid.
inline float gridFrequency(int k)
{
    return frequencyGrid().FrequencyGrid[static_cast<std::size_t>(k)];
}

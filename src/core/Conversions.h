// Typed physical values to the nearest device step code, and the channel and group gain scales.
#pragma once

#include <cstdint>
#include <string>

namespace ModCommon {

// --- Nearest-step searches ---------------------------------------------------------------------
// Each returns the step whose value is nearest to x; equal distances go to the smaller value.
// A value below every step gives the first step, one above every step the last.

// Autoswitch source gain, i / 10 - 24 dB for i = 0..240.
int NearestStep24dB(double x);
// Gate threshold GateThresholdSteps[i] + 5 * shift dB, i = 0..6 (shift 1 while the threshold
// view is raised by 5 dB).
int NearestGateThreshold(double x, int shift);
// Gate time in ms, i = 0..28.
int NearestGateTime(double x);
// Value of the nearest step i / 10 - 12 dB, i = 0..240.
double SnapGainDb12(double x);
// Compressor threshold i / 5 - 16 dB, i = 0..180.
int NearestCompThreshold(double x);
// Threshold i / 5 + 12 dBu, i = 0..155, compared in the output unit (2 Vrms, 3 Watt into 4 ohm,
// 4 Watt into 8 ohm, 5 dBu; any other unit counts as dBu).
int NearestThresholdInUnit(double x, int unit);
// Hard-limiter threshold in Vrms, code 24 (29.8 V) up to code 0 (115 V). Below the table gives
// 24, above it 0.
int NearestHardLimitIndex(double x);
// Ratio n:1, step i is n = i + 2, i = 0..31.
int NearestRatioIndex(double x);
int NearestCompRelease(double x);
int NearestCompAttack(double x);
// Knee i / 10, i = 0..120.
int NearestCompKnee(double x);
int NearestLimRelease(double x);
int NearestLimAttack(double x);
// Gain of a PEQ gain code, code / 2 - 15 dB; bit 7 (the band's bypass) is left out.
double PeqGainCodeDb(int code);
// Value of the nearest PEQ gain step (PeqGainCodeDb of i = 0..60).
double SnapPeqGainDb(double x);

// Q classes of NearestPeqQCode, from the band's filter type.
enum PeqQClass : int { QClassBell = 0, QClassLinear = 1, QClassBandNotch = 2, QClassAllPass = 3 };
// Class of a PEQ filter type: 0 Bell, 2 for BP and Notch (13, 14), 3 for AP-1 and AP-2 (15, 16),
// 1 for every other type.
int PeqQClassOfType(int peqType);
// Q code 0..100 nearest to q for the class.
int NearestPeqQCode(double q, int qClass);
// Q of a stored Q code (clamped to 0..100) for a PEQ filter type.
double PeqQOfCode(int peqType, int qCode);

// Value of the nearest mix level step i - 30 dB, i = 0..30.
double SnapMixLevelDb(double x);
// Noise level i - 40 dB, i = 0..40.
int NearestNoiseLevel(double x);
// Group gain code 0..maxCode (clamped to 0..255) whose gain is nearest to x; code 0 counts as
// -90.5 dB. Returned as a double, as the group window keeps it.
double NearestGroupGainCode(double x, int maxCode);

// --- Channel gain code 0..100 (100 = 0 dB) -----------------------------------------------------

// Gain in dB: 2 dB steps for codes 0..9, 1 dB for 10..39, 0.5 dB from 40.
double GainCodeDb(int code);
std::string GainCodeText(int code);
// Nearest code, halves to the even code (-61 dB -> 10, -77 dB -> 2); clamped to 0..100.
int GainDbToCode(double x);

// --- Group gain code (131 = 0 dB, 0.2 dB steps above 81) ---------------------------------------

inline constexpr double GroupGainFloorDb = -90.5;
inline constexpr int GroupGainZeroDbCode = 131;
double GroupGainCodeDb(int code);
// "-00" for code 0, else the gain as text.
std::string GroupGainCodeText(std::uint8_t code);

} // namespace ModCommon

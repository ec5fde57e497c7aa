// Noise gate, LF boost, RMS compressor, peak and hard limiters.
#pragma once

#include <string>

namespace ModFunc {

// --- Noise gate (inputs) -------------------------------------------------------------------
enum GateParam : int { GateThreshold = 0, GateRelease = 1, GateAttack = 2 };
int GateSliderMax(int param); // 7, 29, 29
void SendNoiseGate(int device, int input);
void SendNoiseGate(int device, int input, int param, int position);
// The editors' actions of a block: the stored value changes (a slider position, or for the
// ON/OFF buttons the off bit turned), then view and send; the Toggle forms also repeat the new
// state on linked channels, as the buttons do. Slider editors call the Linked procedure after.
void ToggleNoiseGate(int device, int input);
void SendNoiseGateLinked(int device, int input);
void UpdateNoiseGate(int device, int input);

// --- LF boost (inputs) ---------------------------------------------------------------------
enum LfParam : int { LfLo = 0, LfHi = 1 };
void SendLfBoost(int device, int input);
void SendLfBoost(int device, int input, int which, int position);
void ToggleLfBoost(int device, int input);
void SendLfBoostLinked(int device, int input);
void UpdateLfBoost(int device, int input);

// --- RMS compressor (channels 0..15) -------------------------------------------------------
enum CompParam : int {
    CompThreshold = 0,
    CompRatio = 1,
    CompKnee = 2,
    CompRelease = 3,
    CompAttack = 4,
    CompMakeup = 5
};
// Slider maximum of a parameter on the channel's side (the input threshold: 181 or 151 by the
// device's maximum-input bit).
int CompSliderMax(int device, int channel, int param);
// The code held by the amplifier for a parameter of the channel (threshold including its 15).
int CompressorCode(int device, int channel, int param);
bool CompressorInputHeldOff(int device, int input);
void SendCompressor(int device, int channel);
void SendCompressor(int device, int channel, int param, int position);
void ToggleCompressor(int device, int channel);
void SendCompressorParams(int device, int channel);
void SendCompressorLinked(int device, int channel);
void UpdateCompressor(int device, int channel);
void ShowCompressorEnable(int device, int input);
void ShowCompressorThresholdUnit(int device, int channel);
// AUTO buttons 0..2 inputs, 3..5 outputs (model types 8 and 9 only).
void SendCompressorAuto(int device, int button, int channel);
void ToggleCompressorAuto(int device, int button, int channel);
void ShowCompressorAutoButton(int device, int button, int channel);
void ShowCompressorAutoControls(int device, int button, int channel);

// Threshold value of an output level in dBu shown in the output unit for a speaker-drive code,
// and the unit caption ("[Vrms]", "[W@8]", "[W@4]", "[dBu]").
double OutputLevelInUnit(double dbu, int unit, int driveCode);
std::string OutputUnitLabel(int unit, int driveCode);

// --- Peak limiter (outputs) ----------------------------------------------------------------
enum LimParam : int { LimThreshold = 0, LimRelease = 1, LimAttack = 2 };
int LimSliderMax(int param); // 156, 23, 29
void ShowLimiterThresholdUnit(int device, int channel);
void SendPeakLimiter(int device, int channel);
void SendPeakLimiter(int device, int channel, int param, int position);
void TogglePeakLimiter(int device, int channel);
void SendPeakLimiterLinked(int device, int channel);
void UpdatePeakLimiter(int device, int channel);

// --- Hard limiter (outputs) ----------------------------------------------------------------
// Text of hard-limiter index 0..24 in the device's HardLimiterUnit.
std::string FormatHardLimiterValue(int device, int index);
void SendHardLimiter(int device, int channel);
// position 1..25 of the hard-limiter slider (index = position - 1).
void SendHardLimiter(int device, int channel, int position);
void SendHardLimiterLinked(int device, int channel);
void UpdateHardLimiter(int device, int channel);

} // namespace ModFunc

// One-bit blocks: polarity, EQ bypass, FIR bypass, and the master and channel mutes.
#pragma once

namespace ModFunc {

// Control index 16 stands for the device's current channel (polarity and channel mute).
inline constexpr int ChannelPageIndex = 16;

// --- Polarity ------------------------------------------------------------------------------
bool PolarityBit(int device, int channel);
void ShowPolarity(int device, int index, int state);
void SendPolarity(int device, int index);
// The INV button: the bit of `index` turned, then view, send and the linked repetition.
void TogglePolarity(int device, int index);
void SendPolarityLinked(int device, int index);
void UpdatePolarity(int device, int channel);

// --- EQ bypass: section 0 inputs, 1 outputs --------------------------------------------------
bool EqBypassBit(int device, int channel);
void ShowEqBypass(int device, int section, int channel);
void SendEqBypass(int device, int section, int channel);
void SendEqBypassLinked(int device, int channel);
void UpdateEqBypass(int device, int channel);

// --- FIR bypass (bit set = FIR off) ----------------------------------------------------------
bool FirOffBit(int device, int channel);
void SendFirEnable(int device, int channel);
void SendFirEnableLinked(int device, int channel);
void UpdateFirEnable(int device, int channel);

// --- Mutes -----------------------------------------------------------------------------------
void SendMasterMute(int device);
void UpdateMasterMute(int device);
bool ChannelMuteBit(int device, int channel);
void ShowChannelMute(int device, int index, int state);
void SendChannelMute(int device, int index);
void SendChannelMuteLinked(int device, int index);
void UpdateChannelMute(int device, int channel);

} // namespace ModFunc

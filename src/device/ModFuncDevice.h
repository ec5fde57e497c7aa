// Device-wide blocks: noise generator, standby, routing mix, input sources and priorities.
#pragma once

namespace ModFunc {

// --- Noise generator -------------------------------------------------------------------------
void SendNoiseGenEnable(int device);
// The ON/OFF label: the generator turned on or off, then view and send.
void ToggleNoiseGenEnable(int device);
void SendNoiseGenLevel(int device);
// The editors' form: level slider at position 1..41.
void SendNoiseGenLevel(int device, int position);
// WHITE (0) or PINK (1) chosen; a click on the type already chosen does nothing.
void ChooseNoiseGenType(int device, int type);
void UpdateNoiseGenEnable(int device);
void UpdateNoiseGenLevel(int device);

// --- Factory recall ----------------------------------------------------------------------------
// The records back to the factory settings. On line the amplifier recalls them (the result is kept
// as LastSendResult) and its image, every FIR table it uses and its name are read back; off line
// the records take the factory image and unit impulses. The caller shows them again.
void RecallFactorySettings(int device);

// --- Standby -----------------------------------------------------------------------------------
void SendStandbyState(int device);
void ToggleStandby(int device);
void UpdateStandbyState(int device);

// --- Routing mix: crossing index = 8 * output + input ------------------------------------------
void SendMixLevel(int device, int index);
// The editors' form: the level slider stands at `attenuation` dB (0..30).
void SendMixLevel(int device, int index, int attenuation);
void ToggleMixCrossing(int device, int index);
void UpdateMixLevel(int device, int index);

// --- Input sources and auto-switch -------------------------------------------------------------
void ShowAutoSwitchEnable(int device);
int SendAutoSwitchEnable(int device);
void ToggleAutoSwitchEnable(int device);
void UpdateAutoSwitchEnable(int device);
void SendInputSource(int device, int input);
void SendInputSource(int device, int input, int source);
void SendInputSourceLinked(int device, int input);
void UpdateInputSource(int device, int input);
// Second and third source of the input's priority row (codes 0..3, 3 "None").
int SourcePriority(int device, int input, int rank);
void SendSourcePriority2(int device, int input);
void SendSourcePriority2(int device, int input, int source);
void SendSourcePriority3(int device, int input);
void SendSourcePriority3(int device, int input, int source);
void UpdateSourcePriority2(int device, int input);
void UpdateSourcePriority3(int device, int input);
void SendSourcePrioritiesLinked(int device, int input);

} // namespace ModFunc

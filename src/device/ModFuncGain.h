// Channel gain, master gain and master volume, and the group-gain label.
#pragma once

#include <string>

namespace ModFunc {

// Control indices: 0..15 channels, 16 master gain, 17 master volume, 18 the channel page.
inline constexpr int GainMasterGain = 16;
inline constexpr int GainMasterVolume = 17;
inline constexpr int GainChannelPage = 18;

// Step slider maximum of a gain control (241, or 101 for the master volume).
int GainSliderMax(int index);
// dB text of a channel or master gain code (code / 10 - 12).
std::string GainDbText(int code);

// View and send from the record.
void SendGain(int device, int index);
// The editors' form: the slider of `index` stands at `position`.
void SendGain(int device, int index, int position);
void SendGainLinked(int device, int index);
void SendInputGainLinked(int device, int channel);
void SendOutputGainLinked(int device, int channel);
void UpdateGain(int device, int index);
void ShowGroupGain(int device, int channel);

} // namespace ModFunc

// The editors' actions that change a record before its view-and-send: mutes, units, the held
// input compressor threshold.
#pragma once

namespace ModFunc {

// Channel mute of control index 0..15 (16 the channel page) turned, then view, send and the
// linked repetition.
void ToggleChannelMute(int device, int index);
// The block scheme's output mute of channel 8..15 set to `state` (0 or 1), then view and sends.
void SetBlockSchemeMute(int device, int channel, int state);
// The master mute turned (any stored value other than 0 counts as muted).
void ToggleMasterMute(int device);

// The delay display unit (0 ms, 1 metres) of the device; the text follows, nothing is sent.
void SetDelayUnit(int device, int unit);
// The hard limiter's display unit (0 V, 1 W@4, 2 W@8) of the device; never sent.
void SetHardLimiterUnit(int device, int unit);

// Before an edit of an input compressor whose stored threshold lies beyond the 15 dBu scale:
// the block is committed at the top of the scale and OFF, as it is shown.
void StoreCmpThreshold(int device, int channel);
// The ON/OFF switch of the compressor block, with the held threshold committed ON at the top.
void SwitchCompressor(int device, int channel);

} // namespace ModFunc

// The FIR switches and the FIR file export of a channel, and the channel link and latency-link
// editors of a side.
#pragma once

namespace EditFir {

// FIR ON/OFF of channel 0..15: the bypass bit turned, shown, sent, repeated on linked channels.
void ToggleFirEnable(int device, int channel);

// Asks for a file and writes the channel's taps as a .kwt file. False when nothing was written
// (cancelled, a refused name or a failure, each with its message).
bool SaveFirToPc(int device, int channel);

// --- Links ------------------------------------------------------------------------------------
// side 0 inputs, 1 outputs; channel 0..7 within the side, pair 0..3.
void MonoLinkClick(int device, int side, int channel);
void StereoLinkClick(int device, int side, int pair);
// Channel 0..7 of the latency link of the side turned; both mask bytes written at once.
void ToggleLatencyLink(int device, int side, int channel);

} // namespace EditFir

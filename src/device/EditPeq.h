// The PEQ band editors: type, gain, frequency and Q entries, band and section switches, FLAT and
// the band dropped from the response plot. Each runs on plain values the window hands over.
#pragma once

#include "device/ModFuncPeq.h"

#include <string>

namespace EditPeq {

// Every change of a band ends here: view and send, linked channels, the band's curve, the plot.
void LoadPEQ(int device, int band, int channel, const ModFunc::PeqBandInput& input);

// A type (0..16) chosen from the PEQ menu. The band's gain goes back to 0 dB; a frequency text
// that is not a number gets the stored frequency first.
void ChooseType(int device, int band, int channel, int type, ModFunc::PeqBandInput input);

// Typed entries, applied on Enter. A value beyond the range takes the nearer limit; a text that
// is not a number answers "Wrong value", shows the stored value again and sends nothing (false).
bool TypedGain(int device, int band, int channel, const std::string& text, ModFunc::PeqBandInput input);
bool TypedFrequency(int device, int band, int channel, const std::string& text, ModFunc::PeqBandInput input);
// The Q snaps to the grid of the band's own type. A Q whose code is the one already stored
// sends nothing and shows the stored Q again.
bool TypedQ(int device, int band, int channel, const std::string& text, ModFunc::PeqBandInput input);

// The Q spinner moved to a new code.
void StepQ(int device, int band, int channel, int qCode, ModFunc::PeqBandInput input);

// The band's ON/OFF label and the section's ON/OFF button (page 0 inputs, 1 outputs).
void ToggleBandBypass(int device, int band, int channel, ModFunc::PeqBandInput input);
void ToggleSectionBypass(int device, int page, int channel);

// FLAT: after "Are you sure?" every band of the channel goes to 0 dB; filters other than bell
// and shelving are switched off. False when the user answered No.
bool FlatPeq(int device, int channel);

// A band point dropped on the plot at fr Hz and gain code gn (0..60): the band's ON/OFF bit, type
// and Q stay. Locked points and values out of range change nothing.
void ReceiveFromPlot(int device, int channel, int band, int fr, int gn);

} // namespace EditPeq

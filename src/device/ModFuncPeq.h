// PEQ bands: view, record, frame, linked copy, band bypass and the plot's band points.
#pragma once

#include <string>

namespace ModFunc {

// What the band's editors hold: the frequency text, the Q spinner and the gain fader (1..61).
struct PeqBandInput
{
    std::string frequencyText;
    int qCode = 0;
    int fader = 31;
};

// Q text of a type and Q code; gain text of a gain code.
std::string PeqQText(int type, int qCode);
std::string PeqGainText(int gainCode);
// The band's current editor values taken from the record.
PeqBandInput PeqBandFromRecord(int device, int band, int channel);

// Both return true when the band's frame reached the amplifier, or nothing had to be sent (an
// off-line slot); false when it failed, or when the band is not one of the channel's side.
bool SendPeqBandValues(int device, int band, int channel, const PeqBandInput& input);
bool SendPeqBandValues(int device, int band, int channel);
// The band's controls drawn from the record (no frame sent).
void ShowPeqBandValues(int device, int band, int channel);
// The band's frame sent from the record as it is; true as SendPeqBandValues. No control changes.
bool SendPeqBand(int device, int band, int channel);
void ShowPeqBandBypass(int device, int band);
void ShowPeqBand(int device, int channel, int band);
// The band repeated onto the channel's linked channels; false when one of their frames failed.
bool SendPeqBandLinked(int device, int band, int channel);
void UpdatePeqBand(int device, int band, int channel);
void RestorePlotCursor(int device, int channel);
void SetPlotCursors(int device, int channel);

} // namespace ModFunc

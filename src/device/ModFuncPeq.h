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

void SendPeqBandValues(int device, int band, int channel, const PeqBandInput& input);
void SendPeqBandValues(int device, int band, int channel);
void ShowPeqBandBypass(int device, int band);
void ShowPeqBand(int device, int channel, int band);
void SendPeqBandLinked(int device, int band, int channel);
void UpdatePeqBand(int device, int band, int channel);
void RestorePlotCursor(int device, int channel);
void SetPlotCursors(int device, int channel);

} // namespace ModFunc

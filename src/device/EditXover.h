// The crossover and speaker-drive editors of an output: mode road, slopes with the family rule,
// frequency entry, Low Latency, and the speaker-drive menu per model.
#pragma once

#include <array>
#include <functional>
#include <string>

namespace EditXover {

// True when changing the output's crossover mode would throw settings away: its own filters, or
// those of its stereo partner or of another mono-linked output, are in use.
bool XoverSettingsInUse(int device, int channel);

// Applies filter 0 HP / 1 LP of output channel 8..15 by the output's mode: IIR sends the filter
// and repeats it on linked outputs; FIR and MIR design and write the crossover FIR. Then the plot
// and the latency alignment.
void LoadHPLP(int device, int filter, int channel);

// The crossover-mode road. `confirm` puts the warning (it answers true to go on); `showMode`
// stores and shows the mode (the window's view, which also designs FIR and MIR). False when
// nothing changed.
bool ChooseMode(int device, int channel, int mode, const std::function<bool()>& confirm,
                const std::function<void(int mode)>& showMode);

// A slope code 0..22 chosen for filter 0 HP / 1 LP. A slope of one family (classic 1..12, NXF
// 15..22) pulls the other filter into that family; in IIR mode the other filter then follows
// without a frame of its own.
void ChooseSlope(int device, int filter, int channel, int code);
// Slope items of the HP/LP menu shown for the output's mode (items 13 and 14 never), and the
// item checked (-1 none).
struct SlopeMenu
{
    std::array<bool, 23> visible{};
    int checked = -1;
};
SlopeMenu SlopeMenuFor(int device, int filter, int channel);

// Typed frequency: beyond 20..20000 Hz the limit; not a number: "  Incorrect f value" and the
// stored frequency shown again (false).
bool TypedFrequency(int device, int filter, int channel, const std::string& text);
int StoredFrequency(int device, int filter, int channel);

void ToggleLowLatency(int device, int channel);

// --- Speaker drive ---------------------------------------------------------------------------
struct DriveMenu
{
    std::array<std::string, 4> captions;
    std::array<bool, 4> visible{};
    int checked = -1;
};
// The menu of output 0..7 for the device's model and the pair's bridge state. A model the table
// does not name offers only the normal mode.
DriveMenu SpeakerDriveMenu(int device, int output);
// Menu item chosen for the output: stored and sent unless it is the mode already set. False
// when nothing was sent.
bool ChooseSpeakerDrive(int device, int output, int item);

} // namespace EditXover

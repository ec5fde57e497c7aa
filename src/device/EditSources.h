// Input source and priority editors and the auto-switch trims, shared by the edit window and the
// auto-switch window.
#pragma once

#include <array>
#include <string>

namespace EditSources {

// Sources the device offers besides Analog.
bool HasDigitalInput(int device);
bool HasNetworkAudio(int device);

// The shared source menu for input 0..7 and column 0 FIRST, 1 SECOND, 2 THIRD: items 0 Analog,
// 1 Digital, 2 DANTE, 3 None. Only sources the device offers are shown; an input whose primary
// source is outside 0..2 has no SECOND or THIRD menu (nothing shown).
struct SourceMenu
{
    std::array<bool, 4> visible{};
    int checked = -1;
};
SourceMenu MenuFor(int device, int input, int column);

// The item chosen: stored, sent and repeated on linked inputs. False when nothing changed.
bool ChooseSource(int device, int input, int column, int source);

// The edit window's enable switch (memory write of the byte) and the auto-switch window's
// (its own command). On and off only: any other stored value counts as on.
void ToggleEnableByMemory(int device);
void ToggleEnableByCommand(int device);

// --- Trims: j = source x 8 + input, byte 0..240 = -24.0..0.0 dB ----------------------------
int TrimByte(int device, int j);
std::string TrimText(int byte);
void SendTrim(int device, int j);
void SendTrimLinked(int device, int j);
// The spinner moved to `byte`.
void StepTrim(int device, int j, int byte);
// Typed trim in dB on Enter; not a number: "Wrong value" titled "Gain" and false.
bool TypedTrim(int device, int j, const std::string& text);

} // namespace EditSources

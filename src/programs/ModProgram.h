// Program files: save and load of an amplifier's running program, the export choice, captions.
#pragma once

#include "programs/ProgramFile.h"

#include <QString>

#include <array>
#include <string>

namespace ModFunc {

// The export dialog's choice, read by the next save of an admin.
struct ExportState
{
    bool ExportLockOk = false;
    std::array<std::uint8_t, 2> ExportLockMask{}; // [0] bits 8..15, [1] bits 0..7
    std::array<std::uint8_t, 6> ExportPassword{};
    // Program part of the edit window caption, per device slot.
    std::array<std::string, DeviceSlotCount> ProgramCaption{};
    void reset() { *this = ExportState{}; }
};
ExportState& exportState();

inline constexpr const char* ProgramFileFilter = "file program (*.Xra)|*.xra";
inline constexpr const char* WrongFileFormatText = "Wrong file Format";
inline constexpr const char* CantLoadFileTitle = "Can't load File";

// Name of 16 characters from a file title: the title less its last four characters, cut or
// padded with spaces.
std::string ProgramNameFromTitle(const QString& title);

// Lets the user choose a file and writes the device's program to it. An admin export carries
// the export choice instead of the program's own password and locks; the device's records are
// left as they were. Returns true when a file was written.
bool SaveProgramFile(int device);
// The same without the dialog, for a path chosen already.
bool SaveProgramToPath(int device, const QString& path);

// Lets the user choose a file, checks it whole and applies it to the device: image (keeping
// mutes and sources as the recall mode asks, input delays within the group limit), FIR tables
// by crossover mode, CmdProgramLoaded, then the edit window. A refused file changes nothing.
bool LoadProgramFile(int device);
bool LoadProgramFromPath(int device, const QString& path);

// A load replaces every block: refused while a lock that guards a parameter block is set and
// the admin does not hold the program.
bool ProgramLoadLocked(int device);

// Shows " - P<n>: <name>" of the program byte 38 names.
void ShowStoredProgramCaption(int device);
// Sets the program caption and tells the edit window.
void SetProgramCaption(int device, const std::string& caption);

// The input delay of `input` in `image` cut so that it and the device's group delay stay
// within the limit (integer milliseconds and remainder of 96).
void CapInputDelay(int device, int input, DeviceImage& image);

// Designs the crossover FIR of an output in MIR mode and sends it, through the FIR design's
// hook; nothing while no design is installed.
void DesignSendXoverFir(int device, int channel);

} // namespace ModFunc

// The wizard's state files in the Tmp folder under the AEQ folder: one file per group of settings,
// each with its own version word, plus the current session's name and the trace colours.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/files/AeqRecords.h"
#include "correction/model/GridRows.h"
#include "correction/model/TraceColours.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace AeqStateFiles {

// Everything the state files hold.
struct StateData
{
    AeqRecords::ViewRecord View;
    aeq::AeqSettings Settings;
    bool ResetUnusedFilters = false;
    GridRowTable TargetPeqRows, TargetSegRows, PostPeqRows;
    GridRowTable CorrMagnRows, CorrPhaseRows, SmoothMagnRows, SmoothPhaseRows;
    bool TargetPresetEdited = false;
    int TargetPresetIndex = 0;
    std::string TargetPresetName;
    bool PostPresetEdited = false;
    int PostPresetIndex = 0;
    std::string PostPresetName;
};

// The files, in the order the wizard writes them when it closes.
enum class File {
    Device,
    Param,
    IrCutParam,
    AeqFir,
    AeqIir,
    PostPeq,
    MagnCorr,
    PhaseCorr,
    SmoothMagn,
    SmoothPhase,
    Peq
};
inline constexpr std::array<File, 11> WriteOrder = {
    File::Device,   File::Param,     File::IrCutParam, File::AeqFir,      File::AeqIir, File::PostPeq,
    File::MagnCorr, File::PhaseCorr, File::SmoothMagn, File::SmoothPhase, File::Peq};
// The order the wizard reads them when it opens.
inline constexpr std::array<File, 11> ReadOrder = {
    File::Device,   File::Peq,       File::PostPeq, File::SmoothMagn, File::SmoothPhase, File::IrCutParam,
    File::MagnCorr, File::PhaseCorr, File::AeqFir,  File::AeqIir,     File::Param};

const char* FileName(File f);
int Version(File f);
std::filesystem::path TmpFolder(const std::filesystem::path& aeqFolder);
std::filesystem::path PathOf(const std::filesystem::path& aeqFolder, File f);

// How a group is laid out: alone in its state file, or end to end with the others in a
// correction file, where array counts are 32-bit and the reset flag leaves the IIR group for the end.
enum class GroupLayout { StateFile, CorrectionFile };
void WriteGroup(ByteWriter& w, File f, const StateData& data, GroupLayout layout);
// On a short or inconsistent group the reader fails; data may then hold part of the group.
void ReadGroup(ByteReader& r, File f, StateData& data, GroupLayout layout);

// Why a group read from a file holds a value outside what the wizard can enter (AeqLimits), or
// nothing. A file whose group has a problem counts as damaged.
std::string GroupProblem(File f, const StateData& data);

// The bytes of one file: version word, then its group.
std::vector<std::uint8_t> Encode(File f, const StateData& data);
// Reads one file's group into data; false (data untouched, why set) for a foreign version, a file
// whose counts, lengths or size disagree with its layout, or one holding a value out of range.
bool Decode(File f, const std::vector<std::uint8_t>& bytes, StateData& data, std::string* why = nullptr);

// Writes one file through a temporary name (the Tmp folder is created when missing).
bool Write(const std::filesystem::path& aeqFolder, File f, const StateData& data,
           std::string* error = nullptr);
// False, leaving data as it was, when the file is missing, foreign, broken or holds a value out
// of range (GroupProblem).
bool Read(const std::filesystem::path& aeqFolder, File f, StateData& data);

// Every group file in write order; false at the first failed write.
bool WriteAll(const std::filesystem::path& aeqFolder, const StateData& data, std::string* error = nullptr);
// Every group file in read order, each judged alone; returns the files read.
std::vector<File> ReadAll(const std::filesystem::path& aeqFolder, StateData& data);

// "extra.tmp": the current session's name.
bool WriteExtra(const std::filesystem::path& aeqFolder, const std::string& sessionName);
std::optional<std::string> ReadExtra(const std::filesystem::path& aeqFolder);

// Trace colours ("TraceColor.tmp" or a project's ".clr").
using TraceColors = TraceColour::List;
inline TraceColors DefaultTraceColors()
{
    return TraceColour::Defaults;
}
std::filesystem::path TraceColorPath(const std::filesystem::path& aeqFolder);
bool WriteTraceColorFile(const std::filesystem::path& path, const TraceColors& colors);
// False, colours untouched, for a missing, foreign or short file. A colour keeps its low three
// bytes (0x00BBGGRR): the high byte of a stored word is not part of it.
bool ReadTraceColorFile(const std::filesystem::path& path, TraceColors& colors);

} // namespace AeqStateFiles

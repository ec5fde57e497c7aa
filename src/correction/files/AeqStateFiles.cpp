// Reading and writing the wizard's state files; a file is taken whole or not at all.
#include "correction/files/AeqStateFiles.h"

#include "core/ByteStream.h"
#include "core/FileBytes.h"
#include "correction/files/AeqLimits.h"
#include "correction/files/Cp1252.h"

#include <system_error>

namespace AeqStateFiles {

using namespace AeqRecords;

namespace {

// These version tags differ from every number Version returns, so a file of one kind stored under
// another kind's name fails its version check.
constexpr int kExtraVersion = 14;
constexpr int kColorVersion = 13;
// These are the count limits handed to ReadArrays for target segments and smoothing ranges.
constexpr std::size_t kMaxSegments = 65001;
constexpr std::size_t kMaxRanges = 1024;
// 16u << 20 is 16 MiB, the largest state file Read accepts.
constexpr std::size_t kMaxFileSize = 16u << 20;

std::vector<std::uint8_t> withVersion(int version, const std::vector<std::uint8_t>& body)
{
    ByteWriter w;
    // A 16-bit version comes first, followed by the body bytes unchanged.
    w.int16(static_cast<std::int16_t>(version));
    w.raw(body.data(), body.size());
    return w.take();
}

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string* error)
{
    std::error_code ec;
    // A failure to create the folder is left in ec. Only the result of WriteAtomically decides
    // what this returns.
    std::filesystem::create_directories(path.parent_path(), ec);
    return FileBytes::WriteAtomically(path, bytes, error);
}

} // namespace

const char* FileName(File f)
{
    // Any value outside the listed cases falls through to an empty name.
    switch (f) {
    case File::Device:
        return "Device.tmp";
    case File::Param:
        return "Param.tmp";
    case File::IrCutParam:
        return "IrCutParam.tmp";
    case File::AeqFir:
        return "AeqFir.tmp";
    case File::AeqIir:
        return "AeqIir.tmp";
    case File::Peq:
        return "Peq.tmp";
    case File::PostPeq:
        return "PostPeq.tmp";
    case File::MagnCorr:
        return "MagnCorr.tmp";
    case File::PhaseCorr:
        return "PhaseCorr.tmp";
    case File::SmoothMagn:
        return "SmoothMagn.tmp";
    case File::SmoothPhase:
        return "SmoothPhase.tmp";
    }
    return "";
}

int Version(File f)
{
    // Each file has its own number from 1 to 12. Encode writes it first, and Decode refuses a file
    // whose first 16 bits differ.
    switch (f) {
    case File::Device:
        return 12;
    case File::Param:
        return 3;
    case File::IrCutParam:
        return 1;
    case File::AeqFir:
        return 4;
    case File::AeqIir:
        return 5;
    case File::Peq:
        return 11;
    case File::PostPeq:
        return 6;
    case File::MagnCorr:
        return 7;
    case File::PhaseCorr:
        return 8;
    case File::SmoothMagn:
        return 9;
    case File::SmoothPhase:
        return 10;
    }
    return 0;
}

std::filesystem::path TmpFolder(const std::filesystem::path& aeqFolder)
{
    return aeqFolder / "Tmp";
}

std::filesystem::path PathOf(const std::filesystem::path& aeqFolder, File f)
{
    return TmpFolder(aeqFolder) / FileName(f);
}

void WriteGroup(ByteWriter& w, File f, const StateData& d, GroupLayout layout)
{
    // The correction file layout differs in two ways: its arrays use a 32-bit upper index, and the
    // IIR group has no reset flag. Every case must match ReadGroup field for field.
    const bool wide = layout == GroupLayout::CorrectionFile;
    const aeq::AeqSettings& s = d.Settings;
    switch (f) {
    case File::Device:
        WriteView(w, d.View);
        break;
    case File::Param:
        WriteSettings(w, s);
        break;
    case File::IrCutParam:
        WriteIrWindow(w, s.IrWindow);
        break;
    case File::AeqFir:
        WriteFir(w, s.Fir);
        break;
    case File::AeqIir:
        WriteIir(w, s.Iir);
        if (!wide)
            w.int16(d.ResetUnusedFilters ? 1 : 0);
        break;
    case File::Peq:
        WriteTargetHeader(w, s.Target);
        WritePeqItems(w, s.Target.Peq);
        WriteRows(w, d.TargetPeqRows, PeqRows, NumberColumns);
        WriteRows(w, d.TargetSegRows, SegmentRows, NumberColumns);
        // After the two row tables come the edited flag, the preset index cut to 16 bits, the
        // preset name and then the segment arrays.
        w.int16(d.TargetPresetEdited ? -1 : 0);
        w.int16(static_cast<std::int16_t>(d.TargetPresetIndex));
        WriteCodeName(w, d.TargetPresetName);
        WriteArrays(w, s.Target.SegStart, s.Target.SegStop, s.Target.SegSlope, wide);
        break;
    case File::PostPeq:
        WritePeqItems(w, s.PostEq.Peq);
        WriteRows(w, d.PostPeqRows, PeqRows, NumberColumns);
        w.int16(d.PostPresetEdited ? -1 : 0);
        w.int16(static_cast<std::int16_t>(d.PostPresetIndex));
        WriteCodeName(w, d.PostPresetName);
        break;
    case File::MagnCorr:
        WriteCorrection(w, s.CorrMagn);
        WriteRows(w, d.CorrMagnRows, CorrectionRows, CorrectionColumns);
        break;
    case File::PhaseCorr:
        WriteCorrection(w, s.CorrPhase);
        WriteRows(w, d.CorrPhaseRows, CorrectionRows, CorrectionColumns);
        break;
    case File::SmoothMagn:
        WriteArrays(w, s.SmoothMagn.StartFreqs, s.SmoothMagn.StopFreqs, s.SmoothMagn.Octaves, wide);
        WriteRows(w, d.SmoothMagnRows, SmoothingRows, SmoothingColumns);
        break;
    case File::SmoothPhase:
        WriteArrays(w, s.SmoothPhase.StartFreqs, s.SmoothPhase.StopFreqs, s.SmoothPhase.Octaves, wide);
        WriteRows(w, d.SmoothPhaseRows, SmoothingRows, SmoothingColumns);
        break;
    }
}

void ReadGroup(ByteReader& r, File f, StateData& d, GroupLayout layout)
{
    // wide must select the same layout WriteGroup used. Reading with the other layout shifts every
    // later field.
    const bool wide = layout == GroupLayout::CorrectionFile;
    aeq::AeqSettings& s = d.Settings;
    switch (f) {
    case File::Device:
        ReadView(r, d.View);
        break;
    case File::Param:
        ReadSettings(r, s);
        break;
    case File::IrCutParam:
        ReadIrWindow(r, s.IrWindow);
        break;
    case File::AeqFir:
        ReadFir(r, s.Fir);
        break;
    case File::AeqIir:
        ReadIir(r, s.Iir);
        // This flag is read only in the state file layout, the only layout in which WriteGroup
        // writes it.
        if (!wide)
            d.ResetUnusedFilters = r.int16() != 0;
        break;
    case File::Peq:
        ReadTargetHeader(r, s.Target);
        ReadPeqItems(r, s.Target.Peq);
        ReadRows(r, d.TargetPeqRows, PeqRows, NumberColumns);
        ReadRows(r, d.TargetSegRows, SegmentRows, NumberColumns);
        d.TargetPresetEdited = r.int16() != 0;
        d.TargetPresetIndex = r.int16();
        // The preset name is limited by ReadCodeName's default cap of 1024 characters.
        ReadCodeName(r, d.TargetPresetName);
        // With the 16-bit index of the state files, the count cannot exceed 32768. kMaxSegments
        // therefore limits only the wide layout.
        ReadArrays(r, s.Target.SegStart, s.Target.SegStop, s.Target.SegSlope, wide, kMaxSegments);
        break;
    case File::PostPeq:
        ReadPeqItems(r, s.PostEq.Peq);
        ReadRows(r, d.PostPeqRows, PeqRows, NumberColumns);
        d.PostPresetEdited = r.int16() != 0;
        d.PostPresetIndex = r.int16();
        ReadCodeName(r, d.PostPresetName);
        break;
    case File::MagnCorr:
        ReadCorrection(r, s.CorrMagn);
        ReadRows(r, d.CorrMagnRows, CorrectionRows, CorrectionColumns);
        break;
    case File::PhaseCorr:
        ReadCorrection(r, s.CorrPhase);
        ReadRows(r, d.CorrPhaseRows, CorrectionRows, CorrectionColumns);
        break;
    case File::SmoothMagn:
        // Smoothing ranges are limited to kMaxRanges, 1024.
        ReadArrays(r, s.SmoothMagn.StartFreqs, s.SmoothMagn.StopFreqs, s.SmoothMagn.Octaves, wide,
                   kMaxRanges);
        ReadRows(r, d.SmoothMagnRows, SmoothingRows, SmoothingColumns);
        break;
    case File::SmoothPhase:
        ReadArrays(r, s.SmoothPhase.StartFreqs, s.SmoothPhase.StopFreqs, s.SmoothPhase.Octaves, wide,
                   kMaxRanges);
        ReadRows(r, d.SmoothPhaseRows, SmoothingRows, SmoothingColumns);
        break;
    }
}

// These range checks run after a group has been read. An empty result means the values are
// accepted.
std::string GroupProblem(File f, const StateData& d)
{
    const aeq::AeqSettings& s = d.Settings;
    switch (f) {
    case File::Device:
        // The Device group checks only the plot count, and the other view fields are taken as
        // read.
        if (d.View.PlotViewCount < 1 || d.View.PlotViewCount > AeqLimits::MaxPlotViews)
            return "plot count " + std::to_string(d.View.PlotViewCount) + " is outside 1.." +
                   std::to_string(AeqLimits::MaxPlotViews);
        return {};
    case File::Param:
        return AeqLimits::SettingsProblem(s);
    case File::IrCutParam:
        return AeqLimits::IrWindowProblem(s.IrWindow);
    case File::AeqFir:
        return AeqLimits::FirProblem(s.Fir);
    case File::AeqIir:
        return AeqLimits::IirProblem(s.Iir);
    case File::Peq:
        return AeqLimits::TargetProblem(s.Target);
    case File::PostPeq:
        // Only the post EQ bands are checked, not its rows or its preset fields.
        return AeqLimits::BandsProblem(s.PostEq.Peq);
    case File::MagnCorr:
        return AeqLimits::CorrectionProblem(s.CorrMagn);
    case File::PhaseCorr:
        return AeqLimits::CorrectionProblem(s.CorrPhase);
    case File::SmoothMagn:
        return AeqLimits::SmoothingProblem(s.SmoothMagn);
    case File::SmoothPhase:
        return AeqLimits::SmoothingProblem(s.SmoothPhase);
    }
    return {};
}

std::vector<std::uint8_t> Encode(File f, const StateData& d)
{
    ByteWriter w;
    // The version number comes first, then the group in the state file layout.
    w.int16(static_cast<std::int16_t>(Version(f)));
    WriteGroup(w, f, d, GroupLayout::StateFile);
    return w.take();
}

bool Decode(File f, const std::vector<std::uint8_t>& bytes, StateData& data, std::string* why)
{
    // The reason is stored only when the caller asked for one. The lambda always returns false, so
    // each refusal is a single return.
    auto refuse = [why](std::string text) {
        if (why)
            *why = std::move(text);
        return false;
    };
    ByteReader r(bytes);
    const int version = r.int16();
    if (!r.ok() || version != Version(f))
        return refuse("version " + std::to_string(version) + " is not " + std::to_string(Version(f)));
    // Decode works on a copy, so data changes only when the whole file reads and passes its
    // checks.
    StateData d = data;
    ReadGroup(r, f, d, GroupLayout::StateFile);
    // This one test covers every read of the group, including failures marked partway through
    // ReadRows.
    if (!r.ok())
        return refuse("the file is shorter than its layout or its counts disagree with it");
    if (auto problem = GroupProblem(f, d); !problem.empty())
        return refuse(std::move(problem));
    data = std::move(d);
    return true;
}

bool Write(const std::filesystem::path& aeqFolder, File f, const StateData& data, std::string* error)
{
    // The file is encoded in memory first. writeFile then creates the Tmp folder and writes the
    // bytes.
    return writeFile(PathOf(aeqFolder, f), Encode(f, data), error);
}

bool Read(const std::filesystem::path& aeqFolder, File f, StateData& data)
{
    // A missing file, a file above kMaxFileSize and a file that fails to decode all give false. No
    // reason is kept.
    const auto bytes = FileBytes::ReadWhole(PathOf(aeqFolder, f), kMaxFileSize);
    return bytes && Decode(f, *bytes, data);
}

bool WriteAll(const std::filesystem::path& aeqFolder, const StateData& data, std::string* error)
{
    // Writing stops at the first failure, and the files written before it stay on disk.
    for (File f : WriteOrder)
        if (!Write(aeqFolder, f, data, error))
            return false;
    return true;
}

std::vector<File> ReadAll(const std::filesystem::path& aeqFolder, StateData& data)
{
    std::vector<File> read;
    // Each file is tried on its own, in ReadOrder, and each decode starts from the data the
    // earlier files left. A file that fails leaves its part of data unchanged and is left out of
    // the returned list.
    for (File f : ReadOrder)
        if (Read(aeqFolder, f, data))
            read.push_back(f);
    return read;
}

bool WriteExtra(const std::filesystem::path& aeqFolder, const std::string& sessionName)
{
    // The name is stored as raw code page bytes after the version, with no count or terminator.
    const std::string bytes = Cp1252::FromUtf8(sessionName);
    return writeFile(TmpFolder(aeqFolder) / "extra.tmp",
                     withVersion(kExtraVersion, std::vector<std::uint8_t>(bytes.begin(), bytes.end())),
                     nullptr);
}

std::optional<std::string> ReadExtra(const std::filesystem::path& aeqFolder)
{
    // The file is read only if it is at most 4096 bytes long.
    const auto bytes = FileBytes::ReadWhole(TmpFolder(aeqFolder) / "extra.tmp", 4096);
    if (!bytes)
        return std::nullopt;
    ByteReader r(*bytes);
    // A file shorter than 2 bytes is refused by the ok() test.
    if (r.int16() != kExtraVersion || !r.ok())
        return std::nullopt;
    // Everything after the 2 version bytes is the name, so a file holding just the version gives
    // an empty name.
    return Cp1252::ToUtf8(std::string(bytes->begin() + 2, bytes->end()));
}

std::filesystem::path TraceColorPath(const std::filesystem::path& aeqFolder)
{
    return TmpFolder(aeqFolder) / "TraceColor.tmp";
}

bool WriteTraceColorFile(const std::filesystem::path& path, const TraceColors& colors)
{
    ByteWriter w;
    w.int16(kColorVersion);
    // Each color is written as 32 bits, in the order of TraceColors.
    for (std::uint32_t c : colors)
        w.int32(static_cast<std::int32_t>(c));
    return writeFile(path, w.take(), nullptr);
}

bool ReadTraceColorFile(const std::filesystem::path& path, TraceColors& colors)
{
    const auto bytes = FileBytes::ReadWhole(path, 4096);
    if (!bytes)
        return false;
    ByteReader r(*bytes);
    if (r.int16() != kColorVersion)
        return false;
    // The colors are read into a zeroed copy, and colors is assigned only when every value was
    // present.
    TraceColors read{};
    for (std::uint32_t& c : read)
        c = static_cast<std::uint32_t>(r.int32()) & 0xFFFFFF;
    if (!r.ok())
        return false;
    colors = read;
    return true;
}

} // namespace AeqStateFiles

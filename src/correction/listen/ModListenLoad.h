// A correction file loaded on the LISTEN page for comparison: what STORE writes into the channel, the
// file's facts, the settings the verification works with, and the curves of the LISTEN plots.
#pragma once

#include "correction/files/AeqCorrectionFile.h"
#include "correction/plots/PlotCurveStore.h"
#include "correction/store/ModAEQDevice.h"

#include <QString>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace ModListenLoad {

struct FileInfo
{
    int AeqType = 0, MagnOn = 0, PhaseOn = 0, FirTaps = 0, IirCount = 0;
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0;
};

struct ListenFile
{
    std::vector<std::int32_t> FirTaps;           // 24-bit words; none when the file has none
    ModAEQDevice::IirBands IirBands{{}, {}, {}}; // none when the file has none
    FileInfo Info;
    aeq::AeqSettings Settings; // the file's design settings (mode, type, window, smoothing)
    double FirLatency = 0;     // seconds
    AeqCorrectionFile::Contents Loaded;
    CorrPlot::PlotCurveStore Curves; // TIME, MAGNITUDE, PHASE, UNWRAP (degrees), GROUP DELAY (ms)
    double TimeFirst = -0.1, TimeLast = 0.1;
};

enum class ReadResult { Ok, Missing, WrongFormat };

// The file of a session: Sessions\<session>\<name>.aeq under the AEQ folder.
std::filesystem::path ListenFilePath(const std::filesystem::path& aeqFolder, const std::string& session,
                                     const std::string& name);

// Reads the whole file or nothing: out changes only when the result is Ok. A truncated file, an
// image that does not decode or counts past the data are a wrong format.
ReadResult Read(const std::filesystem::path& file, ListenFile& out, std::string* why = nullptr);

// "File not exist" and "Wrong file format" (title "Select item"); empty for Ok.
QString Message(ReadResult r);

// The file the LISTEN page compares, and whether it may be stored.
struct ListenSelection
{
    std::string Session, Name;
    bool Loaded = false;
    ListenFile File;
};

// Loads a session's file for comparison. A file that does not read shows its message and leaves
// nothing loaded: the previous file's name and data no longer count, so STORE waits for a file
// that reads cleanly.
bool SelectListenFile(ListenSelection& sel, const std::filesystem::path& aeqFolder,
                      const std::string& session, const std::string& name);

} // namespace ModListenLoad

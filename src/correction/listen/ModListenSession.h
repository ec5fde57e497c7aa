// The LISTEN page's session rules without a window: the autosave at entry, the check of a loaded
// file against the channel, the texts of its facts, and the states of the session buttons.
#pragma once

#include "correction/files/AeqFolders.h"
#include "correction/listen/ModListenLoad.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>

namespace ModListenSession {

// The session and file last stored into the channel from the LISTEN page (empty names: none).
struct StoredPair
{
    std::string Session, File;
    bool is(const std::string& session, const std::string& file) const
    {
        return !File.empty() && Session == session && File == file;
    }
};

// A row of the LISTEN file list.
struct ListenFileRow
{
    std::string Name;
    bool Checked = false;
    bool Used = false;
    bool Enabled = false;
    bool Selected = false;
};

// Entering the LISTEN page: the autosaved file goes from every session, "Session1" is made when
// there is no session, and the current design is saved as "0_AutoSavedAeq" into the current
// session (the one named currentSession, else the first). Returns the session list and the index
// of the current session; saved tells whether the design reached the disk.
struct AutoSaveResult
{
    AeqFolders::SessionList Sessions;
    int Current = 0;
    bool Saved = false;
};
AutoSaveResult AutoSave(const std::filesystem::path& aeqFolder, const std::string& currentSession,
                        const std::function<bool(const std::filesystem::path& withoutExtension)>& save);

// The file against the channel: the first failing test decides.
enum class Fit { TypeMismatch, TooManyTaps, TooManyIir, Fits };
Fit CheckFile(const ModListenLoad::FileInfo& info, int capability, int maxTaps, int maxIir);

// "AEQ Type:", "AEQ Mode:", "FIR Taps:", "IIR Nr. Filters", "Date:" values of a loaded file.
std::array<std::string, 5> InfoTexts(const ModListenLoad::FileInfo& info);

// "FIR Taps:" of a file: its own taps, except for an IIR file in the channel whose FIR goes on
// playing the taps an earlier store left there (tapsPlayed): those, marked as kept.
std::string FirTapsText(const ModListenLoad::FileInfo& info, bool inChannel, int tapsPlayed);

// Label colours of the facts; Keep leaves a colour as it was.
enum class Colour { Keep, Grey, Red };

// What the periodic check of the loaded file decides for the session panel.
struct InfoInput
{
    bool loaded = false;
    ModListenLoad::FileInfo info;
    int capability = 2;
    int maxTaps = 512;
    int maxIir = 12;
    bool sameSession = false; // the listed session is the loaded file's
    bool storedPair = false;  // the loaded file is the pair last stored
    bool verifyAvailable = false;
};

struct InfoOutput
{
    bool markerShown = false;
    std::array<Colour, 3> colours{Colour::Keep, Colour::Keep, Colour::Keep}; // type, taps, IIR
    bool fileButtons = false;                                                // DELETE and RENAME of the file
    bool edit = false;
    bool store = false;  // STORE enabled
    int storeStatus = 0; // lit (1) or not
    bool verify = false;
    bool show = false;          // SHOW enabled (when showKeep is false)
    bool showKeep = false;      // SHOW keeps its enabled state
    bool showVerifyOff = false; // the verify plots give way to the LISTEN plots
    bool fileIsStored = false;
};

// blinkPhase alternates while STORE blinks (the caller keeps it between checks).
InfoOutput RefreshSessionInfo(const InfoInput& in, bool& blinkPhase);

} // namespace ModListenSession

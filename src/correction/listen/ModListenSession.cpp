// The LISTEN page's session rules without a window: the autosave at entry, the check of a loaded
// file against the channel, the texts of its facts, and the states of the session buttons.
#include "correction/listen/ModListenSession.h"

#include <algorithm>
#include <cstdio>

namespace ModListenSession {

namespace fs = std::filesystem;

AutoSaveResult AutoSave(const fs::path& aeqFolder, const std::string& currentSession,
                        const std::function<bool(const fs::path&)>& save)
{
    AutoSaveResult r;
    const fs::path sessions = AeqFolders::SessionsFolder(aeqFolder);
    r.Sessions = AeqFolders::ListSessions(aeqFolder);
    // An autosave of an earlier visit would stand for a design that is no longer the current one.
    for (int i = 0; i <= r.Sessions.LastIndex; ++i) {
        std::error_code ec;
        fs::remove(sessions / r.Sessions.Names[static_cast<std::size_t>(i)] /
                       (std::string(AeqFolders::AutoSaveName) + ".aeq"),
                   ec);
    }
    // When the folder cannot be made or still lists no session, the result keeps Current 0 and
    // Saved false.
    if (r.Sessions.LastIndex < 0) {
        if (!AeqFolders::CreateFolderIfMissing(sessions / "Session1"))
            return r;
        r.Sessions = AeqFolders::ListSessions(aeqFolder);
        if (r.Sessions.LastIndex < 0)
            return r;
    }
    // A name that is not found gives a negative index, so the first session is chosen.
    r.Current = std::max(0, AeqFolders::FindSession(r.Sessions, currentSession));
    // Without a callback Saved stays false. The path passed on has no extension.
    if (save)
        r.Saved =
            save(sessions / r.Sessions.Names[static_cast<std::size_t>(r.Current)] / AeqFolders::AutoSaveName);
    return r;
}

Fit CheckFile(const ModListenLoad::FileInfo& info, int capability, int maxTaps, int maxIir)
{
    // Type 0 clashes only with capability 1, type 1 only with capability 0, and type 2 with
    // anything but 2; any other type never clashes. Example: type 2 with capability 0 is a type
    // mismatch even when its taps also exceed the limit.
    const bool typeMismatch = (info.AeqType == 0 && capability == 1) ||
                              (info.AeqType == 1 && capability == 0) ||
                              (info.AeqType == 2 && capability != 2);
    if (typeMismatch)
        return Fit::TypeMismatch;
    if (info.FirTaps > maxTaps)
        return Fit::TooManyTaps;
    if (info.IirCount > maxIir)
        return Fit::TooManyIir;
    return Fit::Fits;
}

std::array<std::string, 5> InfoTexts(const ModListenLoad::FileInfo& i)
{
    std::array<std::string, 5> t;
    // Any type other than 0 or 1 reads as "FIR + IIR".
    t[0] = i.AeqType == 0 ? "FIR" : (i.AeqType == 1 ? "IIR" : "FIR + IIR");
    static const char* modes[2][2] = {{"--", "Phase"}, {"Magn", "Magn + Phase"}};
    // The table is indexed by magnitude, then phase.
    t[1] = modes[i.MagnOn ? 1 : 0][i.PhaseOn ? 1 : 0];
    // A FIR or FIR+IIR file may hold no taps: said, since STORE then refuses its FIR part.
    const bool holdsFir = i.AeqType != 1;
    t[2] = holdsFir && i.FirTaps <= 0 ? "None" : std::to_string(i.FirTaps);
    // A count below 1 shows as 0.
    t[3] = std::to_string(i.IirCount >= 1 ? i.IirCount : 0);
    char date[64];
    // Day, month, year order; the 64-byte buffer holds the formatted text.
    std::snprintf(date, sizeof date, "%02d/%02d/%d %02d:%02d", i.Day, i.Month, i.Year, i.Hour, i.Minute);
    t[4] = date;
    return t;
}

std::string FirTapsText(const ModListenLoad::FileInfo& info, bool inChannel, int tapsPlayed)
{
    // Only an IIR file in the channel with taps played shows the kept count.
    if (inChannel && info.AeqType == 1 && tapsPlayed > 0)
        return std::to_string(tapsPlayed) + " (kept)";
    return InfoTexts(info)[2];
}

InfoOutput RefreshSessionInfo(const InfoInput& in, bool& blinkPhase)
{
    InfoOutput o;
    // With no file, the type colour is kept and the other two go grey, with no buttons enabled.
    if (!in.loaded) {
        o.colours = {Colour::Keep, Colour::Grey, Colour::Grey};
        o.showVerifyOff = true;
        return o;
    }
    switch (CheckFile(in.info, in.capability, in.maxTaps, in.maxIir)) {
    case Fit::TypeMismatch:
        o.colours = {Colour::Red, Colour::Keep, Colour::Keep};
        break;
    case Fit::TooManyTaps:
        o.colours = {Colour::Keep, Colour::Red, Colour::Grey};
        break;
    case Fit::TooManyIir:
        o.colours = {Colour::Keep, Colour::Grey, Colour::Red};
        break;
    case Fit::Fits:
        o.colours = {Colour::Grey, Colour::Grey, Colour::Grey};
        break;
    }
    o.fileButtons = true;
    // Any red fact shows the marker and disables editing, STORE and verify.
    if (o.colours[0] == Colour::Red || o.colours[1] == Colour::Red || o.colours[2] == Colour::Red) {
        o.markerShown = true;
        o.showVerifyOff = true;
        return o;
    }
    o.edit = true;
    o.fileIsStored = in.storedPair;
    // Each call in this state flips blinkPhase, so storeStatus alternates 1, 0, 1 while STORE
    // waits.
    if (in.sameSession && !o.fileIsStored) {
        o.store = true;
        blinkPhase = !blinkPhase;
        o.storeStatus = blinkPhase ? 1 : 0;
        o.showVerifyOff = true;
        return o;
    }
    // For the stored file, SHOW is enabled when verify data exist and otherwise keeps its state. A
    // file from another session that is not stored gets no STORE.
    if (o.fileIsStored) {
        o.verify = true;
        o.show = in.verifyAvailable;
        o.showKeep = !in.verifyAvailable;
    } else {
        o.showVerifyOff = true;
    }
    return o;
}

} // namespace ModListenSession

// The name dialog's actions, one per mode.
#include "correction/session/AeqNameActions.h"

#include "correction/files/AeqLimits.h"
#include "correction/files/AeqNames.h"
#include "correction/files/AeqStateFiles.h"
#include "correction/files/TargetPresetFile.h"
#include "correction/session/ModAEQSession.h"
#include "correction/state/FileRefusal.h"
#include "platform/Dialogs.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace AeqNameActions {

namespace fs = std::filesystem;
using Dialogs::Answer;
using Dialogs::Buttons;
using Dialogs::Icon;

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Only an explicit Yes counts as permission to replace; No or closing the message box keeps the
// existing file.
bool askReplace(const std::string& name, const char* title)
{
    return Dialogs::message(q(name) + QStringLiteral(" already exists.\r\nDo you want to replace it?"),
                            QString::fromLatin1(title), Buttons::YesNo, Icon::Question) == Answer::Yes;
}

void sayFailed(const char* title, const std::string& what, const std::string& why)
{
    Dialogs::message(WithReason(q(what), why), QString::fromLatin1(title), Buttons::Ok, Icon::Warning);
}

// Exact, case-sensitive match that returns the first position or -1; for {"FLAT","AUTO"}, "AUTO"
// gives 1 and "auto" gives -1.
int indexOf(const std::vector<std::string>& list, const std::string& name)
{
    const auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The flag picks the name list, folder, limit check and formatter. The order is: confirm
// replacing, validate the request, write the file, then re-list from disk and select the saved
// name in the model.
Result savePreset(bool target, const std::string& name, Context& c)
{
    const WizardState& s = c.model->state();
    std::vector<std::string>& names = target ? c.targetPresetNames : c.postPresetNames;
    // The question is asked only when the name is already in the context's list, so a name missing
    // from that list is written without asking.
    if (indexOf(names, name) >= 0 && !askReplace(name, Caption(target ? SaveTarget : SavePostEq)))
        return Result::StayOpen;
    const fs::path folder =
        target ? AeqFolders::TargetFolder(c.aeqFolder) : AeqFolders::PostTargetFolder(c.aeqFolder);
    const char* title = Caption(target ? SaveTarget : SavePostEq);
    // A value no editor lets through (a NaN slope) would be written as "nan" and refused when read.
    const aeq::AeqSettings request = c.model->request();
    // An empty string means the request passed the limit check.
    const std::string problem =
        target ? AeqLimits::TargetProblem(request.Target) : AeqLimits::BandsProblem(request.PostEq.Peq);
    if (!problem.empty()) {
        sayFailed(title, "The preset cannot be saved.", problem);
        return Result::StayOpen;
    }
    AeqFolders::CreateFolderIfMissing(folder);
    // Preset indexes 0 and 1 are passed through unchanged; any other index passes the settings'
    // target kind instead. For example, index 1 passes 1, and index 4 passes
    // s.Settings.Target.Kind.
    const int index = target ? s.TargetPresetIndex : s.PostPresetIndex;
    const std::string text =
        target ? TargetPresetFile::FormatTarget(request.Target, s.Rows.TargetPeqRows,
                                                index <= 1 ? index : s.Settings.Target.Kind, c.decimalComma)
               : TargetPresetFile::FormatPost(s.Rows.PostPeqRows, c.decimalComma);
    std::string error;
    if (!TargetPresetFile::Write(folder / (name + ".txt"), text, &error)) {
        sayFailed(title, "The preset cannot be saved.", error);
        return Result::StayOpen;
    }
    // The list is rebuilt from the folder, so the new preset's position comes from the listing
    // rather than from the old list.
    names =
        target ? TargetPresetFile::ListTargets(c.aeqFolder) : TargetPresetFile::ListPostTargets(c.aeqFolder);
    // If the fresh listing does not contain the name, the first entry is selected instead.
    const int at = std::max(0, indexOf(names, name));
    // The first argument is !target, so it is true for a post EQ preset and false for a target
    // preset.
    c.model->setPreset(!target, at, names[static_cast<std::size_t>(at)], false);
    return Result::Done;
}

// The correction and its colours go in as a pair: both are written under pending names first and
// renamed only when both were written; the old colours are kept aside until the correction is in
// place, so a failed rename leaves the project's old pair as it was.
bool saveProjectFiles(const fs::path& folder, const std::string& name, Context& c)
{
    // Without a correction writer nothing can be saved, so this returns false without showing a
    // message.
    if (!c.saveCorrection)
        return false;
    // With the name "Room", the files involved are ".pending-Room.aeq", ".pending-Room.clr",
    // ".previous-Room.clr", "Room.clr" and "Room.aeq".
    const fs::path pending = folder / (".pending-" + name);
    // concat appends to the file name instead of replacing an extension, so a name like "v1.2"
    // still gives ".pending-v1.2.aeq".
    const fs::path pendingAeq = fs::path(pending).concat(".aeq"),
                   pendingClr = fs::path(pending).concat(".clr");
    const fs::path clr = folder / (name + ".clr"), aeq = folder / (name + ".aeq");
    const fs::path oldClr = folder / (".previous-" + name + ".clr");
    // Runs on every failure path so no pending file is left behind; removal errors are ignored.
    auto dropPending = [&] {
        std::error_code ignored;
        fs::remove(pendingAeq, ignored);
        fs::remove(pendingClr, ignored);
    };
    // saveCorrection says itself why it failed.
    if (!c.saveCorrection(pending)) {
        dropPending();
        return false;
    }
    // Without a model, the default trace colours are written.
    const AeqStateFiles::TraceColors colors =
        c.model ? c.model->traceColours() : AeqStateFiles::DefaultTraceColors();
    if (!AeqStateFiles::WriteTraceColorFile(pendingClr, colors)) {
        dropPending();
        sayFailed(Caption(SaveProject), "The project cannot be saved.",
                  "The colour file " + name + ".clr cannot be written.");
        return false;
    }
    // Always returns false so callers can write return fail(...); it removes the pending files
    // before reporting.
    auto fail = [&](const fs::path& file, const std::error_code& why) {
        dropPending();
        sayFailed(Caption(SaveProject), "The project cannot be saved.",
                  file.filename().string() + ": " + why.message());
        return false;
    };
    std::error_code ec;
    // Only an existing regular file is moved aside; otherwise hadClr is false and a failed save
    // deletes the new colours instead of restoring old ones.
    const bool hadClr = fs::is_regular_file(clr, ec);
    if (hadClr) {
        // Clears any leftover ".previous-" copy so the rename below has a free target; its error
        // is ignored because the rename reports its own.
        fs::remove(oldClr, ec);
        // What cannot be removed there (a folder with files in it) is named as what is in the way.
        if (fs::rename(clr, oldClr, ec); ec)
            return fail(fs::exists(oldClr) ? oldClr : clr, ec);
    }
    // Puts the old colours back; the new ones go when there were none.
    auto restoreClr = [&] {
        // Restore errors are ignored; the message shown comes from the rename that failed.
        std::error_code ignored;
        if (hadClr)
            fs::rename(oldClr, clr, ignored);
        else
            fs::remove(clr, ignored);
    };
    // The colours are moved in first and the correction second. If either rename fails, the
    // colours are put back, and an old .aeq is never touched because the rename only replaces it
    // on success.
    if (fs::rename(pendingClr, clr, ec); ec) {
        const std::error_code why = ec;
        restoreClr();
        return fail(clr, why);
    }
    // std::filesystem::rename replaces an existing non-directory file at the target, so an old
    // .aeq is overwritten here.
    if (fs::rename(pendingAeq, aeq, ec); ec) {
        const std::error_code why = ec;
        restoreClr();
        return fail(aeq, why);
    }
    // The old colours are discarded only after both renames succeeded; a leftover copy is cleared
    // by the remove before the next save.
    if (hadClr)
        fs::remove(oldClr, ec);
    return true;
}

// A LastIndex below 0 means the list is empty. This check guards every index into sessions.Names.
bool hasSession(const Context& c)
{
    return c.sessions.LastIndex >= 0 && c.currentSession >= 0 && c.currentSession <= c.sessions.LastIndex;
}

std::string currentSessionName(const Context& c)
{
    // Precondition: hasSession(c) is true, otherwise the index is out of range.
    return c.sessions.Names[static_cast<std::size_t>(c.currentSession)];
}

void selectSession(Context& c, int index)
{
    // The index is stored even when it is out of range; the model hears about it only when it
    // names a real session.
    c.currentSession = index;
    if (c.model && hasSession(c))
        c.model->setSessionName(currentSessionName(c));
}

} // namespace

const char* Caption(int mode)
{
    static const char* captions[] = {"SAVE TARGET",    "SAVE POST EQ", "ADD SESSION", "SAVE AEQ",
                                     "RENAME SESSION", "RENAME",       "SAVE"};
    // Modes 0 to 6 index the captions in Mode order; any other value gives an empty caption.
    return mode >= 0 && mode <= 6 ? captions[mode] : "";
}

const char* ButtonCaption(int mode)
{
    return mode == RenameSession || mode == RenameFile ? "RENAME" : "SAVE";
}

std::string OfferedName(int mode, const Context& c, const std::string& selectedListenName)
{
    // Each field is zero-padded and reduced by modulo to its width, so the text is 13 characters:
    // 2 for the day, 2 for the month, 4 for the year, a blank, then 2 for the hour and 2 for the
    // minute.
    if (mode == SaveAeq) {
        const AeqImage::Date d = ModAEQSession::Now();
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02d%02d%04d %02d%02d", d.day % 100, d.month % 100, d.year % 10000,
                      d.hour % 100, d.minute % 100);
        return buf;
    }
    // Renaming offers the current session's name only when a session is selected; otherwise the
    // box starts empty.
    if (mode == RenameSession && hasSession(c))
        return currentSessionName(c);
    if (mode == RenameFile)
        return selectedListenName;
    return {};
}

Result Act(int mode, const std::string& typedName, Context& c)
{
    // The name is trimmed and checked before any mode acts; the second argument to Refusal is true
    // only for the two preset modes.
    const std::string name = AeqNames::Trimmed(typedName);
    const std::string refusal = AeqNames::Refusal(name, mode == SaveTarget || mode == SavePostEq);
    if (!refusal.empty()) {
        Dialogs::message(q(refusal), QString::fromLatin1(Caption(mode)), Buttons::Ok, Icon::Warning);
        return Result::StayOpen;
    }
    const fs::path sessions = AeqFolders::SessionsFolder(c.aeqFolder);
    switch (mode) {
    case SaveTarget:
    case SavePostEq:
        // Without a model, the preset modes keep the dialog open and show no message.
        return c.model ? savePreset(mode == SaveTarget, name, c) : Result::StayOpen;
    case AddSession: {
        const fs::path folder = sessions / name;
        if (AeqFolders::FileOrDirExists(folder)) {
            Dialogs::message(QStringLiteral("the folder already exists. Please change name"),
                             QStringLiteral("Add session"), Buttons::YesNo, Icon::None);
            return Result::Done;
        }
        if (!AeqFolders::CreateFolderIfMissing(folder))
            return Result::StayOpen;
        // The session list is re-read from disk so the new folder appears, then it is selected; if
        // it is not found, the first session is selected.
        c.sessions = AeqFolders::ListSessions(c.aeqFolder);
        selectSession(c, std::max(0, indexOf(c.sessions.Names, name)));
        return Result::Done;
    }
    case SaveAeq: {
        if (!hasSession(c) || !c.saveCorrection)
            return Result::StayOpen;
        const fs::path folder = sessions / currentSessionName(c);
        std::vector<std::string> files;
        // The replace question is asked only when the listing succeeds and contains the name.
        if (AeqFolders::ListFiles(folder, ".aeq", files) >= 0 && indexOf(files, name) >= 0 &&
            !askReplace(name, "SAVE"))
            return Result::StayOpen;
        // saveCorrection adds ".aeq" to the path itself.
        return c.saveCorrection(folder / name) ? Result::Done : Result::StayOpen;
    }
    case RenameSession: {
        if (!hasSession(c))
            return Result::StayOpen;
        // Reading r: 0 is success, 1 is reported as an existing directory, and any other value
        // gets the generic message.
        const int r = AeqFolders::RenameFileOrDir(sessions / currentSessionName(c), sessions / name);
        if (r == 0) {
            // The name is changed in place without re-listing; selecting the same index again
            // sends the new name to the model.
            c.sessions.Names[static_cast<std::size_t>(c.currentSession)] = name;
            selectSession(c, c.currentSession);
            return Result::Done;
        }
        Dialogs::message(QStringLiteral("Cannot rename directories"),
                         r == 1 ? QStringLiteral("Directories exists")
                                : QStringLiteral("Cannot perform operation"),
                         Buttons::Ok, Icon::None);
        return Result::StayOpen;
    }
    case RenameFile: {
        if (c.listenSessionName.empty() || c.listenFileName.empty())
            return Result::StayOpen;
        const fs::path folder = sessions / c.listenSessionName;
        // Keeping the same name skips the existence check, because the target would be the file
        // itself.
        if (name != c.listenFileName && AeqFolders::FileOrDirExists(folder / (name + ".aeq"))) {
            Dialogs::message(q(name) + QStringLiteral(" exists."), QStringLiteral("Can't Rename Aeq"),
                             Buttons::Ok, Icon::Warning);
            return Result::StayOpen;
        }
        std::error_code ec;
        fs::rename(folder / (c.listenFileName + ".aeq"), folder / (name + ".aeq"), ec);
        // A failed rename keeps the dialog open and shows no message.
        if (ec)
            return Result::StayOpen;
        // The context follows the renamed file so later renames start from the new name.
        c.listenFileName = name;
        return Result::Done;
    }
    case SaveProject: {
        const fs::path folder = AeqFolders::ProjectFolder(c.aeqFolder) / name;
        // An existing project folder is reused only after a Yes, and saveProjectFiles then
        // replaces the pair inside it.
        if (AeqFolders::FileOrDirExists(folder)) {
            if (Dialogs::message(QStringLiteral("Project:") + q(name) +
                                     QStringLiteral(" already exists.Do you want to continue?"),
                                 QStringLiteral("SAVE PROJECT"), Buttons::YesNo,
                                 Icon::Question) != Answer::Yes)
                return Result::StayOpen;
        } else if (!AeqFolders::CreateFolderIfMissing(folder)) {
            return Result::StayOpen;
        }
        return saveProjectFiles(folder, name, c) ? Result::Done : Result::StayOpen;
    }
    default:
        return Result::StayOpen;
    }
}

} // namespace AeqNameActions

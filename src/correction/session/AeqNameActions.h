// What the name dialog does with a typed name in each of its modes: presets, sessions, corrections,
// LISTEN files and projects under the AEQ folder.
#pragma once

#include "correction/files/AeqFolders.h"
#include "correction/state/WizardState.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace AeqNameActions {

enum Mode {
    SaveTarget = 0,
    SavePostEq = 1,
    AddSession = 2,
    SaveAeq = 3,
    RenameSession = 4,
    RenameFile = 5,
    SaveProject = 6
};

// The window caption, the button caption and the name offered at first, by mode.
const char* Caption(int mode);
const char* ButtonCaption(int mode);

// The wizard's lists and state the actions read and update.
struct Context
{
    std::filesystem::path aeqFolder;
    WizardModel* model = nullptr;
    std::vector<std::string> targetPresetNames{"FLAT", "AUTO"};
    std::vector<std::string> postPresetNames{"FLAT"};
    AeqFolders::SessionList sessions;
    int currentSession = 0;
    std::string listenSessionName, listenFileName; // the file loaded on the LISTEN page
    bool decimalComma = false;
    // Writes the current correction at the path (".aeq" is added); false when it could not.
    std::function<bool(const std::filesystem::path&)> saveCorrection;
};

// The name offered when the dialog opens (mode 3: "ddMMyyyy HHmm" of the clock).
std::string OfferedName(int mode, const Context& c, const std::string& selectedListenName = {});

enum class Result { Done, StayOpen };
// Checks the name (messages through the dialogs), asks before replacing, acts, and updates the
// context's lists and state.
Result Act(int mode, const std::string& typedName, Context& c);

} // namespace AeqNameActions

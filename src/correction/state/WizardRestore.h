// The wizard's saved state checked before anything is built from it.
#pragma once

#include "correction/state/WizardState.h"
#include "correction/store/AeqChannel.h"

#include <filesystem>

// What the restore made of the saved target and post-EQ presets.
struct PresetRestore
{
    int TargetKind = 0;           // the kind of target the restored preset designs
    bool TargetUnmatched = false; // the saved preset no longer names the same file: FLAT
    bool PostUnmatched = false;
};

// The saved state as the wizard starts from it: restored from the source, brought within the
// restore rules and to a correction type the channel can take, the target and post-EQ rows kept
// only while their presets still name the same files of aeqFolder.
WizardState RestoreCheckedState(WizardStateSource& source, const AeqChannel::Resources& resources, int device,
                                int channel, const std::filesystem::path& aeqFolder,
                                PresetRestore* presets = nullptr);

// The wizard's saved state checked into range and onto the channel before anything is built from it.
#include "correction/state/WizardRestore.h"

#include "correction/files/TargetPresetFile.h"
#include "correction/state/EditorLimits.h"
#include "correction/state/TargetRows.h"
#include "correction/store/ModAEQDevice.h"

WizardState RestoreCheckedState(WizardStateSource& source, const AeqChannel::Resources& resources, int device,
                                int channel, const std::filesystem::path& folder, PresetRestore* presets)
{
    WizardState state = DefaultWizardState();
    source.restore(state);
    ApplyRestoreRules(state);
    // The channel decides which correction types are possible before anything is designed.
    const int allowed = AeqChannel::AllowedCorrectionType(
        AeqChannel::GetCorrectionCapability(resources, device, channel), state.Settings.CorrectionType);
    if (allowed >= 0)
        state.Settings.CorrectionType = allowed;
    aeq::IirParams limits;
    HoldToEditors(state.Settings, ModAEQDevice::GetMaxFirTaps(device, channel),
                  ModAEQDevice::GetMaxIirFilters(
                      channel, {resources.LockedPeqCount, resources.FirUnavailable}, limits));
    // The saved target and post EQ come back only while their presets still name the same files.
    const WizardState saved = state;
    PresetRestore outcome;
    outcome.TargetKind = TargetRows::RestorePresets(state, TargetPresetFile::ListTargets(folder),
                                                    TargetPresetFile::ListPostTargets(folder));
    outcome.TargetUnmatched = state.TargetPresetIndex != saved.TargetPresetIndex ||
                              state.TargetPresetName != saved.TargetPresetName;
    outcome.PostUnmatched =
        state.PostPresetIndex != saved.PostPresetIndex || state.PostPresetName != saved.PostPresetName;
    if (presets)
        *presets = outcome;
    return state;
}

// Bringing a stored correction's design back into the wizard's state.
#pragma once

#include "correction/files/AeqCorrectionFile.h"
#include "correction/files/AeqStateFiles.h"
#include "correction/state/WizardState.h"

#include <filesystem>
#include <string>
#include <vector>

struct LoadEditContext
{
    std::vector<std::string> targetPresetNames{"FLAT", "AUTO"};
    std::vector<std::string> postPresetNames{"FLAT"};
    int capability = 2;          // 0 FIR only, 1 IIR only, 2 both
    std::string capabilityCause; // why the channel lacks a block, shown with a refusal
    int maxIirFilters = 12;      // the channel's free PEQ bands
    int maxFirTaps = 512;        // the channel's FIR length
};

// Applies the loaded design to the state as the AEQ page's panels would: every segment row is
// cleared first, a preset index outside the list counts as FLAT, the manual correction points are
// in use, the FIR, IIR and boost values are held to what their editors accept on the channel, and a
// correction type the channel cannot take is refused with its message (the previous type stays).
void ApplyLoadedCorrection(const AeqStateFiles::StateData& loaded, WizardState& state,
                           const LoadEditContext& ctx);

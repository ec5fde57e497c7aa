// Starting values of the correction wizard's state and the rules its restore applies.
#include "correction/state/WizardState.h"

#include <array>

WizardState DefaultWizardState()
{
    WizardState s;
    aeq::AeqSettings& a = s.Settings;
    a = aeq::AeqSettings{};
    for (aeq::CorrectionParams* c : {&a.CorrMagn, &a.CorrPhase})
        for (aeq::CorrectionPointParams& p : c->Points)
            p = aeq::CorrectionPointParams{1000, 1.0, 0.333};
    return s;
}

void ApplyRestoreRules(WizardState& state)
{
    aeq::AeqSettings& a = state.Settings;
    a.Target.Enabled = true;
    // An IIR design has no phase correction: the page shows PHASE off, so the engine must not
    // design one either when the type later changes.
    if (a.CorrectionType == 1 && a.CorrPhase.Enabled) {
        a.CorrPhase.Enabled = false;
        a.CorrMagn.Enabled = true;
    }
    if (state.PlotViewCount < 0 || state.PlotViewCount > 2)
        state.PlotViewCount = 2;
}

// Starting values of the correction wizard's state and the rules its restore applies.
#include "correction/state/WizardState.h"

#include <array>

WizardState DefaultWizardState()
{
    WizardState s;
    aeq::AeqSettings& a = s.Settings;
    a = aeq::AeqSettings{};
    static constexpr std::array<double, aeq::kPeqItemCount> octaves{31,   63,   125,  250,  500,
                                                                    1000, 2000, 4000, 8000, 16000};
    for (int i = 0; i < aeq::kPeqItemCount; ++i) {
        const aeq::PeqFilterParams item{false, 0, octaves[static_cast<std::size_t>(i)], 0.0, 0.5};
        a.Target.Peq[static_cast<std::size_t>(i)] = item;
        a.PostEq.Peq[static_cast<std::size_t>(i)] = item;
    }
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

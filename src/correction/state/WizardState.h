// The correction wizard's saved state: the design objects and the view settings that bring the
// wizard back as it was, the values it starts from, and the interface its restore reads them through.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/files/TraceColours.h"
#include "correction/plots/GridRows.h"

#include <array>
#include <cstdint>

#include <string>

struct WizardState
{
    aeq::AeqSettings Settings;
    int PlotViewCount = 2; // plots shown per page, minus one
    bool ResetUnusedFilters = false;
    bool TargetPresetEdited = false;
    int TargetPresetIndex = 0;
    std::string TargetPresetName = "FLAT";
    bool PostPresetEdited = false;
    int PostPresetIndex = 0;
    std::string PostPresetName = "FLAT";
    std::string SessionName;
    // The AEQ page's grid rows, kept with the design they show.
    GridRowTables Rows;
    // Plot trace colours in use.
    TraceColour::List TraceColors = TraceColour::Defaults;
};

// The values the wizard starts from when nothing was saved.
WizardState DefaultWizardState();

// Where the restore reads the saved state from. Each group is judged alone: a group the source
// does not hold keeps the value it was given.
class WizardStateSource
{
  public:
    virtual ~WizardStateSource() = default;
    virtual void restore(WizardState& state) = 0;
};

// The source of a first run: nothing saved.
class DefaultStateSource : public WizardStateSource
{
  public:
    void restore(WizardState&) override {}
};

// The restore rules every source shares: the target is always on, the SHOW flags of the plot
// handles start off, and an IIR type does not design a phase correction.
void ApplyRestoreRules(WizardState& state);

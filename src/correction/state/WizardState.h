// The correction wizard's saved state: the values it starts from, and the interface its restore
// reads them through.
#pragma once

#include "correction/model/WizardModel.h"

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

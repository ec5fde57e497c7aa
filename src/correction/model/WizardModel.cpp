// The correction wizard's model: the edits that tell its views.
#include "correction/model/WizardModel.h"

#include "correction/model/DesignSnapshot.h"

void WizardModel::setShow(int side, bool on)
{
    bool& flag = side == 0 ? show_.Magn : show_.Phase;
    if (flag == on)
        return;
    flag = on;
    listeners_.notify({Part::Show});
}

void WizardModel::setTraceColours(const TraceColour::List& colours)
{
    if (state_.TraceColors == colours)
        return;
    state_.TraceColors = colours;
    listeners_.notify({Part::Colours});
}

void WizardModel::takeDesign(std::shared_ptr<const aeq::DesignResult> result)
{
    if (!result)
        return;
    design_.Whole = MergeIntoSnapshot(design_.Whole, result);
    if (result->Error.empty())
        design_.InChannel = false;
    design_.Latest = std::move(result);
    listeners_.notify({Part::Design});
}

void WizardModel::storeDesign(int device, int channel, const CorrPlot::AxisRanges& ranges)
{
    design_.InChannel = true;
    setStored({device, channel, state_, design_.Whole, ranges, show_, {}});
}

void WizardModel::setStored(StoredCorrection record)
{
    stored_ = std::move(record);
    listeners_.notify({Part::Stored});
}

void WizardModel::forgetStored()
{
    if (!stored_)
        return;
    stored_.reset();
    listeners_.notify({Part::Stored});
}

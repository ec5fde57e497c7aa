// Puts every table the group graph reads back to its start state, for the group graph tests.
#pragma once

#include "core/GroupTable.h"
#include "dsp/CurveBuffers.h"
#include "plots/GroupGraph.h"

inline void ResetGroupGraphState()
{
    channelGroupTable().reset();
    curveBuffers().reset();
    groupGraphViews().reset();
    GroupGraphScale().reset();
    GroupGraphScale().Zoom = 1;
    PlotFrame().reset();
    groupGraphHooks() = {};
}

// Puts every table the group graph reads back to its start state, for the group graph tests.
#pragma once

#include "core/GroupTable.h"
#include "dsp/CurveBuffers.h"
#include "plots/GroupGraph.h"
#include "tests/support/ProgramState.h"

inline void ResetGroupGraphState()
{
    ResetProgramState();
    GroupGraphScale().Zoom = 1;
}

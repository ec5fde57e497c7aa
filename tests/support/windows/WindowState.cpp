// Reset of the window folders' tables and hooks, installed into ResetProgramState.
#include "tests/support/windows/WindowState.h"

#include "plots/GroupGraph.h"
#include "plots/GroupGraphScale.h"
#include "tests/support/ProgramState.h"

void InstallWindowStateReset()
{
    windowStateReset() = [] {
        groupGraphViews().reset();
        GroupGraphScale().reset();
        PlotFrame().reset();
    };
}

// Reset of the window folders' tables and hooks, for the window test programs.
#pragma once

// Installs the window folders' reset into ResetProgramState.
void InstallWindowStateReset();

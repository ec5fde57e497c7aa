// One reset of every table, hook set and program-wide flag, for test fixtures.
#pragma once

#include <functional>

// Puts the program back to its start-up state: the device, settings, image, record, access,
// group and workspace tables, the curve store, the sender, memory-block, connect and
// group-store state, every hook set (views, project, connect, load, plot, control, group
// graph), the installed link objects, the decimal-comma and 48 kHz flags, the running phase
// wrap, the warning answers and the screen scale. Call it in SetUp (and TearDown where a test
// leaves state behind). Environment variables and the dialog responder are left alone.
void ResetProgramState();

// The reset of the window folders' state; installed by the window test programs' main, so that the
// lower layers' test programs link no window library.
std::function<void()>& windowStateReset();

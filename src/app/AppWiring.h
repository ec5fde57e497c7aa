// Connects the windows of the program to one another: the edit window's toolbar to the program,
// settings, firmware, backup and FIR windows, the main window to the edit window, and the
// procedures' hooks to the windows that show their effects.
#pragma once

namespace AppWiring {

// Fills every hook that links two window folders; the main window calls it once it is built.
void Install();
// Empties them again (the main window calls it as it closes).
void Clear();
// The share of Install that lets the correction wizard follow its amplifier: the poll goes on under
// it, and another user's change of the amplifier it corrects reaches it.
void InstallWizardHooks();
// The share that lets the edit window follow another user's change of the device it shows.
void InstallAutoUpdateHooks();

} // namespace AppWiring

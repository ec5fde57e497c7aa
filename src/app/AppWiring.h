// Connects the windows of the program to one another: the edit window's toolbar to the program,
// settings, firmware, backup and FIR windows, the main window to the edit window, and the
// procedures' hooks to the windows that show their effects.
#pragma once

namespace AppWiring {

// Fills every hook that links two window folders; the main window calls it once it is built.
void Install();
// Empties them again (the main window calls it as it closes).
void Clear();

} // namespace AppWiring

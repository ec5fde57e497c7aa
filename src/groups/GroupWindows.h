// Entry points of the group windows for the main window: add dialog, group windows, closing.
#pragma once

class QWidget;

namespace GroupWindows {

// Where group windows and group edit windows live (the main window's workspace); without a
// host they are top-level windows.
void SetHost(QWidget* host);

// The add-group dialog, modal. Nothing happens when all 16 groups are in use. On Add the new
// group's window opens.
void OpenAddGroup();
// The group's window, created when missing, shown and raised (start-up and project opening
// reopen every group in use this way, at its saved place).
void OpenGroupWindow(int group);
// Whether the window of a group is open.
bool IsGroupWindowOpen(int group);
// The add dialog in edit mode for the group, modal (the group window's settings button).
void OpenGroupSettings(int group);
// The group's edit window; refused with a message when five others are open.
void OpenGroupEditWindow(int group);
// Closes every group and group edit window as program code does: nothing is asked and no
// group is deleted.
void CloseAllGroupWindows();

// Installs the hooks of the parameter layer and of the project and connect code that reach
// the group windows (idempotent; the Open functions call it).
void InstallHooks();

} // namespace GroupWindows

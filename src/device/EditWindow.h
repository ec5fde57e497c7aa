// Opening and closing the one edit window for a device slot.
#pragma once

class FrmXRA8;

// Shows the edit window bound to `device` (1..32): creates it when none is open, re-binds it
// when another device has it, only raises it when it already shows the device.
void OpenEditWindow(int device);
// Closes the edit window if one is open. byCode: the program (not the user) closes it, so the
// device's tile keeps a red mark.
void CloseEditWindow(bool byCode = true);
// The open edit window, or nullptr.
FrmXRA8* EditWindow();
// The open edit window when it shows `device`, or nullptr.
FrmXRA8* EditWindowShowing(int device);

// The program's output level unit and the meter scale it gives each output.
#pragma once

namespace ModOutputUnit {

// Meter scale index of an output for a unit (2 Vrms, 3 Watt, 4 Watt at 8 ohm, 5 dBu) and the
// output's speaker-drive code (0 normal, 1/2 100 V and 70 V lines, 3 low impedance): 2 Vrms,
// 3 Watt at 4 ohm, 4 Watt at 8 ohm, 5 dBu; -1 means the scale is left as it is (unit 4, or a
// unit outside 2..5).
int ScaleIndex(int outputUnit, int driveCode);

// The scale index of output 0..7 of a device, from its speaker drive.
int OutputScaleIndex(int device, int output, int outputUnit);

// Stores the unit (a popup item index: unit = index + 2; outside 2..5 the unit becomes dBu)
// and brings the edit window and the monitor window in line with it. The main window's own
// labels are its own business.
void SelectOutputUnit(int itemIndex);

} // namespace ModOutputUnit

// The output unit: its scale rule and the views that follow a new choice.
#include "app/ModOutputUnit.h"

#include "app/WindowHooks.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/WorkspaceTables.h"

namespace ModOutputUnit {

// Lines driven at 100 V or 70 V (codes 1 and 2) always read in Vrms scale 2. Otherwise the unit
// decides the scale. For example, the Watt-by-drive unit gives 3 for drive code 3 and 4 for drive
// code 0, and dBu gives 5 for code 0.
int ScaleIndex(int outputUnit, int driveCode)
{
    const bool line = driveCode == 1 || driveCode == 2;
    switch (outputUnit) {
    case OutputUnitVrms:
        return 2;
    case OutputUnitWattByDrive:
        return line ? 2 : (driveCode == 3 ? 3 : 4);
    case OutputUnitDbu:
        return line ? 2 : 5;
    default:
        return -1;
    }
}

int OutputScaleIndex(int device, int output, int outputUnit)
{
    return ScaleIndex(outputUnit, ModVar::SettingsOf(device).speakerDrive(output));
}

// Item 0 maps to unit 2. Only slots that are both used and have their window open are refreshed,
// and the monitor receives the unit just stored.
void SelectOutputUnit(int itemIndex)
{
    int unit = itemIndex + 2;
    if (unit < OutputUnitVrms || unit > OutputUnitDbu)
        unit = OutputUnitDbu;
    workspaceTables().OutputUnit = unit;
    WindowHooks::Hooks& h = WindowHooks::hooks();
    for (int d = FirstDevice; d <= LastDevice; ++d) {
        const DeviceListEntry& e = deviceTable()[d];
        if (e.Used && e.EditWindowOpen)
            h.applyOutputUnit(d);
        if (e.Used && WindowHooks::MonitorWindowOpen())
            h.setMonitorScales(d, unit);
    }
}

} // namespace ModOutputUnit

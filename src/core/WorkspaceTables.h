// Per-slot view and window values that the project and session files keep beside the device records.
#pragma once

#include "core/DeviceTable.h"

#include <array>
#include <cstdint>
#include <string>

// The imported external response of each channel of a device (loaded, switched on, name).
struct ExtIrState
{
    std::array<std::int16_t, 16> Loaded{}; // 1 once a response was confirmed for the channel
    std::array<std::int16_t, 16> On{};     // 1 adds the response to the channel response
    std::array<std::string, 16> Names{};   // shown after "IR = ", "Flat" when empty
    bool operator==(const ExtIrState&) const = default;
};

inline constexpr int ViewRecordSize = 144;
// Curve selection of the all-channels view: 0..15 channel shown, the rest input-sum choices.
using ViewRecord = std::array<std::int16_t, ViewRecordSize>;

// Output level units.
inline constexpr int OutputUnitVrms = 2;
inline constexpr int OutputUnitWattByDrive = 3;
inline constexpr int OutputUnitWatt8 = 4;
inline constexpr int OutputUnitDbu = 5;

struct WorkspaceTables
{
    std::array<ExtIrState, DeviceSlotCount> ExtIr{};
    std::array<ViewRecord, DeviceSlotCount> ViewAllSelection{};
    // Meter point 0..2 the monitor window shows for a device's inputs and outputs.
    std::array<std::int16_t, DeviceSlotCount> MonitorMeterPointIn{};
    std::array<std::int16_t, DeviceSlotCount> MonitorMeterPointOut{};
    // Width and height of the monitor window in 1/1440 inch.
    std::array<float, 2> MonitorWindowSize{};
    int OutputUnit = OutputUnitDbu;
    // Position of each group window (groups 0..15) in 1/1440 inch.
    std::array<float, 16> GroupWindowTop{};
    std::array<float, 16> GroupWindowLeft{};

    void reset() { *this = WorkspaceTables{}; }
};

WorkspaceTables& workspaceTables();

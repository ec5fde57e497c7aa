// Monitor window procedures: the slot grid, frame placement, meter points and channel mutes.
#pragma once

#include "core/Views.h"

#include <array>
#include <optional>
#include <string>

namespace ModMonitor {

inline constexpr int SlotCount = 100;
inline constexpr int SlotTopBase = 500;
inline constexpr int SlotLeftBase = 100;
inline constexpr int SlotColumnStep = 4155;
inline constexpr int SlotRowStep = 2225;
inline constexpr int NoSlot = 255;

// The window's size in 1/1440 inch: the design size (a row of device frames) and the smallest size
// a kept one opens with.
inline constexpr float DesignWidth = 16425;
inline constexpr float DesignHeight = 9720;
inline constexpr float OpenMinWidth = 4000;
inline constexpr float OpenMinHeight = 3000;
// The size the window opens with from the kept MonitorWindowSize: a size never kept (zero,
// negative or not a number) opens at the design size rather than at the smallest one, which shows
// only a corner of one frame; a kept one grows to the smallest size.
std::array<float, 2> OpeningSize(std::array<float, 2> kept);

// Slot s: column s div 10, row s mod 10 (slots run down the first column first).
int SlotTop(int slot);
int SlotLeft(int slot);
// The frame placed on a slot: its top and left edge.
int FrameTop(int slot);
int FrameLeft(int slot);
// The slot whose cell holds the point; points off the grid count as its nearest row or column.
int SlotFromPosition(double top, double left);

// Gives the device the lowest slot no other used device holds, unless its own slot is on the
// grid and free. A slot read from a file is checked here before anything indexes the grid.
void AssignMonitorSlot(int device);

inline constexpr std::array<const char*, 3> MeterPointNamesIn{"Before Gain", "Before Compressor",
                                                              "After Compressor"};
inline constexpr std::array<const char*, 3> MeterPointNamesOut{"Before Gain", "Before Compressor",
                                                               "After Process"};
inline constexpr std::array<const char*, 3> MeterPointLabelsIn{"------------ Meter BG --------------",
                                                               "------------ Meter BC --------------",
                                                               "------------ Meter AC --------------"};
inline constexpr std::array<const char*, 3> MeterPointLabelsOut{"------------ Meter BG --------------",
                                                                "------------ Meter BC --------------",
                                                                "------------ Meter AP --------------"};
// Meter point 0..2 of a device's side as the monitor shows it (stored values clamped; model
// types 8 and 9 always show the outputs after processing).
int MeterPointIn(int device);
int MeterPointOut(int device);
void SetMeterPoint(int device, bool output, int point);

// Scale captions top to bottom (13) of a device's input and output scales.
std::array<std::string, 13> InputScaleCaptions(int device);
std::array<std::string, 13> OutputScaleCaptions(int device);

// Where a channel's mute shows on the monitor and as what: a sum output on its base output's
// column, combined with it; channel 16 stands for the device's current channel. Nothing when the
// channel has no column of its own to show on.
struct ShownMute
{
    int column = 0;
    bool muted = false;
};
std::optional<ShownMute> MuteShownFor(int device, int channel);
// Mute shown on a channel's own column (inputs 0..7, outputs 8..15), or -1 when the channel's
// state is not shown on its own column.
int DisplayedMute(int device, int channel);

// The click on a column's mute: index = (device - 1) * 16 + channel.
void ClickMute(int index);
void SendMonitorMute(int device, int channel);
void SendMonitorMuteLinked(int device, int channel);

using ModDevice::Hook;

struct MonitorViews
{
    Hook<int, int> refreshChannelMute; // the monitor column's mute picture of a device channel
    void reset() { *this = MonitorViews{}; }
};
MonitorViews& views();

} // namespace ModMonitor

// The 100 ms status poll: meter requests to every connected amplifier, the meter table, off-line
// blocks, change-flag hand-over to the auto-update, and the poll timer.
#pragma once

#include "app/ModMeters.h"
#include "core/Views.h"
#include "link/PollPause.h"

#include <array>
#include <cstdint>
#include <functional>

class QWidget;

namespace ModPoll {

inline constexpr int IntervalMs = 100;
inline constexpr std::uint8_t CmdMeterPoll = 27;

struct PollState
{
    // Set for the length of one tick: a tick never runs inside another one.
    bool TickRunning = false;
    // Byte i of device d at d + 33 * i; written only by the tick, read by the painters.
    std::array<std::uint8_t, ModMeters::BlockSize * 33> MeterTable{};
    // Hand-over to the auto-update, cleared by it.
    int AutoUpdateDevice = 0;
    int AutoUpdateFlag1 = 0;
    int AutoUpdateFlag2 = 0;
    int AutoUpdateFirInputs = 0;
    int AutoUpdateFirOutputs = 0;

    void reset() { *this = PollState{}; }
};
PollState& state();

// Any of the three pause flags (link/PollPause.h) is raised.
bool Paused();

// The meter block of a device as the last tick stored it.
ModMeters::Block BlockOf(int device);
std::uint8_t MeterByte(int device, int i);

using ModDevice::Hook;

// What the tick refreshes in windows. Each window fills its hooks while open.
struct PollViews
{
    Hook<int> showEditMark;              // the tile's edit mark of a used slot
    Hook<int, int> printMeterInputGroup; // device, input: the member row of its first group
    Hook<int, int> printMeterMonitor;    // device, channel 0..15: the monitor column
    Hook<int> refreshEditWindow;         // device shown in the edit window: meters, status,
                                         // sources and remote-volume knobs from the block
    Hook<> checkGroupsSync;              // once a round, after every slot: the Sync cells
    // A modal window under which the poll goes on as under none: a long-lived tool window (the
    // correction wizard) that follows the amplifiers. A box or dialog opened from it still holds
    // the poll.
    std::function<bool(const QWidget*)> pollsUnder;

    void reset() { *this = PollViews{}; }
};
PollViews& views();

// One round: requests go to every connected amplifier first, then each used slot is handled in
// slot order (reply or failure, meter table, auto-update, painters); the group check comes last,
// once, on the records as the round left them.
// Does nothing while paused or while another tick runs.
void Tick();

// The body of the main window's poll timer: no tick while a modal box or dialog is open
// (its own event loop would otherwise run ticks inside it) unless views().pollsUnder names it,
// else Tick.
void TimerTick();

} // namespace ModPoll

// What the lock masks, the GUI lock and the admin login let the edit window show; no Qt.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace EditAccess {

// The three views of a lockable group: open (enabled), marked (disabled with a lock mark) or
// covered (an opaque cover over it).
enum class GroupView { Open, Marked, Covered };

// Lockable groups of the pages; the values are the cover numbers of the window.
enum Group : int {
    GroupLimiter = 0,
    GroupCompressor = 1,
    GroupCrossover = 2,
    GroupOutputEq = 3,
    GroupDelay = 4,
    GroupGainPolarity = 5,
    GroupRouting = 6,
    GroupInputFir = 10,
    GroupCount = 11
};

// Which of the three output branches runs.
enum class OutputsView { AdminAccess, Hidden, Shown };

struct Inputs
{
    std::uint16_t userMask = 0;
    std::uint16_t programMask = 0;
    int guiLockByte = 0;
    int adminSession = 0;
    bool adminAccess = false;
    int tab = 17;
    int outputCount = 0;
    int modelType = 0;
    int sumMode = 0;
};

// The device's state as the window reads it (slot 1..32).
Inputs InputsOf(int device);

bool BitSet(const Inputs& in, int bit);
// A set bit applies unless the admin has access.
bool BitApplies(const Inputs& in, int bit);
bool HideMode(const Inputs& in);
GroupView ViewFor(bool applies, bool hide);

// The GUI lock yields to a logged-in admin whatever the program password.
bool GuiLocked(const Inputs& in);
OutputsView OutputsFor(const Inputs& in);
// The page must leave the outputs for the routing page (before the covers are set).
bool ForceRoutingBeforeCovers(const Inputs& in);
// The page must leave the outputs, level page included, for the routing page (after).
bool ForceRoutingAfterCovers(const Inputs& in);

// Views of the groups of one channel tab; groups the tab does not show are nullopt.
struct ChannelViews
{
    std::array<std::optional<GroupView>, GroupCount> groups{};
    // The output FIR controls (inside the crossover group): open, marked (disabled with a
    // lock mark) or covered together with the crossover group in hide mode.
    std::optional<GroupView> outputFir;
    // The crossover cover is shown (bit 2 or, in hide mode, bit 7).
    bool crossoverCovered = false;
};
ChannelViews ChannelLocks(const Inputs& in, int tab);

// Level page: the view of each output's gain column and polarity button (below the count).
std::array<std::optional<GroupView>, 8> LevelPageLocks(const Inputs& in);
GroupView RoutingPageLock(const Inputs& in);

// --- Toolbar ---------------------------------------------------------------------------------------

struct Refusal
{
    std::string text;
    std::string title;
    bool information = false; // the information icon instead of the exclamation mark
};

// Why the toolbar button `index` refuses the bound device, or nullopt when it may open.
// factoryFirmwareMode: the service mode in which firmware goes over USB.
std::optional<Refusal> ToolbarRefusal(int device, int index, bool factoryFirmwareMode);

} // namespace EditAccess

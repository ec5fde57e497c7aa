// Refresh hooks through which device procedures reach the windows; empty hooks do nothing.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace ModDevice {

// One hook: a window assigns a callable while it is open and clears it when it closes. Calling
// an empty hook is a no-op, so procedures run (and are tested) without any window.
template <typename... Args> class Hook
{
  public:
    Hook() = default;
    Hook& operator=(std::function<void(Args...)> fn)
    {
        fn_ = std::move(fn);
        return *this;
    }
    void operator()(Args... args) const
    {
        if (fn_)
            fn_(args...);
    }
    void clear() { fn_ = nullptr; }
    explicit operator bool() const { return static_cast<bool>(fn_); }

  private:
    std::function<void(Args...)> fn_;
};

struct Views
{
    // The slot's tile: name label, pictures, link caption.
    Hook<int> refreshTile;
    // Only the tile's standby and front-panel pictures.
    Hook<int> refreshTileImages;
    // The member rows of the open group windows that show this device's name.
    Hook<int> refreshGroupNames;
    // The edit window's standby view (button picture, covers) for the bound device.
    Hook<int, bool> showEditStandby;
    // Called when no slot is used any more: the monitor window closes if it is open.
    Hook<> closeMonitorWindow;
    // The FIR taps of a channel changed: recompute its response curve.
    Hook<int, int> firResponseChanged;
    // A new device takes the slot: empty the curves of its imported responses (InitNewDevice
    // itself clears their state and the slot's view choices in the workspace tables).
    Hook<int> clearChannelViews;
    // Tool-tip text ("FIR Name = " + name) of the edit window's FIR-name label of a channel.
    Hook<int, int, const std::string&> showFirNameTooltip;

    void reset() { *this = Views{}; }
};

// The single set of hooks of the device procedures.
Views& views();

} // namespace ModDevice

// Values the controls take from the windows around them (bound device, meter scale, latency side).
#pragma once

#include <array>
#include <functional>

namespace ControlHooks {

// A window fills these in when it opens and clears them when it closes; an empty hook gives
// the value of a freshly started program, so controls work (and are tested) on their own.
struct Hooks
{
    // The device slot the edit window is bound to.
    std::function<int()> currentDevice;
    // The 13 output meter levels in dBu (index 0 the top LED) of a device slot.
    std::function<std::array<int, 13>(int device)> outputMeterScale;
    // 0 while the edit window's latency row shows the inputs, 1 the outputs.
    std::function<int()> latencySide;

    void reset() { *this = Hooks{}; }
};

Hooks& hooks();

int currentDevice();
std::array<int, 13> outputMeterScale(int device);
int latencySide();

} // namespace ControlHooks

// Values the controls take from the windows around them (bound device, meter scale, latency side).
#include "controls/ControlHooks.h"

#include "core/ModCommon.h"

namespace ControlHooks {

Hooks& hooks()
{
    static Hooks h;
    return h;
}

int currentDevice()
{
    return hooks().currentDevice ? hooks().currentDevice() : 1;
}

std::array<int, 13> outputMeterScale(int device)
{
    if (hooks().outputMeterScale)
        return hooks().outputMeterScale(device);
    return ModCommon::OutputMeterScaleFromAmpGain(0);
}

int latencySide()
{
    return hooks().latencySide ? hooks().latencySide() : 0;
}

} // namespace ControlHooks

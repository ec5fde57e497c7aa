// The correction tool's resource check: group-held PEQ bands, locks and the crossover mode.
#include "device/ModFuncAeq.h"

#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "core/ModAccess.h"

#include <bit>

namespace ModFunc {

AeqLaunch& aeqLaunch()
{
    static AeqLaunch instance;
    return instance;
}

bool CheckAeqResources(int device, int channel)
{
    AeqLaunch& a = aeqLaunch();
    a.AeqFirUnavailable = 0;
    a.AeqLockedPeqCount = 0;
    if (channel < 0 || channel > 15)
        return false;
    const bool admin = ModAccess::IsAdminUnlocked(device);
    if (channel < 8) {
        if (!admin && ModAccess::IsFunctionLocked(device, ModAccess::LockInputFir))
            a.AeqFirUnavailable = 255;
        a.AeqLockedPeqCount =
            std::popcount(static_cast<unsigned>(ModVar::SettingsOf(device).groupPeqMask(channel) & 0x0FFF));
        return !(a.AeqLockedPeqCount == 12 && a.AeqFirUnavailable == 255);
    }
    if (!admin && ModAccess::IsFunctionLocked(device, ModAccess::LockOutputFir))
        a.AeqFirUnavailable = 255;
    if (!admin && ModAccess::IsFunctionLocked(device, ModAccess::LockPeq))
        a.AeqLockedPeqCount = 8;
    // Only an output in FIR crossover mode has an FIR the correction may fill.
    if (ModVar::ImageOf(device)[ImageOffset::XoverMode + channel - 8] != 1)
        a.AeqFirUnavailable = 255;
    return !(a.AeqLockedPeqCount == 8 && a.AeqFirUnavailable == 255);
}

} // namespace ModFunc

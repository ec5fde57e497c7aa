// Channel link states: the buttons of one channel pair and the writes of a side's link bytes.
#include "device/EditLinks.h"

#include "core/DeviceSettings.h"
#include "core/ModCommon.h"
#include "device/ModFuncCommon.h"
#include "link/ModRxTx.h"

namespace EditLinks {

std::optional<PairButtons> PairView(int se, int so)
{
    if (se == 2)
        return PairButtons{{1, true}, {0, false}, {0, false}};
    if ((se != 0 && se != 1) || (so != 0 && so != 1))
        return std::nullopt;
    if (se == 0 && so == 0)
        return PairButtons{{0, true}, {0, true}, {0, true}};
    return PairButtons{{0, false}, {se, true}, {so, true}};
}

} // namespace EditLinks

namespace ModFunc {

namespace {

int SendLinkBytes(int device, int address)
{
    const DeviceSettings& s = ModVar::SettingsOf(device);
    return SendMemoryWrite(
        device, static_cast<std::uint32_t>(address),
        std::span<const std::uint8_t>(s.bytes).subspan(static_cast<std::size_t>(address), 2));
}

} // namespace

int SendInputLinks(int device)
{
    return SendLinkBytes(device, SettingsOffset::InputLinkStates);
}
int SendOutputLinks(int device)
{
    return SendLinkBytes(device, SettingsOffset::OutputLinkStates);
}

} // namespace ModFunc

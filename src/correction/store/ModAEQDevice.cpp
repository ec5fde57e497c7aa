// Limits, bypass bits and lock tests of the channel the correction wizard works on.
#include "correction/store/ModAEQDevice.h"

#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "link/ModRxTx.h"

namespace ModAEQDevice {

namespace {

// Channels 0..7 are the inputs and 8..15 the outputs; a number outside both ranges is neither, and
// the helpers below give it no bits and no locks.
bool isInput(int channel)
{
    return channel >= 0 && channel < 8;
}

bool isOutput(int channel)
{
    return channel >= 8 && channel < 16;
}

int readBit(int device, SideField field, int channel)
{
    if (!isInput(channel) && !isOutput(channel))
        return 0;
    return ModVar::ImageOf(device).channelBit(field, channel) ? 1 : 0;
}

bool writeBit(int device, SideField field, std::uint8_t command, int channel, int state)
{
    if (!isInput(channel) && !isOutput(channel))
        return false;
    // Only a state of exactly 1 sets the bit; 0, 2 or any other value clears it.
    const bool on = state == 1;
    // The image takes the new bit before the send and keeps it whatever the send returns.
    ModVar::ImageOf(device).setChannelBit(field, channel, on);
    // The command carries the side and the channel within it: channel 11 goes out as side 1,
    // channel 3.
    const int r = ModRxTx::SendCommand(device, command, static_cast<std::uint8_t>(channel / 8),
                                       static_cast<std::uint8_t>(channel % 8), on ? 1 : 0);
    ModRxTx::state().LastSendResult = r;
    return r == 0;
}

} // namespace

int GetFreePeqCount(int channel, const ChannelAccess& access)
{
    // An output offers all its bands whatever LockedPeqCount holds; an input loses the group
    // bands, so 4 taken leaves 12 - 4 = 8.
    if (isOutput(channel))
        return OutputPeqBands;
    return InputPeqBands - access.LockedPeqCount;
}

int GetFirLength(int, int)
{
    return FirTableTaps;
}

void HoldIirLimits(aeq::IirParams& iir)
{
    iir.SampleRate = aeq::kIirSampleRate;
    iir.MaxGain = 15.0;
    iir.MinGain = -15.0;
}

int GetMaxIirFilters(int channel, const ChannelAccess& access, aeq::IirParams& iir)
{
    // The limits are set before the count is taken, so the caller's iir holds them even when no
    // band is free.
    HoldIirLimits(iir);
    return GetFreePeqCount(channel, access);
}

int GetMaxFirTaps(int device, int channel)
{
    return GetFirLength(device, channel);
}

int GetIirEnabled(int device, int channel)
{
    return readBit(device, ImageSide::EqBypass, channel);
}

int GetFirEnabled(int device, int channel)
{
    return readBit(device, ImageSide::FirBypass, channel);
}

bool SetIirEnabled(int device, int channel, int state)
{
    return writeBit(device, ImageSide::EqBypass, ModRxTx::CmdEqBypass, channel, state);
}

bool SetFirEnabled(int device, int channel, int state)
{
    return writeBit(device, ImageSide::FirBypass, ModRxTx::CmdFirEnable, channel, state);
}

int GetFirLock(int device, int channel, const ChannelAccess& access)
{
    // Only 255 in FirUnavailable counts as locked; any other value reads as Free.
    const int unavailable = access.FirUnavailable == Locked ? Locked : Free;
    if (isInput(channel))
        return unavailable;
    if (!isOutput(channel))
        return Free;
    // An output's crossover mode decides: modes 0 and 2 lock its FIR whatever the access says,
    // mode 1 follows FirUnavailable as an input does, and any other mode leaves it free.
    switch (ModVar::ImageOf(device).xoverMode(channel - 8)) {
    case 0:
    case 2:
        return Locked;
    case 1:
        return unavailable;
    default:
        return Free;
    }
}

int GetIirLock(int channel, const ChannelAccess& access)
{
    // Only a full set of taken bands locks the IIR: an input with 11 of its 12 bands taken is
    // still Free.
    if (isInput(channel))
        return access.LockedPeqCount == InputPeqBands ? Locked : Free;
    if (isOutput(channel))
        return access.LockedPeqCount == OutputPeqBands ? Locked : Free;
    return Free;
}

bool IsOutputFirMode(int device, int channel)
{
    return isOutput(channel) && ModVar::ImageOf(device).xoverMode(channel - 8) == 1;
}

} // namespace ModAEQDevice

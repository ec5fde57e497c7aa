// Edit state, send guard, knob formula, frame helpers and the linked-repetition routine.
#include "device/ModFuncCommon.h"

#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/ModCommon.h"
#include "core/NumberText.h"
#include "core/WorkspaceTables.h"
#include "link/ModRxTx.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ModFunc {

// A function-local static built on first call. Every caller shares this one EditState, including
// the RAII guards below.
EditState& editState()
{
    static EditState state;
    return state;
}

// Both accessors return -1 for a device outside 0..DeviceSlotCount-1 rather than indexing the
// tables.
int CurrentPageTab(int device)
{
    if (device < 0 || device >= DeviceSlotCount)
        return -1;
    return deviceTable().SelectedTab[static_cast<std::size_t>(device)];
}

int CurrentChannel(int device)
{
    if (device < 0 || device >= DeviceSlotCount)
        return -1;
    return editState().CurrentChannel[static_cast<std::size_t>(device)];
}

// Saves the global send flag, sets it to on, and the destructor writes the saved value back, so
// nested guards unwind correctly.
NoSendFlag::NoSendFlag(bool on) : saved_(ModRxTx::state().NoSendFlag)
{
    ModRxTx::state().NoSendFlag = on;
}

NoSendFlag::~NoSendFlag()
{
    ModRxTx::state().NoSendFlag = saved_;
}

// Same save-and-restore pattern for editState().FillingControls, which this guard always sets
// true.
FillingControls::FillingControls() : saved_(editState().FillingControls)
{
    editState().FillingControls = true;
}

FillingControls::~FillingControls()
{
    editState().FillingControls = saved_;
}

// Each send wrapper stores its result in LastSendResult, so code later in the flow can read the
// outcome of the last send.
int Send(int device, std::uint8_t command, std::uint8_t d1, std::uint8_t d2, std::uint8_t d3, std::uint8_t d4,
         std::uint8_t d5, std::uint8_t d6, std::uint8_t d7, std::uint8_t d8)
{
    const int r = ModRxTx::SendCommand(device, command, d1, d2, d3, d4, d5, d6, d7, d8);
    ModRxTx::state().LastSendResult = r;
    return r;
}

int SendMemoryWrite(int device, std::uint32_t address, std::span<const std::uint8_t> bytes)
{
    const int r = ModRxTx::SendMemoryWrite(device, address, bytes);
    ModRxTx::state().LastSendResult = r;
    return r;
}

int SendCompressor(int device, std::span<const std::uint8_t> data)
{
    const int r = ModRxTx::SendCommand(device, ModRxTx::CmdCompressor, {}, data);
    ModRxTx::state().LastSendResult = r;
    return r;
}

// True only for a valid slot whose entry is marked Used and has its edit window open.
bool AutoUpdateAllowed(int device)
{
    if (!ModDevice::IsDeviceSlot(device))
        return false;
    const DeviceListEntry& e = deviceTable()[device];
    return e.Used && e.EditWindowOpen;
}

bool AutoUpdateChannel(int device, int channel)
{
    // Inputs must be served by the device, but any output 8..15 qualifies without checking
    // OutputCount.
    return AutoUpdateAllowed(device) && (IsServedInput(device, channel) || (channel >= 8 && channel <= 15));
}

namespace {
// Copies every listed offset from polled to held and returns true if any byte differed. The ||
// only skips later comparisons, never the copies. Duplicate offsets are harmless.
template <typename Record> bool TakeBytes(Record& held, const Record& polled, std::span<const int> offsets)
{
    bool changed = false;
    for (int at : offsets) {
        changed = changed || held[at] != polled[at];
        held[at] = polled[at];
    }
    return changed;
}
} // namespace

bool TakePolledBytes(int device, std::span<const int> offsets)
{
    return TakeBytes(ModVar::ImageOf(device), ModVar::ScratchImage(), offsets);
}

bool TakePolledSettingsBytes(int device, std::initializer_list<int> offsets)
{
    return TakeBytes(ModVar::SettingsOf(device), ModVar::ScratchSettings(),
                     std::span<const int>(offsets.begin(), offsets.size()));
}

bool TakePolledBytes(int device, std::initializer_list<int> offsets)
{
    return TakePolledBytes(device, std::span<const int>(offsets.begin(), offsets.size()));
}

int InputCountOf(int device)
{
    return ModDevice::IsDeviceSlot(device) ? deviceTable().InputCount[static_cast<std::size_t>(device)] : 0;
}

int OutputCountOf(int device)
{
    return ModDevice::IsDeviceSlot(device) ? deviceTable().OutputCount[static_cast<std::size_t>(device)] : 0;
}

bool IsServedInput(int device, int channel)
{
    // With InputCount 4, inputs 0..3 are served. IsServedOutput maps OutputCount 4 to channels
    // 8..11, and both cap at the 8-channel side.
    return channel >= 0 && channel <= InputCountOf(device) - 1 && channel < 8;
}

bool IsServedOutput(int device, int channel)
{
    return channel >= 8 && channel <= OutputCountOf(device) + 7 && channel < 16;
}

// Channels outside 0..15 read as link state 0, which RepeatLinked treats as unlinked.
int LinkStateOf(int device, int channel)
{
    if (channel < 0 || channel > 15)
        return 0;
    return ModVar::RecordOf(device).LinkStates[static_cast<std::size_t>(channel)];
}

int OutSumMode(int device)
{
    return ModVar::ImageOf(device)[ImageOffset::OutputMode];
}

int workspaceOutputUnit()
{
    return workspaceTables().OutputUnit;
}

int SpeakerDriveCode(int device, int output)
{
    const DeviceSettings& s = ModVar::SettingsOf(device);
    return ModCommon::GetTwoBitField(output, 0, 0, s[SettingsOffset::SpeakerDrive + 1],
                                     s[SettingsOffset::SpeakerDrive]);
}

int BridgedPartner(int device, int channel)
{
    if (!ModDevice::IsDeviceSlot(device))
        return -1;
    // Model 8 in mode 1 pairs 10 with 11 when link state of channel-2 is 2; for channel 10 it
    // checks channel 8 and returns 11. Model 9 pairs 12 with 13, checking channel 8 in mode 1 or
    // channel 10 in mode 3. Everything else gives -1.
    const int m = OutSumMode(device);
    const int t = deviceTable()[device].ModelType;
    if (m == 1 && t == 8 && (channel == 10 || channel == 11))
        return LinkStateOf(device, channel - 2) == 2 ? (channel ^ 1) : -1;
    if (t == 9 && (channel == 12 || channel == 13)) {
        if (m == 1)
            return LinkStateOf(device, 8) == 2 ? (channel ^ 1) : -1;
        if (m == 3)
            return LinkStateOf(device, 10) == 2 ? (channel ^ 1) : -1;
    }
    return -1;
}

// Link state 2 copies to the pair partner source^1, e.g. 9 to 8. State 1 copies to every other
// channel on the same side also in state 1, scanning at most 8 channels. With outputs 8..11 and 8,
// 9, 11 in state 1, source 9 copies to 8 and 11. The bridged partner is added last.
void RepeatLinked(int device, int source, bool bridged, const CopyForm& copy)
{
    const bool input = IsServedInput(device, source);
    const bool output = IsServedOutput(device, source);
    if (input || output) {
        const int state = LinkStateOf(device, source);
        if (state == 2) {
            copy(source ^ 1);
        } else if (state == 1) {
            const int first = input ? 0 : 8;
            const int last =
                input ? ModDevice::GetInputCount(device) - 1 : ModDevice::GetOutputCount(device) + 7;
            for (int t = first; t <= last && t < first + 8; ++t)
                if (t != source && LinkStateOf(device, t) == 1)
                    copy(t);
        }
    }
    if (bridged) {
        const int partner = BridgedPartner(device, source);
        if (partner >= 0)
            copy(partner);
    }
}

std::string NumberText(double value)
{
    return NumberText::FormatNumber(value);
}

std::string SingleText(float value)
{
    // Seven significant digits, the precision a single-precision value carries.
    char buffer[64];
    // Rounding through %.7g before formatting makes 0.1f print as 0.1 instead of its longer double
    // expansion.
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return NumberText::FormatNumber(std::strtod(buffer, nullptr));
}

} // namespace ModFunc

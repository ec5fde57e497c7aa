// Rules every parameter block shares: edit state, the send guard, knob tops, linked repetition.
#pragma once

#include "core/DeviceTable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>

namespace ModFunc {

// What the edit window is bound to and shows; the procedures read it, the window writes it.
struct EditState
{
    int CurrentDevice = 0;
    // Channel 0..15 last shown on the channel page, per device slot.
    std::array<std::int16_t, DeviceSlotCount> CurrentChannel{};
    // Side the latency display shows and the alignment works on, per device slot: 0 inputs,
    // 1 outputs.
    std::array<std::int16_t, DeviceSlotCount> LatencySide{};
    // Set while controls are filled from the records: the editors' change handlers return.
    bool FillingControls = false;
    // Set while a group window pushes a group mute to its members: the mute views then leave
    // the group windows alone.
    bool GroupMuteBusy = false;

    void reset() { *this = EditState{}; }
};
EditState& editState();

// The page (EditPageTab 0..17) the edit window shows for the device.
int CurrentPageTab(int device);
int CurrentChannel(int device);

// While one lives nothing is sent; it puts back what it found, so guards nest.
class NoSendFlag
{
  public:
    explicit NoSendFlag(bool on = true);
    ~NoSendFlag();
    NoSendFlag(const NoSendFlag&) = delete;
    NoSendFlag& operator=(const NoSendFlag&) = delete;

  private:
    bool saved_;
};

// The same for FillingControls.
class FillingControls
{
  public:
    FillingControls();
    ~FillingControls();
    FillingControls(const FillingControls&) = delete;
    FillingControls& operator=(const FillingControls&) = delete;

  private:
    bool saved_;
};

// Sends one frame and keeps its result in LastSendResult; returns it.
int Send(int device, std::uint8_t command, std::uint8_t d1 = 0, std::uint8_t d2 = 0, std::uint8_t d3 = 0,
         std::uint8_t d4 = 0, std::uint8_t d5 = 0, std::uint8_t d6 = 0, std::uint8_t d7 = 0,
         std::uint8_t d8 = 0);
// Writes `bytes` to the amplifier's memory at `address`; keeps the result in LastSendResult.
int SendMemoryWrite(int device, std::uint32_t address, std::span<const std::uint8_t> bytes);
// Sends a CmdCompressor frame with these data bytes; keeps the result in LastSendResult.
int SendCompressor(int device, std::span<const std::uint8_t> data);

// The slot is used and its edit window is open: auto-updates run only then.
bool AutoUpdateAllowed(int device);
// Auto-updates of a channel parameter reach a served input or any output while they run.
bool AutoUpdateChannel(int device, int channel);
// Copies the image bytes at these offsets from the polled image; true when any of them differed.
bool TakePolledBytes(int device, std::span<const int> offsets);
bool TakePolledBytes(int device, std::initializer_list<int> offsets);
// The same for the settings record's bytes.
bool TakePolledSettingsBytes(int device, std::initializer_list<int> offsets);
// The channel counts kept in the device table for the slot (0 for no slot).
int InputCountOf(int device);
int OutputCountOf(int device);
// Inputs 0..InputCount-1, outputs 8..OutputCount+7 of the device.
bool IsServedInput(int device, int channel);
bool IsServedOutput(int device, int channel);
// LinkState (0 free, 1 linked, 2 stereo pair) of channel 0..15 from the device's host record.
int LinkStateOf(int device, int channel);
// OutSumMode of the device (image byte 1611).
int OutSumMode(int device);
// The output unit the main window chose (2 Vrms, 3 Watt by drive, 4 Watt at 8 ohm, 5 dBu).
int workspaceOutputUnit();
// Speaker-drive code 0..3 of output 0..7.
int SpeakerDriveCode(int device, int output);

// The sum output the value of `channel` also goes to while the output sum mode pairs it with a
// stereo pair of base outputs; -1 when none.
int BridgedPartner(int device, int channel);

// Repeats a value of `source` on the channels linked to it, one call of `copy` per target, in
// the order the amplifier must see them: the stereo partner (state 2) or every other linked
// channel of the side, ascending (state 1); then, when `bridged`, the sum-output partner.
// `copy` is the block's copy form (control, record or bit copy, and its frame).
using CopyForm = std::function<void(int target)>;
void RepeatLinked(int device, int source, bool bridged, const CopyForm& copy);

// Whole number, decimal and single-precision texts without trailing zeros, with the locale's
// separator (ModCommon::DecimalComma).
std::string NumberText(double value);
std::string SingleText(float value);

} // namespace ModFunc

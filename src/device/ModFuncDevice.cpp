// Device-wide blocks: noise generator, standby, routing mix, input sources and their priorities.
#include "device/ModFuncDevice.h"

#include "core/CaptionTables.h"
#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/ModCommon.h"
#include "core/Views.h"
#include "device/ModFuncCommon.h"
#include "device/ParamViews.h"
#include "link/ModLoadSettings.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"

#include <array>

namespace ModFunc {

namespace {

// Noise level codes are stored reversed against the slider's 1..41 positions.
constexpr int NoiseLevelMax = 41;
// A mix crossing byte holds its level 0..30 in bits 0..6 and the on flag in bit 7.
constexpr int MixLevelMax = 30;

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// A byte that came from the amplifier turned the way a switch turns: anything on becomes 0.
std::uint8_t Turned(std::uint8_t b)
{
    // Toggles use this: 1 becomes 0, 0 becomes 1, and any other non-zero value, such as 2, becomes
    // 0.
    return b != 0 ? 0 : 1;
}

std::uint8_t& SettingsByte(int device, int offset)
{
    return ModVar::SettingsOf(device)[offset];
}

void SendNoiseFrame(int device)
{
    const DeviceSettings& s = ModVar::SettingsOf(device);
    // Frame: on flag, type and level, straight from the settings record.
    Send(device, ModRxTx::CmdNoiseGenerator, s[SettingsOffset::NoiseGenerator], s[SettingsOffset::NoiseType],
         s[SettingsOffset::NoiseLevel]);
}

void ShowNoiseOnOff(int device)
{
    ParamViews& v = paramViews();
    // The generator counts as on only when the byte is exactly 1. While it is on, the source frame
    // is disabled.
    const bool on = SettingsByte(device, SettingsOffset::NoiseGenerator) == 1;
    v.enabled(device, Control::SourceFrame, 0, !on);
    v.colour(device, Control::SourceFrameTitle, 0, on ? ColourTitleDark : ColourTitleGrey);
    v.text(device, Control::LabelNoiseGenEnable, 0, on ? "ON" : "OFF");
    v.lit(device, Control::ShapeNoiseGenEnable, 0, on);
}

void ShowNoiseTypeAndLevel(int device)
{
    ParamViews& v = paramViews();
    const bool pink = SettingsByte(device, SettingsOffset::NoiseType) != 0;
    v.lit(device, Control::ShapeOptionNoiseGenType, 0, !pink);
    v.lit(device, Control::ShapeOptionNoiseGenType, 1, pink);
    const int code = SettingsByte(device, SettingsOffset::NoiseLevel);
    // Code 0 gives position 41 and text "-40". Code 40 gives position 1 and "0". Code 41 also sits
    // at position 1 but shows no text.
    const int pos = Clamp(NoiseLevelMax - code, 1, NoiseLevelMax);
    v.slider(device, Control::SliderNoiseLev, 0, pos);
    v.text(device, Control::TextNoiseLev, 0, code < NoiseLevelMax ? NumberText(code - 40) : std::string());
}

void ShowStandby(int device)
{
    ParamViews& v = paramViews();
    const std::uint8_t b = SettingsByte(device, SettingsOffset::Standby);
    // Standby only when the byte is exactly 1. The device table copy and the tile images are
    // updated only for a real device slot.
    const bool standby = b == 1;
    v.picture(device, Control::ImageStandBy, 0, standby ? Picture::StandbyOn : Picture::StandbyOff);
    v.visible(device, Control::StandbyCovers, 0, standby);
    if (ModDevice::IsDeviceSlot(device)) {
        deviceTable()[device].Standby = b;
        ModDevice::views().refreshTileImages(device);
    }
}

void ShowMix(int device, int index)
{
    ParamViews& v = paramViews();
    // Index = input + 8 × output. Index 19, for example, is input 3 to output 2.
    const std::uint8_t b = ModVar::ImageOf(device).routing(index % 8, index / 8);
    const bool on = (b & 0x80) != 0;
    const int level = b & 0x7F;
    v.picture(device, Control::ImgCheckRouting, index, on ? Picture::RoutingOn : Picture::RoutingOff);
    v.visible(device, Control::LineOut1, index, on);
    // Level 30 gives slider 0 and text "0". Level 12 gives 18 and "-18". A level above 30 shows no
    // text.
    const int value = Clamp(MixLevelMax - level, 0, MixLevelMax);
    v.slider(device, Control::SliderMix, index, value);
    v.text(device, Control::TextMix, index, level <= MixLevelMax ? NumberText(-value) : std::string());
}

// --- sources ---

bool HasRow(int source)
{
    // Only primary sources 0..2 have a priority row. Any other source shows "None" and is never
    // changed.
    return source >= 0 && source <= 2;
}

int PrimarySource(int device, int input)
{
    return ModVar::ImageOf(device)[ImageOffset::InputSource + input];
}

std::string SourceName(int code)
{
    return std::string(CaptionTables::CaptionAt(CaptionTables::InputSourceNames, code));
}

void ShowSources(int device, int input)
{
    ParamViews& v = paramViews();
    const int s = PrimarySource(device, input);
    if (!HasRow(s)) {
        v.text(device, Control::LabelInSource, input, "None");
        v.text(device, Control::Label1Priority2, input, "None");
        v.text(device, Control::Label1Priority3, input, "None");
        return;
    }
    v.text(device, Control::LabelInSource, input, SourceName(s));
    v.text(device, Control::Label1Priority2, input, SourceName(SourcePriority(device, input, 2)));
    v.text(device, Control::Label1Priority3, input, SourceName(SourcePriority(device, input, 3)));
}

// Rank 2 is field 0 and rank 3 is field 1 of the input's auto-switch byte for its primary-source
// row. Byte 3 of the WithTwoBitField result is written back.
void SetPriority(int device, int input, int rank, int source)
{
    DeviceSettings& s = ModVar::SettingsOf(device);
    const int row = PrimarySource(device, input);
    if (!HasRow(row))
        return;
    const std::uint8_t b = s.autoSwitchSource(input, row);
    const int field = rank == 2 ? 0 : 1;
    const auto bytes = ModCommon::WithTwoBitField(field, source, 0, 0, 0, b);
    s.setAutoSwitchSource(input, row, bytes[3]);
}

void SendPriorityTable(int device)
{
    const DeviceSettings& s = ModVar::SettingsOf(device);
    // The table holds 8 inputs × 3 rows, input-major: input 2, row 1 is byte 7. The whole table
    // goes out in one memory write.
    std::array<std::uint8_t, 24> table{};
    for (int j = 0; j < 8; ++j)
        for (int k = 0; k < 3; ++k)
            table[static_cast<std::size_t>(3 * j + k)] = s.autoSwitchSource(j, k);
    SendMemoryWrite(
        device, static_cast<std::uint32_t>(ModVar::SettingsAddressMap()[ModVar::SmAutoSwitchSources]), table);
}

// The duplicate rule, then labels and the table write; `rank` is the source just chosen.
void SendPriority(int device, int input, int rank)
{
    if (input < 0 || input > 7)
        return;
    if (HasRow(PrimarySource(device, input))) {
        const int second = SourcePriority(device, input, 2);
        const int third = SourcePriority(device, input, 3);
        // Duplicate rule: when the just-chosen rank equals the other rank, the other rank is set
        // to 3, the value SourcePriority reports for no row. For example, a second of 1 meeting a
        // third of 1 resets the third to 3.
        if (rank == 2 && HasRow(second) && third == second)
            SetPriority(device, input, 3, 3);
        if (rank == 3 && HasRow(third) && second == third)
            SetPriority(device, input, 2, 3);
    }
    // Labels and the table write happen even when the input has no row.
    ShowSources(device, input);
    SendPriorityTable(device);
}

void UpdatePriority(int device, int input, int rank)
{
    if (!AutoUpdateAllowed(device) || !IsServedInput(device, input))
        return;
    const int row = PrimarySource(device, input);
    if (!HasRow(row))
        return;
    const int field = rank == 2 ? 0 : 1;
    const std::uint8_t polledByte = ModVar::ScratchSettings().autoSwitchSource(input, row);
    // Only the field of this rank is compared. A difference is stored and then sent, which runs
    // the duplicate rule and rewrites the whole table on the amplifier.
    const int polled = ModCommon::GetTwoBitField(field, 0, 0, 0, polledByte);
    if (polled == SourcePriority(device, input, rank))
        return;
    SetPriority(device, input, rank, polled);
    SendPriority(device, input, rank);
}

} // namespace

// --- Noise generator -------------------------------------------------------------------------

void SendNoiseGenEnable(int device)
{
    ShowNoiseOnOff(device);
    SendNoiseFrame(device);
}

void ToggleNoiseGenEnable(int device)
{
    // The flip is stored before the frame, which reads it from the settings record.
    std::uint8_t& b = SettingsByte(device, SettingsOffset::NoiseGenerator);
    b = Turned(b);
    SendNoiseGenEnable(device);
}

void SendNoiseGenLevel(int device)
{
    ShowNoiseTypeAndLevel(device);
    SendNoiseFrame(device);
}

void SendNoiseGenLevel(int device, int position)
{
    // Position 10 stores code 31. The slider alone can store codes 0..40 at most.
    SettingsByte(device, SettingsOffset::NoiseLevel) =
        static_cast<std::uint8_t>(NoiseLevelMax - Clamp(position, 1, NoiseLevelMax));
    SendNoiseGenLevel(device);
}

void ChooseNoiseGenType(int device, int type)
{
    std::uint8_t& b = SettingsByte(device, SettingsOffset::NoiseType);
    // Nothing is sent when the new type matches the stored one in being zero or non-zero. The
    // stored value is 0 or 1.
    if ((b != 0) == (type != 0))
        return;
    b = type != 0 ? 1 : 0;
    SendNoiseGenLevel(device);
}

void UpdateNoiseGenEnable(int device)
{
    if (!AutoUpdateAllowed(device))
        return;
    std::uint8_t& b = SettingsByte(device, SettingsOffset::NoiseGenerator);
    // Polled values are only stored and redrawn; nothing is sent back.
    const std::uint8_t polled = ModVar::ScratchSettings()[SettingsOffset::NoiseGenerator];
    if (b == polled)
        return;
    b = polled;
    ShowNoiseOnOff(device);
}

void UpdateNoiseGenLevel(int device)
{
    if (!AutoUpdateAllowed(device))
        return;
    const DeviceSettings& polled = ModVar::ScratchSettings();
    DeviceSettings& s = ModVar::SettingsOf(device);
    if (s[SettingsOffset::NoiseType] == polled[SettingsOffset::NoiseType] &&
        s[SettingsOffset::NoiseLevel] == polled[SettingsOffset::NoiseLevel])
        return;
    s[SettingsOffset::NoiseType] = polled[SettingsOffset::NoiseType];
    s[SettingsOffset::NoiseLevel] = polled[SettingsOffset::NoiseLevel];
    ShowNoiseTypeAndLevel(device);
}

// --- Factory recall ----------------------------------------------------------------------------

void RecallFactorySettings(int device)
{
    DeviceTable& table = deviceTable();
    // An unconnected device gets the factory image and all 16 FIR tables reset to an impulse, and
    // no command is sent.
    if (!table[device].Connected) {
        ModVar::ImageOf(device) = ModVar::BuildFactoryImage();
        for (int ch = 0; ch < 16; ++ch)
            ModVar::ResetFirToImpulse(device, ch);
        return;
    }
    // A connected device performs the recall itself, and the image and FIR taps are then read back
    // from it.
    ModRxTx::state().LastSendResult = ModRxTx::SendCommand(device, ModRxTx::CmdFactoryRecall);
    ModVar::ReadDeviceImage(device, false);
    // Reads the served inputs 0..InputCount-1 and outputs 8..OutputCount+7. The model's extra FIR
    // channels follow, skipping negative entries.
    for (int ch = 0; ch < table.InputCount[device]; ++ch)
        ModVar::ReadFirTaps(device, ch);
    for (int ch = 8; ch < table.OutputCount[device] + 8; ++ch)
        ModVar::ReadFirTaps(device, ch);
    // The models whose outputs run further FIR tables than they count as outputs.
    for (int ch : ModLoadSettings::ExtraFirChannels(table[device].ModelType))
        if (ch >= 0)
            ModVar::ReadFirTaps(device, ch);
    ModDevice::RefreshDeviceName(device);
}

// --- Standby -----------------------------------------------------------------------------------

void SendStandbyState(int device)
{
    ShowStandby(device);
    // The standby byte goes out as the frame's only data byte.
    Send(device, ModRxTx::CmdStandby, SettingsByte(device, SettingsOffset::Standby));
}

void ToggleStandby(int device)
{
    std::uint8_t& b = SettingsByte(device, SettingsOffset::Standby);
    b = Turned(b);
    SendStandbyState(device);
}

void UpdateStandbyState(int device)
{
    if (!AutoUpdateAllowed(device))
        return;
    std::uint8_t& b = SettingsByte(device, SettingsOffset::Standby);
    const std::uint8_t polled = ModVar::ScratchSettings()[SettingsOffset::Standby];
    if (b == polled)
        return;
    b = polled;
    ShowStandby(device);
}

// --- Routing mix -------------------------------------------------------------------------------

void SendMixLevel(int device, int index)
{
    if (index < 0 || index > 63)
        return;
    ShowMix(device, index);
    // The record indexes the crossing by input, then output.
    const int input = index % 8, output = index / 8;
    // The crossing goes out as the amplifier numbers it: output first, then input.
    Send(device, ModRxTx::CmdMixLevel, static_cast<std::uint8_t>(output), static_cast<std::uint8_t>(input),
         ModVar::ImageOf(device).routing(input, output));
}

void SendMixLevel(int device, int index, int attenuation)
{
    if (index < 0 || index > 63)
        return;
    std::uint8_t& b = ModVar::ImageOf(device).routing(index % 8, index / 8);
    // Bit 7 is kept. Attenuation 12 stores level 18, and attenuation 0 stores 30.
    b = static_cast<std::uint8_t>((b & 0x80) + MixLevelMax - Clamp(attenuation, 0, MixLevelMax));
    SendMixLevel(device, index);
}

void ToggleMixCrossing(int device, int index)
{
    if (index < 0 || index > 63)
        return;
    // Flipping bit 7 leaves the level bits untouched.
    ModVar::ImageOf(device).routing(index % 8, index / 8) ^= 0x80;
    SendMixLevel(device, index);
}

void UpdateMixLevel(int device, int index)
{
    if (!AutoUpdateAllowed(device) || index < 0 || index > 63)
        return;
    std::uint8_t& b = ModVar::ImageOf(device).routing(index % 8, index / 8);
    // Polled values are only stored and redrawn; nothing is sent.
    const std::uint8_t polled = ModVar::ScratchImage().routing(index % 8, index / 8);
    if (b == polled)
        return;
    b = polled;
    ShowMix(device, index);
}

// --- Input sources and auto-switch -------------------------------------------------------------

void ShowAutoSwitchEnable(int device)
{
    // Drawing is skipped when auto-updates are not allowed, so a toggle then writes memory without
    // changing the labels.
    if (!AutoUpdateAllowed(device))
        return;
    const bool on = SettingsByte(device, SettingsOffset::AutoSwitchEnable) == 1;
    paramViews().text(device, Control::LabelAutoSwitchEn, 0, on ? "ON" : "OFF");
    paramViews().lit(device, Control::ShapeAutoSwitchEn, 0, on);
}

int SendAutoSwitchEnable(int device)
{
    ShowAutoSwitchEnable(device);
    const std::uint8_t on = SettingsByte(device, SettingsOffset::AutoSwitchEnable);
    // The single enable byte goes out as a one-byte memory write, and its result is returned.
    return SendMemoryWrite(
        device, static_cast<std::uint32_t>(ModVar::SettingsAddressMap()[ModVar::SmAutoSwitchEnable]),
        {&on, 1});
}

void ToggleAutoSwitchEnable(int device)
{
    std::uint8_t& b = SettingsByte(device, SettingsOffset::AutoSwitchEnable);
    b = Turned(b);
    SendAutoSwitchEnable(device);
}

void UpdateAutoSwitchEnable(int device)
{
    if (!AutoUpdateAllowed(device))
        return;
    std::uint8_t& b = SettingsByte(device, SettingsOffset::AutoSwitchEnable);
    const std::uint8_t polled = ModVar::ScratchSettings()[SettingsOffset::AutoSwitchEnable];
    if (b == polled)
        return;
    b = polled;
    ShowAutoSwitchEnable(device);
}

void SendInputSource(int device, int input)
{
    if (input < 0 || input > 7)
        return;
    ShowSources(device, input);
    Send(device, ModRxTx::CmdInputSource, static_cast<std::uint8_t>(input),
         static_cast<std::uint8_t>(PrimarySource(device, input)));
}

void SendInputSource(int device, int input, int source)
{
    // Only sources 0..2 are accepted, and an unchanged source sends nothing.
    if (input < 0 || input > 7 || !HasRow(source) || source == PrimarySource(device, input))
        return;
    ModVar::ImageOf(device)[ImageOffset::InputSource + input] = static_cast<std::uint8_t>(source);
    SendInputSource(device, input);
}

void SendInputSourceLinked(int device, int input)
{
    if (!IsServedInput(device, input))
        return;
    // No sum-output partner is involved. Only the primary source is copied; priorities have their
    // own linked form.
    RepeatLinked(device, input, false, [device, input](int t) {
        DeviceImage& img = ModVar::ImageOf(device);
        img[ImageOffset::InputSource + t] = img[ImageOffset::InputSource + input];
        SendInputSource(device, t);
    });
}

void UpdateInputSource(int device, int input)
{
    if (!AutoUpdateAllowed(device) || !IsServedInput(device, input))
        return;
    std::uint8_t& b = ModVar::ImageOf(device)[ImageOffset::InputSource + input];
    const std::uint8_t polled = ModVar::ScratchImage()[ImageOffset::InputSource + input];
    if (b == polled)
        return;
    b = polled;
    // The polled source is sent back to the amplifier as well as redrawn.
    SendInputSource(device, input);
}

int SourcePriority(int device, int input, int rank)
{
    // Invalid inputs and sources without a row report 3.
    if (input < 0 || input > 7)
        return 3;
    const int row = PrimarySource(device, input);
    if (!HasRow(row))
        return 3;
    const std::uint8_t b = ModVar::SettingsOf(device).autoSwitchSource(input, row);
    return ModCommon::GetTwoBitField(rank == 2 ? 0 : 1, 0, 0, 0, b);
}

void SendSourcePriority2(int device, int input)
{
    SendPriority(device, input, 2);
}

void SendSourcePriority2(int device, int input, int source)
{
    // An unchanged choice sends nothing, so the duplicate rule runs only on real changes.
    if (input < 0 || input > 7 || source == SourcePriority(device, input, 2))
        return;
    SetPriority(device, input, 2, source);
    SendSourcePriority2(device, input);
}

void SendSourcePriority3(int device, int input)
{
    SendPriority(device, input, 3);
}

void SendSourcePriority3(int device, int input, int source)
{
    if (input < 0 || input > 7 || source == SourcePriority(device, input, 3))
        return;
    SetPriority(device, input, 3, source);
    SendSourcePriority3(device, input);
}

void UpdateSourcePriority2(int device, int input)
{
    UpdatePriority(device, input, 2);
}

void UpdateSourcePriority3(int device, int input)
{
    UpdatePriority(device, input, 3);
}

void SendSourcePrioritiesLinked(int device, int input)
{
    if (!IsServedInput(device, input))
        return;
    RepeatLinked(device, input, false, [device, input](int t) {
        // Targets are skipped when either side has no priority row.
        if (!HasRow(PrimarySource(device, input)) || !HasRow(PrimarySource(device, t)))
            return;
        // Both ranks are set before either send, so the duplicate rule sees the final pair. Each
        // send writes the whole table, twice per target.
        SetPriority(device, t, 2, SourcePriority(device, input, 2));
        SetPriority(device, t, 3, SourcePriority(device, input, 3));
        SendSourcePriority2(device, t);
        SendSourcePriority3(device, t);
    });
}

} // namespace ModFunc

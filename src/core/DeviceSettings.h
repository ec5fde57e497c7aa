// The 192-byte settings record of an amplifier: fields, host/device order, address map, tables.
#pragma once

#include "core/DeviceTable.h"
#include "core/RecordLayout.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Byte offsets of the settings fields. The host copy keeps every field at its device offset;
// only the two per-channel arrays (AutoSwitchSources, GroupPeqMasks) are interleaved by channel
// in the host (byte k of channel c at offset + 8k + c). Use the accessors of DeviceSettings for
// those two.
namespace SettingsOffset {
inline constexpr int FirstByte = 0;
inline constexpr int FirmwareMajor = 1;
inline constexpr int FirmwareMinor = 2;
inline constexpr int DeviceName = 3; // 16 characters, space padded
inline constexpr int DeviceNameLength = 16;
inline constexpr int Reserved19 = 19;  // 6 bytes, carried
inline constexpr int AddressMode = 25; // 0 static, 1 DHCP
inline constexpr int IpAddress = 26;   // 4 octets, first first
inline constexpr int SubnetMask = 30;
inline constexpr int Gateway = 34;
inline constexpr int CurrentProgram = 38; // bits 0..6 program 0..49; bit 7 carried
inline constexpr int AdminPassword = 39;  // 6 characters
inline constexpr int PasswordLength = 6;
inline constexpr int LoadCleared = 45;
inline constexpr int UserLockMask = 46; // 2 bytes: 46 bits 8..15, 47 bits 0..7
inline constexpr int UserPassword = 48; // 6 characters
inline constexpr int GuiLock = 54;
inline constexpr int PanelLock = 55;
inline constexpr int RecallMode = 56; // bit 0 keep mutes, bit 1 keep sources
inline constexpr int Reserved57 = 57;
inline constexpr int InputLinkStates = 58;  // 2 bytes of two-bit fields (inputs 0..3, 4..7)
inline constexpr int OutputLinkStates = 60; // 2 bytes of two-bit fields (outputs 0..3, 4..7)
inline constexpr int BridgeMode = 62;       // bit p: output pair p bridged
inline constexpr int NoiseGenerator = 63;   // 1 on
inline constexpr int NoiseType = 64;        // 0 white, other pink
inline constexpr int NoiseLevel = 65;
inline constexpr int SourceOption = 66;
inline constexpr int SpeakerDrive = 67; // 2 bytes of two-bit fields (outputs 0..3, 4..7)
inline constexpr int AutoSwitchEnable = 69;
inline constexpr int AutoSwitchSources = 70; // 24 bytes, 3 per input (interleaved in host)
inline constexpr int PotEnable = 94;
inline constexpr int Reserved95 = 95;
inline constexpr int PotAssignment = 96; // 8 bytes
inline constexpr int MasterMute = 104;
inline constexpr int Standby = 105;   // 1 standby, 0 operating
inline constexpr int GroupGain = 106; // 8 bytes, code 131 = 0 dB
inline constexpr int GroupDelayCoarseHigh = 114;
inline constexpr int GroupDelayCoarseLow = 122;
inline constexpr int GroupDelayFine = 130;
inline constexpr int GroupPeqMasks = 138; // 16 bytes, 2 per channel (interleaved in host)
inline constexpr int GroupBits = 154;     // bit c: channel c is a group member
inline constexpr int AmplifierGain = 155;
inline constexpr int AutoSwitchGains = 156; // 24 bytes
inline constexpr int Reserved180 = 180;     // 12 bytes, carried
} // namespace SettingsOffset

// Settings record in host order (the working copy every window reads and editors change).
struct DeviceSettings
{
    static constexpr int Size = 192;
    std::array<std::uint8_t, Size> bytes{};

    std::uint8_t& operator[](int offset) { return bytes.at(static_cast<std::size_t>(offset)); }
    std::uint8_t operator[](int offset) const { return bytes.at(static_cast<std::size_t>(offset)); }
    bool operator==(const DeviceSettings&) const = default;

    int firmwareMajor() const { return bytes[SettingsOffset::FirmwareMajor]; }
    int firmwareMinor() const { return bytes[SettingsOffset::FirmwareMinor]; }
    // major * 10 + minor, the form the version checks compare.
    int firmwareVersion() const { return firmwareMajor() * 10 + firmwareMinor(); }

    // The 16 raw name characters (untrimmed).
    std::string nameField() const;

    std::array<std::uint8_t, 4> ipAddress() const { return quad(SettingsOffset::IpAddress); }
    std::array<std::uint8_t, 4> subnetMask() const { return quad(SettingsOffset::SubnetMask); }
    std::array<std::uint8_t, 4> gateway() const { return quad(SettingsOffset::Gateway); }
    void setIpAddress(const std::array<std::uint8_t, 4>& q) { setQuad(SettingsOffset::IpAddress, q); }
    void setSubnetMask(const std::array<std::uint8_t, 4>& q) { setQuad(SettingsOffset::SubnetMask, q); }
    void setGateway(const std::array<std::uint8_t, 4>& q) { setQuad(SettingsOffset::Gateway, q); }

    // Program number 0..127 from bits 0..6 (callers ignore numbers above 49).
    int currentProgram() const { return bytes[SettingsOffset::CurrentProgram] & 0x7F; }
    std::uint16_t userLockMask() const { return word(SettingsOffset::UserLockMask); }
    void setUserLockMask(std::uint16_t mask) { setWord(SettingsOffset::UserLockMask, mask); }

    // LinkState (0 free, 1 linked, 2 stereo pair) of channel 0..15 (inputs 0..7, outputs 8..15);
    // 0 for a channel outside 0..15.
    int linkState(int channel) const;
    void setLinkState(int channel, int state);
    // Speaker-drive code 0..3 of output 0..7; 0 outside.
    int speakerDrive(int output) const;
    void setSpeakerDrive(int output, int code);

    // Auto-switch source byte of input 0..7 for source 0..2 (host offset 70 + 8*source + input).
    std::uint8_t autoSwitchSource(int input, int source) const;
    void setAutoSwitchSource(int input, int source, std::uint8_t value);
    // Group PEQ mask of channel 0..7 (bit b: PEQ band b taken by the group).
    std::uint16_t groupPeqMask(int channel) const;
    void setGroupPeqMask(int channel, std::uint16_t mask);

    bool groupBit(int channel) const;
    void setGroupBit(int channel, bool member);

  private:
    std::array<std::uint8_t, 4> quad(int at) const;
    void setQuad(int at, const std::array<std::uint8_t, 4>& q);
    std::uint16_t word(int at) const;
    void setWord(int at, std::uint16_t w);
};

namespace ModVar {

// The fields of the settings record in device order (widths add up to 192).
std::span<const RecordField> SettingsLayout();

// Host copy -> device order (device memory, pack buffer, files).
void PackDeviceSettings(const DeviceSettings& host, std::span<std::uint8_t, DeviceSettings::Size> out);
// Device order -> host copy. Unpack after pack gives back every byte.
void UnpackDeviceSettings(std::span<const std::uint8_t, DeviceSettings::Size> in, DeviceSettings& host);
std::array<std::uint8_t, DeviceSettings::Size> PackDeviceSettings(const DeviceSettings& host);
DeviceSettings UnpackDeviceSettings(std::span<const std::uint8_t, DeviceSettings::Size> in);

// Device addresses of the fields written one by one; entries 1..31 (entry 0 unused).
enum SettingsMapEntry : int {
    SmFirmwareMajor = 1,
    SmDeviceName,
    SmReserved19,
    SmAddressMode,
    SmIpAddress,
    SmCurrentProgram,
    SmAdminPassword,
    SmLoadCleared,
    SmUserLockMask,
    SmUserPassword,
    SmGuiLock,
    SmPanelLock,
    SmRecallMode,
    SmReserved57,
    SmInputLinkStates,
    SmOutputLinkStates,
    SmBridgeMode,
    SmNoiseGenerator,
    SmSourceOption,
    SmSpeakerDrive,
    SmAutoSwitchEnable,
    SmAutoSwitchSources,
    SmPotEnable,
    SmReserved95,
    SmPotAssignment,
    SmMasterMute,
    SmStandby,
    SmGroupGain,
    SmGroupDelayCoarseHigh,
    SmGroupPeqMasks,
    SmGroupBits,
    SettingsMapEntryCount = SmGroupBits
};
const std::array<int, SettingsMapEntryCount + 1>& SettingsAddressMap();

// Bytes of one mapped field in device order, ready for a single-field memory write.
std::vector<std::uint8_t> SettingsFieldBytes(const DeviceSettings& host, SettingsMapEntry entry);

// The settings copies: one per device slot (0..32), and the scratch copy that receives an
// amplifier's record when a caller wants to compare or check it before taking it over.
struct SettingsTables
{
    std::array<DeviceSettings, DeviceSlotCount> device{};
    DeviceSettings scratch{};
    void reset() { *this = SettingsTables{}; }
};
SettingsTables& settingsTables();
// Slot 0..32; a slot outside is a program fault (std::out_of_range).
DeviceSettings& SettingsOf(int device);
DeviceSettings& ScratchSettings();

} // namespace ModVar

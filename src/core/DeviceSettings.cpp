// The 192-byte settings record of an amplifier: fields, host/device order, address map, tables.
#include "core/DeviceSettings.h"

#include "core/ModCommon.h"

#include <stdexcept>

namespace {

namespace S = SettingsOffset;

// Fields of the settings record in device order as name, width in bytes and a third number. The
// third number is nonzero only for the auto-switch source table (3) and the group PEQ masks (2),
// the two arrays the header says are interleaved by channel in the host copy. The widths must sum
// to offsets that match SettingsOffset; for example, 1 + 1 + 1 + 16 puts "reserved 19" at 19.
constexpr std::array<RecordField, 42> Layout{{
    {"first byte", 1, 0},
    {"firmware major", 1, 0},
    {"firmware minor", 1, 0},
    {"device name", 16, 0},
    {"reserved 19", 6, 0},
    {"address mode", 1, 0},
    {"IP address", 4, 0},
    {"subnet mask", 4, 0},
    {"gateway", 4, 0},
    {"current program", 1, 0},
    {"admin password", 6, 0},
    {"load-cleared byte", 1, 0},
    {"user lock mask", 2, 0},
    {"user password", 6, 0},
    {"GUI lock", 1, 0},
    {"panel lock", 1, 0},
    {"recall mode", 1, 0},
    {"reserved 57", 1, 0},
    {"input link states", 2, 0},
    {"output link states", 2, 0},
    {"bridge mode", 1, 0},
    {"noise generator", 1, 0},
    {"noise type", 1, 0},
    {"noise level", 1, 0},
    {"source option", 1, 0},
    {"speaker drive", 2, 0},
    {"auto-switch enable", 1, 0},
    {"auto-switch source table", 24, 3},
    {"pot enable", 1, 0},
    {"reserved 95", 1, 0},
    {"pot assignment", 8, 0},
    {"master mute", 1, 0},
    {"standby", 1, 0},
    {"group gain", 8, 0},
    {"group delay, coarse high", 8, 0},
    {"group delay, coarse low", 8, 0},
    {"group delay, fine", 8, 0},
    {"group PEQ masks", 16, 2},
    {"group bits", 1, 0},
    {"amplifier gain", 1, 0},
    {"auto-switch source gains", 24, 0},
    {"reserved 180", 12, 0},
}};

// Adding or widening a field without shrinking a reserved one breaks the build here, not at run
// time.
static_assert(RecordLayout::Covers(Layout, DeviceSettings::Size),
              "settings layout must cover the 192 bytes exactly");

// Layout index of the field behind each address-map entry (entry 1..31).
constexpr std::array<int, ModVar::SettingsMapEntryCount + 1> MapFields{
    -1, 1,  3,  4,  5,  6,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
    19, 20, 21, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 37, 38};

// Device offset of each Layout field as a running sum of widths; for example, index 6 (IP address)
// starts at 1 + 1 + 1 + 16 + 6 + 1 = 26. It is recomputed on every call.
std::array<int, Layout.size()> FieldStarts()
{
    std::array<int, Layout.size()> starts{};
    int at = 0;
    for (std::size_t i = 0; i < Layout.size(); ++i) {
        starts[i] = at;
        at += Layout[i].width;
    }
    return starts;
}

// Setters and the two-index getters throw for a channel outside 0..count-1, while linkState,
// speakerDrive and groupBit return 0 or false instead.
void CheckChannel(int channel, int count)
{
    if (channel < 0 || channel >= count)
        throw std::out_of_range("settings channel index");
}

} // namespace

// --- DeviceSettings accessors ------------------------------------------------------------------

std::string DeviceSettings::nameField() const
{
    // Returns the raw 16 bytes, pad spaces included; GetDeviceName trims them.
    return std::string(bytes.begin() + S::DeviceName, bytes.begin() + S::DeviceName + S::DeviceNameLength);
}

// Indexes bytes directly without a bounds check, so at must leave room for four bytes (0..188).
std::array<std::uint8_t, 4> DeviceSettings::quad(int at) const
{
    return {bytes[static_cast<std::size_t>(at)], bytes[static_cast<std::size_t>(at + 1)],
            bytes[static_cast<std::size_t>(at + 2)], bytes[static_cast<std::size_t>(at + 3)]};
}

void DeviceSettings::setQuad(int at, const std::array<std::uint8_t, 4>& q)
{
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(at + i)] = q[static_cast<std::size_t>(i)];
}

// Big-endian: the byte at `at` is the high one, so a mask of 0x1234 reads from byte 46 = 0x12 and
// byte 47 = 0x34.
std::uint16_t DeviceSettings::word(int at) const
{
    return static_cast<std::uint16_t>((*this)[at] << 8 | (*this)[at + 1]);
}

void DeviceSettings::setWord(int at, std::uint16_t w)
{
    (*this)[at] = static_cast<std::uint8_t>(w >> 8);
    (*this)[at + 1] = static_cast<std::uint8_t>(w & 0xFF);
}

// Channels 0..7 read the input pair at 58..59 and 8..15 the output pair at 60..61; channel % 8
// picks the two-bit field, so channel 11 is field 3 of the output pair.
int DeviceSettings::linkState(int channel) const
{
    if (channel < 0 || channel > 15)
        return 0;
    const int base = channel < 8 ? S::InputLinkStates : S::OutputLinkStates;
    return ModCommon::GetTwoBitField(channel % 8, 0, 0, (*this)[base + 1], (*this)[base]);
}

// WithTwoBitField returns four bytes; only the last two correspond to the bytes passed in, and
// they go back to base + 1 and base in that order.
void DeviceSettings::setLinkState(int channel, int state)
{
    CheckChannel(channel, 16);
    const int base = channel < 8 ? S::InputLinkStates : S::OutputLinkStates;
    const auto b = ModCommon::WithTwoBitField(channel % 8, state, 0, 0, (*this)[base + 1], (*this)[base]);
    (*this)[base + 1] = b[2];
    (*this)[base] = b[3];
}

// Same two-bit packing as linkState, over the single pair at offset 67.
int DeviceSettings::speakerDrive(int output) const
{
    if (output < 0 || output > 7)
        return 0;
    return ModCommon::GetTwoBitField(output, 0, 0, (*this)[S::SpeakerDrive + 1], (*this)[S::SpeakerDrive]);
}

void DeviceSettings::setSpeakerDrive(int output, int code)
{
    CheckChannel(output, 8);
    const auto b = ModCommon::WithTwoBitField(output, code, 0, 0, (*this)[S::SpeakerDrive + 1],
                                              (*this)[S::SpeakerDrive]);
    (*this)[S::SpeakerDrive + 1] = b[2];
    (*this)[S::SpeakerDrive] = b[3];
}

// Host index is 70 + 8 * source + input, so input 2 of source 1 is byte 80.
std::uint8_t DeviceSettings::autoSwitchSource(int input, int source) const
{
    CheckChannel(input, 8);
    CheckChannel(source, 3);
    return (*this)[S::AutoSwitchSources + 8 * source + input];
}

void DeviceSettings::setAutoSwitchSource(int input, int source, std::uint8_t value)
{
    CheckChannel(input, 8);
    CheckChannel(source, 3);
    (*this)[S::AutoSwitchSources + 8 * source + input] = value;
}

// High byte at 138 + channel and low byte at 146 + channel; channel 3 uses bytes 141 and 149.
std::uint16_t DeviceSettings::groupPeqMask(int channel) const
{
    CheckChannel(channel, 8);
    return static_cast<std::uint16_t>((*this)[S::GroupPeqMasks + channel] << 8 |
                                      (*this)[S::GroupPeqMasks + 8 + channel]);
}

void DeviceSettings::setGroupPeqMask(int channel, std::uint16_t mask)
{
    CheckChannel(channel, 8);
    (*this)[S::GroupPeqMasks + channel] = static_cast<std::uint8_t>(mask >> 8);
    (*this)[S::GroupPeqMasks + 8 + channel] = static_cast<std::uint8_t>(mask & 0xFF);
}

bool DeviceSettings::groupBit(int channel) const
{
    if (channel < 0 || channel > 7)
        return false;
    return ((*this)[S::GroupBits] >> channel & 1) != 0;
}

// Only the last of the four bytes returned by WithMaskBit corresponds to the group byte.
void DeviceSettings::setGroupBit(int channel, bool member)
{
    CheckChannel(channel, 8);
    const auto b = ModCommon::WithMaskBit(channel, member ? 1 : 0, 0, 0, 0, (*this)[S::GroupBits]);
    (*this)[S::GroupBits] = b[3];
}

// --- Pack, unpack, address map, tables ---------------------------------------------------------

namespace ModVar {

// The span refers to the namespace-scope constexpr Layout, so it stays valid for the whole
// program.
std::span<const RecordField> SettingsLayout()
{
    return Layout;
}

// RecordLayout::ToDevice does the reordering; fields without a third number keep their offsets.
void PackDeviceSettings(const DeviceSettings& host, std::span<std::uint8_t, DeviceSettings::Size> out)
{
    RecordLayout::ToDevice(Layout, host.bytes, out);
}

void UnpackDeviceSettings(std::span<const std::uint8_t, DeviceSettings::Size> in, DeviceSettings& host)
{
    // Built aside first, so a caller may unpack into the record it packed from.
    DeviceSettings staging;
    RecordLayout::ToHost(Layout, in, staging.bytes);
    host = staging;
}

// Convenience forms that return a new buffer or record instead of filling one.
std::array<std::uint8_t, DeviceSettings::Size> PackDeviceSettings(const DeviceSettings& host)
{
    std::array<std::uint8_t, DeviceSettings::Size> out{};
    PackDeviceSettings(host, out);
    return out;
}

DeviceSettings UnpackDeviceSettings(std::span<const std::uint8_t, DeviceSettings::Size> in)
{
    DeviceSettings host;
    UnpackDeviceSettings(in, host);
    return host;
}

// Built once, on the first call. Entry e maps to the device offset of field MapFields[e], and
// entry 0 stays 0. For example, SmDeviceName (2) maps to field 3 at offset 3.
const std::array<int, SettingsMapEntryCount + 1>& SettingsAddressMap()
{
    static const std::array<int, SettingsMapEntryCount + 1> map = [] {
        const auto starts = FieldStarts();
        std::array<int, SettingsMapEntryCount + 1> m{};
        for (int e = 1; e <= SettingsMapEntryCount; ++e)
            m[static_cast<std::size_t>(e)] =
                starts[static_cast<std::size_t>(MapFields[static_cast<std::size_t>(e)])];
        return m;
    }();
    return map;
}

// Packs the whole record and slices out one field. SmIpAddress (5) gives field 6, bytes 26..29. An
// entry outside 1..31 gives an empty vector, and fields with no entry, such as subnet mask and
// gateway, cannot be taken one at a time here.
std::vector<std::uint8_t> SettingsFieldBytes(const DeviceSettings& host, SettingsMapEntry entry)
{
    if (entry < 1 || entry > SettingsMapEntryCount)
        return {};
    const auto field = static_cast<std::size_t>(MapFields[static_cast<std::size_t>(entry)]);
    const auto start = static_cast<std::size_t>(FieldStarts()[field]);
    const auto packed = PackDeviceSettings(host);
    return std::vector<std::uint8_t>(packed.begin() + static_cast<std::ptrdiff_t>(start),
                                     packed.begin() + static_cast<std::ptrdiff_t>(start) +
                                         Layout[field].width);
}

// A single function-local instance shared by every caller for the program's lifetime.
SettingsTables& settingsTables()
{
    static SettingsTables tables;
    return tables;
}

// Unlike the two-bit getters, a bad slot throws here rather than returning a default.
DeviceSettings& SettingsOf(int device)
{
    if (device < 0 || device >= DeviceSlotCount)
        throw std::out_of_range("device slot");
    return settingsTables().device[static_cast<std::size_t>(device)];
}

DeviceSettings& ScratchSettings()
{
    return settingsTables().scratch;
}

} // namespace ModVar

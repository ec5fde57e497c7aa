// Settings record: host/device transposition, round trips, address map and field accessors.
#include "core/DeviceSettings.h"
#include "tests/core/RecordBytes.h"

#include <gtest/gtest.h>

namespace {

using Buffer = std::array<std::uint8_t, DeviceSettings::Size>;

// Each byte of this buffer holds its own offset, so the tests below can tell where any byte has
// moved from its value alone.
Buffer IndexBuffer()
{
    return IndexBytes<DeviceSettings::Size>();
}

Buffer RandomBuffer(unsigned seed)
{
    return RandomBytes<DeviceSettings::Size>(seed);
}

// These are the two ranges that unpacking reorders: 70..93 is 24 bytes (8 channels times 3
// auto-switch sources) and 138..153 is 16 bytes (8 channels times 2 mask bytes); every other
// offset is copied in place.
bool InInterleavedArray(int i)
{
    return (i >= 70 && i <= 93) || (i >= 138 && i <= 153);
}

} // namespace

// In device order the three sources of one channel sit side by side at 70+3c+k, while the host
// copy groups them by source at 70+8k+c; for example, device byte 74 (channel 1, source 1) lands
// at host offset 79.
TEST(DeviceSettingsOrder, AutoSwitchTableIsInterleavedByChannel)
{
    Buffer b{};
    for (int i = 0; i < 24; ++i)
        b[static_cast<std::size_t>(70 + i)] = static_cast<std::uint8_t>(i);
    // This uses the overload that returns the record; the round-trip test below also uses the
    // overload that fills a record given by reference.
    const DeviceSettings host = ModVar::UnpackDeviceSettings(b);
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(host[70 + c], 3 * c) << c;
        EXPECT_EQ(host[78 + c], 3 * c + 1) << c;
        EXPECT_EQ(host[86 + c], 3 * c + 2) << c;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(host.autoSwitchSource(c, k), 3 * c + k);
    }
}

// Device bytes 138+2c (high) and 139+2c (low) move to host offsets 138+c and 146+c, and
// groupPeqMask joins them as high<<8|low; for channel 2, device bytes 142 and 143 become host 140
// and 148, giving the mask 4<<8|5 = 1029.
TEST(DeviceSettingsOrder, GroupPeqMasksAreInterleavedHighBytesFirst)
{
    Buffer b{};
    for (int i = 0; i < 16; ++i)
        b[static_cast<std::size_t>(138 + i)] = static_cast<std::uint8_t>(i);
    const DeviceSettings host = ModVar::UnpackDeviceSettings(b);
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(host[138 + c], 2 * c);
        EXPECT_EQ(host[146 + c], 2 * c + 1);
        EXPECT_EQ(host.groupPeqMask(c), (2 * c) << 8 | (2 * c + 1));
    }
}

// Outside the two reordered arrays, the index buffer must come through unchanged, byte for byte.
TEST(DeviceSettingsOrder, OtherBytesKeepTheirOffset)
{
    const Buffer b = IndexBuffer();
    const DeviceSettings host = ModVar::UnpackDeviceSettings(b);
    for (int i = 0; i < DeviceSettings::Size; ++i)
        if (!InInterleavedArray(i)) {
            EXPECT_EQ(host[i], i) << "offset " << i;
        }
}

// Seed 0 uses the index buffer and the others use random bytes; both directions must be
// identities, pack after unpack on the bytes and unpack after pack on the record.
TEST(DeviceSettingsOrder, PackAfterUnpackGivesBackEveryByte)
{
    for (unsigned seed : {0u, 1u, 2u, 3u, 99u}) {
        const Buffer in = seed == 0 ? IndexBuffer() : RandomBuffer(seed);
        DeviceSettings host;
        ModVar::UnpackDeviceSettings(in, host);
        EXPECT_EQ(ModVar::PackDeviceSettings(host), in) << "seed " << seed;
        // and the other way round: unpacking a packed host copy gives the host copy back
        EXPECT_EQ(ModVar::UnpackDeviceSettings(ModVar::PackDeviceSettings(host)), host);
    }
}

// Here the target of the unpack is the very record the buffer was packed from, and it must end
// equal to the copy taken beforehand.
TEST(DeviceSettingsOrder, UnpackIntoTheSourceRecordIsSafe)
{
    DeviceSettings host = ModVar::UnpackDeviceSettings(RandomBuffer(7));
    const DeviceSettings before = host;
    auto packed = ModVar::PackDeviceSettings(host);
    ModVar::UnpackDeviceSettings(packed, host);
    EXPECT_EQ(host, before);
}

// The widths of all layout fields must add up to exactly the record size.
TEST(DeviceSettingsLayout, FieldsCoverTheRecordInOrder)
{
    int total = 0;
    for (const RecordField& f : ModVar::SettingsLayout())
        total += f.width;
    EXPECT_EQ(total, DeviceSettings::Size);
}

// Entries 1..31 hold the start offsets of the fields; the gaps 70→94 and 138→154 are the 24-byte
// source table and the 16-byte mask block, and entry 0 is not checked here.
TEST(DeviceSettingsLayout, AddressMapHoldsTheFieldStarts)
{
    const std::array<int, 31> expected{1,  3,  19, 25, 26, 38, 39, 45, 46, 48,  54,  55,  56,  57,  58, 60,
                                       62, 63, 66, 67, 69, 70, 94, 95, 96, 104, 105, 106, 114, 138, 154};
    const auto& map = ModVar::SettingsAddressMap();
    for (std::size_t e = 1; e <= 31; ++e)
        EXPECT_EQ(map[e], expected[e - 1]) << "entry " << e;
    // The named map entries must agree with the SettingsOffset constants.
    EXPECT_EQ(map[ModVar::SmGroupBits], SettingsOffset::GroupBits);
    EXPECT_EQ(map[ModVar::SmStandby], SettingsOffset::Standby);
}

// SettingsFieldBytes returns a field in device order, so for the auto-switch sources it
// reinterleaves the host bytes: element 3c+k comes from host 70+8k+c.
TEST(DeviceSettingsLayout, SingleFieldBytesAreInDeviceOrder)
{
    DeviceSettings host = ModVar::UnpackDeviceSettings(IndexBuffer());
    const auto sources = ModVar::SettingsFieldBytes(host, ModVar::SmAutoSwitchSources);
    ASSERT_EQ(sources.size(), 24u);
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(sources[static_cast<std::size_t>(3 * c + k)], host[70 + 8 * k + c]);
    EXPECT_EQ(ModVar::SettingsFieldBytes(host, ModVar::SmDeviceName).size(), 16u);
    // Standby is a single byte at offset 105, so with the index buffer it reads back as {105};
    // entry 0 names no field and gives an empty vector.
    EXPECT_EQ(ModVar::SettingsFieldBytes(host, ModVar::SmStandby), std::vector<std::uint8_t>{105});
    EXPECT_TRUE(ModVar::SettingsFieldBytes(host, static_cast<ModVar::SettingsMapEntry>(0)).empty());
}

// Link states take 2 bits each, four to a byte from byte 58 on: index i sits in byte 58+i/4 at
// bits 2*(i%4), so 1→2 gives 2<<2 = 8 in byte 58, and index 15 with value 3 gives 192 in byte 61.
TEST(DeviceSettingsFields, TwoBitFieldsAndMasks)
{
    DeviceSettings s;
    s.setLinkState(1, 2);  // input 1: bits 2..3 of byte 58
    s.setLinkState(6, 1);  // input 6: bits 4..5 of byte 59
    s.setLinkState(15, 3); // output 7: bits 6..7 of byte 61
    EXPECT_EQ(s[58], 8);
    EXPECT_EQ(s[59], 16);
    EXPECT_EQ(s[61], 192);
    EXPECT_EQ(s.linkState(1), 2);
    EXPECT_EQ(s.linkState(6), 1);
    EXPECT_EQ(s.linkState(15), 3);
    // Reads outside 0..15 return 0, but the setter throws for the same indices (see the last
    // check).
    EXPECT_EQ(s.linkState(16), 0);
    EXPECT_EQ(s.linkState(-1), 0);

    // Speaker drive is 2 bits per output, with outputs 0..3 in byte 67 and 4..7 in byte 68;
    // setting output 5 to 2 puts 2<<2 = 8 into byte 68.
    s[67] = 255;
    s[68] = 0;
    for (int o = 0; o < 4; ++o)
        EXPECT_EQ(s.speakerDrive(o), 3);
    for (int o = 4; o < 8; ++o)
        EXPECT_EQ(s.speakerDrive(o), 0);
    s.setSpeakerDrive(5, 2);
    EXPECT_EQ(s[68], 8);

    // currentProgram drops the top bit of byte 38, so 0x80|49 reads as 49.
    s[38] = 0x80 | 49;
    EXPECT_EQ(s.currentProgram(), 49);
    // The user lock mask is stored high byte first in 46 and low byte in 47; group bit 3 is bit 3
    // of byte 154, and the IP address takes bytes 26..29.
    s.setUserLockMask(0x0102);
    EXPECT_EQ(s[46], 1);
    EXPECT_EQ(s[47], 2);
    s.setGroupBit(3, true);
    EXPECT_TRUE(s.groupBit(3));
    EXPECT_EQ(s[154], 8);
    s.setGroupBit(3, false);
    EXPECT_EQ(s[154], 0);
    s.setIpAddress({10, 0, 0, 7});
    EXPECT_EQ(s[26], 10);
    EXPECT_EQ(s[29], 7);
    EXPECT_THROW(s.setLinkState(16, 1), std::out_of_range);
}

// SettingsOf gives a reference into settingsTables().device for slots 0..32 and throws for any
// other slot; reset clears what was written there.
TEST(DeviceSettingsTables, SlotsAreBoundsChecked)
{
    ModVar::settingsTables().reset();
    ModVar::SettingsOf(32)[105] = 1;
    EXPECT_EQ(ModVar::settingsTables().device[32][105], 1);
    EXPECT_NO_THROW(ModVar::SettingsOf(0));
    EXPECT_THROW(ModVar::SettingsOf(33), std::out_of_range);
    EXPECT_THROW(ModVar::SettingsOf(-1), std::out_of_range);
    ModVar::settingsTables().reset();
    EXPECT_EQ(ModVar::SettingsOf(32)[105], 0);
}

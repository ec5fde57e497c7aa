// Device table: slot reset, channel counts by model, device name get/set/put and refresh.
#include "core/DeviceTable.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/ModAccess.h"
#include "core/Views.h"
#include "tests/support/ProgramState.h"

#include <gtest/gtest.h>

namespace {

// The whole program state is reset before and after each test so that the shared tables never
// carry values from one test into the next.
class DeviceTableFixture : public ::testing::Test
{
  protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }

    static std::string NameField(int device) { return ModVar::SettingsOf(device).nameField(); }
    // This writes exactly 16 characters into bytes 3..18, the name field, so the caller must pass
    // at least 16 characters.
    static void SetNameField(int device, const std::string& sixteen)
    {
        for (int i = 0; i < 16; ++i)
            ModVar::SettingsOf(device)[3 + i] =
                static_cast<std::uint8_t>(sixteen[static_cast<std::size_t>(i)]);
    }
};

} // namespace

// After a reset, every slot 1..32 is unused, has no monitor cell, selected tab 17 and limiter unit
// 0; index 33 or -1 throws, and slot 0 does not count as a device slot.
TEST_F(DeviceTableFixture, StartStateAfterReset)
{
    const DeviceTable& t = deviceTable();
    for (int d = 1; d <= 32; ++d) {
        EXPECT_FALSE(t[d].Used);
        EXPECT_EQ(t[d].MonitorCell, NotPlaced);
        EXPECT_EQ(t.SelectedTab[static_cast<std::size_t>(d)], 17);
        EXPECT_EQ(t.HardLimiterUnit[static_cast<std::size_t>(d)], 0);
    }
    EXPECT_THROW(deviceTable()[33], std::out_of_range);
    EXPECT_THROW(deviceTable()[-1], std::out_of_range);
    EXPECT_FALSE(ModDevice::IsDeviceSlot(0));
    EXPECT_TRUE(ModDevice::IsDeviceSlot(32));
}

// Every field is filled first so that the checks show which ones ResetSlot restores: SlotIndex
// becomes the slot number, LinkKind becomes LAN, Standby becomes 1, and the cells and handles
// become 255.
TEST_F(DeviceTableFixture, ResetSlotEmptiesTheEntryOnly)
{
    DeviceTable& t = deviceTable();
    DeviceListEntry& e = t[5];
    e = DeviceListEntry{true, true, 9, "192.168.0.7", 0, 12, true, "Stage L", "ABC123", 0, 1, 1, 4,
                        6,    77,   88};
    t.HardLimiterUnit[5] = 2;
    t.SelectedTab[5] = 3;
    t.EditMark[5] = EditMarkShown;
    t.InputCount[5] = 4;
    ModVar::SettingsOf(5)[105] = 0;
    ModVar::SettingsOf(5)[3] = 'S';

    ModDevice::ResetSlot(5);

    EXPECT_FALSE(e.Connected);
    EXPECT_FALSE(e.EditWindowOpen);
    EXPECT_FALSE(e.Used);
    EXPECT_EQ(e.SlotIndex, 5);
    EXPECT_EQ(e.LinkKind, LinkKindLan);
    EXPECT_EQ(e.ModelType, 0);
    EXPECT_EQ(e.Address, "");
    EXPECT_EQ(e.Name, "");
    EXPECT_EQ(e.UniqueId, "");
    EXPECT_EQ(e.Standby, 1);
    EXPECT_EQ(e.NoBridgeMode, 0);
    EXPECT_EQ(e.HasAutoswitch, 0);
    EXPECT_EQ(e.TileCell, 255);
    EXPECT_EQ(e.MonitorCell, 255);
    EXPECT_EQ(e.TileWindowHandle, 255);
    EXPECT_EQ(e.EditWindowHandle, 255);
    EXPECT_EQ(t.HardLimiterUnit[5], 0);
    EXPECT_EQ(t.SelectedTab[5], 17);
    // Left to the callers:
    EXPECT_EQ(t.EditMark[5], EditMarkShown);
    EXPECT_EQ(t.InputCount[5], 4);
    EXPECT_EQ(ModVar::SettingsOf(5)[105], 0);
    EXPECT_EQ(ModVar::SettingsOf(5)[3], 'S');
}

// A login belongs to the amplifier it was made on: neither emptying the slot nor putting a new
// device into it may leave the admin logged in or a program password entered.
TEST_F(DeviceTableFixture, SlotResetAndNewDeviceLogOut)
{
    // Both ways of reusing slot 4, InitNewDevice and ResetSlot, must clear its admin session and
    // its entered program password while slot 5 keeps its session.
    const ModAccess::EnteredPassword codes{1, 2, 3, 4, 5, 6};
    for (const bool viaNewDevice : {false, true}) {
        deviceTable()[4].Used = true;
        deviceTable()[4].ModelType = 12;
        ModVar::RecordOf(4).AdminSession = 1;
        ModAccess::SetEnteredProgramPassword(4, codes);
        ModVar::RecordOf(5).AdminSession = 1; // a neighbour keeps its login
        if (viaNewDevice)
            ModDevice::InitNewDevice(4);
        else
            ModDevice::ResetSlot(4);
        EXPECT_EQ(ModVar::RecordOf(4).AdminSession, 0) << viaNewDevice;
        EXPECT_EQ(ModAccess::accessTable().enteredProgramPassword[4], ModAccess::EnteredPassword{});
        EXPECT_EQ(ModVar::RecordOf(5).AdminSession, 1);
    }
}

// The monitor window is closed only when the reset leaves no slot in use, so emptying slot 3 while
// 30 is still used does not close it.
TEST_F(DeviceTableFixture, ResettingTheLastUsedSlotClosesTheMonitor)
{
    int closes = 0;
    ModDevice::views().closeMonitorWindow = [&] { ++closes; };
    deviceTable()[3].Used = true;
    deviceTable()[30].Used = true;
    ModDevice::ResetSlot(3);
    EXPECT_EQ(closes, 0);
    ModDevice::ResetSlot(30);
    EXPECT_EQ(closes, 1);
}

// No view callback is assigned in this test, and resetting the only used slot, which would close
// the monitor, must still not throw.
TEST_F(DeviceTableFixture, ResetWithoutWindowsIsSafe)
{
    deviceTable()[1].Used = true;
    EXPECT_NO_THROW(ModDevice::ResetSlot(1));
}

// Each row holds one model type with its expected fixed and "Var" input and output counts.
struct CountCase
{
    int model;
    int inputs;
    int outputs;
    int inputsVar;
    int outputsVar;
};

class ChannelCounts : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(ChannelCounts, ByModelType)
{
    const CountCase c = GetParam();
    // The table is reset first, so the model type of slot 7 is the only thing that differs between
    // rows.
    deviceTable().reset();
    deviceTable()[7].ModelType = static_cast<std::int16_t>(c.model);
    EXPECT_EQ(ModDevice::GetInputCount(7), c.inputs);
    EXPECT_EQ(ModDevice::GetOutputCount(7), c.outputs);
    EXPECT_EQ(ModDevice::GetInputCountVar(7), c.inputsVar);
    EXPECT_EQ(ModDevice::GetOutputCountVar(7), c.outputsVar);
}

// Only model 255 gives different results from the two pairs of getters (0/0 fixed, 4/4 Var);
// models 14, 15, 18 and 254, a negative value and 32767 give zero everywhere.
INSTANTIATE_TEST_SUITE_P(
    Models, ChannelCounts,
    ::testing::Values(CountCase{0, 4, 4, 4, 4}, CountCase{1, 2, 2, 2, 2}, CountCase{2, 2, 3, 2, 3},
                      CountCase{3, 4, 4, 4, 4}, CountCase{4, 4, 4, 4, 4}, CountCase{5, 2, 2, 2, 2},
                      CountCase{6, 2, 2, 2, 2}, CountCase{7, 8, 8, 8, 8}, CountCase{8, 2, 2, 2, 2},
                      CountCase{9, 2, 4, 2, 4}, CountCase{10, 4, 4, 4, 4}, CountCase{11, 4, 4, 4, 4},
                      CountCase{12, 4, 4, 4, 4}, CountCase{13, 4, 4, 4, 4}, CountCase{16, 4, 4, 4, 4},
                      CountCase{17, 2, 2, 2, 2}, CountCase{19, 4, 4, 4, 4}, CountCase{23, 8, 8, 8, 8},
                      CountCase{14, 0, 0, 0, 0}, CountCase{15, 0, 0, 0, 0}, CountCase{18, 0, 0, 0, 0},
                      CountCase{254, 0, 0, 0, 0}, CountCase{255, 0, 0, 4, 4}, CountCase{-1, 0, 0, 0, 0},
                      CountCase{32767, 0, 0, 0, 0}));

// SetDeviceName writes the text padded with spaces to 16 bytes and stores a trimmed copy in the
// table; a leading space stays in the field but is trimmed from both the stored name and the
// caller's string.
TEST_F(DeviceTableFixture, SetDeviceNameWritesPaddedAndStoresTrimmed)
{
    std::string text = "Stage";
    ModDevice::SetDeviceName(2, text);
    EXPECT_EQ(NameField(2), "Stage           ");
    EXPECT_EQ(deviceTable()[2].Name, "Stage");
    EXPECT_EQ(text, "Stage");

    std::string lead = " Amp";
    ModDevice::SetDeviceName(2, lead);
    EXPECT_EQ(NameField(2), " Amp            ");
    EXPECT_EQ(lead, "Amp");
    EXPECT_EQ(deviceTable()[2].Name, "Amp");
}

// Text longer than 16 characters is cut to 16, and byte 19, the first byte after the field, keeps
// its marker value.
TEST_F(DeviceTableFixture, SetDeviceNameNeverWritesPastTheField)
{
    ModVar::SettingsOf(2)[19] = 0xAB;
    std::string text = "ABCDEFGHIJKLMNOPQRST";
    ModDevice::SetDeviceName(2, text);
    EXPECT_EQ(NameField(2), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(ModVar::SettingsOf(2)[19], 0xAB);
    EXPECT_EQ(deviceTable()[2].Name, "ABCDEFGHIJKLMNOP");
}

// Only spaces are trimmed from both ends: an embedded NUL stays, so "AB\0C" comes back as four
// characters, and a field of spaces gives an empty name.
TEST_F(DeviceTableFixture, GetDeviceNameTrimsSpacesOnly)
{
    SetNameField(4, "  ABCDEFGHIJ    ");
    EXPECT_EQ(ModDevice::GetDeviceName(4), "ABCDEFGHIJ");
    std::string withZero = "AB";
    withZero.push_back('\0');
    withZero += "C             ";
    SetNameField(4, withZero);
    EXPECT_EQ(ModDevice::GetDeviceName(4), std::string("AB\0C", 4));
    SetNameField(4, std::string(16, ' '));
    EXPECT_EQ(ModDevice::GetDeviceName(4), "");
}

// PutDeviceName pads the caller's string in place to 16 characters but leaves a longer one as it
// is, writing only its first 16 characters to the field; the table name is never touched.
TEST_F(DeviceTableFixture, PutDeviceNamePadsTheCallersText)
{
    deviceTable()[6].Name = "old";
    std::string text = "0123456789";
    ModDevice::PutDeviceName(6, text);
    EXPECT_EQ(text, "0123456789      ");
    EXPECT_EQ(NameField(6), "0123456789      ");
    EXPECT_EQ(deviceTable()[6].Name, "old");

    std::string longText = "0123456789ABCDEFXYZ";
    ModDevice::PutDeviceName(6, longText);
    EXPECT_EQ(longText, "0123456789ABCDEFXYZ");
    EXPECT_EQ(NameField(6), "0123456789ABCDEF");
}

// For an unused slot RefreshDeviceName does nothing; for a used slot it stores the trimmed field
// and calls the tile and group-name refreshers once each with that slot.
TEST_F(DeviceTableFixture, RefreshDeviceNameOnlyForUsedSlots)
{
    int tiles = 0;
    int groups = 0;
    ModDevice::views().refreshTile = [&](int d) {
        EXPECT_EQ(d, 8);
        ++tiles;
    };
    ModDevice::views().refreshGroupNames = [&](int d) {
        EXPECT_EQ(d, 8);
        ++groups;
    };
    SetNameField(8, "  Front fill    ");

    ModDevice::RefreshDeviceName(8);
    EXPECT_EQ(deviceTable()[8].Name, "");
    EXPECT_EQ(tiles, 0);

    deviceTable()[8].Used = true;
    ModDevice::RefreshDeviceName(8);
    EXPECT_EQ(deviceTable()[8].Name, "Front fill");
    EXPECT_EQ(tiles, 1);
    EXPECT_EQ(groups, 1);
}

// PadText cuts or space-pads the text to the given length, and a length of zero or less gives an
// empty string.
TEST(PadText, CutsOrPadsToTheFieldWidth)
{
    struct Case
    {
        const char* text;
        int length;
        const char* field;
    };
    const Case cases[] = {
        {"Amp", 6, "Amp   "}, {"", 3, "   "}, {"ABCDEFGH", 4, "ABCD"},
        {"ABCD", 4, "ABCD"},  {"x", 0, ""},   {"x", -2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModDevice::PadText(c.text, c.length), c.field) << c.text << " " << c.length;
}

// Host record file form, the factory image byte by byte and the defaults of a new device.
#include "core/DeviceRecord.h"
#include "core/AppSettings.h"
#include "core/DefaultSettings.h"
#include "core/DeviceSettings.h"
#include "core/ModelTables.h"
#include "core/Views.h"
#include "core/WorkspaceTables.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ProgramState.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace {

// The factory image as the product documents it, written out field by field. Every byte is
// listed exactly once, so the test also proves that nothing is left unset.
std::map<int, int> FactoryExpectation()
{
    std::map<int, int> e;
    // A duplicate offset fails emplace. ASSERT only returns from this lambda, so the failure is
    // reported but building the map carries on.
    auto put = [&e](int offset, int value) {
        ASSERT_TRUE(e.emplace(offset, value).second) << "offset listed twice: " << offset;
    };
    // Fills the eight consecutive bytes from base to base+7, one per channel.
    auto perChannel = [&put](int base, int value) {
        for (int c = 0; c < 8; ++c)
            put(base + c, value);
    };
    const std::string name = "FACTORY PRESET  ";
    for (int i = 0; i < 16; ++i)
        put(i, static_cast<unsigned char>(name[static_cast<std::size_t>(i)]));
    put(16, 0);
    perChannel(17, 0);
    // The input names use the host layout 25 + 8*k + c, with the third character stepping per
    // channel. They read back as "InA" to "InH" in ReadsBackThroughTheFieldHelpers.
    for (int c = 0; c < 8; ++c) {
        const int chars[6] = {73, 110, 65 + c, 32, 32, 32};
        for (int k = 0; k < 6; ++k)
            put(25 + 8 * k + c, chars[k]);
    }
    put(73, 120);
    put(74, 0);
    perChannel(75, 120);
    perChannel(83, 0);
    perChannel(91, 0);
    perChannel(99, 0);
    put(107, 0);
    perChannel(108, 0);
    perChannel(116, 19);
    perChannel(124, 137);
    put(132, 0);
    // Band 0 gets type 6, band 11 type 3 and the rest type 0. Each frequency is stored as a high
    // byte (/256) and a low byte (%256). For example, 4000 gives 15 and 160, which reads back as
    // band 11 at 4000.
    const int inHz[12] = {250, 25, 50, 100, 200, 400, 800, 1600, 3200, 6400, 12800, 4000};
    for (int k = 0; k < 12; ++k)
        for (int c = 0; c < 8; ++c) {
            put(133 + 8 * k + c, k == 0 ? 6 : k == 11 ? 3 : 0);
            put(229 + 8 * k + c, inHz[k] / 256);
            put(325 + 8 * k + c, inHz[k] % 256);
            put(421 + 8 * k + c, 21);
            put(517 + 8 * k + c, 158);
        }
    const int inComp[6] = {165, 12, 128, 30, 0, 0};
    for (int n = 0; n < 6; ++n)
        perChannel(613 + 8 * n, inComp[n]);
    perChannel(661, 228);
    perChannel(669, 100);
    put(677, 255);
    perChannel(678, 0);
    perChannel(686, 1);
    // The same padded 16-character name goes to both the input (694) and output (1427) FIR name
    // arrays. Every channel reads back "FLAT".
    const int flat[16] = {70, 76, 65, 84, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32};
    for (int k = 0; k < 16; ++k)
        for (int c = 0; c < 8; ++c) {
            put(694 + 8 * k + c, flat[k]);
            put(1427 + 8 * k + c, flat[k]);
        }
    // Byte 822 + 8*b + a is 158 when a equals b and 30 otherwise. So routing(3,3) is 158 and
    // routing(3,4) is 30.
    for (int b = 0; b < 8; ++b)
        for (int a = 0; a < 8; ++a)
            put(822 + 8 * b + a, a == b ? 158 : 30);
    for (int c = 0; c < 8; ++c) {
        const int chars[6] = {79, 117, 116, 49 + c, 32, 32};
        for (int k = 0; k < 6; ++k)
            put(886 + 8 * k + c, chars[k]);
    }
    put(934, 100);
    put(935, 0);
    perChannel(936, 120);
    perChannel(944, 0);
    perChannel(952, 0);
    perChannel(960, 0);
    put(968, 0);
    put(969, 255);
    // Outputs have eight bands with the same type and high/low frequency encoding as the inputs.
    const int outHz[8] = {250, 100, 200, 400, 800, 1600, 3200, 4000};
    for (int k = 0; k < 8; ++k)
        for (int c = 0; c < 8; ++c) {
            put(970 + 8 * k + c, k == 0 ? 6 : k == 7 ? 3 : 0);
            put(1034 + 8 * k + c, outHz[k] / 256);
            put(1098 + 8 * k + c, outHz[k] % 256);
            put(1162 + 8 * k + c, 21);
            put(1226 + 8 * k + c, 30);
        }
    const int outComp[6] = {170, 12, 128, 30, 0, 0};
    for (int n = 0; n < 6; ++n)
        perChannel(1290 + 8 * n, outComp[n]);
    perChannel(1338, 170);
    perChannel(1346, 9);
    perChannel(1354, 137);
    perChannel(1362, 0);
    perChannel(1370, 0);
    perChannel(1378, 20);
    perChannel(1386, 0);
    perChannel(1394, 78);
    perChannel(1402, 32);
    put(1410, 255);
    perChannel(1411, 0);
    perChannel(1419, 1);
    // The FIR frequency pairs decode as 11*256 + 184 = 3000 for low-pass and 3*256 + 232 = 1000
    // for high-pass.
    perChannel(1555, 4);
    perChannel(1563, 11);
    perChannel(1571, 184);
    perChannel(1579, 3);
    perChannel(1587, 232);
    perChannel(1595, 59);
    perChannel(1603, 1);
    put(1611, 0);
    for (int i = 0; i < 16; ++i)
        put(1612 + i, 0);
    for (int base = 1628; base <= 1684; base += 8)
        perChannel(base, 0);
    put(1692, 255);
    put(1693, 255);
    put(1694, 0);
    perChannel(1695, 8);
    perChannel(1703, 2);
    perChannel(1711, 40);
    // Everything from 1719 to 1919 that is not yet listed is zero, which brings the map to the
    // full 1920 bytes.
    for (int i = 1719; i < 1920; ++i)
        if (!e.count(i))
            put(i, 0);
    return e;
}

// The program state, device tables and settings store are all global. Each test resets them so one
// test's devices and passwords do not reach the next.
class DeviceRecordFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ResetProgramState();
        ModDevice::ResetDeviceTables();
        AppSettings::Reset();
    }
    void TearDown() override { ResetProgramState(); }

    // ModelType must be set before InitNewDevice, because the device's counts, flags and settings
    // name all depend on the model.
    static void AddDevice(int device, int modelType)
    {
        DeviceListEntry& e = deviceTable()[device];
        e.Used = true;
        e.ModelType = static_cast<std::int16_t>(modelType);
        ModDevice::InitNewDevice(device);
    }
};

} // namespace

TEST(FactoryImage, EveryByteIsTheDocumentedDefault)
{
    const auto expected = FactoryExpectation();
    // Since put refuses duplicates, 1920 entries means every offset was listed exactly once.
    ASSERT_EQ(expected.size(), 1920u);
    const DeviceImage im = ModVar::BuildFactoryImage();
    for (const auto& [offset, value] : expected)
        EXPECT_EQ(im[offset], value) << "offset " << offset;
}

TEST(FactoryImage, MatchesTheGoldenFile)
{
    // The simulator's factory recall is held to the same file.
    const auto packed = ModVar::PackDeviceImage(ModVar::BuildFactoryImage());
    EXPECT_EQ(ReadFixture("factory-image.bin"), std::vector<std::uint8_t>(packed.begin(), packed.end()));
}

TEST(FactoryImage, ReadsBackThroughTheFieldHelpers)
{
    const DeviceImage im = ModVar::BuildFactoryImage();
    EXPECT_EQ(ModVar::GetProgramName(im), "FACTORY PRESET");
    EXPECT_EQ(im.routing(3, 3), 158);
    EXPECT_EQ(im.routing(3, 4), 30);
    EXPECT_EQ(im.peqType(8 + 5, 7), 3);
    EXPECT_EQ(im.peqFrequency(8 + 5, 7), 4000);
    EXPECT_EQ(im.peqType(2, 11), 3);
    EXPECT_EQ(im.peqFrequency(2, 11), 4000);
    EXPECT_EQ(im.lowPassFrequency(6), 20000);
    EXPECT_EQ(im.highPassFrequency(6), 20);
    EXPECT_EQ(im.firLowPassFrequency(0), 3000);
    EXPECT_EQ(im.firHighPassFrequency(7), 1000);
    for (int ch = 0; ch < 16; ++ch) {
        EXPECT_EQ(im.firLength(ch), 1);
        EXPECT_EQ(ModVar::GetFirName(im, ch), "FLAT");
    }
    EXPECT_EQ(ModVar::GetChannelName(im, 0), "InA");
    EXPECT_EQ(ModVar::GetChannelName(im, 7), "InH");
    EXPECT_EQ(ModVar::GetChannelName(im, 15), "Out8");
    // The factory image is unchanged by the unpack clamp.
    EXPECT_EQ(ModVar::UnpackDeviceImage(ModVar::PackDeviceImage(im)), im);
}

// Every model, including the unknown 16, 255 and −3, gets the factory image, a unit impulse at tap
// 0 of each channel, and the default settings. Only model 13 sets settings byte 67 to 255.
TEST_F(DeviceRecordFixture, NewDeviceOfEveryModelGetsTheFactoryDefaults)
{
    const DeviceImage factory = ModVar::BuildFactoryImage();
    const std::array<int, 18> models{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 255, -3};
    int device = 1;
    for (int model : models) {
        SCOPED_TRACE(model);
        // The slot's previous use leaves taps behind that the defaults must replace.
        ModVar::RecordOf(device).firTap(100, 3) = 0x123456;
        AddDevice(device, model);
        EXPECT_EQ(ModVar::ImageOf(device), factory);
        const DeviceRecord& r = ModVar::RecordOf(device);
        for (int c = 0; c < 16; ++c)
            for (int t = 0; t < FirTapCount; ++t)
                ASSERT_EQ(r.firTap(t, c), t == 0 ? FirUnitTap : 0) << "channel " << c << " tap " << t;

        const DeviceSettings& s = ModVar::SettingsOf(device);
        EXPECT_EQ(s.ipAddress(), (std::array<std::uint8_t, 4>{192, 168, 0, 100}));
        EXPECT_EQ(s.currentProgram(), 0);
        EXPECT_EQ(s[SettingsOffset::Standby], 1);
        EXPECT_EQ(s[67], model == 13 ? 255 : 0);
        EXPECT_EQ(s[68], 0);
        std::string name(ModelTables::ModelName(model));
        name.resize(16, ' ');
        EXPECT_EQ(s.nameField(), name);

        const DeviceListEntry& e = deviceTable()[device];
        EXPECT_EQ(e.HasAutoswitch, ModelTables::ModelAutoswitchFlag(model));
        EXPECT_EQ(e.NoBridgeMode, ModelTables::ModelNoBridgeFlag(model));
        EXPECT_EQ(deviceTable().InputCount[static_cast<std::size_t>(device)],
                  ModDevice::InputCountOfModel(model));
        EXPECT_EQ(deviceTable().OutputCount[static_cast<std::size_t>(device)],
                  ModDevice::OutputCountOfModel(model));
        ++device;
    }
}

// For model 255, the stored InputCount is 0 while GetInputCountVar still returns 4. Its settings
// name is 16 spaces.
TEST_F(DeviceRecordFixture, NewDeviceFeaturesAndCountsByModel)
{
    AddDevice(1, 7);
    AddDevice(2, 3);
    AddDevice(3, 9);
    AddDevice(4, 255); // boot loader: neutral features, no channels
    const auto& t = deviceTable();
    EXPECT_EQ(t[1].HasAutoswitch, 0);
    EXPECT_EQ(t[1].NoBridgeMode, 0);
    EXPECT_EQ(t.InputCount[1], 8);
    EXPECT_EQ(t[2].HasAutoswitch, 1);
    EXPECT_EQ(t[2].NoBridgeMode, 0);
    EXPECT_EQ(t.InputCount[3], 2);
    EXPECT_EQ(t.OutputCount[3], 4);
    EXPECT_EQ(t[4].HasAutoswitch, 0);
    EXPECT_EQ(t[4].NoBridgeMode, 1);
    EXPECT_EQ(t.InputCount[4], 0);
    EXPECT_EQ(ModDevice::GetInputCountVar(4), 4);
    EXPECT_EQ(ModVar::SettingsOf(4).nameField(), std::string(16, ' '));
}

// InitNewDevice calls firResponseChanged once per channel, 16 times, after the taps are reset,
// because the callback already sees FirUnitTap. It calls clearChannelViews once.
TEST_F(DeviceRecordFixture, NewDeviceTellsTheViews)
{
    int firRefreshes = 0;
    int cleared = 0;
    ModDevice::views().firResponseChanged = [&](int device, int channel) {
        EXPECT_EQ(device, 5);
        EXPECT_EQ(ModVar::RecordOf(device).firTap(0, channel), FirUnitTap);
        ++firRefreshes;
    };
    ModDevice::views().clearChannelViews = [&](int device) {
        EXPECT_EQ(device, 5);
        ++cleared;
    };
    AddDevice(5, 12);
    EXPECT_EQ(firRefreshes, 16);
    EXPECT_EQ(cleared, 1);
}

// Only slot 6's external IR state and view selection are cleared, and slot 7 keeps its values.
// ws.reset() runs at the end because the fixture does not reset the workspace tables.
TEST_F(DeviceRecordFixture, NewDeviceForgetsThePreviousDevicesResponsesAndViews)
{
    WorkspaceTables& ws = workspaceTables();
    ws.reset();
    ws.ExtIr[6].Loaded[2] = 1;
    ws.ExtIr[6].On[2] = 1;
    ws.ExtIr[6].Names[2] = "Room L";
    ws.ViewAllSelection[6][0] = 3;
    ws.ViewAllSelection[6][143] = 7;
    ws.ExtIr[7].On[0] = 1; // another slot keeps its own
    ws.ViewAllSelection[7][5] = 2;

    AddDevice(6, 12);

    EXPECT_EQ(ws.ExtIr[6], ExtIrState{});
    EXPECT_EQ(ws.ViewAllSelection[6], ViewRecord{});
    EXPECT_EQ(ws.ExtIr[7].On[0], 1);
    EXPECT_EQ(ws.ViewAllSelection[7][5], 2);
    ws.reset();
}

// The passwords are copied into settings bytes 39 and 48, using the same right-aligned padding as
// PasswordBytes.
TEST_F(DeviceRecordFixture, NewDeviceTakesThePasswordsFromTheProgramSettings)
{
    AppSettings::Set(AppSettings::DefaultAdminPassword, "SECRET");
    AppSettings::Set(AppSettings::DefaultUserPassword, "abc");
    AddDevice(1, 12);
    const DeviceSettings& s = ModVar::SettingsOf(1);
    EXPECT_EQ(std::string(s.bytes.begin() + 39, s.bytes.begin() + 45), "SECRET");
    EXPECT_EQ(std::string(s.bytes.begin() + 48, s.bytes.begin() + 54), "   abc");
}

// The table is filled with 7 so that any byte outside channel 15 that changes would show. Channel
// 16 is out of range and leaves everything as it was.
TEST_F(DeviceRecordFixture, ResetFirToImpulseTouchesOneChannel)
{
    DeviceRecord& r = ModVar::RecordOf(2);
    r.FirTable.fill(7);
    ModVar::ResetFirToImpulse(2, 15);
    EXPECT_EQ(r.firTap(0, 15), FirUnitTap);
    EXPECT_EQ(r.firTap(511, 15), 0);
    EXPECT_EQ(r.firTap(0, 14), 7);
    ModVar::ResetFirToImpulse(2, 16); // no such channel: nothing happens
    EXPECT_EQ(r.firTap(511, 14), 7);
}

// The image's space-padded FIR name is copied into the record trimmed ("Cardioid"). The views
// receive it with a "FIR Name = " prefix.
TEST_F(DeviceRecordFixture, FirNameTooltip)
{
    ModVar::ImageOf(3) = ModVar::BuildFactoryImage();
    ModVar::SetFirName(ModVar::ImageOf(3), "Cardioid", 9);
    std::string shown;
    ModDevice::views().showFirNameTooltip = [&](int, int channel, const std::string& text) {
        EXPECT_EQ(channel, 9);
        shown = text;
    };
    ModVar::SetFirNameTooltip(3, 9);
    EXPECT_EQ(ModVar::RecordOf(3).FirNames[9], "Cardioid");
    EXPECT_EQ(shown, "FIR Name = Cardioid");
}

// The size is the fixed part plus each string's characters: 16 for the program name, 4 for "FLAT"
// and 3 for "InA". Empty strings add nothing. Integers are 16-bit, so Integer 33 is at byte 66 and
// Integer 62 at byte 124.
TEST(DeviceRecordFile, RoundTripAndLayout)
{
    auto r = std::make_unique<DeviceRecord>();
    r->LinkStates[0] = 2;
    r->AdminSession = 1;
    r->DelayUnit = 1;
    r->Reserved3[8] = -5;
    r->ProgramNames[49] = "Program fifty   ";
    r->ProgramFlags[3] = 200;
    r->FirNames[15] = "FLAT";
    r->ChannelNames[0] = "InA";
    r->firTap(0, 0) = FirUnitTap;
    r->firTap(511, 15) = 0xFFFFFF;

    const auto bytes = ModVar::SerializeDeviceRecord(*r);
    EXPECT_EQ(bytes.size(), ModVar::DeviceRecordFixedBytes + 16 + 4 + 3);
    EXPECT_EQ(ModVar::DeviceRecordFixedBytes, 33158u);
    EXPECT_EQ(bytes[0], 2);   // LinkStates[0], little-endian
    EXPECT_EQ(bytes[66], 1);  // AdminSession is Integer 33
    EXPECT_EQ(bytes[124], 1); // DelayUnit is Integer 62
    // FIR table at the end: tap 0 of channel 0 first, tap 511 of channel 15 last.
    const std::size_t fir = bytes.size() - 32768;
    EXPECT_EQ(bytes[fir + 0], 0x00);
    EXPECT_EQ(bytes[fir + 2], 0x20);
    EXPECT_EQ(bytes[bytes.size() - 4], 0xFF);
    EXPECT_EQ(bytes[bytes.size() - 1], 0x00);

    // The two leading and one trailing filler bytes check that reading starts at pos and advances
    // it by exactly the record's length.
    std::vector<std::uint8_t> framed{9, 9};
    framed.insert(framed.end(), bytes.begin(), bytes.end());
    framed.push_back(42);
    std::size_t pos = 2;
    auto back = ModVar::ReadDeviceRecord(framed, pos);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(pos, framed.size() - 1);
    EXPECT_TRUE(*back == *r);
}

TEST(DeviceRecordFile, BrokenBlocksAreRefusedWithoutMovingOn)
{
    auto r = std::make_unique<DeviceRecord>();
    r->ProgramNames[0] = "P1";
    auto bytes = ModVar::SerializeDeviceRecord(*r);

    // Cut 127 ends inside the first string length at 126–127. Every truncation fails and leaves
    // pos where it was.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{127}, bytes.size() - 1}) {
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        std::size_t pos = 0;
        EXPECT_FALSE(ModVar::ReadDeviceRecord(part, pos).has_value()) << cut;
        EXPECT_EQ(pos, 0u);
    }
    // A negative or oversized string length is refused.
    auto negative = bytes;
    // 0xFF 0xFF is −1 as a little-endian signed 16-bit length. The later 0xFF 0x7F is 32767, and
    // both are refused.
    negative[126] = 0xFF;
    negative[127] = 0xFF;
    std::size_t pos = 0;
    EXPECT_FALSE(ModVar::ReadDeviceRecord(negative, pos).has_value());
    auto huge = bytes;
    huge[126] = 0xFF;
    huge[127] = 0x7F;
    EXPECT_FALSE(ModVar::ReadDeviceRecord(huge, pos).has_value());
    std::size_t past = bytes.size() + 5;
    // A start position past the end of the buffer is refused too.
    EXPECT_FALSE(ModVar::ReadDeviceRecord(bytes, past).has_value());
}

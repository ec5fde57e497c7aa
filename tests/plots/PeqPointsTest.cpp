// PEQ point rules without a window: band values, the lock rule and a band dropped from the plot.
#include "plots/PeqPoints.h"

#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/ModAccess.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each test starts from empty global tables: the device table, settings, images, device records
// and access table are all reset here.
class PeqPointsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        deviceTable().reset();
        ModVar::settingsTables().reset();
        ModVar::imageTables().reset();
        ModVar::deviceRecordTable().reset();
        ModAccess::accessTable().reset();
    }
};

} // namespace

TEST_F(PeqPointsTest, BandValuesAndEqBypass)
{
    DeviceImage& img = ModVar::ImageOf(1);
    // Output 1 (channel 9), band 2: 1234 Hz, gain code 42 (+6 dB), active.
    const int x = 2 * 8 + 1;
    // Band 2 of output 1 sits at x = 2 * 8 + 1 = 17, since each band holds eight channels of one
    // side. The frequency is split over two bytes: 1234 >> 8 = 4 and 1234 & 255 = 210, and 4 * 256
    // + 210 gives 1234 again.
    img[ImageOffset::OutputPeqFreqHigh + x] = 1234 >> 8;
    img[ImageOffset::OutputPeqFreqLow + x] = 1234 & 255;
    // Gain codes step in half decibels around code 30: (42 - 30) / 2 = +6 dB.
    img[ImageOffset::OutputPeqGain + x] = 42;
    // Point indices 12 and up are output bands, so point 14 is band 2 of channel 9.
    PeqPoints::BandPoint b = PeqPoints::ReadBandPoint(1, 9, 14);
    EXPECT_TRUE(b.Valid);
    EXPECT_DOUBLE_EQ(b.FreqHz, 1234);
    EXPECT_DOUBLE_EQ(b.GainDb, 6.0);
    EXPECT_FALSE(b.Bypassed);
    // Setting bit 1 of the output EQ bypass byte, the bit of output 1, makes the band read as 0 dB
    // without marking the band itself bypassed.
    img[ImageOffset::OutputEqBypass] = 0x02;
    EXPECT_DOUBLE_EQ(PeqPoints::ReadBandPoint(1, 9, 14).GainDb, 0.0);
    // Bit 7 of the gain byte is the band's own bypass flag; the low bits still hold the gain code.
    img[ImageOffset::OutputPeqGain + x] = 0x80 | 42;
    EXPECT_TRUE(PeqPoints::ReadBandPoint(1, 9, 14).Bypassed);
    // Points of the other side, or out of range, are not bands of the channel.
    for (auto [ch, point] : std::vector<std::pair<int, int>>{{9, 3}, {2, 12}, {16, 0}, {-1, 0}, {9, 20}})
        EXPECT_FALSE(PeqPoints::ReadBandPoint(1, ch, point).Valid) << ch << "," << point;
}

TEST_F(PeqPointsTest, DroppedBandRespectsTheLockRule)
{
    // applied is both the expected return value and whether the image may change at all.
    struct Case
    {
        const char* name;
        std::function<void()> setup;
        int channel, point;
        bool applied;
    };
    const std::vector<Case> cases{
        {"free output band", [] {}, 8, 12, true},
        {"user lock", [] { ModVar::SettingsOf(1)[(SettingsOffset::UserLockMask + 1)] = 0x08; }, 8, 12, false},
        {"program lock", [] { ModVar::ImageOf(1)[(ImageOffset::ProgramLockMask + 1)] = 0x08; }, 8, 12, false},
        {"program lock, admin holds the program",
         [] {
             ModVar::ImageOf(1)[(ImageOffset::ProgramLockMask + 1)] = 0x08;
             ModVar::RecordOf(1).AdminSession = 1;
         },
         8, 12, true},
        {"program lock, admin without the program password",
         [] {
             ModVar::ImageOf(1)[(ImageOffset::ProgramLockMask + 1)] = 0x08;
             // Once a program password byte is set, the admin session no longer overrides the
             // program lock.
             ModVar::ImageOf(1)[ImageOffset::ProgramPassword] = 'x';
             ModVar::RecordOf(1).AdminSession = 1;
         },
         8, 12, false},
        {"another lock bit", [] { ModVar::SettingsOf(1)[(SettingsOffset::UserLockMask + 1)] = 0x04; }, 8, 12,
         true},
        {"input band of a group", [] { ModVar::SettingsOf(1).setGroupPeqMask(2, 0x0010); }, 2, 4, false},
        {"input band beside it", [] { ModVar::SettingsOf(1).setGroupPeqMask(2, 0x0010); }, 2, 5, true},
        {"input bands ignore the PEQ lock",
         [] { ModVar::SettingsOf(1)[(SettingsOffset::UserLockMask + 1)] = 0x08; }, 2, 5, true},
    };
    // SetUp is called again for each case because the tables are global and a case's locks would
    // otherwise carry into the next one.
    for (const Case& c : cases) {
        SetUp();
        c.setup();
        const bool in = c.channel < 8;
        const int band = in ? c.point : c.point - 12;
        // For example, channel 8 point 12 gives band 0 and x = 0, and channel 2 point 4 gives x =
        // 4 * 8 + 2 = 34.
        const int x = band * 8 + (in ? c.channel : c.channel - 8);
        const int gainAt = (in ? ImageOffset::InputPeqGain : ImageOffset::OutputPeqGain) + x;
        ModVar::ImageOf(1)[gainAt] = 0x80 | 30; // bypassed, 0 dB: the bypass bit survives
        // A full copy lets a refused drop be checked byte for byte.
        const DeviceImage before = ModVar::ImageOf(1);
        // 2500 Hz and gain code 50, which is (50 - 30) / 2 = +10 dB.
        EXPECT_EQ(PeqPoints::ApplyDroppedBand(1, c.channel, c.point, 2500, 50), c.applied) << c.name;
        if (!c.applied) {
            EXPECT_EQ(ModVar::ImageOf(1), before) << c.name;
            continue;
        }
        const DeviceImage& img = ModVar::ImageOf(1);
        EXPECT_EQ(img[(in ? ImageOffset::InputPeqFreqHigh : ImageOffset::OutputPeqFreqHigh) + x], 2500 >> 8);
        EXPECT_EQ(img[(in ? ImageOffset::InputPeqFreqLow : ImageOffset::OutputPeqFreqLow) + x], 2500 & 255);
        // The gain code is replaced while bit 7 keeps the bypass set before the drop.
        EXPECT_EQ(img[gainAt], 0x80 | 50) << c.name;
    }
}

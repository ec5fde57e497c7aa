// After a store of a correction the edit window shows what the simulated amplifier holds.
#include "tests/link/LinkTestSupport.h"

#include "controls/WarningState.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "correction/store/ModAEQDevice.h"
#include "device/EditWindow.h"
#include "device/FrmXRA8.h"
#include "device/FrmXRA8Parts.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncPeq.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

constexpr int D = 1;

class StoreEditWindowTest : public LinkTest
{
  protected:
    // Outputs 1 and 2 a stereo pair, output 3 alone, all three with FIR crossovers and their FIR
    // and EQ on; the records read back from the amplifier; the edit window on output 1.
    FrmXRA8& Open()
    {
        StartFactoryAmp();
        ModVar::ImageOf(D) = ModVar::BuildFactoryImage();
        for (int ch : {8, 9, 10}) {
            ModVar::ImageOf(D)[ImageOffset::XoverMode + ch - 8] = 1;
            ModVar::ImageOf(D).setChannelBit(ImageSide::FirBypass, ch, false);
            ModVar::ImageOf(D).setChannelBit(ImageSide::EqBypass, ch, false);
        }
        Amp().WriteMemory(ModVar::ImageBaseAddress, ModVar::PackDeviceImage(ModVar::ImageOf(D)));
        for (int ch : {8, 9}) {
            ModVar::SettingsOf(D).setLinkState(ch, 2);
            ModVar::RecordOf(D).LinkStates[static_cast<std::size_t>(ch)] = 2;
        }
        deviceTable().InputCount[D] = 8;
        deviceTable().OutputCount[D] = 8;
        Warning::state().DontAskAeqLoad = 1;
        ModAEQDevice::storedBands().reset();
        deviceTable().SelectedTab[D] = 8;
        OpenEditWindow(D);
        return *EditWindow();
    }

    void TearDown() override
    {
        CloseEditWindow();
        LinkTest::TearDown();
    }

    // A FIR+IIR correction of `taps` taps and bands at these frequencies (gain code 40, Q code 20).
    ModAEQDevice::StoreResult Store(int channel, int taps, const std::vector<int>& frequencies)
    {
        taps_.assign(static_cast<std::size_t>(taps), 0.0);
        taps_[3] = 0.5;
        ModAEQDevice::StoreRequest r;
        r.device = D;
        r.channel = channel;
        r.correctionType = 2;
        r.resetUnused = true;
        r.firTaps = &taps_;
        r.iir.Frequency = frequencies;
        r.iir.Gain.assign(frequencies.size(), 40);
        r.iir.Q.assign(frequencies.size(), 20);
        dialogs_->clear();
        return ModAEQDevice::StoreCorrection(r);
    }

    DeviceImage AmpImage()
    {
        const auto bytes = Amp().ReadMemory(ModVar::ImageBaseAddress, DeviceImage::Size);
        return ModVar::UnpackDeviceImage(
            std::span<const std::uint8_t, DeviceImage::Size>(bytes.data(), DeviceImage::Size));
    }

    // The output page's FIR information and PEQ band columns against the amplifier's memory.
    void ExpectShowsTheAmplifier(const FrmXRA8& w, int channel)
    {
        SCOPED_TRACE("output channel " + std::to_string(channel));
        ASSERT_EQ(ModFunc::CurrentChannel(D), channel);
        const DeviceImage amp = AmpImage();
        std::string name;
        for (int i = 0; i < 16; ++i)
            name += static_cast<char>(amp.cell(ImageOffset::OutputFirNames, channel - 8, i));
        EXPECT_EQ(w.firInfo(0)->text().trimmed().toStdString(),
                  QString::fromStdString(name).trimmed().toStdString());
        EXPECT_EQ(w.firInfo(4)->text().toInt(), amp.firLength(channel));
        for (int b = 0; b < DeviceImage::PeqBandCount(channel); ++b) {
            SCOPED_TRACE("band " + std::to_string(b));
            const int column = ModAEQDevice::InputPeqBands + b;
            EXPECT_EQ(w.eqFrequencyText(column).toInt(), amp.peqFrequency(channel, b));
            EXPECT_EQ(w.eqQLabel(column)->text().toStdString(),
                      ModFunc::PeqQText(amp.peqType(channel, b), amp.peqQByte(channel, b)));
            EXPECT_EQ(w.textBox(QStringLiteral("TxtEqGain"), column)->text().toStdString(),
                      ModFunc::PeqGainText(amp.peqGainByte(channel, b) & 0x7F));
        }
    }

    std::vector<double> taps_;
};

TEST_F(StoreEditWindowTest, TheChannelOnScreenShowsWhatTheAmplifierHoldsAfterEachStore)
{
    FrmXRA8& w = Open();
    ASSERT_NE(w.firInfo(0)->text(), "TONVERA OUT");

    // Into the output on screen.
    ASSERT_EQ(Store(8, 96, {100, 2000}).outcome, ModAEQDevice::StoreOutcome::Stored);
    EXPECT_EQ(w.firInfo(0)->text(), "TONVERA OUT");
    ExpectShowsTheAmplifier(w, 8);

    // Into its partner, not on screen: the FIR is copied and the bands are repeated onto the output
    // on screen.
    const ModAEQDevice::StoreResult partner = Store(9, 128, {250, 4000, 9000});
    ASSERT_EQ(partner.outcome, ModAEQDevice::StoreOutcome::Stored);
    EXPECT_EQ(partner.writes.firChannels, (std::vector<int>{9, 8}));
    EXPECT_TRUE(partner.writes.touches(8));
    EXPECT_EQ(w.firInfo(4)->text().toInt(), 128);
    ExpectShowsTheAmplifier(w, 8);

    // Into an output apart, not on screen: the page keeps its own output, and shows the stored one
    // when it is picked.
    const ModAEQDevice::StoreResult apart = Store(10, 200, {500});
    ASSERT_EQ(apart.outcome, ModAEQDevice::StoreOutcome::Stored);
    EXPECT_FALSE(apart.writes.touches(8));
    ExpectShowsTheAmplifier(w, 8);
    QTest::mouseClick(w.tab(10), Qt::LeftButton);
    ExpectShowsTheAmplifier(w, 10);
    EXPECT_EQ(w.firInfo(4)->text().toInt(), 200);
}

} // namespace

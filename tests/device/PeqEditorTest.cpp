// The PEQ band editors against a simulated amplifier: typed entries, type choice, switches, FLAT
// and the band dropped from the plot, checked in the record, the shown texts, the frames and the
// band's curve.
#include "device/EditPeq.h"
#include "dsp/ChannelCurves.h"
#include "dsp/CurveBuffers.h"
#include "tests/device/ParamTestSupport.h"
#include "tests/support/ScriptedDialogs.h"

#include <algorithm>

using namespace ModFunc;

namespace {

class PeqEditorTest : public ParamTest
{
  protected:
    // Input 0, band 3: a Bell at 1 kHz, Q code 19, 0 dB, on.
    void Bell(int channel = 0, int band = 3)
    {
        const int b = band < 12 ? band : band - 12;
        Img().setPeqType(channel, b, 0);
        Img().setPeqFrequency(channel, b, 1000);
        Img().setPeqQByte(channel, b, 19);
        Img().setPeqGainByte(channel, b, 30);
    }
    PeqBandInput Input(int band, int channel = 0) { return PeqBandFromRecord(Dev, band, channel); }
    // Largest magnitude of the band's curve in dB.
    float CurvePeak(int band, int channel = 0)
    {
        const auto m = curveBuffers().PeqBandCurves.viewMagnitude(Dev, ModGraph::PeqBandSlot(channel, band));
        float peak = 0;
        for (float v : m)
            peak = std::abs(v) > std::abs(peak) ? v : peak;
        return peak;
    }
};

TEST_F(PeqEditorTest, TypedGainSnapsClampsAndSendsOnEveryLinkedChannel)
{
    Start(7);
    Link(0, 2);
    Link(1, 2);
    struct Case
    {
        std::string typed, shown;
        int code;
    };
    const std::vector<Case> cases{
        {"7.3", "7.5", 45}, {"7.25", "7", 44}, {"40", "15", 60}, {"-99", "-15", 0}, {"0", "0", 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Bell();
        EXPECT_TRUE(EditPeq::TypedGain(Dev, 3, 0, c.typed, Input(3)));
        EXPECT_EQ(views_.Text(Control::TxtEqGain, 3), c.shown);
        EXPECT_EQ(ViewLog::Get(views_.slider, Control::Slider2, 3), 61 - c.code);
        EXPECT_EQ(Img().peqGainByte(0, 3), c.code);
        EXPECT_EQ(Img().peqGainByte(1, 3), c.code); // the stereo partner
        EXPECT_EQ(Frames(), (std::vector<Frame>{F(9, {0, 0, 3, 0, 3, 232, 19, c.code}),
                                                F(9, {0, 1, 3, 0, 3, 232, 19, c.code})}));
        EXPECT_NEAR(CurvePeak(3), (c.code - 30) / 2.0, 0.2);
    }
    // Not a number: the stored gain comes back and nothing is sent.
    Img().setPeqGainByte(0, 3, 0x80 | 42);
    EXPECT_FALSE(EditPeq::TypedGain(Dev, 3, 0, "abc", Input(3)));
    EXPECT_TRUE(dialogs_->sawMessage("PEQ Gain"));
    EXPECT_EQ(dialogs_->messages().back().text, "Wrong value");
    EXPECT_EQ(views_.Text(Control::TxtEqGain, 3), "6");
    EXPECT_TRUE(Frames().empty());
}

TEST_F(PeqEditorTest, TypedFrequencyClampsToTheRangeAndBadTextRestores)
{
    Start(7);
    Bell(9, 14);
    const std::vector<std::pair<std::string, int>> cases{{"25000", 20000}, {"5", 20}, {"1234", 1234}};
    for (const auto& [typed, hz] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_TRUE(EditPeq::TypedFrequency(Dev, 14, 9, typed, Input(14, 9)));
        EXPECT_EQ(views_.Text(Control::TxtEqFreq, 14), std::to_string(hz));
        EXPECT_EQ(Img().peqFrequency(9, 2), hz);
        EXPECT_EQ(AmpImage().peqFrequency(9, 2), hz);
        EXPECT_EQ(Frames(), (std::vector<Frame>{F(9, {1, 1, 2, 0, hz >> 8, hz & 0xFF, 19, 30})}));
    }
    EXPECT_FALSE(EditPeq::TypedFrequency(Dev, 14, 9, "12x", Input(14, 9)));
    EXPECT_TRUE(dialogs_->sawMessage("PEQ Freq"));
    EXPECT_EQ(views_.Text(Control::TxtEqFreq, 14), "1234");
    EXPECT_TRUE(Frames().empty());
}

TEST_F(PeqEditorTest, TypedQSnapsToTheGridOfTheBandsOwnType)
{
    Start(7);
    struct Case
    {
        int channel, band, type;
        std::string typed;
        int code;
        std::string shown;
    };
    const std::vector<Case> cases{
        {0, 3, 3, "1.07", 19, "1.05"}, // HShQ, 0.1 + 0.05 x code: same code, nothing sent
        {0, 3, 3, "2.02", 38, "2"},    {0, 3, 3, "99", 100, "5.1"},
        {9, 14, 14, "10.4", 6, "10"}, // Notch of an output band: code + 4
        {9, 14, 14, "0", 0, "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Bell(c.channel, c.band);
        const int b = c.band < 12 ? c.band : c.band - 12;
        Img().setPeqType(c.channel, b, c.type);
        views_.text[{Control::TxtEqQ, c.band}] = c.typed; // what the user left in the box
        EXPECT_TRUE(EditPeq::TypedQ(Dev, c.band, c.channel, c.typed, Input(c.band, c.channel)));
        EXPECT_EQ(Img().peqQByte(c.channel, b), c.code);
        EXPECT_EQ(views_.Text(Control::TxtEqQ, c.band), c.shown);
        EXPECT_EQ(Frames().size(), c.code == 19 ? 0u : 1u);
    }
    Bell();
    EXPECT_FALSE(EditPeq::TypedQ(Dev, 3, 0, "-", Input(3)));
    EXPECT_TRUE(dialogs_->sawMessage("PEQ Q"));
    EXPECT_TRUE(Frames().empty());
}

TEST_F(PeqEditorTest, TypeChoiceResetsGainKeepsFrequencyAndQAndSetsControls)
{
    Start(7);
    Bell();
    Img().setPeqGainByte(0, 3, 42); // +6 dB
    PeqBandInput in = Input(3);
    in.frequencyText = "1x";               // a half-typed entry: the stored frequency is taken
    EditPeq::ChooseType(Dev, 3, 0, 9, in); // Low Pass Q
    EXPECT_EQ(Img().peqType(0, 3), 9);
    EXPECT_EQ(Img().peqFrequency(0, 3), 1000);
    EXPECT_EQ(Img().peqQByte(0, 3), 19);
    EXPECT_EQ(Img().peqGainByte(0, 3), 30);
    EXPECT_EQ(views_.Text(Control::LblEQType, 3), "LP-Q");
    EXPECT_EQ(ViewLog::Get(views_.picture, Control::ImgEQGain, 3), Picture::FaderCapOff);
    EXPECT_FALSE(ViewLog::Get(views_.enabled, Control::Slider2, 3));
    EXPECT_TRUE(ViewLog::Get(views_.enabled, Control::TxtEqQ, 3));
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(9, {0, 0, 3, 9, 3, 232, 19, 30})}));
    EXPECT_LT(CurvePeak(3), -3.0f); // a low pass at 1 kHz cuts the top
}

TEST_F(PeqEditorTest, BandAndSectionSwitches)
{
    Start(7);
    Bell();
    Img().setPeqType(0, 3, 8); // LP-2
    Img().setPeqGainByte(0, 3, 40);
    EditPeq::ToggleBandBypass(Dev, 3, 0, Input(3));
    EXPECT_EQ(Img().peqGainByte(0, 3), 0x80 | 40);
    EXPECT_EQ(views_.Text(Control::LblEQsByp, 3), "OFF");
    EXPECT_EQ(CurvePeak(3), 0.0f);
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(9, {0, 0, 3, 8, 3, 232, 19, 0x80 | 40})}));
    EditPeq::ToggleBandBypass(Dev, 3, 0, Input(3));
    EXPECT_EQ(Img().peqGainByte(0, 3), 40);
    EXPECT_EQ(views_.Text(Control::LblEQsByp, 3), "ON");
    Frames();

    // Section: output 10 toggles bit 2 of the output byte, input 5 bit 5 of the input byte.
    EditPeq::ToggleSectionBypass(Dev, 1, 10);
    EXPECT_TRUE(Img().channelBit(ImageSide::EqBypass, 10));
    EditPeq::ToggleSectionBypass(Dev, 0, 5);
    EXPECT_TRUE(Img().channelBit(ImageSide::EqBypass, 5));
    EXPECT_EQ(Img()[ImageOffset::OutputEqBypass], 0x04);
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(8, {1, 2, 1}), F(8, {0, 5, 1})}));
    EXPECT_EQ(AmpImage()[ImageOffset::InputEqBypass] & 0x20, 0x20);
}

TEST_F(PeqEditorTest, FlatAskedFirstSwitchesFiltersOffAndZeroesEveryGain)
{
    Start(7);
    // band: type, gain byte before, gain byte after
    const std::vector<std::tuple<int, int, int>> bands{
        {0, 42, 30},                // Bell +6 dB on: on at 0 dB
        {8, 30, 0x80 | 30},         // LP-2 on: off
        {14, 30, 0x80 | 30},        // Notch on: off
        {10, 0x80 | 20, 0x80 | 30}, // HP-1 off: stays off
        {13, 50, 0x80 | 30},        // Band Pass has gain, still switched off
        {5, 0x80 | 50, 0x80 | 30},  // LSh2 off stays off at 0 dB
    };
    auto prepare = [&] {
        for (int b = 0; b < 12; ++b) {
            Img().setPeqType(2, b, 0);
            Img().setPeqGainByte(2, b, 30);
        }
        for (std::size_t b = 0; b < bands.size(); ++b) {
            Img().setPeqType(2, static_cast<int>(b), std::get<0>(bands[b]));
            Img().setPeqGainByte(2, static_cast<int>(b), std::get<1>(bands[b]));
        }
    };
    prepare();
    dialogs_->queueAnswer(Dialogs::Answer::No);
    EXPECT_FALSE(EditPeq::FlatPeq(Dev, 2));
    EXPECT_EQ(dialogs_->messages().back().text, "Are you sure?");
    EXPECT_EQ(dialogs_->messages().back().title, "Flat PEQ");
    EXPECT_EQ(Img().peqGainByte(2, 0), 42);
    EXPECT_TRUE(Frames().empty());

    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    EXPECT_TRUE(EditPeq::FlatPeq(Dev, 2));
    for (std::size_t b = 0; b < bands.size(); ++b) {
        EXPECT_EQ(Img().peqGainByte(2, static_cast<int>(b)), std::get<2>(bands[b])) << b;
        EXPECT_EQ(AmpImage().peqGainByte(2, static_cast<int>(b)), std::get<2>(bands[b])) << b;
        EXPECT_EQ(Img().peqType(2, static_cast<int>(b)), std::get<0>(bands[b])) << b;
    }
    EXPECT_EQ(Frames().size(), 12u);
    EXPECT_EQ(CurvePeak(0, 2), 0.0f);
}

TEST_F(PeqEditorTest, BandDroppedFromThePlotKeepsItsSwitchTypeAndQ)
{
    Start(7);
    Bell(9, 13);
    Img().setPeqGainByte(9, 1, 0x80 | 30);
    const std::vector<std::tuple<int, int, int>> drops{{30000, 42, 20000}, {10, 0, 20}, {500, 60, 500}};
    for (const auto& [fr, gn, hz] : drops) {
        SCOPED_TRACE(fr);
        EditPeq::ReceiveFromPlot(Dev, 9, 13, fr, gn);
        EXPECT_EQ(Img().peqFrequency(9, 1), hz);
        EXPECT_EQ(Img().peqGainByte(9, 1), 0x80 | gn);
        EXPECT_EQ(Img().peqQByte(9, 1), 19);
        EXPECT_EQ(views_.Text(Control::TxtEqFreq, 13), std::to_string(hz));
        EXPECT_EQ(Frames(), (std::vector<Frame>{F(9, {1, 1, 1, 0, hz >> 8, hz & 0xFF, 19, 0x80 | gn})}));
    }
    // A point of a group-held input band is locked: nothing changes.
    Bell(0, 4);
    Set().setGroupPeqMask(0, 1 << 4);
    EditPeq::ReceiveFromPlot(Dev, 0, 4, 200, 50);
    EXPECT_EQ(Img().peqFrequency(0, 4), 1000);
    EXPECT_TRUE(Frames().empty());
}

} // namespace

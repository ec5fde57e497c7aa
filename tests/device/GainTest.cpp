// Gain block, linked repetition, the send guard and the failure road, against the simulator.
#include "tests/device/ParamTestSupport.h"

using namespace ModFunc;

namespace {

// One row of the position table. The value put in the image byte at recordOffset must be code,
// text must be the label, and frame must be the only frame sent.
struct GainCase
{
    int index;
    int position;
    int recordOffset;
    int code;
    std::string text;
    Frame frame;
};

class GainTest : public ParamTest
{
};

TEST_F(GainTest, PositionGivesRecordTextAndFrame)
{
    Start(7);
    // For channels and master gain, code = 241 - position and the label is (code - 120) / 10, so
    // position 136 gives 105 and "-1.5". Master volume uses code = 101 - position. Inputs go to
    // record 75 + index with frame side 0, outputs to 936 + index - 8 with side 1, master gain to
    // 73 with side 2, and master volume to 934 with side 3.
    const std::vector<GainCase> cases{
        {2, 121, 75 + 2, 120, "0", F(4, {0, 2, 120})},
        {2, 1, 75 + 2, 240, "12", F(4, {0, 2, 240})},
        {3, 241, 75 + 3, 0, "-12", F(4, {0, 3, 0})},
        {10, 136, 936 + 2, 105, "-1.5", F(4, {1, 2, 105})},
        {GainMasterGain, 100, 73, 141, "2.1", F(4, {2, 0, 141})},
        {GainMasterVolume, 1, 934, 100, "0", F(4, {3, 0, 100})},
        {GainMasterVolume, 101, 934, 0, "-80", F(4, {3, 0, 0})},
        {GainMasterVolume, 92, 934, 9, "-62", F(4, {3, 0, 9})},
        {GainMasterVolume, 61, 934, 40, "-30", F(4, {3, 0, 40})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " position " << c.position);
        SendGain(Dev, c.index, c.position);
        EXPECT_EQ(Img()[c.recordOffset], c.code);
        EXPECT_EQ(views_.Text(Control::GainText, c.index), c.text);
        EXPECT_EQ(ViewLog::Get(views_.slider, Control::Slider1, c.index), c.position);
        // Frames() drains the amplifier's log, so each case compares only its own frame.
        EXPECT_EQ(Frames(), std::vector<Frame>{c.frame});
        EXPECT_EQ(AmpImage()[c.recordOffset], c.code);
    }
}

TEST_F(GainTest, ChannelPageMovesTheLevelPageControlOfTheCurrentChannel)
{
    Start(7);
    Show(12);
    // With channel 12 shown, the page control acts on output 4: 241 - 101 = 140 lands at 936 + 4,
    // labelled "2" on both the page and channel 12.
    SendGain(Dev, GainChannelPage, 101);
    EXPECT_EQ(Img()[936 + 4], 140);
    EXPECT_EQ(views_.Text(Control::GainText, GainChannelPage), "2");
    EXPECT_EQ(views_.Text(Control::GainText, 12), "2");
    EXPECT_EQ(ViewLog::Get(views_.slider, Control::Slider1, 12), 101);
    EXPECT_EQ(Frames(), std::vector<Frame>{F(4, {1, 4, 140})});
}

// A linked-repetition scenario. Each links pair is (channel, state) written into the record,
// outSumMode goes into the output-mode byte, and channel is the control that changes.
struct LinkCase
{
    const char* name;
    int model;
    std::vector<std::pair<int, int>> links;
    int outSumMode;
    int channel;
    std::vector<int> reached; // channels whose frame follows the source's, in order
};

TEST_F(GainTest, LinkedRepetitionOrderByLinkStateAndBridgedPairing)
{
    // Position 51 gives code 190 and label "7". Channels in state 1 follow the source in ascending
    // order, a state 2 channel reaches its pair neighbour, and on models 8 and 9 the output-mode
    // value decides whether an output follows a stereo base pair.
    const std::vector<LinkCase> cases{
        {"linked inputs ascending", 7, {{0, 1}, {2, 1}, {5, 1}, {3, 2}, {6, 0}}, 0, 2, {0, 5}},
        {"stereo pair", 7, {{3, 2}, {2, 2}}, 0, 3, {2}},
        {"free", 7, {{0, 1}}, 0, 4, {}},
        {"linked outputs", 7, {{8, 1}, {15, 1}, {11, 1}}, 0, 15, {8, 11}},
        {"sum output follows its base pair", 8, {{8, 2}, {9, 2}}, 1, 10, {11}},
        {"sum mode off", 8, {{8, 2}, {9, 2}}, 0, 10, {}},
        {"type 9 pair 3 and 4", 9, {{10, 2}, {11, 2}}, 3, 13, {12}},
        {"type 9 pair 1 and 2 not stereo", 9, {{10, 2}, {11, 2}}, 1, 13, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.model);
        // Clears the record so the link states of the previous case don't carry over.
        ModVar::RecordOf(Dev) = DeviceRecord{};
        for (auto [ch, st] : c.links)
            Link(ch, st);
        Img()[ImageOffset::OutputMode] = static_cast<std::uint8_t>(c.outSumMode);
        SendGain(Dev, c.channel, 51);
        SendGainLinked(Dev, c.channel);
        std::vector<Frame> expected{c.channel < 8 ? F(4, {0, c.channel, 190})
                                                  : F(4, {1, c.channel - 8, 190})};
        for (int t : c.reached) {
            expected.push_back(t < 8 ? F(4, {0, t, 190}) : F(4, {1, t - 8, 190}));
            EXPECT_EQ(views_.Text(Control::GainText, t), "7");
        }
        EXPECT_EQ(Frames(), expected);
        // Each case starts its own simulator, so it is stopped before the next Start.
        StopSim();
    }
}

TEST_F(GainTest, MasterControlsHaveNoLink)
{
    Start(7);
    // Every channel is linked, so any frame here could only come from the master controls
    // repeating.
    for (int ch = 0; ch < 16; ++ch)
        Link(ch, 1);
    SendGainLinked(Dev, GainMasterGain);
    SendGainLinked(Dev, GainMasterVolume);
    EXPECT_TRUE(Frames().empty());
}

TEST_F(GainTest, NothingIsSentUnderTheGuardAndGuardsNest)
{
    Start(7);
    Link(0, 2);
    {
        // Guards nest: leaving the inner one must keep the flag set while the outer one lives.
        NoSendFlag outer;
        {
            NoSendFlag inner;
            SendGain(Dev, 0, 1);
        }
        EXPECT_TRUE(ModRxTx::state().NoSendFlag);
        SendGainLinked(Dev, 0);
    }
    EXPECT_FALSE(ModRxTx::state().NoSendFlag);
    // Channel 0 in state 2 pairs with channel 1, so both records take code 240 and channel 1's
    // label updates, yet no frame leaves.
    EXPECT_EQ(Img()[75], 240);
    EXPECT_EQ(Img()[76], 240);
    EXPECT_EQ(views_.Text(Control::GainText, 1), "12");
    EXPECT_EQ(ModRxTx::state().LastSendResult, 0);
    EXPECT_TRUE(Frames().empty());
}

TEST_F(GainTest, FailedSendTakesTheDeviceOffLineAndTheRepetitionSendsNoMore)
{
    Start(7);
    Link(0, 1);
    Link(1, 1);
    Link(2, 1);
    // With NoReply, the first send reports -1, clears Connected on the slot and shows the message
    // once.
    Amp().SetFault(Sim::FaultKind::NoReply);
    SendGain(Dev, 0, 1);
    EXPECT_EQ(ModRxTx::state().LastSendResult, -1);
    EXPECT_FALSE(deviceTable()[Dev].Connected);
    EXPECT_EQ(dialogs_->countMessages("Communication problem"), 1);
    SendGainLinked(Dev, 0);
    // The record and the view keep the new value; the linked channels are set but not sent.
    EXPECT_EQ(Img()[75], 240);
    // Channels 0, 1 and 2 are all in state 1. The amplifier still counts only the one failed
    // command 4 frame, and LastSendResult is back at 0 after the linked call.
    EXPECT_EQ(Img()[77], 240);
    EXPECT_EQ(views_.Text(Control::GainText, 2), "12");
    EXPECT_EQ(ModRxTx::state().LastSendResult, 0);
    EXPECT_EQ(Amp().FrameCount(4), 1u);
}

// One auto-update scenario: whether the edit window is open, which channel is shown, whether the
// polled byte differs from the record, and which labels must be redrawn.
struct UpdateCase
{
    const char* name;
    bool editOpen;
    int shown;
    bool polledDiffers;
    bool levelRedrawn;
    bool pageRedrawn;
};

TEST_F(GainTest, AutoUpdateTakesPolledCodeOnlyWhenItDiffersAndTheWindowIsOpen)
{
    Start(7);
    const std::vector<UpdateCase> cases{
        {"shown input", true, 3, true, true, true},
        {"input not on screen", true, 5, true, true, false},
        {"equal bytes", true, 3, false, false, false},
        {"edit window closed", false, 3, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Record byte 78 (input 3) is set to 120. The scratch image stands for the polled copy and
        // is changed to 200 when the case wants a difference.
        Img()[75 + 3] = 120;
        ModVar::ScratchImage() = Img();
        if (c.polledDiffers)
            ModVar::ScratchImage()[75 + 3] = 200;
        deviceTable()[Dev].EditWindowOpen = c.editOpen;
        Show(c.shown);
        // A fresh, reinstalled log for each case, so the counts cover only this UpdateGain call.
        views_ = ViewLog{};
        views_.Install();
        NoSendFlag guard;
        UpdateGain(Dev, 3);
        EXPECT_EQ(Img()[78], c.levelRedrawn ? 200 : 120);
        // The channel's label is redrawn whenever the polled code is taken; the page label is
        // redrawn only when input 3 is the shown channel.
        EXPECT_EQ(views_.text.count({Control::GainText, 3}), c.levelRedrawn ? 1u : 0u);
        EXPECT_EQ(views_.text.count({Control::GainText, GainChannelPage}), c.pageRedrawn ? 1u : 0u);
    }
    EXPECT_TRUE(Frames().empty());
}

TEST_F(GainTest, GroupGainLabel)
{
    Start(7);
    Show(2);
    // Code 131 hides the group label on channel 2 and on the page; the other codes show it with
    // the listed caption.
    const std::vector<std::tuple<int, bool, std::string>> cases{
        {131, false, "0dB"}, {0, true, "-00dB"}, {136, true, "+1dB"}};
    for (const auto& [code, shown, caption] : cases) {
        Set()[SettingsOffset::GroupGain + 2] = static_cast<std::uint8_t>(code);
        ShowGroupGain(Dev, 2);
        EXPECT_EQ(ViewLog::Get(views_.visible, Control::LabelGainGroup, 2), shown);
        EXPECT_EQ(ViewLog::Get(views_.visible, Control::LabelGainGroup, GainChannelPage), shown);
        if (shown) {
            EXPECT_EQ(views_.Text(Control::LabelGainGroup, 2), caption);
        }
    }
}

} // namespace

// One-bit blocks (polarity, EQ bypass, FIR enable, mutes) against the simulator.
#include "tests/device/ParamTestSupport.h"

using namespace ModFunc;

namespace {

// Adds nothing to ParamTest; Start, Link, Show, Img, AmpImage, Frames and views_ all come from it.
class SwitchesTest : public ParamTest
{
};

// The bit of one channel set, then the view-and-send and linked procedures of its block.
struct BitBlock
{
    const char* name;
    // The command number every frame of this block carries; the payload is {side, channel within
    // side, bit}, so output 9 appears as {1, 1, bit}.
    int command;
    SideField field;
    // Sends one channel's own bit; each test calls it before linked, which is why that channel's
    // frame comes first in every expected list.
    void (*send)(int device, int channel);
    void (*linked)(int device, int channel);
};

void SendEqBypassOfChannel(int device, int channel)
{
    // Adapts the three-argument SendEqBypass to the BitBlock signature by deriving the side from
    // the channel: 0 to 7 give side 0 and 8 and up give 1, so channel 9 is sent as side 1.
    SendEqBypass(device, channel < 8 ? 0 : 1, channel);
}

const std::vector<BitBlock>& BitBlocks()
{
    // Built once on first call and shared by all tests; each block pairs its command number (5, 8,
    // 33, 3) with the image field it reads.
    static const std::vector<BitBlock> blocks{
        {"polarity", 5, ImageSide::Polarity, SendPolarity, SendPolarityLinked},
        {"EQ bypass", 8, ImageSide::EqBypass, SendEqBypassOfChannel, SendEqBypassLinked},
        {"FIR enable", 33, ImageSide::FirBypass, SendFirEnable, SendFirEnableLinked},
        {"mute", 3, ImageSide::Mutes, SendChannelMute, SendChannelMuteLinked},
    };
    return blocks;
}

TEST_F(SwitchesTest, BitIsCopiedToLinkedChannelsInOrderAndReachesTheAmplifier)
{
    Start(7);
    // Inputs 0, 2 and 3 are linked under 1 and outputs 9 and 8 under 2; input 1 stays unlinked as
    // a control.
    Link(0, 1);
    Link(2, 1);
    Link(3, 1);
    Link(9, 2);
    Link(8, 2);
    for (const auto& b : BitBlocks()) {
        SCOPED_TRACE(b.name);
        // Input 2 set, inputs 0 and 3 follow; output 9 cleared with its partner 8 set before.
        Img().setChannelBit(b.field, 2, true);
        // Setting 8 first lets the test see that copying the cleared bit of 9 really clears its
        // partner.
        Img().setChannelBit(b.field, 8, true);
        b.send(Dev, 2);
        b.linked(Dev, 2);
        b.send(Dev, 9);
        b.linked(Dev, 9);
        // Five frames per block: input 2, then its followers 0 and 3, then 9 as {1, 1, 0} and 8 as
        // {1, 0, 0}. Because Frames() must equal exactly this list, each call returns only the
        // frames sent since the previous one.
        const std::vector<Frame> expected{F(b.command, {0, 2, 1}), F(b.command, {0, 0, 1}),
                                          F(b.command, {0, 3, 1}), F(b.command, {1, 1, 0}),
                                          F(b.command, {1, 0, 0})};
        EXPECT_EQ(Frames(), expected);
        // The amplifier image, filled by the simulator from the frames, must hold the same bits,
        // not only the local image.
        for (int ch : {0, 2, 3})
            EXPECT_TRUE(AmpImage().channelBit(b.field, ch));
        // Unlinked input 1 keeps its clear bit.
        EXPECT_FALSE(Img().channelBit(b.field, 1));
        EXPECT_FALSE(Img().channelBit(b.field, 8));
        EXPECT_FALSE(AmpImage().channelBit(b.field, 8));
    }
}

TEST_F(SwitchesTest, SumOutputsFollowTheirBasePairOnBridgedModels)
{
    // One row: model, output-mode byte, the linked stereo base, the channel set and the partner
    // expected to follow.
    struct Case
    {
        int model, outSum, stereoBase, channel, partner;
    };
    const std::vector<Case> cases{
        {8, 1, 8, 10, 11}, {8, 1, 9, 11, 10}, {9, 1, 8, 12, 13}, {9, 3, 10, 12, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " channel " << c.channel);
        // Each row starts its own simulator because the model differs; StopSim ends it before the
        // next row.
        Start(c.model);
        Img()[ImageOffset::OutputMode] = static_cast<std::uint8_t>(c.outSum);
        // Only the stereo base is linked, never the channel or its partner (second row: base 9,
        // channel 11). The copy to the partner therefore comes from the sum-output rule, not from
        // a link.
        Link(c.stereoBase, 2);
        for (const auto& b : BitBlocks()) {
            SCOPED_TRACE(b.name);
            Img().setChannelBit(b.field, c.channel, true);
            b.send(Dev, c.channel);
            b.linked(Dev, c.channel);
            EXPECT_TRUE(Img().channelBit(b.field, c.partner));
            // Outputs are numbered within side 1, so channel 12 goes out as {1, 4, 1} and its
            // partner 13 as {1, 5, 1}.
            const std::vector<Frame> expected{F(b.command, {1, c.channel - 8, 1}),
                                              F(b.command, {1, c.partner - 8, 1})};
            EXPECT_EQ(Frames(), expected);
        }
        // Sum mode off: nothing is repeated.
        Img()[ImageOffset::OutputMode] = 0;
        // The mute bit is still set and the earlier frames were taken by the check above, so an
        // empty list means the linked send repeated nothing.
        SendChannelMuteLinked(Dev, c.channel);
        EXPECT_TRUE(Frames().empty());
        StopSim();
    }
}

TEST_F(SwitchesTest, ChannelPageIndexStandsForTheCurrentChannel)
{
    Start(7);
    Show(12);
    TogglePolarity(Dev, ChannelPageIndex);
    // The toggle acted on the shown channel 12, and the control is updated at index 16 as well as
    // at the channel's own index 12.
    EXPECT_TRUE(PolarityBit(Dev, 12));
    EXPECT_EQ(ViewLog::Get(views_.state, Control::UCBtnPolarity, 16), 1);
    EXPECT_EQ(ViewLog::Get(views_.state, Control::UCBtnPolarity, 12), 1);
    EXPECT_EQ(views_.Text(Control::UCBtnPolarity, 16), "INV");
    Show(3);
    Img().setChannelBit(ImageSide::Mutes, 3, true);
    SendChannelMute(Dev, ChannelPageIndex);
    EXPECT_EQ(ViewLog::Get(views_.picture, Control::ImgMuteG, 16), Picture::Muted);
    EXPECT_EQ(ViewLog::Get(views_.picture, Control::ImgMuteG, 3), Picture::Muted);
    EXPECT_EQ(ViewLog::Get(views_.picture, Control::ImgMute, 3), Picture::Muted);
    // The monitor is told about the mute under index 16, not under channel 3.
    EXPECT_EQ(views_.monitorMutes.back(), std::make_pair(Dev, 16));
    // Polarity of 12 goes out as command 5 on side 1, channel 4; the mute of 3 goes out as command
    // 3 on side 0.
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(5, {1, 4, 1}), F(3, {0, 3, 1})}));
}

TEST_F(SwitchesTest, ButtonsShowOnForAClearBypassBit)
{
    Start(7);
    // A set bypass bit shows the button off (state 0, "OFF") and a clear one shows it on. The
    // frames still carry the stored bit: 1 for the EQ and 0 for the FIR.
    Img().setChannelBit(ImageSide::EqBypass, 3, true);
    SendEqBypass(Dev, 0, 3);
    EXPECT_EQ(ViewLog::Get(views_.state, Control::UCBtnEqByp, 0), 0);
    EXPECT_EQ(views_.Text(Control::UCBtnEqByp, 0), "OFF");
    Img().setChannelBit(ImageSide::FirBypass, 11, false);
    SendFirEnable(Dev, 11);
    // Button views are indexed by side, so output 11 lands at index 1.
    EXPECT_EQ(ViewLog::Get(views_.state, Control::UCBtnFirEn, 1), 1);
    EXPECT_EQ(views_.Text(Control::UCBtnFirEn, 1), "ON");
    EXPECT_EQ(Frames(), (std::vector<Frame>{F(8, {0, 3, 1}), F(33, {1, 3, 0})}));
}

TEST_F(SwitchesTest, MasterMuteSendsTheStoredByte)
{
    Start(7);
    Set()[SettingsOffset::MasterMute] = 2;
    SendMasterMute(Dev);
    EXPECT_EQ(ViewLog::Get(views_.picture, Control::ImageMuteMaster, 0), Picture::Muted);
    // The stored byte 2 is sent unchanged as the last value; the first value 2 sets it apart from
    // the channel sides 0 and 1 of the same command 3.
    EXPECT_EQ(Frames(), std::vector<Frame>{F(3, {2, 0, 2})});
}

TEST_F(SwitchesTest, EqBypassOfAGroupMemberChecksItsGroupsInOrder)
{
    Start(7);
    // Groups are marked in the order 5 then 2, but the checks come back as 2 then 5, so their
    // order follows the group number, not the marking order.
    for (int g : {5, 2}) {
        channelGroupTable()[g].InUse = true;
        // -1 in channel 4's member-flag slot makes it a member of that group.
        channelGroupTable()[g].GroupMemberArea[GroupArea::MemberFlag + ToMemberSlot(Dev, 4)] = -1;
    }
    ShowEqBypass(Dev, 0, 4);
    // Output 12 is in no group, so it adds no check to the list.
    ShowEqBypass(Dev, 1, 12);
    EXPECT_EQ(views_.groupEqChecks, (std::vector<int>{2, 5}));
}

TEST_F(SwitchesTest, AutoUpdateOfABitRedrawsThePageOnlyWhenTheChannelIsShown)
{
    Start(9);
    // While guard lives, the test expects nothing to be sent; the last check confirms it.
    NoSendFlag guard;
    // A sum output of a four-output model is compared although it lies above the count.
    ModVar::ScratchImage() = Img();
    ModVar::ScratchImage().setChannelBit(ImageSide::Mutes, 12, true);
    Show(2);
    UpdateChannelMute(Dev, 12);
    EXPECT_TRUE(ChannelMuteBit(Dev, 12));
    // Channel 12's picture is updated but index 16 is not, because channel 2 is the one shown.
    EXPECT_EQ(ViewLog::Get(views_.picture, Control::ImgMuteG, 12), Picture::Muted);
    EXPECT_EQ(views_.picture.count({Control::ImgMuteG, 16}), 0u);

    ModVar::ScratchImage().setChannelBit(ImageSide::FirBypass, 1, true);
    UpdateFirEnable(Dev, 1);
    EXPECT_TRUE(FirOffBit(Dev, 1));
    // With channel 1 not shown, the bit is stored but the button is left alone. After Show(1), the
    // cleared bypass bit gives state 1.
    EXPECT_EQ(views_.state.count({Control::UCBtnFirEn, 0}), 0u);
    Show(1);
    ModVar::ScratchImage().setChannelBit(ImageSide::FirBypass, 1, false);
    UpdateFirEnable(Dev, 1);
    EXPECT_EQ(ViewLog::Get(views_.state, Control::UCBtnFirEn, 0), 1);

    // A second FIR update and a polarity update find nothing changed, so the view call count must
    // stay the same.
    const int calls = views_.calls;
    UpdateFirEnable(Dev, 1);
    UpdatePolarity(Dev, 1);
    EXPECT_EQ(views_.calls, calls);
    EXPECT_TRUE(Frames().empty());
}

} // namespace

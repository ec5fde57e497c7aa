// Groups across simulated amplifiers: create, edit, out of sync and back, remove, delete.
#include "tests/groups/GroupTestSupport.h"

#include "link/ModProject.h"

namespace {

using ModRxTx::CmdDelay;
using ModRxTx::CmdGain;
using ModRxTx::CmdMemoryWrite;
using ModRxTx::CmdMute;
using ModRxTx::CmdPeqBand;

// Returns a band's five bytes (type, frequency high and low, Q code and gain code) in the same
// order as the GroupParams overload, so a member's band and a group band can be compared as one
// value.
std::array<std::uint8_t, 5> Band(const DeviceImage& im, int c, int b)
{
    return {im.cell(ImageOffset::InputPeqType, c, b), im.cell(ImageOffset::InputPeqFreqHigh, c, b),
            im.cell(ImageOffset::InputPeqFreqLow, c, b), im.cell(ImageOffset::InputPeqQ, c, b),
            im.cell(ImageOffset::InputPeqGain, c, b)};
}

std::array<std::uint8_t, 5> Band(const GroupParams& p, int b)
{
    // b is a group band index, 0 up to the group's band count.
    const auto i = static_cast<std::size_t>(b);
    return {p.Type[i], p.FreqHi[i], p.FreqLo[i], p.QCode[i], p.GainCode[i]};
}

class GroupProcedures : public GroupTest
{
  protected:
    // Group "Front": master input 1 of device 2, then inputs 0 and 3 of device 1; two bands.
    // The master holds its own group gain and delay and a shaped band 2, which the group takes.
    int MakeGroup()
    {
        // Device numbers here start at 1 and Amp indices at 0, so Amp(1) is device 2, the master.
        StartAmps(2);
        Sim::SimAmp& master = Amp(1);
        master.WriteMemoryByte(SettingsOffset::GroupGain + 1, 121);
        master.WriteMemoryByte(SettingsOffset::GroupDelayCoarseLow + 1, 3);
        master.WriteMemoryByte(SettingsOffset::GroupDelayFine + 1, 7);
        // Band cells are written at offset + 12 × input + band plus the 192 image base; 3 × 256 +
        // 232 = 1000 Hz.
        master.WriteMemoryByte(192 + ImageOffset::InputPeqFreqHigh + 12 * 1 + 2, 3);
        master.WriteMemoryByte(192 + ImageOffset::InputPeqFreqLow + 12 * 1 + 2, 232); // 1000 Hz
        // Reading the settings again puts the values written into memory into the records that
        // AddGroup takes the master's values from.
        EXPECT_TRUE(ModVar::ReadDeviceSettings(2, false));
        // Each member bypasses the bands that will carry the group's two bands; the master keeps
        // its shaped band 2 among them.
        BypassBands(2, 1, {2, 5});
        BypassBands(1, 0, {0, 1, 2});
        BypassBands(1, 3, {6, 10});
        // Frames are cleared so that the frame counts in the tests cover the group's creation
        // only.
        for (std::size_t i = 0; i < 2; ++i)
            Amp(i).ClearFrames();
        return AddGroup({ToMemberSlot(2, 1), ToMemberSlot(1, 0), ToMemberSlot(1, 3)}, 2);
    }
};

TEST_F(GroupProcedures, CreatingAGroupTakesTheMastersValuesAndHoldsEveryMember)
{
    const int g = MakeGroup();
    ASSERT_EQ(g, 0);
    const ChannelGroup& grp = channelGroupTable()[g];
    EXPECT_TRUE(grp.InUse);
    EXPECT_EQ(grp.Name, "Front");
    EXPECT_EQ(grp.Params.Gain, 121);
    EXPECT_EQ(grp.Params.DelayLo, 3);
    EXPECT_EQ(grp.Params.DelayFine, 7);
    EXPECT_EQ(grp.memberPosition(ToMemberSlot(2, 1)), 0);
    EXPECT_EQ(ModAddGroup::CheckMasterDevice(g), ToMemberSlot(2, 1));
    // The master's bypassed bands 2 and 5 carry group bands 0 and 1; band 2 became the group's.
    EXPECT_EQ(grp.bandMap(0, ToMemberSlot(2, 1)), 2);
    EXPECT_EQ(grp.bandMap(1, ToMemberSlot(2, 1)), 5);
    // Group band 0 took the master's shaped band 2, which was set to 1000 Hz.
    EXPECT_EQ(grp.Params.FreqHi[0] * 256 + grp.Params.FreqLo[0], 1000);

    struct Expect
    {
        std::size_t amp;
        int channel;
        std::uint16_t mask;
        std::array<int, 2> bands;
    };
    for (const Expect& e :
         {Expect{1, 1, 0x0024, {2, 5}}, Expect{0, 0, 0x0003, {0, 1}}, Expect{0, 3, 0x0440, {6, 10}}}) {
        SCOPED_TRACE(testing::Message() << "amp " << e.amp << " input " << e.channel);
        const DeviceSettings s = AmpSettings(e.amp);
        const DeviceImage im = AmpImage(e.amp);
        EXPECT_TRUE(s.groupBit(e.channel));
        EXPECT_EQ(s.groupPeqMask(e.channel), e.mask);
        EXPECT_EQ(s[SettingsOffset::GroupGain + e.channel], 121);
        EXPECT_EQ(s[SettingsOffset::GroupDelayCoarseLow + e.channel], 3);
        EXPECT_EQ(s[SettingsOffset::GroupDelayFine + e.channel], 7);
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(Band(im, e.channel, e.bands[static_cast<std::size_t>(k)]), Band(grp.Params, k));
        EXPECT_FALSE(grp.outOfSync(ToMemberSlot(static_cast<int>(e.amp) + 1, e.channel)));
    }
    // The master already held gain and delay: only its band mask and member bit were written.
    EXPECT_EQ(Amp(1).FrameCount(CmdGain), 0u);
    EXPECT_EQ(Amp(1).FrameCount(CmdDelay), 0u);
    // The two memory writes are the band mask and the member bit; the gain and the delay were
    // already equal on the master, so neither was sent.
    EXPECT_EQ(Amp(1).FrameCount(CmdMemoryWrite), 2u);
}

TEST_F(GroupProcedures, GroupEditsReachEveryMember)
{
    const int g = MakeGroup();
    ModEditGroup::ApplyGroupGain(g, 100);
    ModEditGroup::editState().GroupDelaySamples[0] = 0;
    ModEditGroup::ApplyGroupDelay(g, 1234);
    ModEditGroup::ToggleGroupMute(g);
    ModEditGroup::SetBandFrequency(g, 1, 440);
    ModEditGroup::SetBandGainCode(g, 1, 42);
    const ChannelGroup& grp = channelGroupTable()[g];
    EXPECT_EQ(grp.Params.Mute, 1);
    for (auto [amp, c] : {std::pair<std::size_t, int>{1, 1}, {0, 0}, {0, 3}}) {
        SCOPED_TRACE(testing::Message() << "amp " << amp << " input " << c);
        const DeviceSettings s = AmpSettings(amp);
        const DeviceImage im = AmpImage(amp);
        EXPECT_EQ(s[SettingsOffset::GroupGain + c], 100);
        // The delay is stored as a coarse count of 96-sample steps plus a fine remainder: 1234 =
        // 12 × 96 + 82, so coarse high and low make 12 and fine is 82.
        EXPECT_EQ(
            (s[SettingsOffset::GroupDelayCoarseHigh + c] * 256 + s[SettingsOffset::GroupDelayCoarseLow + c]) *
                    96 +
                s[SettingsOffset::GroupDelayFine + c],
            1234);
        // One mute bit per input: a member's bit c is set once the group is muted.
        EXPECT_TRUE((im[ImageOffset::InputMutes] >> c) & 1);
        // Each member holds the group band in its own band, found through the group's band map.
        const int db = grp.bandMap(1, ToMemberSlot(static_cast<int>(amp) + 1, c));
        EXPECT_EQ(Band(im, c, db), Band(grp.Params, 1));
        EXPECT_EQ(im.cell(ImageOffset::InputPeqFreqHigh, c, db) * 256 +
                      im.cell(ImageOffset::InputPeqFreqLow, c, db),
                  440);
    }
    // An edit that changes nothing sends nothing.
    Amp(0).ClearFrames();
    // The same gain and frequency again send no frames to amplifier 0.
    ModEditGroup::ApplyGroupGain(g, 100);
    ModEditGroup::SetBandFrequency(g, 1, 440);
    EXPECT_EQ(Amp(0).FrameCount(), 0u);
    // A mixed mute state unmutes everyone.
    ModEditGroup::ToggleMemberMute(g, ToMemberSlot(1, 0));
    // Unmuting one member leaves the group mixed, shown as Mute 2; a group toggle from mixed sets
    // Mute 0.
    EXPECT_EQ(grp.Params.Mute, 2);
    ModEditGroup::ToggleGroupMute(g);
    EXPECT_EQ(grp.Params.Mute, 0);
    // 0x09 is inputs 0 and 3 of amplifier 0; 0x02 is input 1 of amplifier 1.
    EXPECT_EQ(AmpImage(0)[ImageOffset::InputMutes] & 0x09, 0);
    EXPECT_EQ(AmpImage(1)[ImageOffset::InputMutes] & 0x02, 0);
}

TEST_F(GroupProcedures, AMemberChangedElsewhereShowsOutOfSyncUntilSynchronised)
{
    const int g = MakeGroup();
    const MemberSlot s = ToMemberSlot(1, 3);
    ModEditGroup::CheckGroupsSync();
    EXPECT_FALSE(syncCells.at({g, s}));

    // Another user changes the member's group gain and one of its group bands on the amplifier;
    // the auto-update reads the records again.
    Amp(0).WriteMemoryByte(SettingsOffset::GroupGain + 3, 50);
    const int db = channelGroupTable()[g].bandMap(0, s);
    Amp(0).WriteMemoryByte(192 + ImageOffset::InputPeqFreqLow + 12 * 3 + db, 99);
    ASSERT_TRUE(ModVar::ReadDeviceSettings(1, false));
    ASSERT_TRUE(ModVar::ReadDeviceImage(1, false));
    ModEditGroup::CheckGroupsSync();
    EXPECT_TRUE(syncCells.at({g, s}));
    EXPECT_TRUE(channelGroupTable()[g].outOfSync(s));
    // Only the changed member is marked out of sync; input 0 of device 1 stays in sync.
    EXPECT_FALSE(syncCells.at({g, ToMemberSlot(1, 0)}));

    // The sync writes the group's gain and band back onto the member, after which a new check
    // finds nothing out of sync.
    ModEditGroup::SyncMemberPeq(g, s);
    EXPECT_FALSE(syncCells.at({g, s}));
    EXPECT_EQ(AmpSettings(0)[SettingsOffset::GroupGain + 3], channelGroupTable()[g].Params.Gain);
    EXPECT_EQ(Band(AmpImage(0), 3, db), Band(channelGroupTable()[g].Params, 0));
    ModEditGroup::CheckGroupsSync();
    EXPECT_FALSE(syncCells.at({g, s}));
}

TEST_F(GroupProcedures, RemovingAMemberAndDeletingTheGroupReleaseTheAmplifiers)
{
    const int g = MakeGroup();
    ModEditGroup::ApplyGroupGain(g, 90);
    ModAddGroup::Selection sel = ModAddGroup::InitialSelection(true, g);
    EXPECT_EQ(sel.listed(),
              (std::vector<MemberSlot>{ToMemberSlot(2, 1), ToMemberSlot(1, 0), ToMemberSlot(1, 3)}));
    ASSERT_TRUE(ModAddGroup::ToggleRow(sel, ToMemberSlot(1, 0)));
    ASSERT_TRUE(ModAddGroup::StoreGroup(g, sel));
    const auto released = [this](std::size_t amp, int c) {
        const DeviceSettings s = AmpSettings(amp);
        // Gain 131 and zero delay are the values a released channel is left with here, together
        // with a clear member bit and an empty band mask.
        return !s.groupBit(c) && s.groupPeqMask(c) == 0 && s[SettingsOffset::GroupGain + c] == 131 &&
               s[SettingsOffset::GroupDelayCoarseLow + c] == 0 && s[SettingsOffset::GroupDelayFine + c] == 0;
    };
    EXPECT_TRUE(released(0, 0));
    EXPECT_FALSE(released(0, 3));
    EXPECT_FALSE(channelGroupTable()[g].isMember(ToMemberSlot(1, 0)));
    // With input 0 removed, input 3 moves up to position 1 behind the master.
    EXPECT_EQ(channelGroupTable()[g].memberPosition(ToMemberSlot(1, 3)), 1);

    bool editClosed = false;
    ModEditGroup::groupViews().closeEditWindow = [&](int) { editClosed = true; };
    channelGroupTable()[g].EditWindowOpen = true;
    ModGroup::DeleteGroup(g);
    EXPECT_TRUE(editClosed);
    EXPECT_TRUE(released(0, 3));
    EXPECT_TRUE(released(1, 1));
    const ChannelGroup& grp = channelGroupTable()[g];
    EXPECT_FALSE(grp.InUse);
    // After the delete, positions read 300 and band maps read 255, which these checks take as no
    // member.
    EXPECT_EQ(grp.memberPosition(ToMemberSlot(1, 3)), 300);
    EXPECT_EQ(grp.bandMap(0, ToMemberSlot(1, 3)), 255);
    EXPECT_EQ(grp.Params.Gain, 90); // the parameters wait for the record's next use
    // A released channel is offered again.
    EXPECT_EQ(ModAddGroup::InitialSelection(false, 0).RowState[static_cast<std::size_t>(ToMemberSlot(1, 3))],
              ModAddGroup::RowFree);
}

TEST_F(GroupProcedures, BlockedMembersAreLeftAloneWhileTheirAmplifierIsConnected)
{
    const int g = MakeGroup();
    const MemberSlot s = ToMemberSlot(1, 0);
    ModGroup::SetMemberBlocked(s, true);
    Amp(0).ClearFrames();
    ModEditGroup::ApplyGroupGain(g, 60);
    ModEditGroup::ToggleGroupMute(g);
    ModGroup::DeleteGroup(g);
    // Input 3 of amplifier 1 got its frames; input 0 none.
    for (const auto& f : Amp(0).Frames()) {
        // Gain and mute frames carry the input in byte 2; every one seen is for input 3, so the
        // blocked input 0 got none.
        const int cmd = f.command;
        if (cmd == CmdGain || cmd == CmdMute) {
            EXPECT_EQ(f.d(2), 3) << "command " << cmd;
        }
    }
    // Even the delete left the blocked member's group bit set on the amplifier.
    EXPECT_TRUE(AmpSettings(0).groupBit(0));
    // Off-line, the blocked member is edited in the records (the connect road catches up).
    deviceTable()[1].Connected = false;
    EXPECT_TRUE(ModEditGroup::IsMemberEditable(g, s));
}

TEST_F(GroupProcedures, GroupsSurviveAProjectSaveAndOpen)
{
    const int g = MakeGroup();
    ModEditGroup::ApplyGroupGain(g, 140);
    // The table is copied before the round trip, because the table is reset before the commit.
    const ChannelGroupTable before = channelGroupTable();
    const auto bytes = ModProject::ProjectBytes();
    auto doc = std::make_unique<ProjectFile::Document>();
    ASSERT_EQ(ModProject::ParseProjectBytes(bytes, *doc), ProjectFile::ParseError::None);
    channelGroupTable().reset();
    ModProject::CommitProject(*doc, false);
    EXPECT_EQ(channelGroupTable()[g], before[g]);

    // A damaged file's indices are cleared, not used.
    auto& area = doc->groups[0].memberArea;
    area[GroupArea::BandMap + ToMemberSlot(1, 3)] = 40;
    area[GroupArea::MemberFlag + 300] = -1;
    area[GroupArea::MemberPosition + ToMemberSlot(1, 0)] = -7;
    area[GroupArea::PeqCount] = 99;
    ModProject::CommitProject(*doc, false);
    const ChannelGroup& grp = channelGroupTable()[0];
    // Each bad entry comes back as its empty value: 255 for a band map or a position, 0 for the
    // flag and for the band count.
    EXPECT_EQ(grp.bandMap(0, ToMemberSlot(1, 3)), 255);
    EXPECT_EQ(grp.GroupMemberArea[GroupArea::MemberFlag + 300], 0);
    EXPECT_EQ(grp.memberPosition(ToMemberSlot(1, 0)), 255);
    EXPECT_EQ(grp.peqCount(), 0);
    ModEditGroup::CheckGroupsSync(); // runs on the cleaned record
}

TEST_F(GroupProcedures, MetersFollowTheFirstGroupAndItsMeterPoint)
{
    const int g = MakeGroup();
    // Meter point 0 picks the first of the three levels passed in, -12 here.
    channelGroupTable()[g].GroupMemberArea[GroupArea::MeterPoint] = 0;
    ModEditGroup::PrintMeterInputGroup(1, 3, {-12, -20, -30}, true, false);
    // Input 1 of device 1 is in no group, so it adds no meter entry.
    ModEditGroup::PrintMeterInputGroup(1, 1, {0, 0, 0}, false, false); // not a member
    ASSERT_EQ(meters.size(), 1u);
    EXPECT_EQ(meters[0].group, g);
    EXPECT_EQ(meters[0].slot, ToMemberSlot(1, 3));
    EXPECT_EQ(meters[0].db, -12);
    EXPECT_TRUE(meters[0].clip);
}

} // namespace

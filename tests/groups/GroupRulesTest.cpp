// Group rules without amplifiers: band mapping, free bands, delay and gain entries, repeat steps.
#include "tests/groups/GroupTestSupport.h"

namespace {

// Fixture that marks device 5 as used, LAN-linked and of model type 12, so its inputs can be
// listed as group members; no simulated amplifier is started here.
class GroupRules : public GroupTest
{
  protected:
    void SetUp() override
    {
        GroupTest::SetUp();
        deviceTable()[5].Used = true;
        deviceTable()[5].LinkKind = LinkKindLan;
        deviceTable()[5].ModelType = 12;
    }
};

TEST_F(GroupRules, BandsHeldBeforeAreMappedFirstThenBypassedOnes)
{
    const MemberSlot s = ToMemberSlot(5, 2);
    // Bits 2 and 7 mark bands 2 and 7 of input 2 as already held by a group PEQ.
    ModVar::SettingsOf(5).setGroupPeqMask(2, (1u << 2) | (1u << 7));
    // Bit 7 of a band's gain cell marks the band bypassed; two held plus three bypassed bands give
    // the 5 free bands checked next.
    for (int b : {0, 9, 11})
        ModVar::ImageOf(5).cell(ImageOffset::InputPeqGain, 2, b) |= 0x80;
    EXPECT_EQ(ModAddGroup::FreeBandCount(5, 2), 5);
    ChannelGroup& g = channelGroupTable()[3];
    g.setMember(s, true);
    struct Case
    {
        int count;
        std::vector<int> map;
    };
    // Held bands map first in band order, then bypassed ones; a count of 7 exceeds the 5 free
    // bands, so only five positions are mapped and every other position reads 255.
    for (const Case& c : {Case{4, {2, 7, 0, 9}}, Case{0, {}}, Case{7, {2, 7, 0, 9, 11}}}) {
        g.setPeqCount(c.count);
        ModAddGroup::MapMemberBands(3, s);
        for (int k = 0; k < GroupBandCountMax; ++k)
            EXPECT_EQ(g.bandMap(k, s),
                      k < static_cast<int>(c.map.size()) ? c.map[static_cast<std::size_t>(k)] : 255)
                << "count " << c.count << " band " << k;
    }
}

TEST_F(GroupRules, TickingListsInOrderAndRefusesChannelsWithoutFreeBands)
{
    ModAddGroup::Selection sel = ModAddGroup::InitialSelection(false, 0);
    // With no row listed the smallest free count is 12, the band maximum.
    EXPECT_EQ(ModAddGroup::SmallestFreeCount(sel), 12);
    // Group bit 6 marks input 6 of device 5 as already grouped, so its row starts unavailable and
    // ticking it fails.
    ModVar::SettingsOf(5).setGroupBit(6, true);
    sel = ModAddGroup::InitialSelection(false, 0);
    EXPECT_EQ(sel.RowState[ToMemberSlot(5, 6)], ModAddGroup::RowUnavailable);
    EXPECT_FALSE(ModAddGroup::ToggleRow(sel, ToMemberSlot(5, 6)));
    ASSERT_TRUE(ModAddGroup::ToggleRow(sel, ToMemberSlot(5, 1)));
    ASSERT_TRUE(ModAddGroup::ToggleRow(sel, ToMemberSlot(5, 0)));
    EXPECT_EQ(sel.listed(), (std::vector<MemberSlot>{ToMemberSlot(5, 1), ToMemberSlot(5, 0)}));
    // The first listed row cannot move up; moving the second up by one puts it first.
    EXPECT_FALSE(ModAddGroup::MoveRow(sel, ToMemberSlot(5, 1), -1));
    EXPECT_TRUE(ModAddGroup::MoveRow(sel, ToMemberSlot(5, 0), -1));
    EXPECT_EQ(sel.listed().front(), ToMemberSlot(5, 0));
    ASSERT_TRUE(ModAddGroup::ToggleRow(sel, ToMemberSlot(5, 0)));
    // Unticking removes the row and renumbers the remaining one to position 0.
    EXPECT_EQ(sel.ListPosition[ToMemberSlot(5, 1)], 0);
    // The one listed channel has no held or bypassed band, so the smallest free count drops to 0.
    EXPECT_EQ(ModAddGroup::SmallestFreeCount(sel), 0);

    // Edit mode: a group of 4 bands refuses a channel with 3 free bands, with the warning.
    ChannelGroup& g = channelGroupTable()[2];
    g.InUse = true;
    g.setPeqCount(4);
    g.setMember(ToMemberSlot(5, 1), true);
    for (int b : {0, 1, 2})
        ModVar::ImageOf(5).cell(ImageOffset::InputPeqGain, 3, b) |= 0x80;
    // Edit mode of group 2, whose 4 bands exceed the 3 bypassed bands of input 3, so its tick is
    // refused and the row stays free.
    ModAddGroup::Selection edit = ModAddGroup::InitialSelection(true, 2);
    EXPECT_FALSE(ModAddGroup::ToggleRow(edit, ToMemberSlot(5, 3)));
    EXPECT_TRUE(dialogs_->sawMessage("Add to Group"));
    EXPECT_EQ(edit.RowState[ToMemberSlot(5, 3)], ModAddGroup::RowFree);
}

TEST_F(GroupRules, DelayTextsEntriesAndTheAdmittedMaximum)
{
    struct Text
    {
        int samples, unit;
        const char* text;
    };
    // Unit 0 shows milliseconds at 96 samples each (96 gives "1", 1200 gives "12.5"), to three
    // decimals with trailing zeros dropped.
    for (const Text& t :
         {Text{96, 0, "1"}, Text{12, 0, "0.125"}, Text{1200, 0, "12.5"}, Text{28895, 0, "300.989"},
          Text{12, 1, "0.042"}, Text{28895, 1, "102.336"}, Text{0, 0, "0"}})
        EXPECT_EQ(ModEditGroup::DelayText(t.samples, t.unit), t.text) << t.samples;
    EXPECT_EQ(ModEditGroup::MaxDelayBarX(28895), 1155);
    EXPECT_EQ(ModEditGroup::MaxDelayBarX(27895), 1116);

    struct Entry
    {
        const char* text;
        int unit;
        std::optional<int> samples;
    };
    // A trailing unit word is accepted, values above the limit are clamped to 28895 in either
    // unit, and non-numeric text yields no value.
    for (const Entry& e : {Entry{"12.5 ms", 0, 1200}, Entry{"400", 0, 28895}, Entry{"200", 1, 28895},
                           Entry{"-", 0, std::nullopt}, Entry{"0.125", 0, 12}}) {
        ModEditGroup::editState().GroupDelayUnit[1] = e.unit;
        EXPECT_EQ(ModEditGroup::GroupDelayEntry(1, e.text), e.samples) << e.text;
    }
    // A member's own delay of 1000 samples lowers the limit.
    ChannelGroup& g = channelGroupTable()[1];
    g.setMember(ToMemberSlot(5, 0), true);
    // Coarse 10 and fine 40 make 10 * 96 + 40 = 1000 samples, so the limit becomes 28895 - 1000 =
    // 27895.
    ModVar::ImageOf(5)[ImageOffset::InputDelayCoarseLow] = 10;
    ModVar::ImageOf(5)[ImageOffset::InputDelayFine] = 40;
    ModEditGroup::editState().GroupDelayUnit[1] = 0;
    EXPECT_EQ(ModEditGroup::GroupDelayEntry(1, "400"), 27895);
}

TEST_F(GroupRules, RelativeDelayStepsAccelerateAndNeverCrossTheLimits)
{
    // Holding "-" (Adj) from 1000 samples ends at 40; at 50 samples the press does nothing.
    int d = 1000;
    // Adj steps never go below zero: 1000 = 10 * 96 + 40 stops at 40, and from 50 a 96-sample step
    // would cross zero, so the step is 0.
    for (int tick = 0; tick < 40; ++tick)
        d += ModEditGroup::RelativeDelayStep(0, tick, d, 28895);
    EXPECT_EQ(d, 40);
    EXPECT_EQ(ModEditGroup::RelativeDelayStep(0, 0, 50, 28895), 0);
    d = 10;
    for (int tick = 0; tick < 40; ++tick)
        d += ModEditGroup::RelativeDelayStep(2, tick, d, 28895);
    EXPECT_EQ(d, 0);
    struct Step
    {
        int button, ticks, step;
    };
    // Steps grow the longer the button is held: Adj goes 96, then 480 from tick 6 and 960 from
    // tick 11; Fine steps stay small.
    for (const Step& s :
         {Step{1, 0, 96}, Step{1, 5, 96}, Step{1, 6, 480}, Step{1, 11, 960}, Step{3, 11, 8}, Step{3, 7, 5}})
        EXPECT_EQ(ModEditGroup::RelativeDelayStep(s.button, s.ticks, 0, 28895), s.step)
            << s.button << "/" << s.ticks;
    // A 960 step from 27000 would pass the 27895 limit, so the smaller 480 step is returned.
    EXPECT_EQ(ModEditGroup::RelativeDelayStep(1, 20, 27000, 27895), 480);
    // The repeat interval shortens as the hold lengthens, from 800 ms down to 100 ms.
    EXPECT_EQ(ModEditGroup::RelativeDelayIntervalMs(0), 800);
    EXPECT_EQ(ModEditGroup::RelativeDelayIntervalMs(3), 300);
    EXPECT_EQ(ModEditGroup::RelativeDelayIntervalMs(7), 200);
    EXPECT_EQ(ModEditGroup::RelativeDelayIntervalMs(12), 100);
}

TEST_F(GroupRules, TypedGainAndBandValues)
{
    struct Gain
    {
        const char* text;
        std::optional<int> code;
    };
    for (const Gain& g : {Gain{"-95", 0}, Gain{"20", 191}, Gain{"-30.3", 41}, Gain{"-30.5", 40},
                          Gain{"0", 131}, Gain{"x", std::nullopt}})
        EXPECT_EQ(ModEditGroup::GroupGainEntry(g.text), g.code) << g.text;
    // Band gain code 30 is 0 dB; 3.3 gives 37, 3.25 gives 36, and 20 dB is clamped to 60.
    EXPECT_EQ(ModEditGroup::BandGainEntry("3.3"), 37);
    EXPECT_EQ(ModEditGroup::BandGainEntry("3.25"), 36);
    EXPECT_EQ(ModEditGroup::BandGainEntry("20"), 60);
    // Frequencies are clamped to 20..20000 Hz and fractions are dropped.
    EXPECT_EQ(ModEditGroup::BandFrequencyEntry("25000"), 20000);
    EXPECT_EQ(ModEditGroup::BandFrequencyEntry("5"), 20);
    EXPECT_EQ(ModEditGroup::BandFrequencyEntry("440.7"), 440);
    EXPECT_EQ(ModEditGroup::BandFrequencyEntry("-"), std::nullopt);
    // Q digits past the second decimal are ignored, and a comma is read as the decimal point.
    EXPECT_EQ(ModEditGroup::BandQEntry("1.2345", 0), ModEditGroup::BandQEntry("1.23", 0));
    EXPECT_EQ(ModEditGroup::BandQEntry("1,2345", 0), ModEditGroup::BandQEntry("1.23", 0));
}

TEST_F(GroupRules, FlatteningZeroesGainsAndBypassesFilters)
{
    ChannelGroup& g = channelGroupTable()[0];
    g.InUse = true;
    g.setPeqCount(4);
    g.Params.Type = {0, 8, 13, 0};
    g.Params.GainCode = {42, 30, 30, 0x80 | 50};
    // Type 0 bands get code 30 with their bypass bit kept (band 3 becomes 0x80 | 30 = 158); bands
    // of types 8 and 13 become 158, bypassed.
    ModEditGroup::FlattenGroupEq(0);
    EXPECT_EQ(g.Params.GainCode[0], 30);
    EXPECT_EQ(g.Params.GainCode[1], 158);
    EXPECT_EQ(g.Params.GainCode[2], 158);
    EXPECT_EQ(g.Params.GainCode[3], 158);
}

TEST_F(GroupRules, ResetAndTheStoredRecordRanges)
{
    ModGroup::ResetAllGroups();
    const ChannelGroup& g = channelGroupTable()[15];
    EXPECT_EQ(g.GroupWindowHandle, 255);
    EXPECT_EQ(g.meterPoint(), 2);
    EXPECT_EQ(g.memberPosition(200), 255);
    EXPECT_EQ(g.bandMap(11, 200), 255);
    EXPECT_EQ(g.Params.FreqHi[11] * 256 + g.Params.FreqLo[11], 4000);
    ChannelGroup bad = g;
    bad.GroupMemberArea[GroupArea::MemberByDevice + 40] = -1; // device 40 does not exist
    bad.GroupMemberArea[GroupArea::MeterPoint] = 9;
    bad.Params.Mute = 7;
    // Three out-of-range fields are repaired and counted; a second pass finds nothing left to
    // repair.
    EXPECT_EQ(SanitizeGroupRecord(bad), 3);
    EXPECT_EQ(SanitizeGroupRecord(bad), 0);
}

} // namespace

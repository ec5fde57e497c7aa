// What the lock masks, GUI lock and admin login let the edit window show, and the toolbar refuse.
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/ModAccess.h"
#include "device/EditLinks.h"
#include "device/FrmXRA8Access.h"

#include <gtest/gtest.h>

using namespace EditAccess;

namespace {

Inputs With(std::uint16_t user, std::uint16_t program = 0, bool adminAccess = false, int adminSession = 0,
            int tab = 8)
{
    Inputs in;
    in.userMask = user;
    in.programMask = program;
    in.adminAccess = adminAccess;
    in.adminSession = adminSession;
    in.tab = tab;
    in.outputCount = 4;
    return in;
}

constexpr std::uint16_t Bit(int b)
{
    return static_cast<std::uint16_t>(1u << b);
}

} // namespace

TEST(EditAccessTest, ThreeViewsOfTheOutputGroups)
{
    // A set bit marks its group, or covers it in hide mode (bit 11), from either mask.
    const ChannelViews marked = ChannelLocks(With(Bit(0), Bit(3)), 8);
    EXPECT_EQ(marked.groups[GroupLimiter], GroupView::Marked);
    EXPECT_EQ(marked.groups[GroupOutputEq], GroupView::Marked);
    EXPECT_EQ(marked.groups[GroupCompressor], GroupView::Open);
    const ChannelViews covered = ChannelLocks(With(Bit(0) | Bit(11)), 9);
    EXPECT_EQ(covered.groups[GroupLimiter], GroupView::Covered);
    // Bit 11 alone changes nothing.
    const ChannelViews hideOnly = ChannelLocks(With(Bit(11)), 9);
    for (int g : {0, 1, 2, 3, 4, 5})
        EXPECT_EQ(hideOnly.groups[g], GroupView::Open) << g;
    // The admin's access opens every group whatever both masks hold.
    const ChannelViews admin = ChannelLocks(With(0xFFFF, 0xFFFF, true, 1), 8);
    for (int g : {0, 1, 2, 3, 4, 5})
        EXPECT_EQ(admin.groups[g], GroupView::Open) << g;
    EXPECT_EQ(admin.outputFir, GroupView::Open);
    EXPECT_FALSE(admin.crossoverCovered);
}

TEST(EditAccessTest, OutputFirLockIsShownInBothViews)
{
    // Hide mode: bit 7 covers the crossover group like bit 2 does.
    EXPECT_TRUE(ChannelLocks(With(Bit(7) | Bit(11)), 8).crossoverCovered);
    EXPECT_TRUE(ChannelLocks(With(Bit(2) | Bit(11)), 8).crossoverCovered);
    EXPECT_FALSE(ChannelLocks(With(Bit(11)), 8).crossoverCovered);
    // Without hide mode the FIR controls are marked locked instead of staying usable.
    const ChannelViews v = ChannelLocks(With(Bit(7)), 8);
    EXPECT_EQ(v.outputFir, GroupView::Marked);
    EXPECT_EQ(v.groups[GroupCrossover], GroupView::Open);
    EXPECT_FALSE(v.crossoverCovered);
}

TEST(EditAccessTest, InputsNeverLockDelayGainAndPolarity)
{
    const ChannelViews v = ChannelLocks(With(Bit(4) | Bit(5) | Bit(10)), 2);
    EXPECT_EQ(v.groups[GroupDelay], GroupView::Open);
    EXPECT_EQ(v.groups[GroupGainPolarity], GroupView::Open);
    EXPECT_EQ(v.groups[GroupInputFir], GroupView::Marked);
    EXPECT_FALSE(v.groups[GroupLimiter].has_value());
    EXPECT_FALSE(ChannelLocks(With(0xFFFF), 16).groups[GroupDelay].has_value());
}

TEST(EditAccessTest, GuiLockAndHiddenOutputs)
{
    Inputs in = With(0);
    in.guiLockByte = 1;
    EXPECT_TRUE(GuiLocked(in));
    in.adminSession = 1; // a logged-in admin unlocks the GUI even without program access
    EXPECT_TRUE(!GuiLocked(in));

    // Bit 15: outputs hidden; an output tab or the level page leaves for the routing page.
    Inputs h = With(Bit(15), 0, false, 0, 16);
    EXPECT_EQ(OutputsFor(h), OutputsView::Hidden);
    EXPECT_FALSE(ForceRoutingBeforeCovers(h));
    EXPECT_TRUE(ForceRoutingAfterCovers(h));
    h.tab = 10;
    EXPECT_TRUE(ForceRoutingBeforeCovers(h));
    h.tab = 3;
    EXPECT_FALSE(ForceRoutingAfterCovers(h));
    // A logged-in admin whose program is still locked keeps the level page on screen.
    Inputs s = With(Bit(15), 0, false, 1, 16);
    EXPECT_FALSE(ForceRoutingAfterCovers(s));
    EXPECT_EQ(OutputsFor(With(Bit(15), 0, true, 1)), OutputsView::AdminAccess);
}

TEST(EditAccessTest, LevelPageCoversOnlyPresentOutputs)
{
    Inputs in = With(Bit(5) | Bit(11));
    in.outputCount = 2;
    const auto v = LevelPageLocks(in);
    EXPECT_EQ(v[0], GroupView::Covered);
    EXPECT_EQ(v[1], GroupView::Covered);
    for (int i = 2; i < 8; ++i)
        EXPECT_FALSE(v[i].has_value());
    EXPECT_EQ(RoutingPageLock(With(Bit(6))), GroupView::Marked);
}

class ToolbarRefusalTest : public ::testing::Test
{
  protected:
    void SetUp() override { ModDevice::ResetDeviceTables(); }
    void TearDown() override { ModDevice::ResetDeviceTables(); }
    static constexpr int D = 3;
    void User(std::uint16_t m) { ModVar::SettingsOf(D).setUserLockMask(m); }
    void Program(std::uint16_t m) { ModVar::ImageOf(D).setProgramLockMask(m); }
    std::string Refused(int index, bool factory = false)
    {
        const auto r = ToolbarRefusal(D, index, factory);
        return r ? r->text : std::string();
    }
};

TEST_F(ToolbarRefusalTest, EveryRow)
{
    deviceTable()[D].Connected = true;
    deviceTable()[D].LinkKind = LinkKindLan;
    EXPECT_EQ(Refused(2), "");
    User(Bit(8));
    EXPECT_EQ(Refused(2), "Function locked");
    // A program's own store lock refuses too (both masks count).
    User(0);
    Program(Bit(8));
    EXPECT_EQ(Refused(2), "Function locked");
    ModVar::RecordOf(D).AdminSession = 1;
    EXPECT_EQ(Refused(2), "");
    ModVar::RecordOf(D).AdminSession = 0;

    Program(Bit(12));
    EXPECT_EQ(Refused(1), "The current program can't be exported");
    // A backup would export the locked program as well.
    EXPECT_EQ(Refused(18), "Can't Backup, locked function");
    ModVar::RecordOf(D).AdminSession = 2;
    EXPECT_EQ(Refused(18), "");
    EXPECT_EQ(Refused(1), "");
    ModVar::RecordOf(D).AdminSession = 0;
    Program(0);

    User(Bit(9));
    EXPECT_EQ(Refused(14), "Function locked");
    User(0);
    Program(Bit(9)); // the factory recall checks the device's own mask only
    EXPECT_EQ(Refused(14), "");

    EXPECT_EQ(Refused(12), "");
    EXPECT_EQ(Refused(12, true), "Function available in USB mode only");
    deviceTable()[D].LinkKind = LinkKindUsb;
    EXPECT_EQ(Refused(12), "Function available in TCP/IP mode only");
    EXPECT_TRUE(ToolbarRefusal(D, 12, false)->information);

    deviceTable()[D].Connected = false;
    EXPECT_EQ(Refused(17), "Can't restore, Device off-line");
    EXPECT_EQ(Refused(18), "Can't backup, Device off-line");
    for (int i : {0, 3, 4, 5, 6, 13, 15, 16})
        EXPECT_EQ(Refused(i), "") << i;
}

TEST(EditLinksTest, PairButtons)
{
    using EditLinks::PairView;
    using B = EditLinks::ButtonState;
    EXPECT_EQ(PairView(0, 0), (EditLinks::PairButtons{B{0, true}, B{0, true}, B{0, true}}));
    EXPECT_EQ(PairView(2, 1), (EditLinks::PairButtons{B{1, true}, B{0, false}, B{0, false}}));
    EXPECT_EQ(PairView(0, 1), (EditLinks::PairButtons{B{0, false}, B{0, true}, B{1, true}}));
    EXPECT_EQ(PairView(1, 1), (EditLinks::PairButtons{B{0, false}, B{1, true}, B{1, true}}));
    EXPECT_FALSE(PairView(0, 2).has_value());
    EXPECT_FALSE(PairView(3, 0).has_value());
    EXPECT_FALSE(PairView(1, 3).has_value());
}

// Block scheme: layouts by sum mode, lock, mute clicks and the speaker-drive popup.
#include "controls/UCBlock.h"
#include "controls/ControlStyle.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

using ControlStyle::px;

namespace {

// Keeps only the mutes in view and sorts them by the top of their rectangle, which gives the order
// on screen from top to bottom; std::sort is not stable, so two mutes at the same height could
// come out in either order.
std::vector<int> muteOrderOnScreen(const UCBlock& b)
{
    std::vector<int> shown;
    for (int i = UCBlock::FirstMute; i <= UCBlock::LastMute; ++i)
        if (b.muteInView(i))
            shown.push_back(i);
    std::sort(shown.begin(), shown.end(),
              [&b](int x, int y) { return b.muteRect(x).top() < b.muteRect(y).top(); });
    return shown;
}

void click(UCBlock& b, QPoint pt)
{
    QTest::mouseClick(&b, Qt::LeftButton, {}, pt);
}

// The popup keeps its hidden actions (such as "2 Ohm" for selector 1), so the lookup by text skips
// them; it returns nullptr when no visible action matches.
QAction* visibleItem(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->isVisible() && a->text() == text)
            return a;
    return nullptr;
}

} // namespace

TEST(UCBlock, InitializeParamDrawsModeOneWithSixMutes)
{
    UCBlock b;
    // The fourth argument is the mute mask, with bit (i - 8) for mute i: 5 sets bits 0 and 2, so
    // mutes 8 and 10 show muted. The third argument, 2, shows as "70 V" on selector 1.
    b.InitializeParam(1, 0, 2, 5, 0);
    EXPECT_EQ(b.schemePicture(), 1);
    // Mode 1 places the sum-output mutes 12 and 13 between the others.
    EXPECT_EQ(muteOrderOnScreen(b), (std::vector<int>{8, 12, 9, 13, 10, 11}));
    for (int i = 8; i <= 13; ++i)
        EXPECT_EQ(b.muteShownMuted(i), i == 8 || i == 10) << i;
    EXPECT_EQ(b.selectorCaption(0), QStringLiteral("Normal"));
    EXPECT_EQ(b.selectorCaption(1), QStringLiteral("70 V"));
    EXPECT_EQ(b.selectorRect(1).top(), px(840));
    EXPECT_EQ(b.outputLineY(1), px(975));
    EXPECT_EQ(b.outputLineY(3), px(2235));
}

TEST(UCBlock, LayoutsOfTheOtherModes)
{
    struct Case
    {
        int mode;
        std::vector<int> order;
        int line3;
    };
    const Case cases[] = {
        {0, {8, 9, 10, 11}, 1395}, {2, {8, 9, 10, 11}, 1395}, {3, {8, 9, 10, 12, 11, 13}, 1815}};
    for (const Case& c : cases) {
        UCBlock b;
        // 0x30 sets bits 4 and 5, mutes 12 and 13, which modes 0 and 2 leave out of view.
        b.InitializeParam(c.mode, 0, 0, 0x30, 0);
        EXPECT_EQ(muteOrderOnScreen(b), c.order) << c.mode;
        EXPECT_EQ(b.outputLineY(3), px(c.line3)) << c.mode;
        EXPECT_EQ(b.outputLineY(0), px(135)) << c.mode;
        // Out of view or not, the buttons of the sum outputs keep their bits.
        EXPECT_TRUE(b.muteShownMuted(12) && b.muteShownMuted(13)) << c.mode;
    }
}

TEST(UCBlock, LockSwapsToTheLockedPictureAndFreezesTheSelectors)
{
    UCBlock b;
    b.InitializeParam(2, 1, 1, 0, 0);
    b.show();
    // Picture 6 replaces the unlocked mode-2 picture and the selectors are disabled, so the click
    // below opens no popup.
    b.setUcAdmiLock(1);
    EXPECT_EQ(b.schemePicture(), 6);
    EXPECT_FALSE(b.selectorEnabled(0));
    EXPECT_FALSE(b.selectorCaptionVisible(1));
    click(b, b.selectorRect(1).center());
    EXPECT_FALSE(b.speakerDriveMenu()->isVisible());
    // Mutes stay clickable under the lock.
    QSignalSpy mutes(&b, &UCBlock::MutesChanged);
    click(b, b.muteRect(9).center());
    EXPECT_EQ(mutes.count(), 1);

    b.setUcAdmiLock(0);
    EXPECT_EQ(b.schemePicture(), 2);
    EXPECT_TRUE(b.selectorEnabled(0));
    EXPECT_TRUE(b.selectorCaptionVisible(1));
}

TEST(UCBlock, MuteClickTogglesItsBitAndReports)
{
    UCBlock b;
    // Mask 8 is bit 3, mute 11. The click clears it, and MutesChanged carries the mute index and
    // its new state (11, 0); the second click sets it again with (11, 1).
    b.InitializeParam(0, 0, 0, 8, 0);
    b.show();
    QSignalSpy mutes(&b, &UCBlock::MutesChanged);
    click(b, b.muteRect(11).center());
    EXPECT_EQ(b.ucMutes(), 0);
    ASSERT_EQ(mutes.count(), 1);
    EXPECT_EQ(mutes.at(0).at(0).toInt(), 11);
    EXPECT_EQ(mutes.at(0).at(1).toInt(), 0);
    EXPECT_FALSE(b.muteShownMuted(11));
    click(b, b.muteRect(11).center());
    EXPECT_EQ(b.ucMutes(), 8);
    EXPECT_EQ(mutes.at(1).at(1).toInt(), 1);
    EXPECT_TRUE(b.muteShownMuted(11));

    // The picture as drawn: red while muted.
    const QImage img = b.grab().toImage();
    const QRect r = b.muteRect(11);
    // Sampled three pixels inside the lower-left corner, clear of the border; 0x0000FF is red in
    // the BGR packing.
    EXPECT_EQ(ControlStyle::toBgr(img.pixelColor(r.left() + 3, r.bottom() - 3)), 0x0000FFu);
}

TEST(UCBlock, SpeakerDrivePopupOffersThreeItemsAndReportsTheChoice)
{
    UCBlock b;
    // A third argument of 2 is "70 V" on selector 1, so that item is the checked one.
    b.InitializeParam(0, 0, 2, 0, 0);
    b.show();
    QSignalSpy drive(&b, &UCBlock::SpeakerDriveChanged);
    click(b, b.selectorRect(1).center());
    QMenu* menu = b.speakerDriveMenu();
    ASSERT_TRUE(menu->isVisible());
    // popupOwnerIndex records which selector opened the shared menu, and the chosen item is
    // reported for that selector.
    EXPECT_EQ(b.popupOwnerIndex(), 1);
    int visible = 0;
    for (QAction* a : menu->actions())
        visible += a->isVisible();
    EXPECT_EQ(visible, 3);
    EXPECT_EQ(visibleItem(menu, QStringLiteral("2 Ohm")), nullptr);
    ASSERT_NE(visibleItem(menu, QStringLiteral("70 V")), nullptr);
    EXPECT_TRUE(visibleItem(menu, QStringLiteral("70 V"))->isChecked());
    EXPECT_FALSE(visibleItem(menu, QStringLiteral("Normal"))->isChecked());

    QAction* hundred = visibleItem(menu, QStringLiteral("100 V"));
    // Clicking the centre of the action triggers it: SpeakerDriveChanged carries (selector 1,
    // value 1), 100 V becomes ucSpDrv2 = 1, and ucSpDrv1 stays 0.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(hundred).center());
    ASSERT_EQ(drive.count(), 1);
    EXPECT_EQ(drive.at(0).at(0).toInt(), 1);
    EXPECT_EQ(drive.at(0).at(1).toInt(), 1);
    EXPECT_EQ(b.selectorCaption(1), QStringLiteral("100 V"));
    EXPECT_EQ(b.ucSpDrv2(), 1);
    EXPECT_EQ(b.ucSpDrv1(), 0);
}

TEST(UCBlock, DismissedPopupLeavesNoStaleOwner)
{
    UCBlock b;
    b.InitializeParam(0, 0, 0, 0, 0);
    b.show();
    QSignalSpy drive(&b, &UCBlock::SpeakerDriveChanged);
    click(b, b.selectorRect(1).center());
    // Escape closes the menu without triggering any action, so no signal is sent.
    QTest::keyClick(b.speakerDriveMenu(), Qt::Key_Escape);
    EXPECT_FALSE(b.speakerDriveMenu()->isVisible());
    EXPECT_EQ(drive.count(), 0);

    // The next choice belongs to the selector opened next, and the same item still reports.
    click(b, b.selectorRect(0).center());
    QMenu* menu = b.speakerDriveMenu();
    QAction* normal = visibleItem(menu, QStringLiteral("Normal"));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(normal).center());
    ASSERT_EQ(drive.count(), 1);
    EXPECT_EQ(drive.at(0).at(0).toInt(), 0);
    EXPECT_EQ(drive.at(0).at(1).toInt(), 0);
    // Selector 1 still reads Normal because it started at 0 and the choice went to selector 0
    // only.
    EXPECT_EQ(b.selectorCaption(1), QStringLiteral("Normal"));
}

TEST(UCBlock, KeyboardWalksTheMutesInScreenOrder)
{
    UCBlock b;
    b.InitializeParam(1, 0, 0, 0, 0);
    b.show();
    b.setFocus();
    QSignalSpy mutes(&b, &UCBlock::MutesChanged);
    // Focus starts on the top mute, 8. Down follows the mode-1 order on screen rather than the
    // index order, and Space toggles mute 12, bit 4 = 16.
    QTest::keyClick(&b, Qt::Key_Down); // 8 -> 12
    QTest::keyClick(&b, Qt::Key_Space);
    ASSERT_EQ(mutes.count(), 1);
    EXPECT_EQ(mutes.at(0).at(0).toInt(), 12);
    EXPECT_EQ(b.ucMutes(), 16);
}

TEST(UCBlock, PropertiesAndStoredValues)
{
    UCBlock b;
    EXPECT_EQ(b.schemePicture(), 0);
    EXPECT_EQ(b.ucMutes(), 0);
    // ReadProperties stores the values without applying them; the picture changes only when the
    // setter runs.
    b.ReadProperties({{QStringLiteral("ucOutSumMode"), 3}, {QStringLiteral("ucMutes"), 2}});
    EXPECT_EQ(b.ucOutSumMode(), 3);
    EXPECT_EQ(b.ucMutes(), 2);
    EXPECT_EQ(b.ucAdmiLock(), 0);
    EXPECT_EQ(b.schemePicture(), 0); // reading draws nothing
    b.setUcOutSumMode(3);
    EXPECT_EQ(b.schemePicture(), 3);
    b.setUcSpDrv1(3);
    EXPECT_EQ(b.selectorCaption(0), QStringLiteral("2 Ohm"));
    b.setUcSpDrv1(9); // out of the table: blank rather than a wild read
    EXPECT_EQ(b.selectorCaption(0), QString());
    // 0x3F sets bits 0 to 5, which are mutes 8 to 13.
    b.setUcMutes(0x3F);
    for (int i = 8; i <= 13; ++i)
        EXPECT_TRUE(b.muteShownMuted(i));
}

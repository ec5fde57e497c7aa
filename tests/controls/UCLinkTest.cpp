// Link button rows and latency cells laid out per channel count and driven by clicks and keys.
#include "controls/UCLink.h"
#include "controls/ControlHooks.h"
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "controls/UCLatencyShow.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using ControlStyle::px;

namespace {

QRect unitsRect(double l, double t, double w, double h)
{
    // Builds the expected rectangles from layout units through the same conversion the controls
    // use.
    return ControlStyle::rect(l, t, w, h);
}

} // namespace

TEST(UCLink, TwoOutputsShowTwoMonoButtonsAndOnePair)
{
    UCLink link;
    // The first argument picks the naming, with 1 numbering the buttons and 0 (next test)
    // lettering them; the second is the channel count.
    link.Initialize(1, 2);
    link.show();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(link.monoButton(i)->isVisible());
        // With two outputs, the buttons are 380 units wide at a pitch of 420 from 30; the single
        // pair starts at 1830.
        EXPECT_EQ(link.monoButton(i)->geometry(), unitsRect(30 + 420 * i, 0, 380, 255));
        EXPECT_EQ(link.monoButton(i)->caption(), QString::number(i + 1));
    }
    EXPECT_TRUE(link.pairButton(0)->isVisible());
    EXPECT_EQ(link.pairButton(0)->geometry(), unitsRect(1830, 0, 840, 255));
    // The stored caption doubles the ampersand; ControlStyle::shownText draws each doubled pair as
    // one.
    EXPECT_EQ(link.pairButton(0)->caption(), QStringLiteral("1&&2"));
    int hidden = 0;
    for (int i = 2; i < UCLink::MonoCount; ++i)
        hidden += !link.monoButton(i)->isVisible();
    for (int j = 1; j < UCLink::PairCount; ++j)
        hidden += !link.pairButton(j)->isVisible();
    // Nine hidden buttons = (MonoCount - 2) + (PairCount - 1).
    EXPECT_EQ(hidden, 9);
    // The row keeps this width whatever the channel count, as the unknown-count test confirms.
    EXPECT_EQ(link.width(), px(3795));
}

TEST(UCLink, EightInputsFillTheRow)
{
    UCLink link;
    link.Initialize(0, 8);
    link.show();
    const char* letters = "ABCDEFGH";
    for (int i = 0; i < 8; ++i) {
        // Eight inputs halve the pitch to 210 and the width to 195; the four pairs start at 1830
        // with a pitch of 480.
        EXPECT_EQ(link.monoButton(i)->geometry(), unitsRect(30 + 210 * i, 0, 195, 255));
        EXPECT_EQ(link.monoButton(i)->caption(), QString(QChar(letters[i])));
    }
    const char* pairs[] = {"A&&B", "C&&D", "E&&F", "G&&H"};
    for (int j = 0; j < 4; ++j) {
        EXPECT_TRUE(link.pairButton(j)->isVisible());
        EXPECT_EQ(link.pairButton(j)->geometry(), unitsRect(1830 + 480 * j, 0, 435, 255));
        EXPECT_EQ(link.pairButton(j)->caption(), QString::fromLatin1(pairs[j]));
    }
}

TEST(UCLink, UnknownCountChangesNoButton)
{
    UCLink link;
    link.Initialize(0, 8);
    // The arguments are index, status and enabled; the status 1 set here must survive the rejected
    // Initialize below.
    link.SetBtnMn(3, 1, 1);
    const QRect before = link.monoButton(5)->geometry();
    // Three is not a supported count, so the layout for eight stays as it was.
    link.Initialize(0, 3);
    EXPECT_EQ(link.monoButton(5)->geometry(), before);
    EXPECT_EQ(link.monoButton(3)->status(), 1);
    EXPECT_EQ(link.width(), px(3795));
}

TEST(UCLink, ClicksReportTheButtonUnlessItIsDisabled)
{
    UCLink link;
    link.Initialize(1, 4);
    link.show();
    QSignalSpy mono(&link, &UCLink::MonoLinkClick);
    QSignalSpy pair(&link, &UCLink::StereoLinkClick);

    UCButton* b2 = link.monoButton(2);
    QTest::mouseClick(b2, Qt::LeftButton, {}, b2->rect().center());
    ASSERT_EQ(mono.count(), 1);
    // The signal carries the index of the button within its row.
    EXPECT_EQ(mono.at(0).at(0).toInt(), 2);

    link.SetBtnSt(1, 1, 1);
    UCButton* p1 = link.pairButton(1);
    QTest::mouseClick(p1, Qt::LeftButton, {}, p1->rect().center());
    ASSERT_EQ(pair.count(), 1);
    EXPECT_EQ(pair.at(0).at(0).toInt(), 1);
    // Status 1 gives the lit fill; with four outputs, the second pair covers channels 3 and 4.
    EXPECT_EQ(p1->fillColour(), 0x1CA0FAu);
    EXPECT_EQ(p1->caption(), QStringLiteral("3&&4"));

    // Lit and locked: shown orange, but a click reports nothing.
    link.SetBtnSt(0, 1, 0);
    UCButton* p0 = link.pairButton(0);
    EXPECT_EQ(p0->fillColour(), 0x1CA0FAu);
    QTest::mouseClick(p0, Qt::LeftButton, {}, p0->rect().center());
    EXPECT_EQ(pair.count(), 1);

    // Indexes beyond the row are ignored rather than trusted.
    link.SetBtnMn(8, 1, 1);
    link.SetBtnSt(-1, 1, 1);
}

TEST(UCLatencyShow, FourOutputCellsNamedByTheSideShown)
{
    for (int side : {1, 0}) {
        // The side comes from a shared hook, with 1 naming the cells by number and 0 by letter.
        // This test has no fixture, so it resets the hook itself at the end.
        ControlHooks::hooks().latencySide = [side] { return side; };
        UCLatencyShow row;
        row.Inizialize(4);
        const char* names = side ? "1234" : "ABCD";
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(row.cellVisible(i));
            // Cells sit 690 units apart, starting at 60; the row is 2805 units wide for four
            // cells.
            EXPECT_EQ(row.cellRect(i).left(), px(690 * i + 60));
            EXPECT_EQ(row.channelName(i), QString(QChar(names[i])));
        }
        for (int i = 4; i < 8; ++i)
            EXPECT_FALSE(row.cellVisible(i));
        EXPECT_EQ(row.width(), px(2805));
    }
    ControlHooks::hooks().reset();
}

TEST(UCLatencyShow, MarkTurnsTheCellOrangeOnlyForOne)
{
    UCLatencyShow row;
    row.Inizialize(8);
    row.show();
    // Mark 1 lights the cell, and both the stored fill and the drawn pixel must show it.
    row.SetLatency(2, QStringLiteral("1.25"), 1);
    EXPECT_EQ(row.value(2), QStringLiteral("1.25"));
    EXPECT_EQ(row.cellFill(2), 0x1CA0FAu);
    const QImage img = row.grab().toImage();
    const QRect cell = row.cellRect(2);
    EXPECT_EQ(ControlStyle::toBgr(img.pixelColor(cell.left() + 3, cell.center().y())), 0x1CA0FAu);
    EXPECT_EQ(row.cellFill(1), 0x646464u);

    // Each round marks the cell first, so the grey shows that 0, 2 and -1 all clear the mark, not
    // that it was never set.
    for (int mark : {0, 2, -1}) {
        row.SetLatency(2, QStringLiteral("1.25"), 1);
        row.SetLatency(2, QStringLiteral("0"), mark);
        EXPECT_EQ(row.cellFill(2), 0x646464u) << mark;
    }
    // Hidden cells keep what they are given; indexes outside the row are ignored.
    row.Inizialize(2);
    // Cell 5 is hidden after Inizialize(2) but still records the mark; index 9 lies beyond the row
    // and is ignored.
    row.SetLatency(5, QStringLiteral("3"), 1);
    EXPECT_TRUE(row.marked(5));
    row.SetLatency(9, QStringLiteral("3"), 1);
}

TEST(UCLatencyShow, ClickAndKeysReportTheCell)
{
    UCLatencyShow row;
    row.Inizialize(3);
    row.show();
    QSignalSpy clicks(&row, &UCLatencyShow::LatencyClick);
    QTest::mouseClick(&row, Qt::LeftButton, {}, row.valueRect(1).center());
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 1);
    // The channel name below the cell is not part of the click.
    QTest::mouseClick(&row, Qt::LeftButton, {}, row.nameRect(1).center() + QPoint(0, 2));
    // A hidden cell is not clickable.
    QTest::mouseClick(&row, Qt::LeftButton, {}, ControlStyle::rect(690 * 5 + 60, 15, 645, 240).center());
    // The hidden-cell click uses the rectangle of cell 5, built with the same 690 × i + 60 formula
    // as the visible cells; neither that click nor the click on the name counts.
    EXPECT_EQ(clicks.count(), 1);

    row.setFocus();
    // Starting from the first cell, two Right presses reach cell 2, the last of the three; the
    // third press stays there, so Space reports 2.
    QTest::keyClick(&row, Qt::Key_Right);
    QTest::keyClick(&row, Qt::Key_Right);
    QTest::keyClick(&row, Qt::Key_Right); // stops at the last shown cell
    QTest::keyClick(&row, Qt::Key_Space);
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 2);
}

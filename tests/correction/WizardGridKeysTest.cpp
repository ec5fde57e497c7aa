// The keys of the AEQ page's grids in the wizard, typed as a user types them: every usual way of
// entering a value into a cell, and the character keys a cell refuses.
#include "correction/design/PanelPeqGrid.h"
#include "correction/design/PanelTarget.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/kit/WizardPanel.h"
#include "correction/plots/GridTab.h"
#include "tests/correction/WizardOpen.h"
#include "tests/correction/WizardWait.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace {

constexpr int D = 3;

// SetUp and Open both pass this value, so the device prepared before each test is the one the
// wizard opens on.
class WizardGridKeysTest : public ::testing::Test
{
  protected:
    void SetUp() override { PrepareWizardDevice(D); }
    // Runs only if a test left a wizard open; it waits for the wizard to come to rest before
    // destroying it.
    void TearDown() override
    {
        if (w) {
            WaitRested(*w);
            w.reset();
        }
    }
    // Assigns w, so a second call in one test must come after w.reset(), as the loop over Ways
    // does.
    void Open()
    {
        w = OpenOnAeqPage(D, source);
        w->activateWindow();
        // The page's panels start closed: the user opens TARGET to reach its bands.
        w->panel(QStringLiteral("TARGET"))->setOpen(true);
        // An ASSERT here stops only Open, not the calling test.
        ASSERT_TRUE(grid()->cell(0, 1)->isVisible());
        WaitDrawn(*w);
    }
    // Columns 1 to 3 of a row are its editable cells, in the order frequency, gain, Q that the
    // tests type and check.
    GridTab* grid() { return w->targetPanel()->peq().grid(); }
    QStringList Shown(int row)
    {
        return {grid()->cellText(row, 1), grid()->cellText(row, 2), grid()->cellText(row, 3)};
    }
    // Reads the engine's copy of the band, so a check sees the value reached the settings and not
    // only the cell's text.
    aeq::PeqFilterParams band(int i) { return w->engine().settings().Target.Peq[std::size_t(i)]; }

    ScriptedDialogs dialogs;
    SavedState source{[](WizardState&) {}};
    std::unique_ptr<FrmWizTonvera> w;
    TempHome home_{"wizgridkeys"};
};

// One way of putting a value into a cell, from reaching the cell to handing the value over.
struct Way
{
    const char* name;
    // Ways without this keep what the cell already holds and add to it, so they are tried only on
    // empty cells.
    bool replaces; // takes the place of a value the cell already shows
    std::function<void(QLineEdit*, const QString&)> enter;
};

const std::array<Way, 6> Ways{{
    {"click, type, Enter", false,
     [](QLineEdit* c, const QString& v) {
         QTest::mouseClick(c, Qt::LeftButton);
         QTest::keyClicks(c, v);
         QTest::keyClick(c, Qt::Key_Return);
     }},
    {"click, type, Tab", false,
     [](QLineEdit* c, const QString& v) {
         QTest::mouseClick(c, Qt::LeftButton);
         QTest::keyClicks(c, v);
         QTest::keyClick(c, Qt::Key_Tab);
     }},
    {"double-click, type, Enter", true,
     [](QLineEdit* c, const QString& v) {
         QTest::mouseDClick(c, Qt::LeftButton);
         QTest::keyClicks(c, v);
         QTest::keyClick(c, Qt::Key_Return);
     }},
    {"double-click, Ctrl+A, type, Enter", true,
     [](QLineEdit* c, const QString& v) {
         QTest::mouseDClick(c, Qt::LeftButton);
         QTest::keyClick(c, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(c, v);
         QTest::keyClick(c, Qt::Key_Return);
     }},
    {"click, Ctrl+A, type, keypad Enter", true,
     [](QLineEdit* c, const QString& v) {
         QTest::mouseClick(c, Qt::LeftButton);
         QTest::keyClick(c, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClicks(c, v);
         QTest::keyClick(c, Qt::Key_Enter, Qt::KeypadModifier);
     }},
    {"click, Ctrl+A, Delete, type, Tab", true,
     [](QLineEdit* c, const QString& v) {
         QTest::mouseClick(c, Qt::LeftButton);
         QTest::keyClick(c, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClick(c, Qt::Key_Delete);
         QTest::keyClicks(c, v);
         QTest::keyClick(c, Qt::Key_Tab);
     }},
}};

} // namespace

TEST_F(WizardGridKeysTest, EveryUsualWayOfEnteringAValueCommitsTheTypedValue)
{
    // Each way gets a fresh wizard with an empty row, so values entered by an earlier way never
    // remain in the cells.
    for (const Way& way : Ways) {
        SCOPED_TRACE(way.name);
        Open();
        const auto enterRow = [&](const QStringList& values) {
            for (int c = 1; c <= 3; ++c)
                way.enter(grid()->cell(0, c), values[c - 1]);
        };
        enterRow({"1000", "-3", "2"});
        EXPECT_EQ(Shown(0), (QStringList{"1000", "-3", "2"}));
        // Typing 1000, -3 and 2 must set the band's frequency, gain and Q to exactly those
        // numbers.
        EXPECT_EQ(band(0), (aeq::PeqFilterParams{true, 0, 1000, -3, 2}));
        // Only replacing ways can enter a second row over the first: 2500 replaces 1000, and so
        // on.
        if (way.replaces) {
            enterRow({"2500", "4", "1.5"});
            EXPECT_EQ(Shown(0), (QStringList{"2500", "4", "1.5"}));
            EXPECT_EQ(band(0), (aeq::PeqFilterParams{true, 0, 2500, 4, 1.5}));
        }
        // No "Wrong Value" came up in between: on a screen it would have taken the typed keys.
        EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().text.toStdString();
        WaitRested(*w);
        // Closed before the next way's Open, which assigns w again.
        w.reset();
    }
}

TEST_F(WizardGridKeysTest, EscAndTheClipboardKeysInACellAreRefusedAndTheCellShowsItsValueAgain)
{
    Open();
    for (int col = 1; col <= 3; ++col)
        Type(grid()->cell(0, col), QStringList{"1000", "-3", "2"}[col - 1]);
    QLineEdit* gain = grid()->cell(0, 2);
    for (const auto& [key, mods] : {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers{}},
                                    std::pair{Qt::Key_V, Qt::KeyboardModifiers{Qt::ControlModifier}}}) {
        SCOPED_TRACE(QKeySequence(key | mods).toString().toStdString());
        // Cleared for each key, so exactly one message belongs to that key.
        dialogs.clear();
        QTest::mouseDClick(gain, Qt::LeftButton);
        // The typed 6 stands in place of -3; the refused key must bring back -3 and leave the
        // band's gain unchanged.
        QTest::keyClicks(gain, "6");
        QTest::keyClick(gain, key, mods);
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages().front().text, QStringLiteral("Wrong Value"));
        EXPECT_EQ(gain->text(), QStringLiteral("-3"));
        EXPECT_EQ(band(0).Gain, -3);
        // Escape is taken by the cell and does not close the wizard.
        EXPECT_TRUE(w->isVisible());
    }
}

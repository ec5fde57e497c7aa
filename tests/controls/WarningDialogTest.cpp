// Confirmation dialogs: answers by button, close and Escape; "Don't ask me again" kept only on YES.
#include "controls/Confirmations.h"
#include "controls/FrmWarning.h"
#include "controls/UCButton.h"
#include "controls/WarningState.h"
#include "platform/Dialogs.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Clicks at the widget's centre, where a user would click.
void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Answers the next modal warning dialog the way a user would, once it is on screen. Counts the
// dialogs it met, so a test sees whether a question was asked at all.
struct DialogDriver
{
    // Counts only the queued actions that found a warning dialog open.
    int shown = 0;
    // The zero timer fires once an event loop runs, which is inside the modal dialog's own loop,
    // so next must be called before the Confirm call that opens the dialog; if no modal
    // WarningDialog is active when it fires, the action is skipped and not counted.
    void next(std::function<void(WarningDialog&)> act)
    {
        QTimer::singleShot(0, [this, act] {
            auto* d = qobject_cast<WarningDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            ++shown;
            act(*d);
            if (d->isVisible())
                d->reject(); // never leave a test hanging on an open dialog
        });
    }
};

// Program state is reset before and after each test so that answers and "Don't ask" flags cannot
// carry over.
class WarningTest : public ::testing::Test
{
  protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

} // namespace

// YES writes 6 into the shared WarningAnswer and accepts; NO writes 7 and hides the dialog.
TEST_F(WarningTest, ButtonsWriteTheSharedAnswer)
{
    {
        FrmWarning d;
        d.open();
        click(d.yesButton());
        EXPECT_EQ(Warning::state().WarningAnswer, 6);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    {
        // Preset to 6 so that the NO click visibly changes the answer.
        Warning::state().WarningAnswer = 6;
        FrmWarning d;
        d.open();
        click(d.noButton());
        EXPECT_EQ(Warning::state().WarningAnswer, 7);
        EXPECT_FALSE(d.isVisible());
    }
}

// Escape and the window's close both count as NO: the answer is 7 and the confirmation returns
// false.
TEST_F(WarningTest, ClosingOrEscapeCountsAsNo)
{
    DialogDriver driver;
    driver.next([](WarningDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_FALSE(Confirmations::ConfirmXoverModeChange(nullptr));
    driver.next([](WarningDialog& d) { d.close(); });
    EXPECT_FALSE(Confirmations::ConfirmXoverModeChange(nullptr));
    EXPECT_EQ(driver.shown, 2);
    EXPECT_EQ(Warning::state().WarningAnswer, 7);
}

// NO holds focus when the dialog opens, so Return on it refuses; the answer is preset to 6 so that
// the write of 7 shows.
TEST_F(WarningTest, EnterOnTheFocusedButtonRefusesByDefault)
{
    FrmWarning d;
    d.open();
    ASSERT_EQ(d.focusWidget(), d.noButton());
    Warning::state().WarningAnswer = 6;
    QTest::keyClick(d.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Warning::state().WarningAnswer, 7);
    EXPECT_FALSE(d.isVisible());

    // Tab moves on to YES, and Space there agrees.
    FrmWarning e;
    e.open();
    e.yesButton()->setFocus();
    QTest::keyClick(e.yesButton(), Qt::Key_Space);
    EXPECT_EQ(Warning::state().WarningAnswer, 6);
    EXPECT_EQ(e.result(), QDialog::Accepted);
}

// Ticking the box and pressing YES sets DontAskXoverMode to 1 and colours the label 0x1CA0FA; the
// later XOVER confirmations then return true without opening a dialog.
TEST_F(WarningTest, TickedAndYesStopsAskingForTheRun)
{
    DialogDriver driver;
    driver.next([](WarningDialog& d) {
        click(d.dontAskBox());
        EXPECT_EQ(d.dontAskChoice(), 1);
        EXPECT_EQ(d.dontAskTextColour(), 0x1CA0FAu);
        click(d.yesButton());
    });
    EXPECT_TRUE(Confirmations::ConfirmXoverModeChange(nullptr));
    EXPECT_EQ(Warning::state().DontAskXoverMode, 1);

    // No dialog opens, so this queued action finds no modal widget and does nothing.
    driver.next([](WarningDialog& d) { click(d.noButton()); });
    EXPECT_TRUE(Confirmations::ConfirmXoverModeChange(nullptr));
    EXPECT_EQ(driver.shown, 1);
    QApplication::processEvents(); // let the unused driver run out
    EXPECT_EQ(driver.shown, 1);

    // The other dialog keeps its own choice; a new run (reset) asks again.
    driver.next([](WarningDialog& d) { click(d.noButton()); });
    // The AEQ question has its own flag, so it is still asked.
    EXPECT_FALSE(Confirmations::ConfirmAeqLoad(nullptr));
    EXPECT_EQ(driver.shown, 2);
    // Clearing the state clears the remembered choice, so the XOVER question is shown again.
    Warning::state().reset();
    driver.next([](WarningDialog& d) { click(d.noButton()); });
    EXPECT_FALSE(Confirmations::ConfirmXoverModeChange(nullptr));
    EXPECT_EQ(driver.shown, 3);
}

// Ticking by clicking the label and then answering NO remembers nothing, for both kinds of
// question.
TEST_F(WarningTest, TickedAndNoIsNotRemembered)
{
    DialogDriver driver;
    for (auto kind : {0, 1}) {
        driver.next([](WarningDialog& d) {
            click(d.dontAskLabel());
            EXPECT_TRUE(d.dontAskBox()->isChecked());
            click(d.noButton());
        });
        // kind 0 asks the XOVER question and kind 1 the AEQ question.
        const bool goOn = kind == 0 ? Confirmations::ConfirmXoverModeChange(nullptr)
                                    : Confirmations::ConfirmAeqLoad(nullptr);
        EXPECT_FALSE(goOn);
    }
    EXPECT_EQ(Warning::state().DontAskXoverMode, 0);
    EXPECT_EQ(Warning::state().DontAskAeqLoad, 0);

    // The next question is asked again, and a NO still refuses.
    driver.next([](WarningDialog& d) {
        EXPECT_FALSE(d.dontAskBox()->isChecked()); // a fresh dialog, box unticked
        click(d.noButton());
    });
    EXPECT_FALSE(Confirmations::ConfirmXoverModeChange(nullptr));
    EXPECT_EQ(driver.shown, 3);
}

// Each click on the label flips the choice; after two clicks it is 0, unticked and grey 0xC0C0C0,
// so YES stores nothing.
TEST_F(WarningTest, TextClickFlipsTheChoiceTwiceBackToGrey)
{
    FrmWarningAEQ d;
    d.open();
    click(d.dontAskLabel());
    EXPECT_EQ(d.dontAskChoice(), 1);
    EXPECT_TRUE(d.dontAskBox()->isChecked());
    click(d.dontAskLabel());
    EXPECT_EQ(d.dontAskChoice(), 0);
    EXPECT_FALSE(d.dontAskBox()->isChecked());
    EXPECT_EQ(d.dontAskTextColour(), 0xC0C0C0u);
    click(d.yesButton());
    EXPECT_EQ(Warning::state().DontAskAeqLoad, 0);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("STORE"));
}

// This dialog has no "Don't ask" box, so every call shows it: two calls, two dialogs.
TEST_F(WarningTest, ExternalFirAsksEveryTimeWithoutAChoice)
{
    FrmWarningExt d;
    EXPECT_EQ(d.dontAskBox(), nullptr);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("STORE"));
    DialogDriver driver;
    for (int i = 0; i < 2; ++i) {
        driver.next([](WarningDialog& w) { click(w.yesButton()); });
        EXPECT_TRUE(Confirmations::ConfirmExternalFirLoad(nullptr));
    }
    EXPECT_EQ(driver.shown, 2);
}

// With ScriptedDialogs in place, the confirmations take queued answers in order and record each
// title, text and button set instead of showing a dialog.
TEST_F(WarningTest, ScriptedResponderAnswersInsteadOfTheDialog)
{
    ScriptedDialogs dialogs;
    dialogs.queueAnswer(Dialogs::Answer::Yes);
    dialogs.queueAnswer(Dialogs::Answer::No);
    EXPECT_TRUE(Confirmations::ConfirmXoverModeChange(nullptr));
    EXPECT_FALSE(Confirmations::ConfirmAeqLoad(nullptr));
    ASSERT_EQ(dialogs.messages().size(), 2u);
    const auto& first = dialogs.messages()[0];
    EXPECT_EQ(first.title, QStringLiteral("OUT XOVER MODE"));
    EXPECT_EQ(first.text, QStringLiteral("Changing the OUT XOVER MODE, the current XOVER settings "
                                         "may be lost.\nDo you want to proceed?"));
    EXPECT_EQ(first.buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(dialogs.messages()[1].title, QStringLiteral("STORE"));
    // The last scripted answer, No, is written through as 7.
    EXPECT_EQ(Warning::state().WarningAnswer, 7);
    // A scripted answer never ticks "Don't ask me again": the next change asks again.
    EXPECT_EQ(Warning::state().DontAskXoverMode, 0);
    EXPECT_TRUE(Confirmations::ConfirmXoverModeChange(nullptr));
    EXPECT_EQ(dialogs.messages().size(), 3u);
}

// The XOVER dialog's title, button captions and placement, and the three-line AEQ text.
TEST_F(WarningTest, DialogsCarryTheirTexts)
{
    FrmWarning x;
    EXPECT_EQ(x.windowTitle(), QStringLiteral("OUT XOVER MODE"));
    EXPECT_EQ(x.yesButton()->caption(), QStringLiteral("YES"));
    EXPECT_EQ(x.noButton()->caption(), QStringLiteral("NO"));
    // NO sits at the left, YES at the right.
    EXPECT_LT(x.noButton()->x(), x.yesButton()->x());
    EXPECT_EQ(x.dontAskLabel()->text(), QStringLiteral("Don't ask me again"));
    const QStringList aeq = Warning::linesOf(Warning::Kind::AeqLoad);
    ASSERT_EQ(aeq.size(), 3);
    EXPECT_EQ(aeq[1], QStringLiteral("Loading the AEQ, the current XOVER settings will be lost."));
}

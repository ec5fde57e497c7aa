// The dialog road: responder switching, the scripted responder and the Qt message box.
#include "platform/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using Dialogs::Answer;
using Dialogs::Buttons;
using Dialogs::Icon;

namespace {

TEST(Dialogs, ButtonSetsKnowTheirAnswers)
{
    struct Case
    {
        Buttons buttons;
        Answer first;
        Answer escape;
    };
    // Each set's first button is its default answer, and in every case shown the escape answer is
    // the set's last button; a lone Ok is its own escape.
    const Case cases[] = {
        {Buttons::Ok, Answer::Ok, Answer::Ok},
        {Buttons::OkCancel, Answer::Ok, Answer::Cancel},
        {Buttons::YesNo, Answer::Yes, Answer::No},
        {Buttons::YesNoCancel, Answer::Yes, Answer::Cancel},
        {Buttons::RetryCancel, Answer::Retry, Answer::Cancel},
        {Buttons::AbortRetryIgnore, Answer::Abort, Answer::Ignore},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Dialogs::FirstButton(c.buttons), c.first);
        EXPECT_EQ(Dialogs::EscapeAnswer(c.buttons), c.escape);
        EXPECT_TRUE(Dialogs::Offers(c.buttons, c.first));
        EXPECT_TRUE(Dialogs::Offers(c.buttons, c.escape));
    }
    // Offers also rejects answers outside the set.
    EXPECT_FALSE(Dialogs::Offers(Buttons::YesNo, Answer::Ok));
    EXPECT_FALSE(Dialogs::Offers(Buttons::Ok, Answer::Cancel));
}

TEST(Dialogs, ScriptedResponderRecordsAndAnswersFromItsQueue)
{
    ScriptedDialogs dialogs;
    // Queued answers are consumed in order, one per message.
    dialogs.queueAnswer(Answer::No);
    dialogs.queueAnswer(Answer::Cancel);

    EXPECT_EQ(Dialogs::message("Are you sure ?", "Exit", Buttons::YesNo, Icon::Question), Answer::No);
    EXPECT_EQ(Dialogs::message("Save ?", "Project", Buttons::YesNoCancel), Answer::Cancel);
    // queue empty: the first button of the set
    EXPECT_EQ(Dialogs::message("Continue ?", "Q", Buttons::YesNo), Answer::Yes);
    EXPECT_EQ(Dialogs::message("The system will close the communication with this device",
                               "Communication problem", Buttons::Ok, Icon::Critical),
              Answer::Ok);
    // Once the queue is empty, setDefaultAnswer replaces the first-button fallback.
    dialogs.setDefaultAnswer(Answer::No);
    EXPECT_EQ(Dialogs::message("Again ?", "Q", Buttons::YesNo), Answer::No);

    // Every message is recorded with its answer, however that answer was chosen.
    ASSERT_EQ(dialogs.messages().size(), 5u);
    const auto& first = dialogs.messages()[0];
    EXPECT_EQ(first.text, "Are you sure ?");
    EXPECT_EQ(first.title, "Exit");
    EXPECT_EQ(first.buttons, Buttons::YesNo);
    EXPECT_EQ(first.icon, Icon::Question);
    EXPECT_EQ(first.answer, Answer::No);
    EXPECT_EQ(dialogs.messages()[3].icon, Icon::Critical);
    EXPECT_TRUE(dialogs.sawMessage("Communication problem"));
    EXPECT_TRUE(dialogs.sawMessage("Are you sure ?"));
    // sawMessage needs a whole text or title to match. countMessages below counts substring hits
    // instead: four texts contain '?', and the communication message does not.
    EXPECT_FALSE(dialogs.sawMessage("Are you sure"));
    EXPECT_EQ(dialogs.countMessages("?"), 4);
    // Transcript lines take the form [title] text.
    EXPECT_EQ(dialogs.transcript().at(1), "[Project] Save ?");
    EXPECT_EQ(dialogs.pendingAnswers(), 0);

    dialogs.clear();
    EXPECT_TRUE(dialogs.messages().empty());
    // clear drops the recorded messages but keeps the default answer.
    EXPECT_EQ(dialogs.defaultAnswer(), Answer::No);
}

TEST(Dialogs, ScriptedResponderAnswersFileDialogs)
{
    ScriptedDialogs dialogs;
    dialogs.queueOpenFile(QStringLiteral("/data/a.xra"));
    // A queued nullopt stands for a cancelled dialog.
    dialogs.queueOpenFile(std::nullopt);
    dialogs.queueSaveFile(QStringLiteral("/data/b.prj"));
    dialogs.queueFolder(QStringLiteral("/data"));

    EXPECT_EQ(Dialogs::openFile("Program (*.xra)", "/home", "Open"), QStringLiteral("/data/a.xra"));
    EXPECT_FALSE(Dialogs::openFile("Program (*.xra)", "/home", "Open again").has_value());
    EXPECT_FALSE(Dialogs::openFile("x").has_value()); // empty queue: cancelled
    EXPECT_EQ(Dialogs::saveFile("Project (*.prj)", "/p", "Save", "b.prj"), QStringLiteral("/data/b.prj"));
    EXPECT_FALSE(Dialogs::saveFile("Project (*.prj)").has_value());
    EXPECT_EQ(Dialogs::chooseFolder("/", "Folder"), QStringLiteral("/data"));
    EXPECT_FALSE(Dialogs::chooseFolder().has_value());

    const auto& r = dialogs.fileRequests();
    // All seven calls are logged in order, including those answered from an empty queue, and none
    // of them count as messages.
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[0].kind, ScriptedDialogs::FileKind::Open);
    EXPECT_EQ(r[0].filter, "Program (*.xra)");
    EXPECT_EQ(r[0].folder, "/home");
    EXPECT_EQ(r[0].title, "Open");
    EXPECT_EQ(r[1].answer, std::nullopt);
    EXPECT_EQ(r[3].kind, ScriptedDialogs::FileKind::Save);
    EXPECT_EQ(r[3].fileName, "b.prj");
    EXPECT_EQ(r[5].kind, ScriptedDialogs::FileKind::Folder);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST(Dialogs, InstallationIsScopedAndNests)
{
    // With no responder installed, calls go to the Qt responder.
    EXPECT_EQ(&Dialogs::Current(), &Dialogs::QtResponder());
    {
        // A default-constructed ScriptedDialogs installs itself for its lifetime. The false
        // argument below skips that, so ScopedResponder installs it instead.
        ScriptedDialogs outer;
        EXPECT_EQ(&Dialogs::Current(), &outer);
        {
            ScriptedDialogs inner(false);
            Dialogs::ScopedResponder scope(inner);
            EXPECT_EQ(&Dialogs::Current(), &inner);
            Dialogs::message("to inner");
            EXPECT_EQ(inner.messages().size(), 1u);
        }
        // Leaving the inner scope brings back the outer responder, so installations nest like a
        // stack.
        EXPECT_EQ(&Dialogs::Current(), &outer);
        Dialogs::message("to outer");
        EXPECT_EQ(outer.messages().size(), 1u);
    }
    EXPECT_EQ(&Dialogs::Current(), &Dialogs::QtResponder());

    ScriptedDialogs manual(false);
    Dialogs::Install(&manual);
    EXPECT_EQ(&Dialogs::Current(), &manual);
    // Installing nullptr returns to the Qt responder.
    Dialogs::Install(nullptr);
    EXPECT_EQ(&Dialogs::Current(), &Dialogs::QtResponder());
}

TEST(Dialogs, FiltersInPipeFormBecomeQtFilters)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // A description|pattern pair becomes "description (patterns)" with ';' turned into spaces. A
    // description that already holds parentheses is kept as is, and pairs are joined with ';;'.
    const Case cases[] = {
        {"Program files (*.xra)", "Program files (*.xra)"},
        {"Programs|*.xra", "Programs (*.xra)"},
        {"Program files (*.xra)|*.xra", "Program files (*.xra)"},
        {"FIR|*.kwt;*.txt;*.csv|All files|*.*", "FIR (*.kwt *.txt *.csv);;All files (*.*)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dialogs::ToQtFilter(c.in), QString::fromUtf8(c.out)) << c.in;
}

// Clicks the button with `text` of the message box that opens next.
void ClickWhenShown(const QString& text)
{
    // A zero-delay timer fires on a later event-loop turn, which happens inside the message box's
    // own loop; if the box is not up yet, the check is rescheduled.
    QTimer::singleShot(0, [text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            ClickWhenShown(text);
            return;
        }
        // '&' mnemonic markers are removed so "No" matches a label such as "&No".
        for (QAbstractButton* b : box->buttons())
            if (b->text().remove(QLatin1Char('&')) == text)
                b->click();
    });
}

TEST(Dialogs, QtResponderShowsAMessageBoxAndReturnsTheButton)
{
    // The click must be scheduled first, because message() blocks until a button is pressed.
    ClickWhenShown(QStringLiteral("No"));
    EXPECT_EQ(Dialogs::QtResponder().message("Are you sure ?", "Exit", Buttons::YesNo, Icon::Question),
              Answer::No);
    ClickWhenShown(QStringLiteral("Retry"));
    EXPECT_EQ(Dialogs::QtResponder().message("Try again ?", "Connect", Buttons::RetryCancel, Icon::Warning),
              Answer::Retry);
}

// Cancels the file dialog at the first turn of the event loop that finds it open.
void CancelFileDialogWhenShown()
{
    // Reschedules itself until a file dialog is the active modal widget, then rejects it.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            d->reject();
        else
            CancelFileDialogWhenShown();
    });
}

TEST(Dialogs, QtResponderReportsACancelledFileDialog)
{
    CancelFileDialogWhenShown();
    // A rejected dialog yields no value.
    EXPECT_FALSE(Dialogs::QtResponder().openFile("Programs|*.xra", QString(), "Open", 0).has_value());
}

} // namespace

// The name dialog driven as a user would: typed names, refusals, questions, and what lands on disk.
#include "controls/UCButton.h"
#include "correction/files/AeqStateFiles.h"
#include "correction/files/TargetPresetFile.h"
#include "correction/session/FrmAEQSaveFile.h"
#include "tests/support/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace AeqNameActions;

namespace {

class NameDialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("aeqname-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        AeqFolders::CreateAeqFolders(folder_);
        model_.load(DefaultWizardState());
        context_.aeqFolder = folder_;
        context_.model = &model_;
        context_.saveCorrection = [this](const fs::path& p) {
            saved_.push_back(p);
            std::ofstream(fs::path(p).concat(".aeq")) << "aeq";
            return true;
        };
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Types the name, clicks the button (or presses Enter in the box); true when the dialog closed.
    bool Enter(int mode, const QString& name, bool byKey = false)
    {
        FrmAEQSaveFile dialog(mode, context_);
        dialog.show();
        dialog.nameBox()->setText(name);
        if (byKey) {
            dialog.nameBox()->setFocus();
            QTest::keyClick(dialog.nameBox(), Qt::Key_Return);
        } else {
            QTest::mouseClick(dialog.saveButton(), Qt::LeftButton, {}, dialog.saveButton()->rect().center());
        }
        return dialog.result() == QDialog::Accepted && !dialog.isVisible();
    }

    void Session(const std::string& name)
    {
        fs::create_directories(AeqFolders::SessionsFolder(folder_) / name);
        context_.sessions = AeqFolders::ListSessions(folder_);
    }

    // The state as the wizard's panels set it up, through the model.
    template <typename F> void Given(F&& f)
    {
        WizardState s = model_.state();
        f(s);
        model_.load(std::move(s));
    }

    fs::path folder_;
    WizardModel model_;
    const WizardState& state_ = model_.state();
    Context context_;
    std::vector<fs::path> saved_;
    ScriptedDialogs dialogs_;
};

} // namespace

TEST_F(NameDialogTest, RefusedNamesKeepTheDialogOpenAndWriteNothing)
{
    const std::pair<int, QString> cases[] = {
        {SaveTarget, "   "},  {SaveTarget, "..\\..\\x"}, {AddSession, "a/b"},       {SaveProject, "x:y"},
        {SaveTarget, "FLAT"}, {SavePostEq, "auto"},      {AddSession, "trailing."},
    };
    dialogs_.clear();
    EXPECT_FALSE(Enter(SaveAeq, "  "));
    EXPECT_TRUE(dialogs_.sawMessage("Please input a name"));
    for (const auto& [mode, name] : cases) {
        SCOPED_TRACE(name.toStdString());
        dialogs_.clear();
        EXPECT_FALSE(Enter(mode, name));
        ASSERT_EQ(dialogs_.messages().size(), 1u);
        EXPECT_EQ(dialogs_.messages()[0].title, Caption(mode));
    }
    EXPECT_TRUE(fs::is_empty(AeqFolders::TargetFolder(folder_)));
    EXPECT_TRUE(fs::is_empty(AeqFolders::SessionsFolder(folder_)));
    EXPECT_TRUE(fs::is_empty(AeqFolders::ProjectFolder(folder_)));
    EXPECT_TRUE(saved_.empty());
}

TEST_F(NameDialogTest, EnterInTheNameBoxActsAsTheButton)
{
    EXPECT_TRUE(Enter(AddSession, "Hall", true));
    dialogs_.clear();
    EXPECT_FALSE(Enter(SaveAeq, "  ", true));
    EXPECT_TRUE(dialogs_.sawMessage("Please input a name"));
    EXPECT_TRUE(saved_.empty());
    EXPECT_TRUE(Enter(SaveAeq, "Kept", true));
    ASSERT_EQ(saved_.size(), 1u);
    EXPECT_EQ(saved_[0], AeqFolders::SessionsFolder(folder_) / "Hall" / "Kept");
}

TEST_F(NameDialogTest, PresetsAreSavedSelectedAndAskedBeforeReplacing)
{
    Given([](WizardState& s) {
        s.Rows.TargetPeqRows.Rows[0] = {1000.0, -3.0, 2.0, true, true, false};
        s.TargetPresetEdited = true;
    });
    EXPECT_TRUE(Enter(SaveTarget, "  Warm "));
    EXPECT_EQ(context_.targetPresetNames, (std::vector<std::string>{"FLAT", "AUTO", "Warm"}));
    EXPECT_EQ(state_.TargetPresetIndex, 2);
    EXPECT_EQ(state_.TargetPresetName, "Warm");
    EXPECT_FALSE(state_.TargetPresetEdited);
    const auto back = TargetPresetFile::Read(AeqFolders::TargetFolder(folder_) / "Warm.txt", true, false);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->bands.size(), 1u);
    EXPECT_EQ(back->bands[0].value[2], -3);

    dialogs_.queueAnswer(Dialogs::Answer::No);
    EXPECT_FALSE(Enter(SaveTarget, "Warm"));
    EXPECT_TRUE(dialogs_.sawMessage("Warm already exists.\r\nDo you want to replace it?"));
    dialogs_.queueAnswer(Dialogs::Answer::Yes);
    EXPECT_TRUE(Enter(SaveTarget, "Warm"));
    EXPECT_TRUE(Enter(SaveTarget, "warm")); // another case is another name: no question
    EXPECT_EQ(dialogs_.pendingAnswers(), 0);

    EXPECT_TRUE(Enter(SavePostEq, "Vocal"));
    EXPECT_EQ(state_.PostPresetName, "Vocal");
}

TEST_F(NameDialogTest, SessionsCorrectionsFilesAndProjects)
{
    // Add a session; adding it again only tells so.
    EXPECT_TRUE(Enter(AddSession, "Hall"));
    EXPECT_EQ(context_.sessions.LastIndex, 0);
    EXPECT_EQ(state_.SessionName, "Hall");
    EXPECT_TRUE(Enter(AddSession, "Hall"));
    EXPECT_TRUE(dialogs_.sawMessage("the folder already exists. Please change name"));

    // Save a correction into it; the second time asks.
    EXPECT_TRUE(Enter(SaveAeq, "Take 1"));
    ASSERT_EQ(saved_.size(), 1u);
    EXPECT_EQ(saved_[0], AeqFolders::SessionsFolder(folder_) / "Hall" / "Take 1");
    dialogs_.queueAnswer(Dialogs::Answer::No);
    EXPECT_FALSE(Enter(SaveAeq, "Take 1"));
    EXPECT_EQ(saved_.size(), 1u);

    // Rename the session onto an existing one, then onto a free name.
    Session("Studio");
    context_.currentSession = AeqFolders::FindSession(context_.sessions, "Hall");
    dialogs_.clear();
    EXPECT_FALSE(Enter(RenameSession, "Studio"));
    EXPECT_TRUE(dialogs_.sawMessage("Directories exists"));
    EXPECT_TRUE(Enter(RenameSession, "Room"));
    EXPECT_TRUE(fs::is_directory(AeqFolders::SessionsFolder(folder_) / "Room"));
    EXPECT_EQ(state_.SessionName, "Room");

    // Rename the LISTEN file onto another file's name, then onto a free one.
    context_.listenSessionName = "Room";
    context_.listenFileName = "Take 1";
    std::ofstream(AeqFolders::SessionsFolder(folder_) / "Room" / "Take 2.aeq") << "x";
    EXPECT_FALSE(Enter(RenameFile, "Take 2"));
    EXPECT_TRUE(dialogs_.sawMessage("Take 2 exists."));
    EXPECT_TRUE(Enter(RenameFile, "Best"));
    EXPECT_TRUE(fs::exists(AeqFolders::SessionsFolder(folder_) / "Room" / "Best.aeq"));
    EXPECT_EQ(context_.listenFileName, "Best");

    // A project: its correction and colour files; again only after Yes.
    Given([](WizardState& s) { s.TraceColors[0] = 0x010203; });
    EXPECT_TRUE(Enter(SaveProject, "Club"));
    const fs::path project = AeqFolders::ProjectFolder(folder_) / "Club";
    AeqStateFiles::TraceColors colors{};
    EXPECT_TRUE(AeqStateFiles::ReadTraceColorFile(project / "Club.clr", colors));
    EXPECT_EQ(colors[0], 0x010203);
    EXPECT_EQ(saved_.back(), project / ".pending-Club"); // renamed with its colours once both exist
    EXPECT_TRUE(fs::exists(project / "Club.aeq"));
    EXPECT_FALSE(fs::exists(project / ".pending-Club.aeq"));
    dialogs_.queueAnswer(Dialogs::Answer::No);
    EXPECT_FALSE(Enter(SaveProject, "Club"));
    EXPECT_TRUE(dialogs_.sawMessage("Project:Club already exists.Do you want to continue?"));
}

TEST_F(NameDialogTest, AFailedSaveSaysWhyAndKeepsWhatWasThere)
{
    // A project whose colour file cannot be written keeps its old correction beside its old colours.
    const fs::path project = AeqFolders::ProjectFolder(folder_) / "Club";
    fs::create_directories(project / ".pending-Club.clr"); // a folder where the colours must go
    std::ofstream(project / "Club.aeq") << "old";
    dialogs_.clear();
    dialogs_.queueAnswer(Dialogs::Answer::Yes);
    EXPECT_FALSE(Enter(SaveProject, "Club"));
    EXPECT_EQ(dialogs_.countMessages("The project cannot be saved."), 1);
    std::string kept;
    std::ifstream(project / "Club.aeq") >> kept;
    EXPECT_EQ(kept, "old");
    EXPECT_FALSE(fs::exists(project / "Club.clr"));
    EXPECT_FALSE(fs::exists(project / ".pending-Club.aeq"));

    // A correction file that cannot take its place (a folder in its way) after the colours took
    // theirs: the old colours come back, and the message gives that rename's own reason.
    const fs::path other = AeqFolders::ProjectFolder(folder_) / "Bar";
    fs::create_directories(other / "Bar.aeq" / "inside");
    AeqStateFiles::TraceColors oldColors = AeqStateFiles::DefaultTraceColors();
    oldColors[0] = 0x0A0B0C;
    ASSERT_TRUE(AeqStateFiles::WriteTraceColorFile(other / "Bar.clr", oldColors));
    Given([](WizardState& s) { s.TraceColors[0] = 0x010203; });
    dialogs_.clear();
    dialogs_.queueAnswer(Dialogs::Answer::Yes);
    EXPECT_FALSE(Enter(SaveProject, "Bar"));
    EXPECT_EQ(dialogs_.countMessages("The project cannot be saved."), 1);
    EXPECT_EQ(dialogs_.countMessages("Bar.aeq: Is a directory"), 1)
        << dialogs_.transcript().join("|").toStdString();
    EXPECT_EQ(dialogs_.countMessages("Success"), 0);
    AeqStateFiles::TraceColors colorsAfter{};
    EXPECT_TRUE(AeqStateFiles::ReadTraceColorFile(other / "Bar.clr", colorsAfter));
    EXPECT_EQ(colorsAfter[0], 0x0A0B0C);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(other))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Bar.aeq", "Bar.clr"}));

    // A folder with files in it where the old colours are put aside: named as what is in the way,
    // and the project's files stay as they were.
    const fs::path den = AeqFolders::ProjectFolder(folder_) / "Den";
    fs::create_directories(den / ".previous-Den.clr" / "inside");
    ASSERT_TRUE(AeqStateFiles::WriteTraceColorFile(den / "Den.clr", oldColors));
    std::ofstream(den / "Den.aeq") << "old";
    dialogs_.clear();
    dialogs_.queueAnswer(Dialogs::Answer::Yes);
    EXPECT_FALSE(Enter(SaveProject, "Den"));
    EXPECT_EQ(dialogs_.countMessages(".previous-Den.clr: Is a directory"), 1)
        << dialogs_.transcript().join("|").toStdString();
    EXPECT_TRUE(AeqStateFiles::ReadTraceColorFile(den / "Den.clr", colorsAfter));
    EXPECT_EQ(colorsAfter[0], 0x0A0B0C);
    std::ifstream(den / "Den.aeq") >> kept;
    EXPECT_EQ(kept, "old");

    // A preset that cannot be written, and one holding a slope no editor gives: said, nothing written.
    fs::create_directories(AeqFolders::TargetFolder(folder_) / "Warm.txt");
    dialogs_.clear();
    EXPECT_FALSE(Enter(SaveTarget, "Warm"));
    EXPECT_EQ(dialogs_.countMessages("The preset cannot be saved."), 1);
    Given([](WizardState& s) {
        s.Rows.TargetSegRows.Rows[0] = GridRow{100.0, 1000.0, std::nan(""), true, true, false};
        s.Rows.TargetSegRows.LastRow = 0;
    });
    dialogs_.clear();
    EXPECT_FALSE(Enter(SaveTarget, "Steep"));
    EXPECT_EQ(dialogs_.countMessages("slope nan is outside -100..100"), 1);
    EXPECT_FALSE(fs::exists(AeqFolders::TargetFolder(folder_) / "Steep.txt"));
}

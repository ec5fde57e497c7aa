// The LISTEN page: the autosave at entry, the session's files listed and loaded, the check of a file
// against the channel with the blinking STORE, the store from the list into the simulated amplifier,
// the session and file buttons, and the verification of what is stored.
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "core/DeviceCommands.h"
#include "core/DeviceImage.h"
#include "correction/audio/AsioHost.h"
#include "correction/audio/SimAudioDevice.h"
#include "correction/files/AeqCorrectionFile.h"
#include "correction/files/IrFile.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/listen/ModListenSession.h"
#include "correction/listen/PanelListen.h"
#include "correction/measure/AsioCardPanel.h"
#include "correction/measure/FrmMeasure.h"
#include "correction/measure/ModAEQAsio.h"
#include "correction/measure/PanelMeasure.h"
#include "correction/plots/GridTabFile.h"
#include "correction/plots/UCVerticalPic.h"
#include "correction/session/FrmAEQSaveFile.h"
#include "correction/session/ModAEQProject.h"
#include "correction/session/ModAEQSession.h"
#include "correction/session/WizardStateFiles.h"
#include "correction/store/ModAEQDevice.h"
#include "link/ModConnect.h"
#include "link/ModRxTx.h"
#include "tests/correction/WizardAmpFixture.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/ProgramState.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace ModListenSession;

// --- rules without a window -------------------------------------------------------------------

TEST(ListenSessionRules, CheckAgainstTheChannelAndTheButtonsItGives)
{
    struct Case
    {
        const char* what;
        int type, taps, iir, capability;
        bool sameSession, stored;
        Fit fit;
        std::array<Colour, 3> colours;
        bool store, verify;
    };
    const auto G = Colour::Grey, R = Colour::Red, K = Colour::Keep;
    const std::vector<Case> cases{
        {"fits, not stored: STORE blinks", 2, 512, 12, 2, true, false, Fit::Fits, {G, G, G}, true, false},
        {"fits and stored: VERIFY", 2, 100, 3, 2, true, true, Fit::Fits, {G, G, G}, false, true},
        {"fits, another session shown", 0, 100, 0, 2, false, false, Fit::Fits, {G, G, G}, false, false},
        {"FIR on an IIR-only channel", 0, 100, 0, 1, true, false, Fit::TypeMismatch, {R, K, K}, false, false},
        {"IIR on an IIR-only channel fits", 1, 0, 3, 1, true, false, Fit::Fits, {G, G, G}, true, false},
        {"FIR+IIR needs both", 2, 100, 3, 0, true, false, Fit::TypeMismatch, {R, K, K}, false, false},
        {"an unknown type never mismatches", 7, 100, 3, 0, true, false, Fit::Fits, {G, G, G}, true, false},
        {"one tap too many (IIR count too)",
         2,
         513,
         13,
         2,
         true,
         false,
         Fit::TooManyTaps,
         {K, R, G},
         false,
         false},
        {"one filter too many", 2, 512, 13, 2, true, false, Fit::TooManyIir, {K, G, R}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InfoInput in;
        in.loaded = true;
        in.info.AeqType = c.type;
        in.info.FirTaps = c.taps;
        in.info.IirCount = c.iir;
        in.capability = c.capability;
        in.sameSession = c.sameSession;
        in.storedPair = c.stored;
        EXPECT_EQ(CheckFile(in.info, c.capability, 512, 12), c.fit);
        bool phase = false;
        const InfoOutput o = RefreshSessionInfo(in, phase);
        EXPECT_EQ(o.colours, c.colours);
        EXPECT_EQ(o.markerShown, c.fit != Fit::Fits);
        EXPECT_EQ(o.store, c.store);
        EXPECT_EQ(o.edit, c.fit == Fit::Fits);
        EXPECT_EQ(o.verify, c.verify);
        EXPECT_TRUE(o.fileButtons);
        if (c.store) {
            // The blink alternates at every check.
            EXPECT_EQ(o.storeStatus, 1);
            EXPECT_EQ(RefreshSessionInfo(in, phase).storeStatus, 0);
        }
    }
    bool phase = false;
    const InfoOutput none = RefreshSessionInfo({}, phase);
    EXPECT_FALSE(none.store || none.edit || none.verify || none.fileButtons || none.markerShown);
    EXPECT_TRUE(none.showVerifyOff);
}

TEST(ListenSessionRules, InfoTexts)
{
    ModListenLoad::FileInfo i;
    i.AeqType = 1;
    i.MagnOn = 1;
    i.FirTaps = 0;
    i.IirCount = -2;
    i.Day = 5;
    i.Month = 3;
    i.Year = 2024;
    i.Hour = 9;
    i.Minute = 7;
    EXPECT_EQ(InfoTexts(i), (std::array<std::string, 5>{"IIR", "Magn", "0", "0", "05/03/2024 09:07"}));
    i.AeqType = 9;
    i.PhaseOn = 1;
    i.IirCount = 11;
    const auto t = InfoTexts(i);
    EXPECT_EQ(t[0], "FIR + IIR");
    EXPECT_EQ(t[1], "Magn + Phase");
    EXPECT_EQ(t[3], "11");
    // A FIR part without taps (STORE refuses it) is shown as none; an IIR file's count stays 0.
    for (int type : {0, 2}) {
        i.AeqType = type;
        EXPECT_EQ(InfoTexts(i)[2], "None");
    }
    i.FirTaps = 300;
    EXPECT_EQ(InfoTexts(i)[2], "300");
}

TEST(ListenSessionRules, AutoSaveReplacesEveryEarlierAutosaveAndMakesASessionWhenNoneExists)
{
    const fs::path folder = fs::temp_directory_path() / ("listen-autosave-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    std::vector<fs::path> saved;
    auto save = [&](const fs::path& p) {
        saved.push_back(p);
        std::ofstream(fs::path(p) += ".aeq") << "x";
        return true;
    };
    // No session: "Session1" is made and gets the autosave.
    AutoSaveResult r = AutoSave(folder, "gone", save);
    ASSERT_EQ(r.Sessions.LastIndex, 0);
    EXPECT_EQ(r.Sessions.Names[0], "Session1");
    EXPECT_TRUE(r.Saved);
    EXPECT_TRUE(fs::exists(folder / "Sessions" / "Session1" / "0_AutoSavedAeq.aeq"));

    // Two sessions: the autosave leaves Session1 and lands in the current one, others untouched.
    fs::create_directories(folder / "Sessions" / "b");
    std::ofstream(folder / "Sessions" / "b" / "keep.aeq") << "k";
    r = AutoSave(folder, "B", save);
    EXPECT_EQ(r.Sessions.Names[static_cast<std::size_t>(r.Current)], "b");
    EXPECT_FALSE(fs::exists(folder / "Sessions" / "Session1" / "0_AutoSavedAeq.aeq"));
    EXPECT_TRUE(fs::exists(folder / "Sessions" / "b" / "0_AutoSavedAeq.aeq"));
    EXPECT_TRUE(fs::exists(folder / "Sessions" / "b" / "keep.aeq"));
    // A failed save is reported and leaves no autosave behind.
    r = AutoSave(folder, "Session1", [](const fs::path&) { return false; });
    EXPECT_FALSE(r.Saved);
    EXPECT_FALSE(fs::exists(folder / "Sessions" / "b" / "0_AutoSavedAeq.aeq"));
    fs::remove_all(folder);
}

// --- the page against the simulated amplifier ---------------------------------------------------

class SessionState : public WizardStateSource
{
  public:
    void restore(WizardState& s) override { s.SessionName = "s1"; }
};

class ListenPageTest : public WizardAmpFixture
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        StartWizardWorld("listenpage");
        fs::create_directories(ModAEQProject::AeqFolderPath() / "Sessions" / "s1");
        fs::create_directories(ModAEQProject::AeqFolderPath() / "Sessions" / "s2");
        fs::create_directories(ModAEQProject::AeqFolderPath() / "Tmp");
        ASSERT_TRUE(IrFiles::WriteIrFile(IrFiles::IrTmpPath(ModAEQProject::AeqFolderPath()),
                                         {{0, 4}, {1, 2}, {3, 4}, "room"}));
    }

    // Saves a correction into a session: FIR+IIR with two taps and one band unless told, its
    // response, target and equalized responses at `level` dB.
    static void SaveInSession(const std::string& session, const std::string& name, int taps = 2,
                              const std::array<double, 6>& ranges = {}, double level = 0)
    {
        ModAEQSession::CorrectionToSave c;
        c.curves.Ranges = ranges;
        c.design.Settings.CorrectionType = 2;
        c.firTaps = std::vector<double>(static_cast<std::size_t>(taps), 0.0);
        c.firTaps[0] = 0.5;
        c.iirBands = {{1000}, {36}, {20}};
        for (std::size_t i = 0; i < c.curves.Arrays.size(); ++i)
            c.curves.Arrays[i] =
                std::vector<double>(i == 0 || i == 7 || i == 8 ? 4800 : 512, i == 0 ? 0.5 : 0.0);
        using B = AeqCorrectionFile::CurveBlock;
        for (int i : {B::IrCMagn, B::IrCSMagn, B::TargetMagn, B::IrCEqMagn, B::IrCSEqMagn})
            std::fill(c.curves.Arrays[static_cast<std::size_t>(i)].begin(),
                      c.curves.Arrays[static_cast<std::size_t>(i)].end(), level);
        const fs::path folder = ModAEQProject::AeqFolderPath();
        std::string error;
        ASSERT_TRUE(ModAEQSession::SaveCorrectionFile(folder / "Sessions" / session / name, c, folder,
                                                      {5, 3, 2024, 9, 7}, &error))
            << error;
    }
    // Answers the name dialog that opens next with the name. A dialog that stays open (the name
    // refused) is then cancelled; refused, when given, tells whether it was.
    static void TypeNameInNextDialog(const QString& name, bool* refused = nullptr)
    {
        QTimer::singleShot(0, [name, refused] {
            auto* dialog = qobject_cast<FrmAEQSaveFile*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->nameBox()->setText(name);
            Click(dialog->saveButton());
            if (refused)
                *refused = dialog->isVisible();
            if (dialog->isVisible())
                dialog->reject();
        });
    }
    static std::vector<std::string> Rows(PanelListen& p)
    {
        std::vector<std::string> names;
        for (int i = 0; i <= p.GridTabSession->maxRow(); ++i)
            if (p.GridTabSession->row(i).Used)
                names.push_back(p.GridTabSession->row(i).Name);
        return names;
    }
};

// Two files listed; picking, a refused file, the blinking STORE, the double-click store reaching the
// amplifier, the stored file refused a second time, the VERIFY section, and a verification drawn.
TEST_F(ListenPageTest, ListsPicksStoresFromTheListAndVerifies)
{
    SessionState source;
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    w.show();
    SaveInSession("s1", "first");
    SaveInSession("s1", "second");
    SaveInSession("s1", "toolong", 600);
    ASSERT_TRUE(WaitDrawn(w));
    // Entering the page saves the design on screen and loads it: not in the channel yet.
    w.ShowWizardPage(FrmWizTonvera::PageListen);
    PanelListen* p = w.listenPanel();
    EXPECT_EQ(p->UCComboSession->caption(), "s1");
    ASSERT_EQ(Rows(*p), (std::vector<std::string>{"0_AutoSavedAeq", "first", "second", "toolong"}));
    EXPECT_TRUE(p->GridTabSession->row(0).Selected);
    ASSERT_TRUE(p->selection().Loaded);
    EXPECT_EQ(p->selection().Name, "0_AutoSavedAeq");
    EXPECT_TRUE(p->UCBtnSession[4]->clickEnabled());
    EXPECT_FALSE(p->UCBtnAsio[0]->isVisible());

    p->GridTabSession->clickName(1);
    ASSERT_TRUE(p->selection().Loaded);
    EXPECT_EQ(p->selection().Name, "first");
    EXPECT_EQ(p->LabelInfos[0]->text(), "FIR + IIR");
    EXPECT_EQ(p->LabelInfos[2]->text(), "2");
    EXPECT_EQ(p->LabelInfos[3]->text(), "1");
    EXPECT_EQ(p->LabelInfos[4]->text(), "05/03/2024 09:07");
    EXPECT_TRUE(p->UCBtnSession[4]->clickEnabled());
    EXPECT_TRUE(p->UCBtnSession[5]->clickEnabled());
    EXPECT_FALSE(p->UCBtnAsio[0]->isVisible());
    // STORE blinks with the periodic check, which runs on its own while the page is shown.
    const int lit = p->UCBtnSession[4]->status();
    p->RefreshSessionInfo();
    EXPECT_EQ(p->UCBtnSession[4]->status(), 1 - lit);
    EXPECT_TRUE(WaitFor([&] { return p->UCBtnSession[4]->status() == lit; }));
    EXPECT_TRUE(WaitFor([&] { return w.listenPlot(1)->curvesDrawn() > 0; }));

    // Too many taps for the channel: marked, STORE and EDIT refused.
    p->GridTabSession->clickName(3);
    EXPECT_FALSE(p->LabelErr->isHidden());
    EXPECT_EQ(p->LabelInfos[2]->palette().color(QPalette::WindowText), ControlStyle::bgrColour(0x8080FF));
    EXPECT_FALSE(p->UCBtnSession[4]->clickEnabled());
    EXPECT_FALSE(p->UCBtnSession[5]->clickEnabled());

    // A file broken on disk: picked, refused, nothing loaded and nothing to store.
    {
        std::ofstream broken(ModAEQProject::AeqFolderPath() / "Sessions" / "s1" / "second.aeq",
                             std::ios::binary | std::ios::trunc);
        broken << "xx";
    }
    const auto before = Amp().FrameCount();
    p->GridTabSession->doubleClickName(2);
    EXPECT_TRUE(dialogs_->sawMessage("Wrong file format\n\nversion 30840 is not 20"));
    EXPECT_FALSE(p->selection().Loaded);
    EXPECT_FALSE(p->UCBtnSession[4]->clickEnabled());
    EXPECT_TRUE(p->LabelErr->isHidden());
    EXPECT_EQ(Amp().FrameCount(), before);

    // A double click stores the file into the channel (once the first design is done: a store
    // waits for no design).
    ASSERT_TRUE(WaitRested(w));
    p->GridTabSession->doubleClickName(1);
    EXPECT_GT(Amp().FrameCount(), before);
    EXPECT_TRUE(p->fileIsStored());
    EXPECT_EQ(p->storedPair().File, "first");
    EXPECT_FALSE(p->UCBtnSession[4]->clickEnabled());
    EXPECT_EQ(p->UCBtnSession[4]->status(), 0);
    EXPECT_TRUE(p->UCBtnAsio[0]->isVisible());
    EXPECT_TRUE(p->UCBtnAsio[0]->clickEnabled());
    EXPECT_FALSE(p->UCBtnAsio[1]->clickEnabled());
    dialogs_->clear();
    p->GridTabSession->doubleClickName(1);
    EXPECT_TRUE(dialogs_->sawMessage("Aeq/Device mismatch"));

    // VERIFY through the simulated card: the verify plots replace the LISTEN ones, SHOW toggles back.
    AsioCardPanel* card = w.asioPanel(FrmWizTonvera::PageListen);
    for (UCCombo* combo : card->UCComboAsio) {
        Click(combo);
        ASSERT_TRUE(card->MenuAsio);
        card->MenuAsio->actions().front()->trigger();
    }
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<FrmMeasure*>(QApplication::activeModalWidget()))
            Click(dialog->UCBtnStart);
    });
    Click(p->UCBtnAsio[0]);
    ASSERT_TRUE(p->verifyShown());
    EXPECT_TRUE(w.verifyPlot(0)->isVisible());
    EXPECT_FALSE(w.listenPlot(0)->isVisible());
    EXPECT_TRUE(WaitFor([&] { return w.verifyPlot(1)->curvesDrawn() > 0; }));
    EXPECT_EQ(p->UCBtnAsio[1]->status(), 1);
    Click(p->UCBtnAsio[1]);
    EXPECT_FALSE(p->verifyShown());
    EXPECT_TRUE(w.listenPlot(0)->isVisible());
    Click(p->UCBtnAsio[1]);
    EXPECT_TRUE(p->verifyShown());

    // Another file: the verification gives way, VERIFY and SHOW wait for a stored file.
    SaveInSession("s1", "third");
    p->ReInitfileListen();
    EXPECT_FALSE(p->selection().Loaded);
    p->GridTabSession->clickName(3);
    EXPECT_EQ(p->selection().Name, "third");
    EXPECT_FALSE(p->verifyShown());
    EXPECT_FALSE(p->UCBtnAsio[0]->clickEnabled());
    EXPECT_FALSE(p->UCBtnAsio[1]->clickEnabled());

    // EDIT asks, then puts the file's design on the AEQ page.
    dialogs_->queueAnswer(Dialogs::Answer::No);
    Click(p->UCBtnSession[5]);
    EXPECT_EQ(w.currentPage(), FrmWizTonvera::PageListen);
    Click(p->UCBtnSession[5]);
    EXPECT_TRUE(dialogs_->sawMessage(
        "Edit third AEQ.\r\nAll current settings in the AEQ page will be lost,\r\ndo you want to continue?"));
    EXPECT_EQ(w.currentPage(), FrmWizTonvera::PageAeq);
    EXPECT_EQ(w.state().Settings.CorrectionType, 2);
}

// The session combo switches sessions; files and sessions are renamed and deleted through the
// buttons, with the names checked and nothing outside the session touched.
TEST_F(ListenPageTest, SessionAndFileButtons)
{
    SessionState source;
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    w.show();
    SaveInSession("s1", "a");
    SaveInSession("s2", "b");
    SaveInSession("s2", "c");
    ASSERT_TRUE(WaitDrawn(w));
    w.ShowWizardPage(FrmWizTonvera::PageListen);
    PanelListen* p = w.listenPanel();
    ASSERT_EQ(Rows(*p), (std::vector<std::string>{"0_AutoSavedAeq", "a"}));
    p->GridTabSession->clickName(1);
    ASSERT_TRUE(p->selection().Loaded);

    // STORE: refused while the amplifier is off line, then the file goes into the channel.
    deviceTable()[Dev].Connected = false;
    Click(p->UCBtnSession[4]);
    EXPECT_TRUE(dialogs_->sawMessage("Can't upload AEQ, Device off-line"));
    EXPECT_FALSE(p->fileIsStored());
    deviceTable()[Dev].Connected = true;
    Click(p->UCBtnSession[4]);
    EXPECT_TRUE(p->fileIsStored());
    EXPECT_EQ(p->storedPair().File, "a");
    EXPECT_TRUE(p->UCBtnAsio[0]->isVisible());

    // The menu shows the sessions with the current one checked; another one lists its files.
    Click(p->UCComboSession);
    ASSERT_TRUE(p->SessionMenu);
    ASSERT_EQ(p->SessionMenu->actions().size(), 2);
    EXPECT_TRUE(p->SessionMenu->actions()[0]->isChecked());
    p->SessionMenu->actions()[0]->trigger(); // the same session: nothing changes
    EXPECT_TRUE(p->selection().Loaded);
    Click(p->UCComboSession);
    p->SessionMenu->actions()[1]->trigger();
    EXPECT_EQ(p->UCComboSession->caption(), "s2");
    EXPECT_EQ(w.state().SessionName, "s2");
    EXPECT_EQ(w.sessionSelector()->captionText(), "s2");
    EXPECT_EQ(Rows(*p), (std::vector<std::string>{"b", "c"}));
    EXPECT_FALSE(p->selection().Loaded);

    // RENAME file: a name that would leave the folder is refused; a plain one renames in place.
    p->GridTabSession->clickName(1);
    ASSERT_EQ(p->selection().Name, "c");
    bool refused = false;
    TypeNameInNextDialog("..\\x", &refused);
    Click(p->UCBtnSession[3]);
    EXPECT_TRUE(refused);
    EXPECT_EQ(p->selection().Name, "c");
    EXPECT_TRUE(fs::exists(ModAEQProject::AeqFolderPath() / "Sessions" / "s2" / "c.aeq"));
    TypeNameInNextDialog("d");
    Click(p->UCBtnSession[3]);
    EXPECT_EQ(p->selection().Name, "d");
    EXPECT_EQ(Rows(*p), (std::vector<std::string>{"b", "d"}));
    EXPECT_TRUE(fs::exists(ModAEQProject::AeqFolderPath() / "Sessions" / "s2" / "d.aeq"));

    // DELETE file asks, removes the loaded file and relists with nothing loaded.
    dialogs_->queueAnswer(Dialogs::Answer::No);
    Click(p->UCBtnSession[2]);
    EXPECT_TRUE(fs::exists(ModAEQProject::AeqFolderPath() / "Sessions" / "s2" / "d.aeq"));
    Click(p->UCBtnSession[2]);
    EXPECT_TRUE(dialogs_->sawMessage("Delete d AEQ, are you sure?"));
    EXPECT_FALSE(fs::exists(ModAEQProject::AeqFolderPath() / "Sessions" / "s2" / "d.aeq"));
    EXPECT_EQ(Rows(*p), std::vector<std::string>{"b"});
    EXPECT_FALSE(p->selection().Loaded);

    // RENAME session.
    TypeNameInNextDialog("live");
    Click(p->UCBtnSession[1]);
    EXPECT_EQ(p->UCComboSession->caption(), "live");
    EXPECT_EQ(w.state().SessionName, "live");
    EXPECT_EQ(w.sessionSelector()->captionText(), "live");
    EXPECT_TRUE(fs::exists(ModAEQProject::AeqFolderPath() / "Sessions" / "live" / "b.aeq"));

    // DELETE session: its files and folder go, the first remaining session becomes current.
    Click(p->UCBtnSession[0]);
    EXPECT_TRUE(dialogs_->sawMessage("Do you want to delete the current Session?"));
    EXPECT_FALSE(fs::exists(ModAEQProject::AeqFolderPath() / "Sessions" / "live"));
    EXPECT_EQ(p->UCComboSession->caption(), "s1");
    EXPECT_EQ(Rows(*p), (std::vector<std::string>{"0_AutoSavedAeq", "a"}));
    Click(p->UCBtnSession[0]);
    EXPECT_EQ(p->UCComboSession->caption(), "Add a Session");
    EXPECT_FALSE(p->hasFiles());
    EXPECT_DOUBLE_EQ(p->openHeight(), 1380);
    EXPECT_FALSE(p->GridTabSession->isVisible());
    EXPECT_TRUE(p->UCBtnSession[0]->isVisible());
}

// The design stored from the AEQ page and then the page entered: its autosave is the correction in
// the channel, so STORE rests and VERIFY is offered at once.
TEST_F(ListenPageTest, AutosaveOfAStoredDesignCountsAsStored)
{
    SessionState source;
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    w.show();
    ASSERT_TRUE(WaitDrawn(w));
    ASSERT_TRUE(w.StoreCurrentCorrection());
    w.ShowWizardPage(FrmWizTonvera::PageListen);
    PanelListen* p = w.listenPanel();
    ASSERT_EQ(p->selection().Name, "0_AutoSavedAeq");
    EXPECT_TRUE(p->fileIsStored());
    EXPECT_FALSE(p->UCBtnSession[4]->clickEnabled());
    EXPECT_TRUE(p->UCBtnAsio[0]->isVisible());
    EXPECT_TRUE(p->UCBtnAsio[0]->clickEnabled());
    // Leaving and entering again replaces the autosave: one entry, still the stored design.
    w.ShowWizardPage(FrmWizTonvera::PageAeq);
    w.ShowWizardPage(FrmWizTonvera::PageListen);
    EXPECT_EQ(Rows(*p), std::vector<std::string>{"0_AutoSavedAeq"});
    EXPECT_TRUE(p->fileIsStored());
}

// What the channel holds keeps its own record: a FIR+IIR correction stored, then IIR picked on the
// AEQ page and a new design drawn, and LISTEN entered again still lists the stored FIR+IIR file,
// stored, with VERIFY, not the page's new IIR design.
TEST_F(ListenPageTest, TheStoredCorrectionOutlivesTheDesignThatMovedOnAfterIt)
{
    SessionState source;
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    w.show();
    ASSERT_TRUE(WaitDrawn(w));
    w.ShowWizardPage(FrmWizTonvera::PageAeq);
    int drawn = w.resultsDrawn();
    Click(w.typeButton(2));
    ASSERT_TRUE(WaitDrawn(w, drawn + 1));
    ASSERT_TRUE(w.StoreCurrentCorrection());
    w.ShowWizardPage(FrmWizTonvera::PageListen);
    PanelListen* p = w.listenPanel();
    ASSERT_EQ(p->selection().Name, "0_AutoSavedAeq");
    const int storedTaps = p->selection().File.Info.FirTaps;
    ASSERT_EQ(p->selection().File.Info.AeqType, 2);
    ASSERT_GT(storedTaps, 0);

    w.ShowWizardPage(FrmWizTonvera::PageAeq);
    drawn = w.resultsDrawn();
    Click(w.typeButton(1));
    ASSERT_TRUE(WaitDrawn(w, drawn + 1));
    ASSERT_EQ(w.state().Settings.CorrectionType, 1);
    w.ShowWizardPage(FrmWizTonvera::PageListen);
    ASSERT_EQ(p->selection().Name, "0_AutoSavedAeq");
    EXPECT_EQ(p->selection().File.Info.AeqType, 2);
    EXPECT_EQ(p->selection().File.Info.FirTaps, storedTaps);
    EXPECT_TRUE(p->fileIsStored());
    EXPECT_TRUE(p->UCBtnAsio[0]->isVisible());
    EXPECT_TRUE(p->UCBtnAsio[0]->clickEnabled());
}

// What the channel holds outlives the wizard and the program. Measured, FIR+IIR stored, IIR picked
// on the AEQ page, Esc: the next opening's LISTEN lists the stored FIR+IIR as the autosaved entry,
// in the channel, with VERIFY, while the AEQ page keeps IIR; so does an opening after a restart (the
// program's records gone, the amplifier read back), where VERIFY measures it. A damaged record is refused
// with its reason and costs nothing else: the page's settings come back, and the next STORE keeps a new
// record. The FIR switched off and on again leaves the record; a band changed since ends it.
TEST_F(ListenPageTest, TheStoredCorrectionOutlivesTheWizardAndTheProgram)
{
    // The program's records of the amplifier as a connect leaves them.
    ASSERT_TRUE(ModConnect::ReadAllFromDevice(Dev));
    const fs::path folder = ModAEQProject::AeqFolderPath();
    const auto open = [&] {
        FileWizardStateSource source(folder);
        auto w = std::make_unique<FrmWizTonvera>(Dev, Channel, AeqChannel::Resources{}, source);
        w->setStateWriter([folder](const WizardState& state, const std::function<void()>& layouts) {
            SaveWizardState(state, folder, nullptr, layouts);
        });
        w->show();
        return w;
    };
    const auto pickType = [](FrmWizTonvera& w, int type) {
        const int drawn = w.resultsDrawn();
        Click(w.typeButton(type));
        return WaitDrawn(w, drawn + 1);
    };
    const auto expectStoredFirIir = [](FrmWizTonvera& w) {
        w.ShowWizardPage(FrmWizTonvera::PageListen);
        PanelListen* p = w.listenPanel();
        ASSERT_EQ(p->selection().Name, "0_AutoSavedAeq");
        EXPECT_EQ(p->LabelInfos[0]->text(), "FIR + IIR");
        EXPECT_GT(p->selection().File.Info.FirTaps, 0);
        EXPECT_TRUE(p->fileIsStored());
        EXPECT_FALSE(p->UCBtnSession[4]->clickEnabled());
        EXPECT_TRUE(p->UCBtnAsio[0]->isVisible());
        EXPECT_TRUE(p->UCBtnAsio[0]->clickEnabled());
    };
    const auto chooseSimCard = [](AsioCardPanel& card) {
        for (UCCombo* combo : card.UCComboAsio) {
            Click(combo);
            ASSERT_TRUE(card.MenuAsio);
            card.MenuAsio->actions().front()->trigger();
        }
    };
    const auto startNextMeasurement = [] {
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<FrmMeasure*>(QApplication::activeModalWidget()))
                Click(dialog->UCBtnStart);
        });
    };
    {
        // Measured on the simulated card, designed FIR+IIR and stored; then IIR picked and Esc.
        auto w = open();
        w->ShowWizardPage(FrmWizTonvera::PageIr);
        ASSERT_TRUE(WaitDrawn(*w));
        ASSERT_NO_FATAL_FAILURE(chooseSimCard(*w->asioPanel(FrmWizTonvera::PageIr)));
        int drawn = w->resultsDrawn();
        startNextMeasurement();
        Click(w->measurePanel()->UCBtnAsio[0]);
        ASSERT_TRUE(WaitDrawn(*w, drawn + 1));
        w->ShowWizardPage(FrmWizTonvera::PageAeq);
        ASSERT_TRUE(pickType(*w, 2));
        Click(w->storeButton());
        ASSERT_EQ(dialogs_->countMessages("Successfully stored"), 1)
            << dialogs_->transcript().join("|").toStdString();
        ASSERT_TRUE(pickType(*w, 1));
        QTest::keyClick(w.get(), Qt::Key_Escape);
        ASSERT_FALSE(w->isVisible());
    }
    {
        auto w = open();
        ASSERT_TRUE(WaitDrawn(*w));
        EXPECT_EQ(w->state().Settings.CorrectionType, 1);
        expectStoredFirIir(*w);
        QTest::keyClick(w.get(), Qt::Key_Escape);
    }

    // A restart: every record of the program goes, the amplifier is connected again and read.
    ResetProgramState();
    ASSERT_NO_FATAL_FAILURE(ConnectAgain());
    {
        // The stored correction is listed and verified through the simulated card.
        auto w = open();
        ASSERT_TRUE(WaitDrawn(*w));
        expectStoredFirIir(*w);
        PanelListen* p = w->listenPanel();
        ASSERT_NO_FATAL_FAILURE(chooseSimCard(*w->asioPanel(FrmWizTonvera::PageListen)));
        startNextMeasurement();
        Click(p->UCBtnAsio[0]);
        ASSERT_TRUE(p->verifyShown()) << dialogs_->transcript().join("|").toStdString();
        EXPECT_TRUE(WaitFor([&] { return w->verifyPlot(1)->curvesDrawn() > 0; }));
        QTest::keyClick(w.get(), Qt::Key_Escape);
    }

    // A damaged record: refused with its reason; the settings still come back, nothing counts as
    // stored, and the next STORE starts a new record beside the damaged one.
    {
        std::fstream f(folder / "Tmp" / "Stored" / "01-02.tmp",
                       std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(40);
        f.put('\x5A');
    }
    dialogs_->clear();
    {
        auto w = open();
        EXPECT_EQ(
            dialogs_->countMessages("The record of what was stored into Inp CH-C (Tmp\\Stored\\01-02.tmp) is "
                                    "refused: its check sum does not match: the file is damaged."),
            1)
            << dialogs_->transcript().join("|").toStdString();
        ASSERT_TRUE(WaitDrawn(*w));
        EXPECT_EQ(w->state().Settings.CorrectionType, 1);
        w->ShowWizardPage(FrmWizTonvera::PageListen);
        EXPECT_FALSE(w->listenPanel()->fileIsStored());
        EXPECT_EQ(w->listenPanel()->LabelInfos[0]->text(), "IIR");
        w->ShowWizardPage(FrmWizTonvera::PageAeq);
        ASSERT_TRUE(WaitDesigned(*w));
        ASSERT_TRUE(w->StoreCurrentCorrection());
        EXPECT_TRUE(fs::exists(folder / "Tmp" / "Stored" / "01-02.damaged"));
        QTest::keyClick(w.get(), Qt::Key_Escape);
    }
    {
        auto w = open();
        ASSERT_TRUE(WaitDrawn(*w));
        w->ShowWizardPage(FrmWizTonvera::PageListen);
        EXPECT_TRUE(w->listenPanel()->fileIsStored());
        EXPECT_EQ(w->listenPanel()->LabelInfos[0]->text(), "IIR");
        // Switching the FIR off and on changes nothing of what the channel holds.
        Click(w->bypassButton(1));
        Click(w->bypassButton(1));
        QTest::keyClick(w.get(), Qt::Key_Escape);
    }
    {
        auto w = open();
        ASSERT_TRUE(WaitDrawn(*w));
        w->ShowWizardPage(FrmWizTonvera::PageListen);
        EXPECT_TRUE(w->listenPanel()->fileIsStored());
        QTest::keyClick(w.get(), Qt::Key_Escape);
    }
    // A band of the channel changed since (as the edit window changes one): the channel no longer
    // plays what was stored, and nothing counts as stored.
    ModVar::ImageOf(Dev).setPeqGainByte(Channel, 11, ModVar::ImageOf(Dev).peqGainByte(Channel, 11) ^ 0x81);
    {
        auto w = open();
        ASSERT_TRUE(WaitDrawn(*w));
        w->ShowWizardPage(FrmWizTonvera::PageListen);
        EXPECT_FALSE(w->listenPanel()->fileIsStored());
        EXPECT_TRUE(w->listenPanel()->UCBtnSession[4]->clickEnabled());
    }
}

// An IIR store over a FIR+IIR one leaves the FIR its taps and its switch: the success says what the
// channel plays, and LISTEN shows the taps the channel plays beside the lit FIR button, until the FIR
// is switched off.
TEST_F(ListenPageTest, AnIirStoreOverAFirSaysTheFirPlaysOnAndListenShowsItsTaps)
{
    SessionState source;
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    w.show();
    ASSERT_TRUE(WaitDrawn(w));
    w.ShowWizardPage(FrmWizTonvera::PageAeq);
    for (int type : {2, 1}) {
        const int drawn = w.resultsDrawn();
        Click(w.typeButton(type));
        ASSERT_TRUE(WaitDrawn(w, drawn + 1));
        dialogs_->clear();
        Click(w.storeButton());
        ASSERT_EQ(dialogs_->messages().size(), 1u) << dialogs_->transcript().join("|").toStdString();
    }
    const int taps = ModVar::ImageOf(Dev).firLength(Channel);
    ASSERT_GT(taps, 0);
    ASSERT_EQ(ModAEQDevice::GetFirEnabled(Dev, Channel), 0);
    EXPECT_EQ(
        dialogs_->messages()[0].text,
        QStringLiteral("Successfully stored\r\n\r\nThe FIR of %1 is switched on and keeps the %2 taps "
                       "stored before: the channel plays them with the new IIR filters. Store FIR+IIR to "
                       "replace them, or switch the FIR off (LISTEN page, FIR button) to hear the IIR "
                       "correction alone.")
            .arg(QString::fromStdString(AeqChannel::ChannelName(Channel)))
            .arg(taps));

    w.ShowWizardPage(FrmWizTonvera::PageListen);
    PanelListen* p = w.listenPanel();
    ASSERT_TRUE(p->fileIsStored());
    EXPECT_EQ(p->LabelInfos[0]->text(), "IIR");
    EXPECT_EQ(w.bypassButton(1)->status(), 1);
    EXPECT_EQ(p->LabelInfos[2]->text(), QString::number(taps) + " (kept)");
    EXPECT_TRUE(p->LabelInfos[2]->toolTip().contains("plays the " + QString::number(taps) + " taps"));
    Click(w.bypassButton(1));
    EXPECT_EQ(w.bypassButton(1)->status(), 0);
    EXPECT_EQ(p->LabelInfos[2]->text(), "0");
    EXPECT_TRUE(p->LabelInfos[2]->toolTip().isEmpty());
}

// A file whose taps were not numbers when it was saved (every word at full scale, as the writer
// saved them) is refused at STORE with nothing sent; the FIR switch says when the channel's FIR is
// off, since a correction stored there is then not heard.
TEST_F(ListenPageTest, StoreRefusesAFullScaleFileAndTheFirSwitchSaysWhenItIsOff)
{
    SessionState source;
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    w.show();
    SaveInSession("s1", "good");
    {
        ModAEQSession::CorrectionToSave c;
        c.design.Settings.CorrectionType = 0;
        c.firTaps.assign(300, -4.0);
        for (std::size_t i = 0; i < c.curves.Arrays.size(); ++i)
            c.curves.Arrays[i] = std::vector<double>(i == 0 || i == 7 || i == 8 ? 4800 : 512, 0.0);
        const fs::path folder = ModAEQProject::AeqFolderPath();
        ASSERT_TRUE(ModAEQSession::SaveCorrectionFile(folder / "Sessions" / "s1" / "constant", c, folder,
                                                      {5, 3, 2024, 9, 7}, nullptr));
    }
    ASSERT_TRUE(WaitDrawn(w));
    // The channel's FIR switched off, as a factory amplifier has it.
    ModVar::ImageOf(Dev).setChannelBit(ImageSide::FirBypass, Channel, true);
    w.ShowWizardPage(FrmWizTonvera::PageListen);
    PanelListen* p = w.listenPanel();
    ASSERT_EQ(Rows(*p), (std::vector<std::string>{"0_AutoSavedAeq", "constant", "good"}));

    UCButton* fir = w.bypassButton(1);
    EXPECT_EQ(fir->status(), 0);
    EXPECT_TRUE(fir->toolTip().startsWith("Enable/Disable FIR"));
    EXPECT_TRUE(fir->toolTip().contains("The FIR is switched off")) << fir->toolTip().toStdString();

    Amp().ClearFrames();
    dialogs_->clear();
    p->GridTabSession->doubleClickName(1);
    ASSERT_EQ(dialogs_->messages().size(), 1u) << dialogs_->transcript().join("|").toStdString();
    EXPECT_EQ(dialogs_->messages()[0].text.toStdString(),
              "Can't Store. Every tap of the FIR correction is at full scale: it is not a correction.");
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdMemoryWrite), 0u);
    EXPECT_FALSE(p->fileIsStored());

    // A good file is stored; switched on, the FIR's tip is the plain one again.
    dialogs_->clear();
    p->GridTabSession->doubleClickName(2);
    EXPECT_TRUE(p->fileIsStored());
    EXPECT_TRUE(fir->toolTip().contains("switched off"));
    Click(fir);
    EXPECT_EQ(fir->status(), 1);
    EXPECT_EQ(fir->toolTip().toStdString(), "Enable/Disable FIR");
}

} // namespace

// A file's plots open with the unwrapped-phase and group-delay ranges stored with it; a file whose
// stored pairs are no ranges gets them fitted to its curves.
TEST_F(ListenPageTest, FileRangesComeFromTheFile)
{
    using namespace CorrPlot;
    SessionState source;
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    w.show();
    SaveInSession("s1", "stored", 2, {-0.05, 0.2, 720, -540, 30, -20});
    SaveInSession("s1", "unset", 2, {0, 0, 0, 0, std::nan(""), 5});
    ASSERT_TRUE(WaitDrawn(w));
    w.ShowWizardPage(FrmWizTonvera::PageListen);
    PanelListen* p = w.listenPanel();
    ASSERT_EQ(Rows(*p), (std::vector<std::string>{"0_AutoSavedAeq", "stored", "unset"}));
    struct Case
    {
        int row;
        double unwrapLo, unwrapHi, delayLo, delayHi;
    };
    for (const Case& c : {Case{1, -540, 720, -20, 30}, Case{2, -180, 180, -10, 10}}) {
        SCOPED_TRACE(c.row);
        p->GridTabSession->clickName(c.row);
        ASSERT_TRUE(p->selection().Loaded);
        for (int i = 0; i < 3; ++i) {
            const UCPlot* plot = w.listenPlot(i);
            EXPECT_EQ(plot->range(PhaseUnwrap).Lo, c.unwrapLo) << i;
            EXPECT_EQ(plot->range(PhaseUnwrap).Hi, c.unwrapHi) << i;
            EXPECT_EQ(plot->range(GroupDelay).Lo, c.delayLo) << i;
            EXPECT_EQ(plot->range(GroupDelay).Hi, c.delayHi) << i;
            const AxisRangeRecord& home =
                w.listenPlot(0)->context().Ranges.Unwrap[static_cast<std::size_t>(i)];
            EXPECT_EQ(home.ResetYMin, c.unwrapLo) << i;
            EXPECT_EQ(home.ResetYMax, c.unwrapHi) << i;
        }
    }
}

// A correction designed from a response at absolute level (as measurement programs export one) is
// drawn where it lies on the LISTEN plots, as on the IR and AEQ pages; one about 0 dB keeps the
// -15..+15 dB window.
TEST_F(ListenPageTest, MagnitudeShowsAFileAtAbsoluteLevelWhereItLies)
{
    using namespace CorrPlot;
    SessionState source;
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    w.show();
    SaveInSession("s1", "level", 2, {}, 85);
    SaveInSession("s1", "zero", 2);
    ASSERT_TRUE(WaitDrawn(w));
    w.ShowWizardPage(FrmWizTonvera::PageListen);
    PanelListen* p = w.listenPanel();
    const std::vector<std::string> rows = Rows(*p);
    for (const char* name : {"level", "zero", "level"}) {
        SCOPED_TRACE(name);
        const auto row = std::find(rows.begin(), rows.end(), name);
        ASSERT_NE(row, rows.end());
        p->GridTabSession->clickName(static_cast<int>(row - rows.begin()));
        ASSERT_TRUE(p->selection().Loaded);
        const bool level = std::string(name) == "level";
        for (int i = 0; i < 3; ++i) {
            const AxisPair magnitude = w.listenPlot(i)->range(Magnitude);
            if (level) {
                EXPECT_LE(magnitude.Lo, 84) << i;
                EXPECT_GE(magnitude.Hi, 86) << i;
            } else {
                EXPECT_EQ(magnitude.Lo, -15) << i;
                EXPECT_EQ(magnitude.Hi, 15) << i;
            }
        }
    }
}

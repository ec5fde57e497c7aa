// The record of a STORE as the wizard uses it across program restarts: the bands the last store
// wrote are still its own after a restart, and LISTEN says a record it could not keep.
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "core/DeviceImage.h"
#include "core/FileBytes.h"
#include "correction/files/IrFile.h"
#include "correction/files/StoredRecordFile.h"
#include "correction/files/StoredRecordFileV1.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/listen/PanelListen.h"
#include "correction/measure/AsioCardPanel.h"
#include "correction/measure/FrmMeasure.h"
#include "correction/measure/PanelMeasure.h"
#include "correction/plots/GridTabFile.h"
#include "correction/session/ModAEQProject.h"
#include "correction/session/ModAEQSession.h"
#include "correction/session/WizardStateFiles.h"
#include "correction/store/ModAEQDevice.h"
#include "link/ModConnect.h"
#include "link/ModRxTx.h"
#include "tests/correction/WizardAmpFixture.h"
#include "tests/correction/support/StoredRecordV1Bytes.h"
#include "tests/support/ProgramState.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class StoredRecordRestartTest : public WizardAmpFixture
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        StartWizardWorld("storedrestart");
        // The program's records of the amplifier as a connect leaves them.
        ASSERT_TRUE(ModConnect::ReadAllFromDevice(Dev));
        ModAEQDevice::storedBands().reset();
        folder_ = ModAEQProject::AeqFolderPath();
        fs::create_directories(folder_ / "Sessions" / "s1");
        fs::create_directories(folder_ / "Tmp");
        ASSERT_TRUE(IrFiles::WriteIrFile(IrFiles::IrTmpPath(folder_), {{0, 4}, {1, 2}, {3, 4}, "room"}));
    }

    // A wizard on the channel whose state comes from and goes to the state files.
    std::unique_ptr<FrmWizTonvera> Open()
    {
        FileWizardStateSource source(folder_);
        auto w = std::make_unique<FrmWizTonvera>(Dev, Channel, AeqChannel::Resources{}, source);
        const fs::path folder = folder_;
        w->setStateWriter([folder](const WizardState& state, const std::function<void()>& layouts) {
            SaveWizardState(state, folder, nullptr, layouts);
        });
        w->show();
        return w;
    }

    static bool PickType(FrmWizTonvera& w, int type)
    {
        const int drawn = w.resultsDrawn();
        Click(w.typeButton(type));
        return WaitDrawn(w, drawn + 1);
    }

    // Measures the channel through the simulated card, so that the design has bells to store.
    void Measure(FrmWizTonvera& w)
    {
        w.ShowWizardPage(FrmWizTonvera::PageIr);
        ASSERT_TRUE(WaitDrawn(w));
        AsioCardPanel& card = *w.asioPanel(FrmWizTonvera::PageIr);
        for (UCCombo* combo : card.UCComboAsio) {
            Click(combo);
            ASSERT_TRUE(card.MenuAsio);
            card.MenuAsio->actions().front()->trigger();
        }
        const int drawn = w.resultsDrawn();
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<FrmMeasure*>(QApplication::activeModalWidget()))
                Click(dialog->UCBtnStart);
        });
        Click(w.measurePanel()->UCBtnAsio[0]);
        ASSERT_TRUE(WaitDrawn(w, drawn + 1));
    }

    // Every record of the program goes, the amplifier is connected again and read.
    void Restart()
    {
        ResetProgramState();
        ModAEQDevice::storedBands().reset();
        ConnectAgain();
    }

    QString Transcript() const { return dialogs_->transcript().join("|"); }

    // A wizard opened, the channel measured, FIR+IIR stored: said stored.
    void MeasureAndStoreFirIir()
    {
        auto w = Open();
        ASSERT_NO_FATAL_FAILURE(Measure(*w));
        w->ShowWizardPage(FrmWizTonvera::PageAeq);
        ASSERT_TRUE(PickType(*w, 2));
        Click(w->storeButton());
        ASSERT_EQ(dialogs_->countMessages("Successfully stored"), 1) << Transcript().toStdString();
        QTest::keyClick(w.get(), Qt::Key_Escape);
    }

    // IIR stored over what the wizard stored before: nothing asked, said stored; the wizard closed.
    void StoreIirAskingNothing(FrmWizTonvera& w)
    {
        w.ShowWizardPage(FrmWizTonvera::PageAeq);
        ASSERT_TRUE(PickType(w, 1));
        Click(w.storeButton());
        EXPECT_FALSE(Transcript().contains("PEQ bands you set")) << Transcript().toStdString();
        EXPECT_EQ(dialogs_->countMessages("Successfully stored"), 1) << Transcript().toStdString();
        QTest::keyClick(&w, Qt::Key_Escape);
    }

    // The channel's PEQ bands that hold a bell: switched on and not at 0 dB.
    static std::vector<int> StoredBells()
    {
        std::vector<int> bells;
        for (int b = 0; b < DeviceImage::PeqBandCount(Channel); ++b)
            if ((ModVar::ImageOf(Dev).peqGainByte(Channel, b) & 0x80) == 0 &&
                ModVar::ImageOf(Dev).peqGainByte(Channel, b) != 30)
                bells.push_back(b);
        return bells;
    }

    // STORE on the designed page, answered No: the one message names band `hand` alone as one the
    // correction replaces; its text in `text`.
    void StoreAskedAboutOneBand(FrmWizTonvera& w, int hand, QString& text)
    {
        dialogs_->queueAnswer(Dialogs::Answer::No);
        Click(w.storeButton());
        ASSERT_EQ(dialogs_->messages().size(), 1u) << Transcript().toStdString();
        text = dialogs_->messages()[0].text;
        EXPECT_TRUE(text.startsWith(
            QStringLiteral("The IIR correction takes PEQ bands you set:\r\nInp CH-C band %1 (")
                .arg(hand + 1)))
            << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral(": replaced")), 1) << text.toStdString();
    }

    // The channel's record as the last version kept it: in the one file of every channel, with no
    // bands.
    void AsTheLastVersionKeptIt()
    {
        StoredRecordFile::Entry e;
        ASSERT_EQ(StoredRecordFile::Read(folder_, Dev, Channel, e), StoredRecordFile::ReadResult::Ok);
        ASSERT_FALSE(e.OwnBands.empty());
        ASSERT_TRUE(
            FileBytes::WriteAtomically(StoredRecordFileV1::PathOf(folder_), synth::StoredRecordV1Bytes({e})));
        ASSERT_TRUE(StoredRecordFile::Remove(folder_, Dev, Channel));
    }

    fs::path folder_;
};

// FIR+IIR stored, the program run again, IIR stored over it: the bells of the first store are the
// wizard's own and nothing is asked. A band then set by hand, the program run again: STORE names
// that band alone, and No stores nothing.
TEST_F(StoredRecordRestartTest, AfterARestartOnlyABandSetByHandIsAskedAbout)
{
    ASSERT_NO_FATAL_FAILURE(MeasureAndStoreFirIir());
    const std::vector<int> bells = StoredBells();
    ASSERT_GE(bells.size(), 2u) << "the design stored no bells to ask about";

    ASSERT_NO_FATAL_FAILURE(Restart());
    dialogs_->clear();
    {
        auto w = Open();
        ASSERT_TRUE(WaitDrawn(*w));
        ASSERT_NO_FATAL_FAILURE(StoreIirAskingNothing(*w));
    }

    // The first bell set by hand (as the edit window sets one) to +7 dB.
    ASSERT_NO_FATAL_FAILURE(Restart());
    DeviceImage& image = ModVar::ImageOf(Dev);
    const int hand = bells.front();
    image.setPeqGainByte(Channel, hand, 44);
    dialogs_->clear();
    {
        auto w = Open();
        ASSERT_TRUE(WaitDrawn(*w));
        ASSERT_EQ(w->state().Settings.CorrectionType, 1);
        w->ShowWizardPage(FrmWizTonvera::PageAeq);
        ASSERT_TRUE(WaitDesigned(*w));
        const auto before = Amp().FrameCount(ModRxTx::CmdPeqBand);
        QString text;
        ASSERT_NO_FATAL_FAILURE(StoreAskedAboutOneBand(*w, hand, text));
        EXPECT_TRUE(text.contains("+7.0 dB")) << text.toStdString();
        EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdPeqBand), before);
        EXPECT_EQ(image.peqGainByte(Channel, hand), 44);
        QTest::keyClick(w.get(), Qt::Key_Escape);
    }
}

// The same after an upgrade: the FIR+IIR store's record is one the last version kept, without
// bands. IIR stored over it asks nothing; a band set by hand since is still asked about alone.
TEST_F(StoredRecordRestartTest, AfterAnUpgradeTheLastVersionsStoreIsTheWizardsOwn)
{
    ASSERT_NO_FATAL_FAILURE(MeasureAndStoreFirIir());
    ASSERT_NO_FATAL_FAILURE(AsTheLastVersionKeptIt());

    ASSERT_NO_FATAL_FAILURE(Restart());
    dialogs_->clear();
    {
        auto w = Open();
        ASSERT_TRUE(WaitDrawn(*w));
        EXPECT_FALSE(fs::exists(StoredRecordFileV1::PathOf(folder_)));
        ASSERT_NO_FATAL_FAILURE(StoreIirAskingNothing(*w));
    }
    const std::vector<int> bells = StoredBells();
    ASSERT_FALSE(bells.empty()) << "the design stored no bells";
    const int hand = bells.front();

    ASSERT_NO_FATAL_FAILURE(Restart());
    ModVar::ImageOf(Dev).setPeqGainByte(Channel, hand, 44);
    dialogs_->clear();
    {
        auto w = Open();
        ASSERT_TRUE(WaitDrawn(*w));
        w->ShowWizardPage(FrmWizTonvera::PageAeq);
        ASSERT_TRUE(WaitDesigned(*w));
        QString text;
        ASSERT_NO_FATAL_FAILURE(StoreAskedAboutOneBand(*w, hand, text));
        QTest::keyClick(w.get(), Qt::Key_Escape);
    }
}

// The record cannot be written (a file where its folder goes): a store from LISTEN says so, for a
// listed file (whose record drops the correction) as for the autosaved design (kept as its record).
TEST_F(StoredRecordRestartTest, ListenSaysARecordItCouldNotKeep)
{
    ModAEQSession::CorrectionToSave c;
    c.design.Settings.CorrectionType = 2;
    c.firTaps = {0.5, 0.0};
    c.iirBands = {{1000}, {36}, {20}};
    std::string error;
    ASSERT_TRUE(ModAEQSession::SaveCorrectionFile(folder_ / "Sessions" / "s1" / "first", c, folder_,
                                                  {5, 3, 2024, 9, 7}, &error))
        << error;
    {
        std::ofstream blocker(folder_ / "Tmp" / "Stored");
        blocker << "not a folder";
    }
    auto w = Open();
    ASSERT_TRUE(WaitDrawn(*w));
    w->ShowWizardPage(FrmWizTonvera::PageListen);
    ASSERT_TRUE(WaitRested(*w));
    PanelListen* p = w->listenPanel();
    const QString said = QStringLiteral("The record of what was stored into Inp CH-C could not be written: ");
    dialogs_->clear();
    p->GridTabSession->doubleClickName(1);
    ASSERT_TRUE(p->fileIsStored()) << Transcript().toStdString();
    EXPECT_EQ(p->storedPair().File, "first");
    ASSERT_EQ(dialogs_->messages().size(), 1u) << Transcript().toStdString();
    EXPECT_TRUE(dialogs_->messages()[0].text.startsWith(said)) << Transcript().toStdString();
    EXPECT_TRUE(dialogs_->messages()[0].text.contains("Not a directory")) << Transcript().toStdString();
    EXPECT_EQ(dialogs_->messages()[0].title, "STORE");

    dialogs_->clear();
    p->GridTabSession->doubleClickName(0);
    ASSERT_TRUE(p->fileIsStored()) << Transcript().toStdString();
    EXPECT_EQ(p->storedPair().File, "0_AutoSavedAeq");
    ASSERT_EQ(dialogs_->messages().size(), 1u) << Transcript().toStdString();
    EXPECT_TRUE(dialogs_->messages()[0].text.startsWith(said)) << Transcript().toStdString();
}

} // namespace

// The wizard's IR page against the amplifier simulator and the simulated sound card: choosing the card,
// measuring, the measured response reaching the engine, and the next opening starting from it.
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "core/DeviceImage.h"
#include "correction/audio/AsioHost.h"
#include "correction/audio/SimAudioDevice.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/listen/ModListenBypass.h"
#include "correction/measure/AsioCardPanel.h"
#include "correction/measure/FrmMeasure.h"
#include "correction/measure/ModAEQAsio.h"
#include "correction/measure/PanelMeasure.h"
#include "correction/session/ModAEQProject.h"
#include "correction/store/ModAEQDevice.h"
#include "device/ParamViews.h"
#include "tests/correction/WizardAmpFixture.h"
#include "tests/link/LinkTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class WizardMeasureTest : public WizardAmpFixture
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        StartWizardWorld("wizmeasure");
    }
    // Picks the first item of each of the page's three sound-card combos, as a user would.
    static void ChooseSim(FrmWizTonvera& w)
    {
        AsioCardPanel* p = w.asioPanel(FrmWizTonvera::PageIr);
        for (UCCombo* combo : p->UCComboAsio) {
            Click(combo);
            ASSERT_TRUE(p->MenuAsio);
            ASSERT_FALSE(p->MenuAsio->actions().isEmpty());
            p->MenuAsio->actions().front()->trigger();
        }
        ASSERT_TRUE(ModAEQAsio::state().complete());
    }
    // The wizard shown on its IR page, its first result drawn, the SIM card chosen.
    static void ShowIrPageWithSim(FrmWizTonvera& w)
    {
        w.show();
        w.ShowWizardPage(FrmWizTonvera::PageIr);
        ASSERT_TRUE(WaitDrawn(w, 1));
        ASSERT_NO_FATAL_FAILURE(ChooseSim(w));
    }
    // Clicks MEASURE and START in the measurement dialog once it is open.
    static void Measure(FrmWizTonvera& w)
    {
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<FrmMeasure*>(QApplication::activeModalWidget());
            if (dialog)
                Click(dialog->UCBtnStart);
        });
        Click(w.measurePanel()->UCBtnAsio[0]);
    }
    // The IR page with the SIM card, one measurement taken and drawn.
    static void MeasureOnIrPage(FrmWizTonvera& w)
    {
        ASSERT_NO_FATAL_FAILURE(ShowIrPageWithSim(w));
        const int drawn = w.resultsDrawn();
        Measure(w);
        ASSERT_TRUE(WaitDrawn(w, drawn + 1));
    }
    // What IMPORT asks before it replaces a measured response that was not exported.
    static inline const QString kNotExportedQuestion =
        "The measured response has not been exported.\r\nDo you want to replace it?";
    // IMPORT clicked and its question answered No: asked, and no file asked for.
    void ImportAnsweredNo(FrmWizTonvera& w)
    {
        dialogs_->clear();
        dialogs_->queueAnswer(Dialogs::Answer::No);
        Click(w.measurePanel()->ImageBtnIr[0]);
        EXPECT_TRUE(dialogs_->sawMessage(kNotExportedQuestion));
        EXPECT_TRUE(dialogs_->fileRequests().empty());
    }
    // On the AEQ page: no note on where the response was measured, and STORE asks nothing about it.
    void ExpectNoOriginAtStore(FrmWizTonvera& w)
    {
        w.ShowWizardPage(FrmWizTonvera::PageAeq);
        EXPECT_TRUE(w.responseNote()->isHidden());
        ASSERT_TRUE(WaitFor([&] { return !w.engine().isBusy() && w.storeButton()->clickEnabled(); }, 20000));
        dialogs_->clear();
        Click(w.storeButton());
        EXPECT_EQ(dialogs_->countMessages("measured on"), 0)
            << dialogs_->transcript().join("|").toStdString();
    }
    std::vector<int> EqBypassBits()
    {
        std::vector<int> out;
        for (const auto& f : Amp().Frames(ModRxTx::CmdEqBypass))
            if (f.d(2) == Channel)
                out.push_back(f.d(3));
        return out;
    }
};

TEST_F(WizardMeasureTest, MeasuredResponseReachesTheEngineAndTheNextOpeningStartsFromIt)
{
    DefaultStateSource source;
    std::vector<double> measuredMagn;
    {
        FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
        w.show();
        w.ShowWizardPage(FrmWizTonvera::PageIr);
        ASSERT_TRUE(WaitDrawn(w, 1));
        const std::vector<double> defaultMagn = w.lastResult()->Ir->Magn;
        EXPECT_EQ(w.measurePanel()->LabelImportExportIR->text(), "");

        // Without a sound card the button refuses and nothing is switched.
        Measure(w);
        EXPECT_TRUE(dialogs_->sawMessage("Please set the Asio card, Mic input, Line Output"));
        EXPECT_TRUE(EqBypassBits().empty());
        EXPECT_EQ(w.measurePanel()->UCBtnAsio[0]->caption(), "MEASURE");

        ChooseSim(w);
        const int drawn = w.resultsDrawn();
        Measure(w);
        ASSERT_TRUE(WaitDrawn(w, drawn + 1));
        // Switched off for the sweep, back on after it.
        EXPECT_EQ(EqBypassBits(), (std::vector<int>{1, 0}));
        EXPECT_EQ(w.measurePanel()->LabelImportExportIR->text(), "tmpIRMis *");
        measuredMagn = w.lastResult()->Ir->Magn;
        EXPECT_NE(measuredMagn, defaultMagn);
        const auto tmp = IrFiles::ReadIrFile(IrFiles::IrTmpPath(ModAEQProject::AeqFolderPath()),
                                             IrFiles::VersionCheck::Required);
        ASSERT_TRUE(tmp);
        EXPECT_EQ(tmp->name, "tmpIRMis");
    }
    // Opening again, in the next run of the program, starts from the measured response under its
    // name, still marked as not exported, with the sound card chosen before.
    ModAEQAsio::state().reset();
    FrmWizTonvera again(Dev, Channel, AeqChannel::Resources{}, source);
    again.show();
    ASSERT_TRUE(WaitDrawn(again, 1));
    EXPECT_EQ(again.measurePanel()->LabelImportExportIR->text(), "tmpIRMis *");
    EXPECT_EQ(again.lastResult()->Ir->Magn, measuredMagn);
    EXPECT_TRUE(ModAEQAsio::state().complete());
    for (int page : {FrmWizTonvera::PageIr, FrmWizTonvera::PageListen})
        EXPECT_EQ(again.asioPanel(page)->UCComboAsio[0]->caption(), "SIM");
}

// A measurement that hears nothing cannot be analysed: besides "Error" the user reads why (no
// signal reached the microphone input, and how loud what came back was), and nothing is named.
TEST_F(WizardMeasureTest, AMeasurementThatHearsNothingSaysSo)
{
    DefaultStateSource source;
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    ASSERT_NO_FATAL_FAILURE(ShowIrPageWithSim(w));
    audio::simSettings().silent = true;
    Measure(w);
    ASSERT_EQ(dialogs_->messages().size(), 1u) << dialogs_->transcript().join("\n").toStdString();
    EXPECT_EQ(dialogs_->messages()[0].title, "MEASURE");
    EXPECT_EQ(dialogs_->messages()[0].text,
              "Error\nNo signal reached the microphone input: the loudest sound recorded was nothing at all "
              "(every sample 0). Check the microphone, the input and output chosen, and that the amplifier "
              "channel passes sound.");
    EXPECT_EQ(w.measurePanel()->LabelImportExportIR->text(), "");
    EXPECT_EQ(EqBypassBits().back(), 0);
}

// The simulated card measures through the channel as the amplifier reports it; when the amplifier
// does not answer the read it refuses and says why, and the run goes no further.
TEST_F(WizardMeasureTest, TheSimCardRefusesWhenTheChannelCannotBeReadBack)
{
    DefaultStateSource source;
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    ASSERT_NO_FATAL_FAILURE(ShowIrPageWithSim(w));
    Amp().SetFault(Sim::FaultKind::NoReply, ModRxTx::CmdMemoryRead);
    Measure(w);
    EXPECT_EQ(dialogs_->countMessages("SIM measures through the amplifier channel and could not read it back "
                                      "from the amplifier: check that the amplifier is on-line."),
              1)
        << dialogs_->transcript().join("\n").toStdString();
    EXPECT_EQ(w.measurePanel()->LabelImportExportIR->text(), "");
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdMemoryRead), 1u);
}

// The LISTEN page's switches send the channel's bits; with the link both sections follow the one
// clicked. Each row clicks once and names the bits the amplifier then holds for the channel.
TEST_F(WizardMeasureTest, ListenSwitchesSendTheBypassBitsAloneOrLinked)
{
    DefaultStateSource source;
    ModListenBypass::BypassLinked() = false;
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    w.show();
    ModAEQDevice::SetIirEnabled(Dev, Channel, 0);
    ModAEQDevice::SetFirEnabled(Dev, Channel, 1);
    Amp().ClearFrames();
    // The switches show with the session's file list.
    fs::create_directories(ModAEQProject::AeqFolderPath() / "Sessions" / "Session1");
    std::ofstream(ModAEQProject::AeqFolderPath() / "Sessions" / "Session1" / "a.aeq") << "a";
    w.ShowWizardPage(FrmWizTonvera::PageListen);
    ASSERT_TRUE(w.bypassButton(1)->isVisible());
    EXPECT_EQ(w.bypassButton(0)->status(), 1);
    EXPECT_EQ(w.bypassButton(1)->status(), 0);
    struct Case
    {
        const char* what;
        bool link;  // click Link first
        int button; // 0 IIR, 1 FIR
        int eqOff, firOff;
    };
    const std::vector<Case> cases{
        {"IIR alone turns the PEQ off, FIR untouched", false, 0, 1, 1},
        {"IIR linked turns the PEQ on and sets the FIR the same", true, 0, 0, 0},
        {"FIR linked turns the FIR off and the PEQ with it", false, 1, 1, 1},
        {"FIR alone turns the FIR on", true, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto eqBefore = Amp().Frames(ModRxTx::CmdEqBypass).size();
        const auto firBefore = Amp().Frames(ModRxTx::CmdFirEnable).size();
        if (c.link)
            Click(w.bypassLinkButton());
        Click(w.bypassButton(c.button));
        const bool both = ModListenBypass::BypassLinked();
        ASSERT_TRUE(WaitFor([&] {
            return Amp().Frames(ModRxTx::CmdEqBypass).size() >= eqBefore + (both || c.button == 0) &&
                   Amp().Frames(ModRxTx::CmdFirEnable).size() >= firBefore + (both || c.button == 1);
        }));
        const auto eq = Amp().Frames(ModRxTx::CmdEqBypass);
        const auto fir = Amp().Frames(ModRxTx::CmdFirEnable);
        EXPECT_EQ(eq.size(), eqBefore + (both || c.button == 0));
        EXPECT_EQ(fir.size(), firBefore + (both || c.button == 1));
        EXPECT_EQ(eq.back().d(2), Channel);
        EXPECT_EQ(eq.back().d(3), c.eqOff);
        if (!fir.empty()) {
            EXPECT_EQ(fir.back().d(3), c.firOff);
        }
        EXPECT_EQ(ModAEQDevice::GetIirEnabled(Dev, Channel), c.eqOff);
        EXPECT_EQ(ModAEQDevice::GetFirEnabled(Dev, Channel), c.firOff);
        EXPECT_EQ(w.bypassButton(0)->status(), 1 - c.eqOff);
        EXPECT_EQ(w.bypassButton(1)->status(), 1 - c.firOff);
    }
    ModListenBypass::BypassLinked() = false;
}

// An output's FIR is its crossover: it is switched here only in FIR crossover mode, and then the
// link switches both sections; the edit window's FIR button follows every FIR change.
TEST_F(WizardMeasureTest, OutputSwitchesFollowTheCrossoverMode)
{
    constexpr int Out = 10;
    DefaultStateSource source;
    ModListenBypass::BypassLinked() = true;
    std::vector<std::string> firButton;
    ModFunc::paramViews().button = [&](int, ModFunc::Control c, int side, int status,
                                       const std::string& cap) {
        if (c == ModFunc::Control::UCBtnFirEn && side == 1)
            firButton.push_back(std::to_string(status) + cap);
    };
    fs::create_directories(ModAEQProject::AeqFolderPath() / "Sessions" / "Session1");
    std::ofstream(ModAEQProject::AeqFolderPath() / "Sessions" / "Session1" / "a.aeq") << "a";
    ModVar::ImageOf(Dev)[ImageOffset::XoverMode + Out - 8] = 0;
    ModAEQDevice::SetIirEnabled(Dev, Out, 0);
    ModAEQDevice::SetFirEnabled(Dev, Out, 0);
    FrmWizTonvera w(Dev, Out, AeqChannel::Resources{}, source);
    w.show();
    w.ShowWizardPage(FrmWizTonvera::PageListen);
    EXPECT_FALSE(w.bypassButton(1)->isVisible());
    EXPECT_FALSE(w.bypassLinkButton()->isVisible());
    Amp().ClearFrames();
    // IIR crossover: FIR untouched even with the link; the PEQ section switches alone.
    EXPECT_EQ(ModListenBypass::ClickFir(Dev, Out).fir, -1);
    Click(w.bypassButton(0));
    ASSERT_TRUE(WaitFor([&] { return Amp().FrameCount(ModRxTx::CmdEqBypass) >= 1; }));
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdFirEnable), 0u);
    EXPECT_EQ(ModAEQDevice::GetIirEnabled(Dev, Out), 1);
    EXPECT_EQ(ModAEQDevice::GetFirEnabled(Dev, Out), 0);
    EXPECT_TRUE(firButton.empty());

    // FIR crossover, linked: a FIR click turns the FIR off and sets the PEQ section the same.
    ModVar::ImageOf(Dev)[ImageOffset::XoverMode + Out - 8] = 1;
    ModAEQDevice::SetIirEnabled(Dev, Out, 0);
    w.ShowWizardPage(FrmWizTonvera::PageAeq);
    w.ShowWizardPage(FrmWizTonvera::PageListen);
    ASSERT_TRUE(w.bypassButton(1)->isVisible());
    Amp().ClearFrames();
    Click(w.bypassButton(1));
    ASSERT_TRUE(WaitFor([&] {
        return Amp().FrameCount(ModRxTx::CmdFirEnable) >= 1 && Amp().FrameCount(ModRxTx::CmdEqBypass) >= 1;
    }));
    EXPECT_EQ(ModAEQDevice::GetFirEnabled(Dev, Out), 1);
    EXPECT_EQ(ModAEQDevice::GetIirEnabled(Dev, Out), 1);
    EXPECT_EQ(w.bypassButton(0)->status(), 0);
    EXPECT_EQ(w.bypassButton(1)->status(), 0);
    EXPECT_EQ(firButton, std::vector<std::string>{"0OFF"});
    ModFunc::paramViews().button.clear();
    ModListenBypass::BypassLinked() = false;
}

// A wizard opened on a channel other than the one its response was measured on says so on the AEQ
// page and asks at STORE; a measurement of its own channel ends both.
TEST_F(WizardMeasureTest, AResponseMeasuredOnAnotherChannelIsNotedAndAskedAboutAtStore)
{
    deviceTable()[Dev].Name = "Stage left";
    DefaultStateSource source;
    {
        FrmWizTonvera w(Dev, 3, AeqChannel::Resources{}, source);
        ASSERT_NO_FATAL_FAILURE(MeasureOnIrPage(w));
        w.ShowWizardPage(FrmWizTonvera::PageAeq);
        EXPECT_TRUE(w.responseNote()->isHidden());
    }
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    w.show();
    ASSERT_TRUE(WaitDrawn(w, 1));
    w.ShowWizardPage(FrmWizTonvera::PageAeq);
    const std::string elsewhere = "Inp CH-D of Stage left";
    EXPECT_FALSE(w.responseNote()->isHidden());
    EXPECT_EQ(w.responseNote()->text().toStdString(), "Response of " + elsewhere);
    ASSERT_TRUE(WaitFor([&] { return !w.engine().isBusy() && w.storeButton()->clickEnabled(); }, 20000));

    Amp().ClearFrames();
    dialogs_->clear();
    dialogs_->queueAnswer(Dialogs::Answer::No);
    Click(w.storeButton());
    ASSERT_EQ(dialogs_->messages().size(), 1u) << dialogs_->transcript().join("|").toStdString();
    EXPECT_EQ(dialogs_->messages()[0].text.toStdString(),
              "The response of this correction was measured on " + elsewhere +
                  ", not on Inp CH-C.\r\nDo you want to store it into Inp CH-C?");
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdMemoryWrite), 0u);
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdPeqBand), 0u);
    EXPECT_FALSE(w.currentAeqStored());

    // Measured on its own channel: no note, and STORE asks nothing about it.
    w.ShowWizardPage(FrmWizTonvera::PageIr);
    const int drawn = w.resultsDrawn();
    Measure(w);
    ASSERT_TRUE(WaitDrawn(w, drawn + 1));
    ASSERT_NO_FATAL_FAILURE(ExpectNoOriginAtStore(w));
    EXPECT_TRUE(w.currentAeqStored());
}

// IMPORT asks before it replaces a measurement not yet exported; the imported response has no origin
// (STORE on another channel asks nothing about where it was measured), and one at absolute level
// is shown where it lies on the IR and AEQ pages.
TEST_F(WizardMeasureTest, AnImportAsksForAnUnsavedMeasurementHasNoOriginAndIsShownWhereItLies)
{
    // About 85 dB, as measurement programs export a response.
    const std::string title = "level-" + std::to_string(::getpid());
    const fs::path file = fs::temp_directory_path() / (title + ".txt");
    {
        std::ofstream out(file, std::ios::binary);
        out << std::fixed << std::setprecision(3) << "Frequency\tMagnitude\tPhase\r\nHz\tdB\tdeg\r\n";
        for (int i = 0; i <= 300; ++i)
            out << 10 * std::pow(2400.0, i / 300.0) << '\t' << 85 + 3 * std::sin(i / 20.0) << "\t0\r\n";
    }
    DefaultStateSource source;
    {
        FrmWizTonvera w(Dev, 3, AeqChannel::Resources{}, source);
        ASSERT_NO_FATAL_FAILURE(MeasureOnIrPage(w));
        ASSERT_EQ(w.measurePanel()->irName(), "tmpIRMis *");
        UCButton* import = w.measurePanel()->ImageBtnIr[0];
        // No keeps the measurement and opens no file dialog.
        dialogs_->clear();
        dialogs_->queueAnswer(Dialogs::Answer::No);
        Click(import);
        EXPECT_TRUE(dialogs_->sawMessage(
            "The measured response has not been exported.\r\nDo you want to replace it?"));
        EXPECT_TRUE(dialogs_->fileRequests().empty());
        EXPECT_EQ(w.measurePanel()->irName(), "tmpIRMis *");
        dialogs_->clear();
        dialogs_->queueAnswer(Dialogs::Answer::Yes);
        dialogs_->queueOpenFile(QString::fromStdString(file.string()));
        const int imported = w.resultsDrawn();
        Click(import);
        ASSERT_TRUE(WaitDrawn(w, imported + 1)) << dialogs_->transcript().join("|").toStdString();
        EXPECT_EQ(w.measurePanel()->irName().toStdString(), title);
        for (CorrPlot::UCPlot* plot : {w.measurePlot(0), w.calcPlot(0)}) {
            const CorrPlot::AxisRangeRecord& r = plot->context().Ranges.Magn[0];
            EXPECT_LE(r.YMin, 81);
            EXPECT_GE(r.YMax, 89);
        }
    }
    fs::remove(file);
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    w.show();
    ASSERT_TRUE(WaitDrawn(w, 1));
    ASSERT_NO_FATAL_FAILURE(ExpectNoOriginAtStore(w));
}

// A measurement not yet exported keeps its mark when the wizard closes: the next opening shows it
// marked and IMPORT still asks before replacing it; once exported, the opening after asks nothing.
TEST_F(WizardMeasureTest, AnUnexportedMeasurementKeepsItsMarkAcrossClosing)
{
    const std::string title = "kept-" + std::to_string(::getpid());
    const fs::path exported = fs::temp_directory_path() / (title + ".air");
    DefaultStateSource source;
    {
        FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
        ASSERT_NO_FATAL_FAILURE(MeasureOnIrPage(w));
        ASSERT_EQ(w.measurePanel()->irName(), "tmpIRMis *");
        QTest::keyClick(&w, Qt::Key_Escape);
    }
    {
        FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
        w.show();
        w.ShowWizardPage(FrmWizTonvera::PageIr);
        ASSERT_TRUE(WaitDrawn(w, 1));
        EXPECT_EQ(w.measurePanel()->irName(), "tmpIRMis *");
        EXPECT_EQ(w.measurePanel()->LabelImportExportIR->text(), "tmpIRMis *");
        ImportAnsweredNo(w);
        EXPECT_EQ(w.measurePanel()->irName(), "tmpIRMis *");
        dialogs_->queueSaveFile(QString::fromStdString(exported.string()));
        Click(w.measurePanel()->ImageBtnIr[1]);
        ASSERT_TRUE(fs::exists(exported)) << dialogs_->transcript().join("|").toStdString();
        EXPECT_EQ(w.measurePanel()->irName().toStdString(), title);
        QTest::keyClick(&w, Qt::Key_Escape);
    }
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    w.show();
    w.ShowWizardPage(FrmWizTonvera::PageIr);
    ASSERT_TRUE(WaitDrawn(w, 1));
    EXPECT_EQ(w.measurePanel()->irName(), "tmpIRMis");
    dialogs_->clear();
    dialogs_->queueOpenFile(std::nullopt);
    Click(w.measurePanel()->ImageBtnIr[0]);
    EXPECT_FALSE(dialogs_->sawMessage(kNotExportedQuestion));
    EXPECT_EQ(dialogs_->fileRequests().size(), 1u);
    fs::remove(exported);
}

// The unsaved mark cannot be written (a folder stands at its name): the measurement says so. At each
// later opening, an origin file in a form a user's editor leaves still reads as not exported, and
// one that cannot be read at all counts as not exported: IMPORT asks before replacing the response.
TEST_F(WizardMeasureTest, AnUnreadableOrUnwritableUnsavedMarkStillAsksBeforeImport)
{
    const fs::path origin = ModAEQProject::AeqFolderPath() / "Tmp" / "IrOrigin.txt";
    fs::create_directories(origin / "kept");
    DefaultStateSource source;
    {
        FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
        ASSERT_NO_FATAL_FAILURE(MeasureOnIrPage(w));
        EXPECT_EQ(dialogs_->countMessages("Tmp\\IrOrigin.txt could not be written: cannot replace"), 1)
            << dialogs_->transcript().join("|").toStdString();
        EXPECT_EQ(w.measurePanel()->irName(), "tmpIRMis *");
        QTest::keyClick(&w, Qt::Key_Escape);
    }
    auto write = [&](const std::string& text) {
        fs::remove_all(origin);
        std::ofstream(origin, std::ios::binary) << text;
    };
    const std::vector<std::pair<std::string, std::function<void()>>> forms = {
        {"a folder", [] {}},
        {"CR LF", [&] { write("device=slot 1\r\nname=\r\nchannel=2\r\nunsaved=1\r\n"); }},
        {"a trailing blank", [&] { write("device=slot 1\nname=\nchannel=2\nunsaved=1 \n"); }},
        {"a damaged channel line", [&] { write("device=slot 1\nname=\nchannel=2!\nunsaved=0\n"); }},
        {"over 4 KiB", [&] { write("device=slot 1\nchannel=2\nunsaved=0\n" + std::string(5000, ' ')); }},
    };
    for (const auto& [form, make] : forms) {
        SCOPED_TRACE(form);
        make();
        FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
        w.show();
        w.ShowWizardPage(FrmWizTonvera::PageIr);
        ASSERT_TRUE(WaitDrawn(w, 1));
        EXPECT_EQ(w.measurePanel()->LabelImportExportIR->text(), "tmpIRMis *");
        ImportAnsweredNo(w);
        QTest::keyClick(&w, Qt::Key_Escape);
    }
}

// PANEL on a card without a settings window of its own says so.
TEST_F(WizardMeasureTest, PanelOnTheSimulatedCardSaysItHasNone)
{
    DefaultStateSource source;
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    ASSERT_NO_FATAL_FAILURE(ShowIrPageWithSim(w));
    dialogs_->clear();
    Click(w.asioPanel(FrmWizTonvera::PageIr)->UCBtnCtrlPnl);
    ASSERT_EQ(dialogs_->messages().size(), 1u);
    EXPECT_TRUE(dialogs_->messages()[0].text.endsWith("has no control panel to open here."));
    EXPECT_EQ(dialogs_->messages()[0].title, "PANEL");
}

} // namespace

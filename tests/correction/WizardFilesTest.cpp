// The wizard's correction files against the engine and the simulated amplifier: the saved file's
// curves, the tool bar's sessions and projects, and what a reopened wizard brings back.
#include "tests/link/LinkTestSupport.h"

#include "controls/UCButton.h"
#include "controls/UCTextUpDown.h"
#include "core/FileBytes.h"
#include "correction/design/PanelCorrection.h"
#include "correction/design/PanelFirIir.h"
#include "correction/design/PanelIrWindow.h"
#include "correction/design/PanelPresets.h"
#include "correction/design/PanelSmoothing.h"
#include "correction/design/PanelTarget.h"
#include "correction/files/AeqFolders.h"
#include "correction/files/AeqStateFiles.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/kit/PanelWidgets.h"
#include "correction/listen/ModListenLoad.h"
#include "correction/listen/PanelListen.h"
#include "correction/measure/PanelMeasure.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/GridTabFile.h"
#include "correction/plots/UCVerticalPic.h"
#include "correction/session/FrmAEQSaveFile.h"
#include "correction/session/ModAEQProject.h"
#include "correction/session/WizardStateFiles.h"
#include "correction/state/WizardCurves.h"
#include "tests/correction/WizardWait.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary home with the AEQ folder tree under it; the link test's setup
// runs before the home is made and its teardown after the home is removed, in reverse order.
class WizardFilesTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        home_.emplace("wizfiles");
        aeq_ = home_->path() / "AEQ";
        // The tests then make their session and project folders under aeq_ and read what the
        // wizard writes there.
        AeqFolders::CreateAeqFolders(aeq_);
    }
    void TearDown() override
    {
        home_.reset();
        LinkTest::TearDown();
    }
    // Answers the next name dialog: types the name and clicks its button; a dialog that stays
    // open (a refusal) is closed. offered receives the name the dialog offered.
    static void AnswerNameDialog(const QString& name, QString* offered = nullptr)
    {
        // The single shot is posted to the event loop, so it runs only once the click that follows
        // opens the dialog's modal loop; this call must therefore come before the click. name and
        // offered are captured by value, and the offered string must outlive the click.
        QTimer::singleShot(0, [name, offered] {
            auto* d = qobject_cast<FrmAEQSaveFile*>(QApplication::activeModalWidget());
            // An assertion here returns only from the lambda; it fails the test but the caller's
            // click still returns.
            ASSERT_TRUE(d) << "no name dialog";
            if (offered)
                *offered = d->nameBox()->text();
            d->nameBox()->setText(name);
            QTest::mouseClick(d->saveButton(), Qt::LeftButton);
            // A dialog still visible after the save click refused the name; rejecting it ends its
            // modal loop so the click in the test body returns instead of hanging.
            if (d->isVisible())
                d->reject();
        });
    }
    static void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Picks the item of an open popup menu as a user would.
    static void Pick(QMenu* menu, const QString& item)
    {
        ASSERT_TRUE(menu->isVisible());
        for (QAction* a : menu->actions())
            if (a->text() == item) {
                // Clicking the centre of the action's geometry fires it as a user's click does;
                // the first item with the text wins.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        // Reached only when no item has that text; it returns from Pick, and the caller's later
        // expectations fail on their own.
        FAIL() << "no item " << item.toStdString();
    }
    // Texts in menu order, so a comparison also checks the order of the items.
    std::vector<QString> MenuItems(QMenu* menu)
    {
        std::vector<QString> out;
        for (QAction* a : menu->actions())
            out.push_back(a->text());
        return out;
    }
    std::optional<TempHome> home_;
    fs::path aeq_;
};

// A state source whose restore writes only the session name, so a wizard opened with it starts
// with that session chosen.
class SavedSession : public WizardStateSource
{
  public:
    explicit SavedSession(std::string name) : name_(std::move(name)) {}
    void restore(WizardState& s) override { s.SessionName = name_; }

  private:
    std::string name_;
};

// A response with a 6 dB resonance at 1 kHz and a dip at 4 kHz, so that the design needs IIR bands.
void LoadRoomIr(FrmWizTonvera& w)
{
    aeq::IrArrays ir = aeq::DefaultIrArrays();
    for (std::size_t i = 0; i < ir.Freq.size(); ++i) {
        // Clamped to 1 Hz so log2 is never taken of zero at the first bin.
        const double f = std::max(ir.Freq[i], 1.0);
        const double a = std::log2(f / 1000), b = std::log2(f / 4000);
        // Two bumps on a log2 frequency scale: at 1000 Hz a = 0 and b = -2, giving 6 - 5·exp(-32),
        // about +6 dB; at 4000 Hz a = 2 and b = 0, about -5 dB. One octave from either centre its
        // term falls by exp(-8), about 0.0003.
        ir.MagnDb[i] = 6 * std::exp(-a * a * 8) - 5 * std::exp(-b * b * 8);
    }
    // As a measurement leaves it: the working response file, then the engine.
    ASSERT_TRUE(ModAEQProject::WriteIrFile({ir.Freq, ir.MagnDb, ir.PhaseDeg, "Room"}));
    // The engine is loaded from the written file, not from these arrays, so the file's round trip
    // is part of every design that follows.
    ASSERT_TRUE(ModAEQProject::ReloadMeasuredIr(w.engine()));
    // The name given here is what a reopened wizard shows as the response it worked on.
    w.measurePanel()->setIrName(QStringLiteral("Room"));
}

// The wizard shown on the FIR+IIR correction of the room response; true once that design is drawn.
bool ShowDesigned(FrmWizTonvera& w)
{
    w.show();
    // Type 2 is picked before the response arrives, so the first design drawn is the FIR+IIR one.
    w.LabelSelCorr_Click(2);
    LoadRoomIr(w);
    return WaitDesigned(w);
}

const std::vector<double>& Values(const CorrPlot::Samples& s)
{
    // A static empty vector stands for absent samples, so callers can take sizes and index without
    // checking, and the reference stays valid after return.
    static const std::vector<double> none;
    return s ? *s : none;
}

// The same curve in two stores: equal axes and values.
void ExpectSameCurve(const CorrPlot::PlotCurveStore& saved, int savedCurve,
                     const CorrPlot::PlotCurveStore& shown, int shownCurve, int type, const char* what)
{
    SCOPED_TRACE(what);
    const CorrPlot::CurveArrays* a = saved.get(type, savedCurve);
    const CorrPlot::CurveArrays* b = shown.get(type, shownCurve);
    ASSERT_TRUE(a && b);
    // The shown curve must have values, so two empty curves can't pass as equal.
    ASSERT_FALSE(Values(b->YLin).empty());
    // Sizes are compared before the loop so indexing b by a's positions stays in range.
    ASSERT_EQ(Values(a->XLin).size(), Values(b->XLin).size());
    for (std::size_t i = 0; i < Values(a->XLin).size(); ++i) {
        // Tolerance is 1e-9 times (1 + |value|): near zero it is an absolute 1e-9, at 1000 it is
        // about 1.001e-6.
        ASSERT_NEAR(Values(a->XLin)[i], Values(b->XLin)[i], 1e-9 * (1 + std::fabs(Values(b->XLin)[i])))
            << "x at " << i;
        ASSERT_NEAR(Values(a->YLin)[i], Values(b->YLin)[i], 1e-9 * (1 + std::fabs(Values(b->YLin)[i])))
            << "y at " << i;
    }
}

} // namespace

TEST_F(WizardFilesTest, SavedCorrectionCarriesTheCurvesTheEngineComputed)
{
    StartFactoryAmp();
    DefaultStateSource source;
    FrmWizTonvera w(1, 0, AeqChannel::Resources{}, source);
    ASSERT_TRUE(ShowDesigned(w));
    // ShowDesigned returned true, so a result with a correction is there to read.
    const aeq::CorrectionGroup& c = *w.lastResult()->Correction;

    // The session folder is made by hand; SaveCorrectionFile gets the path without extension, and
    // ListenFilePath for session s1 and name a must resolve to the file it wrote.
    fs::create_directories(aeq_ / "Sessions" / "s1");
    std::string error;
    ASSERT_TRUE(w.SaveCorrectionFile(aeq_ / "Sessions" / "s1" / "a", &error)) << error;
    ModListenLoad::ListenFile f;
    ASSERT_EQ(ModListenLoad::Read(ModListenLoad::ListenFilePath(aeq_, "s1", "a"), f),
              ModListenLoad::ReadResult::Ok);

    // The filters and facts of the design on screen.
    EXPECT_EQ(f.Info.AeqType, 2);
    // The stored counts must equal the sizes of the correction's own tap and band vectors.
    EXPECT_EQ(f.Info.FirTaps, static_cast<int>(c.FirTaps.size()));
    EXPECT_EQ(f.Info.IirCount, static_cast<int>(c.IirFreq.size()));
    // Required non-empty so the band comparisons below are not vacuous; the room response's
    // resonance and dip are what make the design use IIR bands.
    ASSERT_FALSE(c.IirFreq.empty());
    EXPECT_EQ(f.IirBands.Frequency, c.IirFreq);
    EXPECT_EQ(f.IirBands.Gain, c.IirGainCode);
    EXPECT_EQ(f.Loaded.Design.View.FirLatency, c.FirLatencySamples);
    EXPECT_EQ(f.Loaded.Design.View.DeviceModelType, 7);

    // The file stores three range values: the two ends of the full time range and the reset
    // maximum of the first unwrap range.
    const CorrPlot::AxisRanges& ranges = w.calcPlot(0)->context().Ranges;
    EXPECT_EQ(f.Loaded.Curves.Ranges[0], ranges.FullTimeRange[0]);
    EXPECT_EQ(f.Loaded.Curves.Ranges[1], ranges.FullTimeRange[1]);
    EXPECT_EQ(f.Loaded.Curves.Ranges[2], ranges.Unwrap[0].ResetYMax);

    // Read back, each curve lies on the axes and values the calculation plots show.
    using namespace CalcCurve;
    // The saved store is indexed by position within each plot type, the shown store by the plot's
    // CalcCurve ids; each check pairs one of each under the same type.
    const CorrPlot::PlotCurveStore& shown = w.calcPlot(0)->context().Curves;
    const CorrPlot::PlotCurveStore& saved = f.Curves;
    ExpectSameCurve(saved, 0, shown, TimeIrC, CorrPlot::Time, "IR-C time");
    ExpectSameCurve(saved, 1, shown, TimeAeq, CorrPlot::Time, "AEQ time");
    ExpectSameCurve(saved, 2, shown, TimeIrCEq, CorrPlot::Time, "IR-C equalized time");
    ExpectSameCurve(saved, 0, shown, MagnIrC, CorrPlot::Magnitude, "IR-C magnitude");
    ExpectSameCurve(saved, 1, shown, MagnIrCS, CorrPlot::Magnitude, "IR-CS magnitude");
    ExpectSameCurve(saved, 2, shown, MagnTarget, CorrPlot::Magnitude, "target");
    ExpectSameCurve(saved, 3, shown, MagnAeq, CorrPlot::Magnitude, "AEQ magnitude");
    ExpectSameCurve(saved, 4, shown, MagnIrCEq, CorrPlot::Magnitude, "IR-C equalized magnitude");
    ExpectSameCurve(saved, 5, shown, MagnPostEq, CorrPlot::Magnitude, "post EQ");
    ExpectSameCurve(saved, 7, shown, MagnIrCSEq, CorrPlot::Magnitude, "IR-CS equalized magnitude");
    ExpectSameCurve(saved, 0, shown, PhIrC, CorrPlot::Phase, "IR-C phase");
    ExpectSameCurve(saved, 2, shown, PhAeq, CorrPlot::Phase, "AEQ phase");
    ExpectSameCurve(saved, 3, shown, PhIrCEq, CorrPlot::GroupDelay, "IR-C equalized group delay");
    ExpectSameCurve(saved, 4, shown, PhIrCSEq, CorrPlot::GroupDelay, "IR-CS equalized group delay");
}

TEST_F(WizardFilesTest, SessionSelectorAddsChoosesAndSavesIntoSessions)
{
    StartFactoryAmp();
    {
        // No session yet: the selector and the save button do nothing, ADD SESSION makes one.
        DefaultStateSource source;
        FrmWizTonvera w(1, 0, AeqChannel::Resources{}, source);
        w.show();
        w.ShowWizardPage(FrmWizTonvera::PageAeq);
        // With no session folder the selector offers only to add one, and clicking it opens no
        // menu.
        EXPECT_EQ(w.sessionSelector()->captionText(), "Add a Session");
        QTest::mouseClick(w.sessionSelector(), Qt::LeftButton);
        EXPECT_FALSE(w.sessionMenu()->isVisible());
        Click(w.fileButton(FrmWizTonvera::SaveInSession));
        // A save into a session with no session chosen opens no name dialog.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // Armed before the click, because the name dialog opens inside it.
        AnswerNameDialog(QStringLiteral("Mix"));
        Click(w.fileButton(FrmWizTonvera::AddSession));
        EXPECT_TRUE(fs::is_directory(aeq_ / "Sessions" / "Mix"));
        EXPECT_EQ(w.sessionSelector()->captionText(), "Mix");
        EXPECT_EQ(w.state().SessionName, "Mix");
    }
    // Folders made after the first wizard closed, so the second wizard must read them from disk.
    fs::create_directories(aeq_ / "Sessions" / "b");
    fs::create_directories(aeq_ / "Sessions" / "Zed");

    // The session the wizard closed with comes back; the menu lists the folders by name.
    SavedSession source("b");
    FrmWizTonvera w(1, 0, AeqChannel::Resources{}, source);
    ASSERT_TRUE(ShowDesigned(w));
    w.ShowWizardPage(FrmWizTonvera::PageAeq);
    EXPECT_EQ(w.sessionSelector()->captionText(), "b");
    QTest::mouseClick(w.sessionSelector(), Qt::LeftButton);
    // The expected order b, Mix, Zed sorts without regard to case; plain byte order would put b
    // last.
    EXPECT_EQ(MenuItems(w.sessionMenu()), (std::vector<QString>{"b", "Mix", "Zed"}));
    // The session restored from the source is the checked one.
    EXPECT_TRUE(w.sessionMenu()->actions()[0]->isChecked());
    Pick(w.sessionMenu(), QStringLiteral("Zed"));
    EXPECT_EQ(w.sessionSelector()->captionText(), "Zed");
    EXPECT_EQ(w.state().SessionName, "Zed");

    // While a design runs nothing is saved: its filters would not match the settings beside them.
    for (int button : {FrmWizTonvera::SaveInSession, FrmWizTonvera::SaveProject}) {
        // A changed maximum boost starts a new design, so the click below lands while the engine
        // is busy; the value differs per pass (15, then 12), so the second pass is a change too.
        w.model().setMaxBoost(button == FrmWizTonvera::SaveProject ? 12 : 15);
        // A dialog would run its own event loop inside the click, and the watch would find it there.
        bool opened = false;
        QTimer watch;
        watch.setSingleShot(true);
        // Runs from inside any modal loop the click opens; it records the dialog and rejects it so
        // the click returns.
        QObject::connect(&watch, &QTimer::timeout, [&opened] {
            if (auto* d = qobject_cast<FrmAEQSaveFile*>(QApplication::activeModalWidget())) {
                opened = true;
                d->reject();
            }
        });
        watch.start(0);
        Click(w.fileButton(button));
        // Stopped once the click returns, so its timeout can't fire later inside WaitDesigned's
        // loop.
        watch.stop();
        EXPECT_FALSE(opened) << button;
        // The design started by the boost change must finish before the next pass and before the
        // real save below.
        ASSERT_TRUE(WaitDesigned(w));
    }

    // SAVE offers the date and time and writes the correction into the chosen session.
    QString offered;
    AnswerNameDialog(QStringLiteral("take 1"), &offered);
    Click(w.fileButton(FrmWizTonvera::SaveInSession));
    // The offered name is eight digits, a space and four digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8} \\d{4}$")).match(offered).hasMatch())
        << offered.toStdString();
    ModListenLoad::ListenFile f;
    ASSERT_EQ(ModListenLoad::Read(ModListenLoad::ListenFilePath(aeq_, "Zed", "take 1"), f),
              ModListenLoad::ReadResult::Ok);
    EXPECT_EQ(f.Info.AeqType, 2);

    // The LISTEN page lists the session chosen on the tool bar.
    w.ShowWizardPage(FrmWizTonvera::PageListen);
    const PanelListen& listen = *w.listenPanel();
    // currentSession is an index into the listed names, so the LISTEN page's list and choice both
    // follow the tool bar.
    EXPECT_EQ(listen.sessions().Names[static_cast<std::size_t>(listen.currentSession())], "Zed");
    // On failure the joined transcript shows every dialog the wizard raised.
    EXPECT_TRUE(dialogs_->messages().empty()) << dialogs_->transcript().join("|").toStdString();
}

TEST_F(WizardFilesTest, ProjectsSaveLoadAndRefusalsKeepEveryStore)
{
    StartFactoryAmp();
    DefaultStateSource source;
    FrmWizTonvera w(1, 0, AeqChannel::Resources{}, source);
    ASSERT_TRUE(ShowDesigned(w));

    // With an empty project folder, Load shows the two messages and no menu.
    Click(w.fileButton(FrmWizTonvera::LoadProject));
    EXPECT_TRUE(dialogs_->sawMessage("Project Folder Empty"));
    EXPECT_TRUE(dialogs_->sawMessage("Load AEQ Project"));
    EXPECT_FALSE(w.projectMenu()->isVisible());

    AnswerNameDialog(QStringLiteral("P1"));
    // A saved project is a folder of its own name holding the project file and its colour file.
    Click(w.fileButton(FrmWizTonvera::SaveProject));
    const fs::path p1 = aeq_ / "Project" / "P1";
    ASSERT_TRUE(fs::exists(p1 / "P1.aeq"));
    ASSERT_TRUE(fs::exists(p1 / "P1.clr"));

    // A broken project beside it, with a colour file of its own.
    fs::create_directories(aeq_ / "Project" / "Bad");
    auto bytes = *FileBytes::ReadWhole(p1 / "P1.aeq");
    // Bad.aeq is P1.aeq with only its first byte changed to 19, which the load below reports as a
    // wrong version.
    bytes[0] = 19;
    ASSERT_TRUE(FileBytes::WriteAtomically(aeq_ / "Project" / "Bad" / "Bad.aeq", bytes));
    AeqStateFiles::TraceColors badColors{};
    for (std::size_t i = 0; i < badColors.size(); ++i)
        badColors[i] = static_cast<std::int32_t>(0x010101 * (i + 1));
    ASSERT_TRUE(AeqStateFiles::WriteTraceColorFile(aeq_ / "Project" / "Bad" / "Bad.clr", badColors));

    // Another type on the page; loading the project brings its design back.
    w.LabelSelCorr_Click(0);
    ASSERT_EQ(w.typeButton(0)->status(), 1);
    ASSERT_TRUE(WaitDesigned(w));
    // Cleared so the checks after the load see only that load's messages.
    dialogs_->clear();
    Click(w.fileButton(FrmWizTonvera::LoadProject));
    // Projects are listed by folder name, Bad before P1.
    EXPECT_EQ(MenuItems(w.projectMenu()), (std::vector<QString>{"Bad", "P1"}));
    Pick(w.projectMenu(), QStringLiteral("P1"));
    EXPECT_TRUE(dialogs_->messages().empty()) << dialogs_->transcript().join("|").toStdString();
    // A loaded project puts its name in the title after the channel.
    EXPECT_EQ(w.windowTitle(), "AEQ: CH A - P1");
    EXPECT_EQ(w.state().Settings.CorrectionType, 2);
    EXPECT_EQ(w.typeButton(2)->status(), 1);
    EXPECT_EQ(w.typeButton(0)->status(), 0);
    ASSERT_TRUE(w.loadedProject());
    EXPECT_EQ(w.loadedProject()->aeqType, 2);
    ASSERT_TRUE(WaitDesigned(w));

    // A file of another version: its message, nothing of the page or the project store changes,
    // the colours of its colour file still apply.
    const WizardState before = w.state();
    const auto project = *w.loadedProject();
    Click(w.fileButton(FrmWizTonvera::LoadProject));
    Pick(w.projectMenu(), QStringLiteral("Bad"));
    // Exactly one version message, and the title, design, bands, type and rows of P1 all stay.
    EXPECT_EQ(dialogs_->countMessages("Wrong file format\n\nversion "), 1);
    EXPECT_TRUE(dialogs_->sawMessage("Can't load File"));
    EXPECT_EQ(w.windowTitle(), "AEQ: CH A - P1");
    EXPECT_EQ(w.loadedProject()->design.Settings.Target.SegStart, project.design.Settings.Target.SegStart);
    EXPECT_EQ(w.loadedProject()->iirBands.Frequency, project.iirBands.Frequency);
    EXPECT_EQ(w.state().Settings.CorrectionType, before.Settings.CorrectionType);
    EXPECT_EQ(w.state().Rows.SmoothMagnRows.Rows, before.Rows.SmoothMagnRows.Rows);
    // The colour file of the refused project is still applied to the state and to the plots.
    EXPECT_EQ(w.state().TraceColors, badColors);
    // Colours are stored as signed 32-bit values and compared here as the plot's unsigned colour.
    EXPECT_EQ(w.calcPlot(1)->curveSlot(CorrPlot::Magnitude, 4).Colour,
              static_cast<std::uint32_t>(badColors[8]));
}

TEST_F(WizardFilesTest, ProjectTheChannelCannotTakeLeavesTheListenFileAndThePage)
{
    StartFactoryAmp();
    // An FIR+IIR correction, saved as a project and as a session file.
    {
        DefaultStateSource source;
        FrmWizTonvera w(1, 0, AeqChannel::Resources{}, source);
        ASSERT_TRUE(ShowDesigned(w));
        fs::create_directories(aeq_ / "Project" / "P1");
        fs::create_directories(aeq_ / "Sessions" / "S");
        // The same correction saved as the project file and as session file a, so the listen page
        // can load one while the project load is tried.
        ASSERT_TRUE(w.SaveCorrectionFile(aeq_ / "Project" / "P1" / "P1"));
        ASSERT_TRUE(w.SaveCorrectionFile(aeq_ / "Sessions" / "S" / "a"));
    }
    // An output whose crossover is not FIR takes IIR only.
    ModVar::ImageOf(1)[ImageOffset::XoverMode + 0] = 0;
    SavedSession source("S");
    FrmWizTonvera w(1, 8, AeqChannel::Resources{}, source);
    w.show();
    // No project loaded, so the title shows only the channel.
    EXPECT_EQ(w.windowTitle(), "AEQ: CH 1");
    w.ShowWizardPage(FrmWizTonvera::PageListen);
    // Clicking the first row's name loads file a into the LISTEN selection.
    w.listenPanel()->GridTabSession->clickName(0);
    ASSERT_TRUE(w.listenPanel()->selection().Loaded);
    ASSERT_EQ(w.listenPanel()->selection().Name, "a");
    // Copies, because the selection held by the panel could change under a failed load.
    const ModListenLoad::ListenSelection listen = w.listenPanel()->selection();
    const WizardState before = w.state();

    w.ShowWizardPage(FrmWizTonvera::PageAeq);
    dialogs_->clear();
    Click(w.fileButton(FrmWizTonvera::LoadProject));
    Pick(w.projectMenu(), QStringLiteral("P1"));
    // Exactly one message: the channel refusal, nothing else.
    ASSERT_EQ(dialogs_->messages().size(), 1u) << dialogs_->transcript().join("|").toStdString();
    EXPECT_EQ(dialogs_->messages()[0].text, "IIR or FIR not available");
    EXPECT_EQ(dialogs_->messages()[0].title, "Can't Load AEQ");
    EXPECT_EQ(w.windowTitle(), "AEQ: CH 1");
    // The refused project is not kept as loaded, and the page and listen selection below keep what
    // they had.
    EXPECT_FALSE(w.loadedProject());
    EXPECT_EQ(w.state().Settings.CorrectionType, before.Settings.CorrectionType);
    EXPECT_EQ(w.state().Rows.TargetSegRows.Rows, before.Rows.TargetSegRows.Rows);
    const ModListenLoad::ListenSelection& now = w.listenPanel()->selection();
    EXPECT_TRUE(now.Loaded);
    EXPECT_EQ(now.Name, listen.Name);
    EXPECT_EQ(now.File.IirBands.Frequency, listen.File.IirBands.Frequency);
    EXPECT_EQ(now.File.Info.AeqType, listen.File.Info.AeqType);
    EXPECT_EQ(now.File.FirTaps, listen.File.FirTaps);
}

TEST_F(WizardFilesTest, ClosingAndReopeningBringsEveryPanelPresetAndSessionBack)
{
    StartFactoryAmp();
    fs::create_directories(aeq_ / "Sessions" / "a");
    fs::create_directories(aeq_ / "Sessions" / "b");
    {
        // A target preset written to disk before the wizard opens; the chooser below picks it by
        // its name, Warm.
        std::ofstream preset(aeq_ / "Target" / "Warm.txt", std::ios::binary);
        preset << "TC\r\n2\r\n100 1000 3\r\n\r\nEQ\r\n1000 2 3\r\n\r\n";
    }
    // Clears, types and presses Return, so each value is committed the way a user's entry is.
    auto type = [](QLineEdit* edit, const QString& text) {
        edit->clear();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    auto open = [this] {
        auto source = std::make_shared<FileWizardStateSource>(aeq_);
        auto w = std::make_unique<FrmWizTonvera>(1, 0, AeqChannel::Resources{}, *source);
        // The second wizard gets the first wizard's settings only through the files this sink
        // writes into aeq_.
        w->setStateSink([this](const WizardState& s) { ASSERT_TRUE(SaveWizardState(s, aeq_)); });
        w->show();
        return w;
    };

    WizardState changed;
    aeq::AeqSettings sent;
    {
        auto w = open();
        LoadRoomIr(*w);
        ASSERT_TRUE(WaitDesigned(*w));
        // Mode item 1 is checked after reopening as SPEAKER CORRECTION.
        w->AEQModeItemSelected(1);
        w->ShowWizardPage(FrmWizTonvera::PageIr);
        PanelIrWindow& ir = *w->irWindowPanel();
        type(ir.cutBox(0)->edit(), "-5.5");
        type(ir.cutBox(1)->edit(), "40");
        type(ir.taper()->lineEdit(), "30");

        w->ShowWizardPage(FrmWizTonvera::PageAeq);
        QTest::mouseClick(w->typeButton(2), Qt::LeftButton);
        PanelFirIir& fir = w->aeqPanel()->firIir();
        type(fir.tapsBox()->edit(), "300");
        type(fir.latencyBox()->edit(), "3.5");
        type(fir.iirCount()->lineEdit(), "7");
        type(fir.boost()->lineEdit(), "12");
        type(w->aeqPanel()->ranges().box(0)->edit(), "300");
        // The signal is emitted directly rather than by a mouse click.
        emit w->aeqPanel()->option(1)->clicked(); // no phase correction
        ASSERT_FALSE(w->state().Settings.CorrPhase.Enabled);
        GridTab* smooth = w->smoothingPanel()->grid(PanelSmoothing::Magn);
        emit smooth->SendAddRow();
        // The row added just before is the highest used one; its third value 3 is shown as 1/3
        // after reopening.
        emit smooth->CurveChanged(w->state().Rows.SmoothMagnRows.highestUsed(),
                                  GridRow{100.0, 1000.0, 3.0 /* 1/3 */, true, true, true});

        // The chooser stands in for the popup, returning Warm's index or -1, and is cleared right
        // after the click so other tests get the normal menu.
        PresetMenu::setChooser([](const std::vector<std::string>& names, int, QPoint) {
            const auto it = std::find(names.begin(), names.end(), "Warm");
            return it == names.end() ? -1 : static_cast<int>(it - names.begin());
        });
        QTest::mouseClick(w->targetPanel()->presets().control(), Qt::LeftButton);
        PresetMenu::setChooser(nullptr);
        ASSERT_EQ(w->state().TargetPresetName, "Warm");

        QTest::mouseClick(w->sessionSelector(), Qt::LeftButton);
        Pick(w->sessionMenu(), QStringLiteral("b"));
        // One plot view, expected back after reopening.
        w->SetPlotViewCount(1);
        ASSERT_TRUE(WaitDesigned(*w));
        // State and engine settings are taken after the last design, so they hold every change
        // made above.
        changed = w->state();
        sent = w->engine().settings();
        w->close();
    }

    auto w = open();
    ASSERT_TRUE(WaitDesigned(*w));
    // What the engine designs with, and what the panels show.
    const aeq::IrWindowParams& win = w->engine().settings().IrWindow; // its Auto* values are results
    // Only the values the user set are compared; the Auto values are results of the design.
    EXPECT_EQ(win.Automatic, sent.IrWindow.Automatic);
    EXPECT_EQ(win.SpeakerStart, sent.IrWindow.SpeakerStart);
    EXPECT_EQ(win.SpeakerStop, sent.IrWindow.SpeakerStop);
    EXPECT_EQ(win.RoomStart, sent.IrWindow.RoomStart);
    EXPECT_EQ(win.IrCutWinTaper, 30);
    EXPECT_EQ(w->engine().settings().Fir, sent.Fir);
    EXPECT_EQ(w->engine().settings().SmoothMagn, sent.SmoothMagn);
    EXPECT_EQ(w->engine().settings().Target, sent.Target);
    EXPECT_EQ(w->engine().settings().CorrectionType, 2);
    EXPECT_EQ(w->modeCombo()->caption(), "SPEAKER CORRECTION");
    EXPECT_EQ(w->plotViewCount(), 1);
    PanelIrWindow& ir = *w->irWindowPanel();
    EXPECT_EQ(ir.cutBox(0)->text(), "-5.5");
    EXPECT_EQ(ir.cutBox(1)->text(), "40");
    EXPECT_EQ(ir.taper()->text(), "30");
    w->ShowWizardPage(FrmWizTonvera::PageAeq);
    EXPECT_EQ(w->typeButton(2)->status(), 1);
    PanelFirIir& fir = w->aeqPanel()->firIir();
    EXPECT_EQ(fir.tapsBox()->text(), "300");
    EXPECT_EQ(fir.latencyBox()->text(), "3.5");
    EXPECT_EQ(fir.iirCount()->value(), 7);
    EXPECT_EQ(fir.boost()->value(), 12);
    GridTab* smooth = w->smoothingPanel()->grid(PanelSmoothing::Magn);
    // Taken from the saved state, since the added row's index depends on how many rows were used.
    const int row = changed.Rows.SmoothMagnRows.highestUsed();
    EXPECT_EQ(smooth->cellText(row, 1), "100");
    EXPECT_EQ(smooth->cellText(row, 2), "1000");
    EXPECT_EQ(smooth->cellText(row, 3), "1/3");
    EXPECT_EQ(w->targetPanel()->presets().control()->caption(), "Warm");
    EXPECT_EQ(w->state().Rows.TargetSegRows.Rows, changed.Rows.TargetSegRows.Rows);
    EXPECT_EQ(w->sessionSelector()->captionText(), "b");
    EXPECT_EQ(w->aeqPanel()->ranges().box(0)->text(), "300");
    // Typing a range value turned its automatic range off, in the panel and in the engine
    // settings.
    EXPECT_EQ(w->aeqPanel()->ranges().autoButton(0)->status(), 0);
    EXPECT_FALSE(w->engine().settings().CorrMagn.AutoRange);
    EXPECT_FALSE(w->aeqPanel()->option(1)->checked());
    EXPECT_FALSE(w->engine().settings().CorrPhase.Enabled);
    EXPECT_TRUE(w->aeqPanel()->option(0)->checked());
    // The response worked on comes back by its name.
    EXPECT_EQ(w->measurePanel()->irName(), "Room");
    EXPECT_TRUE(dialogs_->messages().empty()) << dialogs_->transcript().join("|").toStdString();
}

TEST_F(WizardFilesTest, DamagedStateFilesOpenWithTheirDefaults)
{
    StartFactoryAmp();
    using File = AeqStateFiles::File;
    // Each damaged fixture replaces the state file of its kind; the fixture names give the kind of
    // damage.
    const std::pair<const char*, File> cases[] = {
        {"Param-junk.tmp", File::Param},
        {"Param-mode-7.tmp", File::Param},
        {"AeqFir-taps.tmp", File::AeqFir},
        {"AeqFir-latency.tmp", File::AeqFir},
        {"IrCutParam-taper-negative.tmp", File::IrCutParam},
        {"IrCutParam-taper-100000.tmp", File::IrCutParam},
        {"AeqIir-count.tmp", File::AeqIir},
    };
    DefaultStateSource none;
    FrmWizTonvera fresh(1, 0, AeqChannel::Resources{}, none);
    fresh.show();
    ASSERT_TRUE(WaitDesigned(fresh));
    // Reference defaults from a wizard opened with no saved state.
    const aeq::AeqSettings defaults = fresh.engine().settings();
    fresh.close();
    for (const auto& [fixture, file] : cases) {
        SCOPED_TRACE(fixture);
        // Recreated for each case, so files from earlier cases don't carry over.
        fs::remove_all(aeq_ / "Tmp");
        fs::create_directories(aeq_ / "Tmp");
        fs::copy_file(FixturePath(std::string("correction/damaged/") + fixture),
                      AeqStateFiles::PathOf(aeq_, file));
        FileWizardStateSource source(aeq_);
        FrmWizTonvera w(1, 0, AeqChannel::Resources{}, source);
        w.show();
        ASSERT_TRUE(WaitDesigned(w));
        const aeq::AeqSettings& sent = w.engine().settings();
        // The caption of the default mode, the same for every damaged file.
        EXPECT_EQ(w.modeCombo()->caption(), "ROOM CORRECTION");
        EXPECT_EQ(sent.Mode, defaults.Mode);
        EXPECT_EQ(sent.CorrectionType, defaults.CorrectionType);
        EXPECT_EQ(sent.MaxBoost, defaults.MaxBoost);
        EXPECT_EQ(sent.Fir, defaults.Fir);
        EXPECT_EQ(sent.Iir, defaults.Iir);
        EXPECT_EQ(sent.IrWindow.IrCutWinTaper, defaults.IrWindow.IrCutWinTaper);
        // The latency is checked in the wizard's state against the default state's.
        EXPECT_EQ(w.state().Settings.Fir.Latency, DefaultWizardState().Settings.Fir.Latency);
        w.close();
    }
}

TEST_F(WizardFilesTest, ADesignTheEngineRefusesIsShownOncePerReason)
{
    StartFactoryAmp();
    DefaultStateSource source;
    FrmWizTonvera w(1, 0, AeqChannel::Resources{}, source);
    ASSERT_TRUE(ShowDesigned(w));
    dialogs_->clear();
    // A response whose frequencies fall: the engine refuses it, and says so through the window.
    for (int i = 0; i < 2; ++i) {
        // Frequencies 0, 100, 50 fall after 100, which the engine refuses; loaded twice so the
        // same reason comes back twice.
        w.engine().loadIr({0, 100, 50}, {0, 0, 0}, {0, 0, 0});
        // Waits until the engine is idle and the last result carries its error.
        ASSERT_TRUE(WaitFor(
            [&] { return !w.engine().isBusy() && w.lastResult() && !w.lastResult()->Error.empty(); }));
    }
    // The engine's own reason under the fixed text.
    ASSERT_EQ(dialogs_->messages().size(), 1u) << dialogs_->transcript().join("|").toStdString();
    EXPECT_EQ(dialogs_->messages()[0].text, QStringLiteral("The correction cannot be computed:\n\n") +
                                                QString::fromStdString(w.lastResult()->Error));
    EXPECT_FALSE(w.lastResult()->Error.empty());
    // Once a design succeeds, the same refusal is shown again when it comes back.
    LoadRoomIr(w);
    ASSERT_TRUE(WaitDesigned(w));
    w.engine().loadIr({0, 100, 50}, {0, 0, 0}, {0, 0, 0});
    ASSERT_TRUE(WaitFor([&] { return !w.engine().isBusy() && !w.lastResult()->Error.empty(); }));
    // The second message comes from the refusal after the successful design, two in all.
    EXPECT_EQ(dialogs_->countMessages("The correction cannot be computed"), 2);
}

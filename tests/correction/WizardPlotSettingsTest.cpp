// The plot settings dialog, alone and opened from the wizard: the working colours, APPLY, CANCEL,
// the resets, the colour file, and the engine's results held while the dialog is open.
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/DeviceTable.h"
#include "correction/files/AeqStateFiles.h"
#include "correction/frame/FrmAEQSettings.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/plots/PlotFamilies.h"
#include "correction/plots/PlotLayoutFile.h"
#include "correction/plots/UCTraceSel.h"
#include "correction/session/ModAEQProject.h"
#include "correction/session/WizardStateFiles.h"
#include "tests/correction/WizardOpen.h"
#include "tests/correction/WizardWait.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using CorrPlot::DefaultTraceColours;
using CorrPlot::TraceColourList;
using Dialogs::Answer;

namespace {

void Click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The dialog over colours held here, counting what it asks of its owner.
struct Bench
{
    TraceColourList inUse = DefaultTraceColours;
    int applied = 0, layoutResets = 0;
    std::unique_ptr<FrmAEQSettings> dialog;

    explicit Bench(const TraceColourList& colours = DefaultTraceColours) : inUse(colours)
    {
        FrmAEQSettings::Target t;
        t.colours = [this] { return inUse; };
        t.applyColours = [this](const TraceColourList& c) {
            inUse = c;
            ++applied;
        };
        t.resetPlotLayouts = [this] { ++layoutResets; };
        dialog = std::make_unique<FrmAEQSettings>(std::move(t));
        dialog->show();
    }
};

} // namespace

TEST(PlotSettingsDialog, ColourRowsApplyAndCancelAskOnlyWithChangesPending)
{
    ScriptedDialogs dialogs;
    Bench b;
    FrmAEQSettings& d = *b.dialog;
    EXPECT_EQ(d.windowTitle(), "AEQ Settings");
    EXPECT_EQ(d.settingsButton()->status(), 1);
    // Ten rows in view; "IR-S" has none.
    EXPECT_FALSE(d.swatch(6)->isVisible());
    EXPECT_EQ(d.traceName(2)->text(), "IR-C WIN");
    EXPECT_EQ(d.swatch(8)->palette().color(QPalette::Window), QColor(0, 255, 0));

    // Nothing pending: neither button asks.
    Click(d.applyButton());
    Click(d.cancelButton());
    EXPECT_TRUE(dialogs.messages().empty());

    // A cancelled colour dialog changes nothing; a chosen colour paints its swatch (name or swatch).
    dialogs.queueColour(std::nullopt);
    Click(d.swatch(8));
    EXPECT_EQ(d.workingColours(), DefaultTraceColours);
    dialogs.queueColour(0x123456);
    Click(d.traceName(8));
    EXPECT_EQ(d.workingColours()[8], 0x123456u);
    EXPECT_EQ(d.swatch(8)->palette().color(QPalette::Window), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(dialogs.colourRequests(), 2);

    // APPLY right after the pick (no blink tick yet) still counts; No leaves it pending and blinking.
    dialogs.queueAnswer(Answer::No);
    Click(d.applyButton());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "Are you sure?");
    EXPECT_EQ(dialogs.messages()[0].title, "Traces Color");
    EXPECT_EQ(b.applied, 0);
    EXPECT_EQ(d.applyButton()->status(), 0);
    d.blinkTick();
    EXPECT_TRUE(d.pending());
    const int lit = d.applyButton()->status();
    d.blinkTick();
    EXPECT_NE(d.applyButton()->status(), lit);

    // CANCEL, Yes: the working colours are those in use again; the next tick leaves APPLY unlit.
    dialogs.queueAnswer(Answer::Yes);
    Click(d.cancelButton());
    EXPECT_EQ(dialogs.messages().back().title, "CANCEL");
    EXPECT_EQ(d.workingColours(), DefaultTraceColours);
    d.blinkTick();
    d.blinkTick();
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(d.applyButton()->status(), 0);

    // Pick again and apply with Yes.
    dialogs.queueColour(0x00AA00);
    Click(d.swatch(0));
    dialogs.queueAnswer(Answer::Yes);
    Click(d.applyButton());
    EXPECT_EQ(b.applied, 1);
    EXPECT_EQ(b.inUse[0], 0x00AA00u);
    EXPECT_EQ(d.applyButton()->status(), 0);
    d.blinkTick();
    EXPECT_FALSE(d.pending());
}

TEST(PlotSettingsDialog, ColourResetAndPickingTheColourInUseLeaveNothingPending)
{
    ScriptedDialogs dialogs;
    {
        Bench b;
        Click(b.dialog->resetColourButton());
        b.dialog->blinkTick();
        EXPECT_FALSE(b.dialog->pending());
        // Picking the colour already in use is no change either.
        dialogs.queueColour(DefaultTraceColours[3]);
        b.dialog->chooseColour(3);
        b.dialog->blinkTick();
        EXPECT_FALSE(b.dialog->pending());
    }
    {
        // "IR-S" differs from its default: RESET makes a change pending though no swatch in view moves.
        TraceColourList colours = DefaultTraceColours;
        colours[6] = 0x010203;
        Bench b(colours);
        FrmAEQSettings& d = *b.dialog;
        d.blinkTick();
        EXPECT_FALSE(d.pending());
        Click(d.resetColourButton());
        d.blinkTick();
        EXPECT_TRUE(d.pending());
        EXPECT_EQ(d.workingColours(), DefaultTraceColours);
    }
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST(PlotSettingsDialog, LayoutResetAsksEveryTime)
{
    ScriptedDialogs dialogs;
    Bench b;
    dialogs.queueAnswer(Answer::No);
    Click(b.dialog->resetLayoutButton());
    EXPECT_EQ(b.layoutResets, 0);
    dialogs.queueAnswer(Answer::Yes);
    Click(b.dialog->resetLayoutButton());
    EXPECT_EQ(b.layoutResets, 1);
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[1].title, "Reset Plot Layout");
    EXPECT_EQ(b.applied, 0);
}

namespace {

class WizardSettingsTest : public ::testing::Test
{
  protected:
    void SetUp() override { PrepareWizardDevice(1); }
    std::unique_ptr<FrmWizTonvera> Open()
    {
        FileWizardStateSource source(ModAEQProject::AeqFolderPath());
        auto w = std::make_unique<FrmWizTonvera>(1, 0, AeqChannel::Resources{}, source);
        w->show();
        return w;
    }
    // Clicks the wizard's settings button and runs script on the open dialog, which then closes.
    static void WithSettings(FrmWizTonvera& w, const std::function<void(FrmAEQSettings&)>& script)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<FrmAEQSettings*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            script(*d);
            ran = true;
            Click(d->closeButton());
        });
        Click(w.settingsButton());
        EXPECT_TRUE(ran);
    }
    ScriptedDialogs dialogs;
    TempHome home_{"wizset"};
};

} // namespace

TEST_F(WizardSettingsTest, AppliedColoursReachEveryFamilyAndComeBackFromTheColourFile)
{
    using namespace CorrPlot;
    {
        auto w = Open();
        ASSERT_TRUE(WaitDrawn(*w, 1));
        WithSettings(*w, [&](FrmAEQSettings& d) {
            dialogs.queueColour(0x123456);
            Click(d.swatch(8)); // "Target"
            dialogs.queueColour(0x654321);
            Click(d.swatch(3)); // "AEQ"
            dialogs.queueColour(0x00C0C0);
            Click(d.swatch(2)); // "IR-C Win", the TIME plot's top curve
            dialogs.queueAnswer(Dialogs::Answer::Yes);
            Click(d.applyButton());
        });
        EXPECT_EQ(w->state().TraceColors[8], 0x123456);
        EXPECT_EQ(w->calcPlot(1)->curveSlot(Magnitude, 4).Colour, 0x123456u);
        EXPECT_EQ(w->listenPlot(1)->curveSlot(Magnitude, 2).Colour, 0x123456u);
        EXPECT_EQ(w->verifyPlot(1)->curveSlot(Magnitude, 3).Colour, 0x123456u);
        EXPECT_EQ(w->verifyPlot(2)->curveSlot(Phase, 3).Colour, 0x123456u);
        EXPECT_EQ(w->verifyPlot(0)->curveSlot(Time, 1).Colour, 0x654321u);
        // Drawn as well: the TIME plot's top curve shows in its new colour.
        w->calcPlot(0)->setUcPlotType(Time);
        const QImage& img = w->calcPlot(0)->image();
        bool seen = false;
        for (int y = 0; y < img.height() && !seen; ++y)
            for (int x = 0; x < img.width() && !seen; ++x)
                seen = img.pixelColor(x, y) == QColor(0xC0, 0xC0, 0x00);
        EXPECT_TRUE(seen);
        w->close();
    }
    AeqStateFiles::TraceColors onDisk{};
    ASSERT_TRUE(AeqStateFiles::ReadTraceColorFile(
        AeqStateFiles::TraceColorPath(ModAEQProject::AeqFolderPath()), onDisk));
    EXPECT_EQ(onDisk[8], 0x123456);
    EXPECT_EQ(onDisk[3], 0x654321);
    // The next opening takes them from the file, and the dialog starts from them.
    auto w = Open();
    EXPECT_EQ(w->calcPlot(1)->curveSlot(Magnitude, 4).Colour, 0x123456u);
    WithSettings(*w, [](FrmAEQSettings& d) {
        EXPECT_EQ(d.workingColours()[3], 0x654321u);
        d.blinkTick();
        EXPECT_FALSE(d.pending());
    });
}

TEST_F(WizardSettingsTest, AColourChangedInTheModelIsDrawnByEveryFamily)
{
    using namespace CorrPlot;
    auto w = Open();
    ASSERT_TRUE(WaitDrawn(*w, 1));
    TraceColourList colours{};
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = 0x204060u + 0x010101u * static_cast<Bgr>(i);
    w->model().setTraceColours(colours);

    // Every curve of every family takes its colour from the model, with no hand-over by the wizard.
    const std::pair<Family, UCPlot*> families[] = {{Family::Calculation, w->calcPlot(1)},
                                                   {Family::Measurement, w->measurePlot(1)},
                                                   {Family::Listen, w->listenPlot(1)},
                                                   {Family::Verify, w->verifyPlot(1)}};
    for (const auto& [family, plot] : families) {
        ASSERT_NE(plot, nullptr);
        const FamilyDescription& d = Describe(family);
        for (int t = 0; t < CurveTypeCount; ++t)
            for (std::size_t k = 0; k < d.ColourIndex[static_cast<std::size_t>(t)].size(); ++k) {
                const auto index = static_cast<std::size_t>(d.ColourIndex[static_cast<std::size_t>(t)][k]);
                EXPECT_EQ(plot->curveSlot(t, static_cast<int>(k)).Colour, colours[index])
                    << static_cast<int>(family) << " type " << t << " curve " << k;
            }
    }
    // And drawn: the calculation TIME plot's top curve, "IR-C Win", in its new colour.
    w->calcPlot(0)->setUcPlotType(Time);
    const QImage& img = w->calcPlot(0)->image();
    const QColor want = ControlStyle::bgrColour(colours[2]);
    bool seen = false;
    for (int y = 0; y < img.height() && !seen; ++y)
        for (int x = 0; x < img.width() && !seen; ++x)
            seen = img.pixelColor(x, y) == want;
    EXPECT_TRUE(seen);
}

TEST_F(WizardSettingsTest, ClosingDropsUnappliedColours)
{
    auto w = Open();
    WithSettings(*w, [&](FrmAEQSettings& d) {
        dialogs.queueColour(0x111111);
        Click(d.swatch(0));
    });
    EXPECT_EQ(w->state().TraceColors[0], 0xFF8080);
    EXPECT_FALSE(std::filesystem::exists(AeqStateFiles::TraceColorPath(ModAEQProject::AeqFolderPath())));
    WithSettings(*w, [](FrmAEQSettings& d) { EXPECT_EQ(d.workingColours()[0], 0xFF8080u); });
}

TEST_F(WizardSettingsTest, LayoutResetRestoresCalculationAndListenPlotsAndWritesTheirFiles)
{
    using namespace CorrPlot;
    auto w = Open();
    UCPlot* calc = w->calcPlot(1);
    UCPlot* listen = w->listenPlot(2);
    // The user hides the first magnitude trace of both (through the family's hand-over).
    for (UCPlot* p : {calc, listen}) {
        p->setUcPlotType(Magnitude);
        TraceHandOver& h = p->context().HandOver;
        h.List = p->traceList(Magnitude);
        h.List[0].Shown = false;
        h.Order.assign(p->drawPositions(Magnitude).begin(), p->drawPositions(Magnitude).end());
        p->UpdateTraceOrder(Magnitude, 0);
        ASSERT_FALSE(p->traceList(Magnitude)[0].Shown);
    }
    const std::filesystem::path tmp =
        AeqStateFiles::TraceColorPath(ModAEQProject::AeqFolderPath()).parent_path();
    std::filesystem::remove_all(tmp);
    // No: nothing changes.
    WithSettings(*w, [&](FrmAEQSettings& d) {
        dialogs.queueAnswer(Dialogs::Answer::No);
        Click(d.resetLayoutButton());
    });
    EXPECT_FALSE(calc->traceList(Magnitude)[0].Shown);
    EXPECT_FALSE(std::filesystem::exists(tmp));
    WithSettings(*w, [&](FrmAEQSettings& d) {
        dialogs.queueAnswer(Dialogs::Answer::Yes);
        Click(d.resetLayoutButton());
    });
    for (UCPlot* p : {calc, listen}) {
        const FamilyDescription& f = p->family();
        for (std::size_t i = 0; i < p->traceList(Magnitude).size(); ++i)
            EXPECT_EQ(p->traceList(Magnitude)[i].Shown, bool(f.DefaultShown[Magnitude][i])) << i;
        for (std::size_t i = 0; i < p->drawPositions(Magnitude).size(); ++i)
            EXPECT_EQ(p->drawPositions(Magnitude)[i], f.DefaultPositions[Magnitude][i]) << i;
    }
    // The six layouts are on disk at once, the verify plots keep none.
    for (int i = 0; i < 3; ++i)
        for (const char* stem : {"PlotTraces", "PlotPosTraces", "PlotTracesListen", "PlotPosTracesListen"})
            EXPECT_TRUE(std::filesystem::exists(LayoutFilePath(tmp.string(), stem, i))) << stem << i;
}

TEST_F(WizardSettingsTest, ResultsArrivingWhileTheDialogIsOpenAreDrawnWhenItCloses)
{
    auto w = Open();
    ASSERT_TRUE(WaitDrawn(*w, 1));
    const int before = w->resultsDrawn();
    WithSettings(*w, [&](FrmAEQSettings&) {
        w->AEQModeItemSelected(1);
        // Delivered, and held back while the dialog is open.
        ASSERT_TRUE(WaitFor([&] { return !w->engine().isBusy() && w->drawPending(); }));
        EXPECT_EQ(w->resultsDrawn(), before);
    });
    EXPECT_TRUE(WaitDrawn(*w, before + 1));
}

namespace {

// The twelve layout files of the calculation and LISTEN plots, with their sizes.
std::vector<std::pair<std::filesystem::path, std::uintmax_t>> LayoutFiles()
{
    const std::string tmp = (ModAEQProject::AeqFolderPath() / "Tmp").string();
    std::vector<std::pair<std::filesystem::path, std::uintmax_t>> files;
    for (int i = 0; i < 3; ++i) {
        for (const char* stem : {"PlotTraces", "PlotPosTraces"})
            files.emplace_back(CorrPlot::LayoutFilePath(tmp, stem, i), 72);
        for (const char* stem : {"PlotTracesListen", "PlotPosTracesListen"})
            files.emplace_back(CorrPlot::LayoutFilePath(tmp, stem, i), 52);
    }
    return files;
}

void RemoveLayoutFiles()
{
    for (const auto& f : LayoutFiles())
        std::filesystem::remove(f.first);
}

// Every layout file is there, whole.
void ExpectLayoutFiles()
{
    for (const auto& [path, size] : LayoutFiles()) {
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_EQ(std::filesystem::file_size(path), size) << path;
    }
}

} // namespace

TEST_F(WizardSettingsTest, TraceLayoutsAreWrittenForEveryPlotAndComeBackAtTheNextOpening)
{
    using namespace CorrPlot;
    // A first run, closed at once: the layouts are written with the defaults, each file whole (an
    // older, longer file shortens).
    {
        std::filesystem::create_directories(ModAEQProject::AeqFolderPath() / "Tmp");
        std::ofstream longer(LayoutFiles()[2].first, std::ios::binary);
        longer << std::string(60, '\xFF');
    }
    {
        auto w = Open();
        w->close();
    }
    ExpectLayoutFiles();
    const FamilyDescription& calc = Describe(Family::Calculation);
    const auto shown = ReadShownFile(LayoutFiles()[0].first.string(), calc);
    ASSERT_TRUE(shown);
    for (int t = 0; t < CurveTypeCount; ++t)
        for (std::size_t i = 0; i < calc.DefaultShown[t].size(); ++i)
            EXPECT_EQ((*shown)[t][i], calc.DefaultShown[t][i] ? -1 : 0) << t << " " << i;

    // Hiding "IR" on the TIME plot writes every plot's layout at once; so does bringing "IR-C" on top.
    {
        auto w = Open();
        ASSERT_TRUE(WaitDrawn(*w, 1));
        w->ShowWizardPage(FrmWizTonvera::PageAeq);
        UCPlot* time = w->calcPlot(0);
        ASSERT_EQ(time->ucPlotType(), Time);
        auto* sel = time->picture()->findChild<UCSelTrace*>();
        ASSERT_NE(sel, nullptr);
        ASSERT_TRUE(time->traceList(Time)[0].Shown);
        RemoveLayoutFiles();
        QTest::mouseClick(sel, Qt::LeftButton, {}, sel->rowPoint(0, true));
        EXPECT_FALSE(time->traceList(Time)[0].Shown);
        ExpectLayoutFiles();
        RemoveLayoutFiles();
        QTest::mouseClick(sel, Qt::LeftButton, {}, sel->rowPoint(1, false));
        EXPECT_EQ(time->drawPositions(Time)[1], 0);
        ExpectLayoutFiles();

        // The count of plots: the same count writes nothing, another writes every layout first.
        RemoveLayoutFiles();
        w->SetPlotViewCount(w->plotViewCount());
        EXPECT_FALSE(std::filesystem::exists(LayoutFiles()[0].first));
        w->SetPlotViewCount(0);
        ExpectLayoutFiles();
        EXPECT_FALSE(time->traceList(Time)[0].Shown);
        w->close();
    }
    // A LISTEN plot's saved flags come back as well.
    LayoutGroups listenShown;
    const FamilyDescription& listen = Describe(Family::Listen);
    for (int t = 0; t < CurveTypeCount; ++t)
        listenShown[t].assign(static_cast<std::size_t>(listen.HighestCurve[t] + 1), -1);
    listenShown[Magnitude][7] = 0;
    ASSERT_TRUE(WriteLayoutFile(LayoutFiles()[2 + 4].first.string(), listenShown)); // PlotTracesListen1

    auto w = Open();
    UCPlot* time = w->calcPlot(0);
    EXPECT_FALSE(time->traceList(Time)[0].Shown);
    EXPECT_EQ(time->drawPositions(Time)[1], 0);
    EXPECT_FALSE(w->listenPlot(1)->traceList(Magnitude)[7].Shown);
    EXPECT_TRUE(w->listenPlot(1)->traceList(Magnitude)[0].Shown);
    w->ShowWizardPage(FrmWizTonvera::PageAeq);
    auto* sel = time->picture()->findChild<UCSelTrace*>();
    EXPECT_FALSE(sel->entries()[0].Shown);
}

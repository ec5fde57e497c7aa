// The TARGET and POST EQ panels of the wizard driven as a user would: typed segments, level and
// bands, handle drags, the preset menus with a good and a broken preset file, the save button, and
// the panels brought back by the restore and by a loaded correction.
#include "controls/UCButton.h"
#include "controls/UCTextUpDown.h"
#include "core/DeviceTable.h"
#include "correction/design/PanelPostEq.h"
#include "correction/design/PanelSmoothing.h"
#include "correction/design/PanelTarget.h"
#include "correction/files/AeqFolders.h"
#include "correction/files/IrFile.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/kit/PanelWidgets.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/HandleFrame.h"
#include "correction/plots/HandleMath.h"
#include "correction/plots/UCPlot.h"
#include "correction/plots/UCTraceSel.h"
#include "correction/session/FrmAEQSaveFile.h"
#include "correction/session/ModAEQProject.h"
#include "correction/state/TargetRows.h"
#include "correction/state/WizardCurves.h"
#include "tests/correction/WizardOpen.h"
#include "tests/correction/WizardWait.h"
#include "tests/support/Fixtures.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int D = 3;

class FillSource : public WizardStateSource
{
  public:
    std::function<void(WizardState&)> fill;
    void restore(WizardState& s) override
    {
        if (fill)
            fill(s);
    }
};

class WizardTargetTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        PrepareWizardDevice(D);
        const fs::path aeq = ModAEQProject::AeqFolderPath();
        fs::create_directories(AeqFolders::TargetFolder(aeq));
        fs::create_directories(AeqFolders::PostTargetFolder(aeq));
        fs::copy_file(FixturePath("correction/target-preset_good.txt"),
                      AeqFolders::TargetFolder(aeq) / "good.txt");
        fs::copy_file(FixturePath("correction/target-preset_broken.txt"),
                      AeqFolders::TargetFolder(aeq) / "broken.txt");
        fs::copy_file(FixturePath("correction/post-preset_good.txt"),
                      AeqFolders::PostTargetFolder(aeq) / "vocal.txt");
        fs::copy_file(FixturePath("correction/target-preset_good.txt"),
                      AeqFolders::PostTargetFolder(aeq) / "wrong.txt");
    }
    void TearDown() override
    {
        PresetMenu::setChooser(nullptr);
        if (w) {
            WaitIdle();
            w.reset();
        }
    }
    void Open(std::function<void(WizardState&)> fill = {})
    {
        source.fill = std::move(fill);
        w = OpenOnAeqPage(D, source);
    }
    void WaitIdle() { WaitDrawn(*w); }
    static void TypeRow(GridTab* g, int row, const QString& a, const QString& b, const QString& c)
    {
        Type(g->cell(row, 1), a);
        Type(g->cell(row, 2), b);
        Type(g->cell(row, 3), c);
    }
    static QStringList Shown(GridTab* g, int row)
    {
        return {g->cellText(row, 1), g->cellText(row, 2), g->cellText(row, 3)};
    }
    // Only the grid's own empty row for typing is left.
    static bool Emptied(GridTab* g)
    {
        return g->LastUsedIndex() <= 0 && Shown(g, 0) == QStringList{"", "", ""};
    }
    // Picks the named preset in a panel's menu, as a click on the list and a choice would.
    void Choose(PresetList& list, const std::string& name)
    {
        const auto& names = list.names();
        const auto it = std::find(names.begin(), names.end(), name);
        ASSERT_NE(it, names.end()) << name;
        PresetMenu::setChooser(
            [this, pick = int(it - names.begin())](const std::vector<std::string>&, int checked, QPoint at) {
                menuChecked = checked;
                menuAt = at;
                return pick;
            });
        QTest::mouseClick(list.control(), Qt::LeftButton);
    }
    PanelTarget& target() { return *w->targetPanel(); }
    PanelPostEq& post() { return *w->postEqPanel(); }
    const aeq::AeqSettings& sent() { return w->engine().settings(); }
    // Plot 1 shows its "Target" trace, so the target's band handles are drawn there.
    void ShowTargetOnPlot1()
    {
        CorrPlot::UCPlot* plot = w->calcPlot(1);
        if (plot->traceList(CorrPlot::Magnitude)[4].Shown)
            return;
        auto* selector = plot->picture()->findChild<UCSelTrace*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(selector, nullptr);
        QTest::mouseClick(selector, Qt::LeftButton, {}, selector->rowPoint(4, true)); // "Target"
    }
    // Whether plot 1 shows the first target band's handle at freq and gain on the plot's own axes.
    bool BandHandleAt(double freq, double gain)
    {
        const CorrPlot::PlotMapping& m = w->calcPlot(1)->mapping();
        const AxisMap::FreqAxis axis = m.freqAxis(CorrPlot::Log, m.PlotWidthPx);
        const CalcEditFrame* frame = w->editFrame(1);
        const HandleSpot* h = frame->peqHandle(0, 0);
        return h->isVisible() &&
               h->x() + frame->HandleHalfSize() == int(CorrPlot::Round(axis.toPixel(freq), 0)) &&
               h->y() == int(std::lround(float(m.gainAxis().toRow(gain) - frame->HandleHalfSize())));
    }

    ScriptedDialogs dialogs;
    FillSource source;
    std::unique_ptr<FrmWizTonvera> w;
    int menuChecked = -2;
    QPoint menuAt;
    TempHome home_{"wiztarget"};
};

TEST_F(WizardTargetTest, TypedSegmentsAndLevelReachTheEngine)
{
    Open();
    GridTab* g = target().segmentGrid();
    EXPECT_EQ(target().presets().control()->caption(), "FLAT");
    // The row keeps what was typed; the grid shows whole hertz and tenths, halves to even.
    TypeRow(g, 0, "1000.4", "4000", "3.25");
    EXPECT_EQ(sent().Target.SegStart, (std::vector<double>{1000.4}));
    EXPECT_EQ(sent().Target.SegStop, (std::vector<double>{4000}));
    EXPECT_EQ(sent().Target.SegSlope, (std::vector<double>{3.25}));
    EXPECT_EQ(sent().Target.Kind, 0);
    EXPECT_EQ(Shown(g, 0), (QStringList{"1000", "4000", "3.2"}));
    EXPECT_EQ(target().presets().control()->caption(), "FLAT *");
    // A cell typed alone leaves the others as they were typed, not as they are shown.
    Type(g->cell(0, 2), "5000");
    EXPECT_EQ(sent().Target.SegStart, (std::vector<double>{1000.4}));
    EXPECT_EQ(sent().Target.SegSlope, (std::vector<double>{3.25}));
    EXPECT_EQ(Shown(g, 0), (QStringList{"1000", "5000", "3.2"}));
    Type(g->cell(0, 2), "4000");

    // An added row counts only once committed; a stop below the start brings the start down.
    emit g->SendAddRow();
    EXPECT_EQ(sent().Target.SegStart.size(), 1u);
    TypeRow(g, 1, "5000", "2000", "-6");
    EXPECT_EQ(sent().Target.SegStart, (std::vector<double>{1000.4, 2000}));
    EXPECT_EQ(sent().Target.SegSlope, (std::vector<double>{3.25, -6}));

    // REMOVE: No changes nothing; the selected row goes; with none selected all go.
    QTest::mouseClick(g->cell(0, 1), Qt::LeftButton);
    dialogs.queueAnswer(Dialogs::Answer::No);
    emit g->SendRemoveRow();
    EXPECT_EQ(sent().Target.SegStart.size(), 2u);
    dialogs.queueAnswer(Dialogs::Answer::Yes);
    emit g->SendRemoveRow();
    EXPECT_EQ(dialogs.messages().back().text, "Remove selected item?");
    EXPECT_EQ(sent().Target.SegStart, (std::vector<double>{2000}));
    dialogs.queueAnswer(Dialogs::Answer::Yes);
    emit g->SendRemoveRow();
    EXPECT_EQ(dialogs.messages().back().text, "Remove all items?");
    EXPECT_EQ(dialogs.messages().back().title, "REMOVE");
    EXPECT_EQ(sent().Target.SegStart, (std::vector<double>{-1}));
    EXPECT_EQ(sent().Target.SegStop, (std::vector<double>{0}));

    // The level box snaps to half decibels (a tie to the lower one) within +-50.
    UCTextUpDown* level = target().levelBox();
    struct Case
    {
        const char* typed;
        double level;
        const char* shown;
        int step;
    };
    for (const Case& c : {Case{"3.3", 3.5, "3.5", 107}, Case{"3.25", 3, "3", 106}, Case{"75", 50, "50", 200},
                          Case{"-80", -50, "-50", 0}, Case{"-12,5", -12.5, "-12.5", 75}}) {
        Type(level->lineEdit(), c.typed);
        EXPECT_DOUBLE_EQ(sent().Target.Level, c.level) << c.typed;
        EXPECT_EQ(level->text(), c.shown) << c.typed;
        EXPECT_EQ(level->value(), c.step) << c.typed;
    }
    QTest::mouseClick(level, Qt::LeftButton, {}, level->upArrowRect().center());
    EXPECT_DOUBLE_EQ(sent().Target.Level, -12);
    EXPECT_EQ(level->text(), "-12");
    // A letter is refused with the level's title and the box shows the level again.
    const std::size_t before = dialogs.messages().size();
    QTest::keyClick(level->lineEdit(), Qt::Key_X);
    ASSERT_EQ(dialogs.messages().size(), before + 1);
    EXPECT_EQ(dialogs.messages().back().text, "Wrong Value");
    EXPECT_EQ(dialogs.messages().back().title, "Target Level");
    EXPECT_TRUE(WaitFor([&] { return level->text() == "-12"; })) << level->text().toStdString();
    EXPECT_DOUBLE_EQ(sent().Target.Level, -12);
}

TEST_F(WizardTargetTest, BandsAndHandleDragsReachTheEngine)
{
    Open();
    WaitIdle();
    GridTab* g = target().peq().grid();
    TypeRow(g, 0, "1000", "-3", "2");
    EXPECT_EQ(sent().Target.Peq[0], (aeq::PeqFilterParams{true, 0, 1000, -3, 2}));
    emit g->SendAddRow();
    TypeRow(g, 1, "4000", "6", "1");
    EXPECT_EQ(sent().Target.Peq[1], (aeq::PeqFilterParams{true, 0, 4000, 6, 1}));

    // A drag step that keeps the shown texts changes nothing; a real step moves the band to whole
    // hertz and tenths of a dB, which the row shows and the engine gets.
    CalcEditFrame* frame = w->editFrame(1);
    emit frame->SendPEQ(0, 1000.4, -3.0);
    EXPECT_DOUBLE_EQ(sent().Target.Peq[0].Frequency, 1000);
    emit frame->SendPEQ(0, 1500.4, 2.5);
    EXPECT_EQ(sent().Target.Peq[0], (aeq::PeqFilterParams{true, 0, 1500, 2.5, 2}));
    EXPECT_EQ(Shown(g, 0), (QStringList{"1500", "2.5", "2"}));
    EXPECT_TRUE(w->state().Rows.TargetPeqRows.Rows[0].Selected); // the dragged band stays highlighted

    // Removing the selected first band moves the second up and silences the last item.
    QTest::mouseClick(g->cell(0, 2), Qt::LeftButton);
    dialogs.queueAnswer(Dialogs::Answer::Yes);
    emit g->SendRemoveRow();
    EXPECT_EQ(sent().Target.Peq[0], (aeq::PeqFilterParams{true, 0, 4000, 6, 1}));
    EXPECT_EQ(sent().Target.Peq[1].Gain, 0);
    EXPECT_EQ(w->state().Rows.TargetPeqRows.LastRow, 0);

    // The post EQ's bands go to the engine as the post EQ.
    GridTab* pg = post().peq().grid();
    TypeRow(pg, 0, "250", "4", "1.5");
    EXPECT_EQ(sent().PostEq.Peq[0], (aeq::PeqFilterParams{true, 0, 250, 4, 1.5}));
    emit frame->SendPEQPost(0, 300, 4);
    EXPECT_DOUBLE_EQ(sent().PostEq.Peq[0].Frequency, 300);
    EXPECT_EQ(post().presets().control()->caption(), "FLAT *");

    // The segment handle dragged with the mouse on the MAGNITUDE plot.
    GridTab* sg = target().segmentGrid();
    TypeRow(sg, 0, "200", "2000", "0");
    HandleSpot* stop = frame->segHandle(1);
    ASSERT_TRUE(stop->isVisible());
    const aeq::TargetParams was = sent().Target;
    QTest::mousePress(stop, Qt::LeftButton, {}, {4, 4});
    QTest::mouseMove(stop, {34, -16});
    ASSERT_TRUE(WaitFor([&] { return sent().Target.SegStop != was.SegStop; })); // the plot's drag timer
    QTest::mouseRelease(stop, Qt::LeftButton, {}, {34, -16});
    ASSERT_EQ(sent().Target.SegStop.size(), 1u);
    EXPECT_GT(sent().Target.SegStop[0], 2000);
    EXPECT_GT(sent().Target.SegSlope[0], 0);
    const GridRow& row = w->state().Rows.TargetSegRows.Rows[0];
    const auto text = [](const GridCell& c) {
        return QString::fromStdString(GridCells::Text(GridColumn::Number, c));
    };
    EXPECT_EQ(Shown(sg, 0), (QStringList{text(row.Col1), text(row.Col2), text(row.Col3)}));
    EXPECT_EQ(row.Col2, sent().Target.SegStop[0]);
}

// Each road a target band takes into the wizard (a typed cell, a handle drag, a preset, a restore)
// leaves the engine's request, the grid, the row and the band's handle on the same values.
TEST_F(WizardTargetTest, EveryRoadOfABandLeavesTheRequestTheGridAndTheHandleAgreeing)
{
    struct Road
    {
        const char* name;
        std::function<void()> go;
        double freq, gain, q;
    };
    const auto typed = [this] {
        Open();
        TypeRow(target().peq().grid(), 0, "1000", "-3", "2");
    };
    const std::vector<Road> roads{
        {"typed cell", typed, 1000, -3, 2},
        // The drag keeps the Q its row holds.
        {"drag",
         [&] {
             typed();
             emit w->editFrame(1)->SendPEQ(0, 1500.4, 2.5);
         },
         1500, 2.5, 2},
        {"preset",
         [this] {
             Open();
             Choose(target().presets(), "good");
         },
         1000, -3, 0.7},
        // A restored state holds the band in its row only.
        {"restore",
         [this] {
             Open([](WizardState& s) {
                 s.TargetPresetIndex = 3;
                 s.TargetPresetName = "good";
                 s.Rows.TargetPeqRows.Rows[0] = {250.0, 4.5, 1.5, true, true, false};
                 s.Rows.TargetPeqRows.LastRow = 0;
             });
         },
         250, 4.5, 1.5},
    };
    for (const Road& road : roads) {
        road.go();
        WaitIdle();
        EXPECT_EQ(sent().Target.Peq[0], (aeq::PeqFilterParams{true, 0, road.freq, road.gain, road.q}))
            << road.name;
        const GridRow& row = w->state().Rows.TargetPeqRows.Rows[0];
        EXPECT_EQ(row.Col1, road.freq) << road.name;
        EXPECT_EQ(row.Col2, road.gain) << road.name;
        EXPECT_EQ(row.Col3, road.q) << road.name;
        GridTab* g = target().peq().grid();
        const auto text = [](const GridCell& c) {
            return QString::fromStdString(GridCells::Text(GridColumn::Number, c));
        };
        EXPECT_EQ(Shown(g, 0), (QStringList{text(row.Col1), text(row.Col2), text(row.Col3)})) << road.name;
        // The band picked in the grid: its handle stands at the row's frequency and gain on the
        // plot's own axes.
        emit g->SendItemSelect(0);
        ShowTargetOnPlot1();
        EXPECT_TRUE(BandHandleAt(road.freq, road.gain)) << road.name;
        w.reset();
    }
}

// An edit of the rows made through the model alone (no panel redraws after it) shows in the grid
// of that table and moves the band's handle: one row, a whole table, and a whole state loaded.
TEST_F(WizardTargetTest, AnEditMadeThroughTheModelShowsInItsGridAndOnItsHandleByItself)
{
    Open([](WizardState& s) {
        s.Rows.TargetPeqRows.Rows[0] = {250.0, 4.5, 1.5, true, true, false};
        s.Rows.TargetPeqRows.LastRow = 0;
    });
    WaitIdle();
    GridTab* peq = target().peq().grid();
    GridTab* seg = target().segmentGrid();
    GridTab* smooth = w->smoothingPanel()->grid(PanelSmoothing::Magn);
    // The band picked in the grid shows its handles; plot 1 shows the "Target" trace.
    emit peq->SendItemSelect(0);
    ShowTargetOnPlot1();
    CalcEditFrame* frame = w->editFrame(1);
    const auto handleAt = [this](double freq, double gain) { return BandHandleAt(freq, gain); };
    ASSERT_TRUE(handleAt(250, 4.5));

    // One row of a table.
    w->model().editRows(&GridRowTables::TargetPeqRows, [](GridRowTable& t) {
        t.Rows[0].Col1 = 2000.0;
        t.Rows[0].Col2 = -6.0;
    });
    EXPECT_EQ(Shown(peq, 0), (QStringList{"2000", "-6", "1.5"}));
    EXPECT_TRUE(handleAt(2000, -6));

    // A row that comes into a table: the grid grows by it.
    w->model().editRows(&GridRowTables::SmoothMagnRows, [](GridRowTable& t) {
        t.Rows[1] = {100.0, 400.0, 3.0 /* 1/3 */, true, true, false};
        t.LastRow = 1;
    });
    EXPECT_TRUE(smooth->rowShown(1));
    EXPECT_EQ(Shown(smooth, 1), (QStringList{"100", "400", "1/3"}));

    // A whole state, as a loaded correction brings it.
    WizardState loaded = w->state();
    loaded.Rows.TargetPeqRows.Rows[0] = {500.0, 3.0, 2.0, true, true, true};
    loaded.Rows.TargetPeqRows.Rows[1] = {8000.0, -2.0, 0.7, true, true, false};
    loaded.Rows.TargetPeqRows.LastRow = 1;
    loaded.Rows.TargetSegRows.Rows[0] = {100.0, 1000.0, -3.0, true, true, false};
    loaded.Rows.TargetSegRows.LastRow = 0;
    w->model().load(loaded);
    EXPECT_EQ(Shown(peq, 0), (QStringList{"500", "3", "2"}));
    EXPECT_TRUE(peq->rowShown(1));
    EXPECT_EQ(Shown(peq, 1), (QStringList{"8000", "-2", "0.7"}));
    EXPECT_EQ(Shown(seg, 0), (QStringList{"100", "1000", "-3"}));
    EXPECT_TRUE(handleAt(500, 3));

    // A handle held on its plot stays under the mouse whatever edit comes meanwhile; let go, it
    // follows its row again.
    HandleSpot* h = frame->peqHandle(0, 0);
    const QPoint held = h->pos();
    QTest::mousePress(h, Qt::LeftButton, {}, QPoint(4, 4));
    w->model().editRows(&GridRowTables::TargetPeqRows, [](GridRowTable& t) { t.Rows[0].Col1 = 1000.0; });
    EXPECT_EQ(h->pos(), held);
    EXPECT_EQ(Shown(peq, 0), (QStringList{"1000", "3", "2"}));
    QTest::mouseRelease(h, Qt::LeftButton, {}, QPoint(4, 4));
    w->model().editRows(&GridRowTables::TargetPeqRows, [](GridRowTable& t) { t.Rows[0].Col1 = 1200.0; });
    EXPECT_TRUE(handleAt(1200, 3));
}

TEST_F(WizardTargetTest, PresetsApplyAndARefusedFileKeepsEverything)
{
    Open();
    PresetList& list = target().presets();
    EXPECT_EQ(list.names().size(), 4u); // FLAT, AUTO and the two files
    EXPECT_EQ(list.names()[0], "FLAT");
    EXPECT_EQ(list.names()[1], "AUTO");
    TypeRow(target().segmentGrid(), 0, "50", "80", "6");

    // The good file: its segment, band and kind line (1, although the index is a file's).
    Choose(list, "good");
    EXPECT_EQ(menuChecked, 0);
    EXPECT_EQ(menuAt, list.control()->mapToGlobal(QPoint(0, list.control()->height()))); // under the list
    EXPECT_EQ(list.control()->caption(), "good");
    EXPECT_EQ(sent().Target.Kind, 1);
    EXPECT_EQ(sent().Target.SegStart, (std::vector<double>{100}));
    EXPECT_EQ(sent().Target.SegStop, (std::vector<double>{1000}));
    EXPECT_EQ(sent().Target.SegSlope, (std::vector<double>{-3}));
    EXPECT_EQ(sent().Target.Peq[0], (aeq::PeqFilterParams{true, 0, 1000, -3, 0.7}));
    for (std::size_t i = 1; i < 10; ++i)
        EXPECT_TRUE(sent().Target.Peq[i].Enabled && sent().Target.Peq[i].Gain == 0);
    EXPECT_EQ(Shown(target().segmentGrid(), 0), (QStringList{"100", "1000", "-3"}));
    EXPECT_EQ(Shown(target().peq().grid(), 0), (QStringList{"1000", "-3", "0.7"}));

    // Edited, then the broken file: refused, and the preset, its mark and kind, the rows and the
    // engine's target all stay as they were.
    TypeRow(target().peq().grid(), 0, "1000", "-4", "0.7");
    const aeq::TargetParams edited = sent().Target;
    const GridRowTables rows = w->state().Rows;
    Choose(list, "broken");
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_TRUE(dialogs.messages().back().text.startsWith("Wrong File\n\nline "))
        << dialogs.messages().back().text.toStdString();
    EXPECT_EQ(dialogs.messages().back().title, "ERROR");
    EXPECT_EQ(list.control()->caption(), "good *");
    EXPECT_EQ(w->state().TargetPresetName, "good");
    EXPECT_TRUE(w->state().TargetPresetEdited);
    EXPECT_EQ(sent().Target, edited);
    EXPECT_EQ(w->state().Rows.TargetSegRows, rows.TargetSegRows);
    EXPECT_EQ(w->state().Rows.TargetPeqRows, rows.TargetPeqRows);
    // The kind of the file still in use travels with the next edit.
    emit target().segmentGrid()->SendAddRow();
    TypeRow(target().segmentGrid(), 1, "2000", "8000", "-1");
    EXPECT_EQ(sent().Target.Kind, 1);

    // AUTO and FLAT empty the segments and bands and hand their own kind.
    for (const auto& [name, kind] : {std::pair<std::string, int>{"AUTO", 1}, {"FLAT", 0}}) {
        Choose(list, name);
        EXPECT_EQ(list.control()->caption(), QString::fromStdString(name));
        EXPECT_EQ(sent().Target.Kind, kind) << name;
        EXPECT_EQ(sent().Target.SegStart, (std::vector<double>{-1})) << name;
        for (const aeq::PeqFilterParams& p : sent().Target.Peq)
            EXPECT_TRUE(p.Enabled && p.Gain == 0) << name;
        EXPECT_TRUE(Emptied(target().segmentGrid()));
        EXPECT_TRUE(Emptied(target().peq().grid()));
        EXPECT_EQ(w->state().Rows.TargetSegRows.LastRow, -1);
    }
    EXPECT_EQ(menuChecked, 1); // the menu ticks the preset in use

    // The post EQ: a file, FLAT (the octave bands at 0 dB, Q 1), and a file it refuses.
    PresetList& postList = post().presets();
    Choose(postList, "vocal");
    EXPECT_EQ(sent().PostEq.Peq[0], (aeq::PeqFilterParams{true, 0, 250, 4.5, 2}));
    EXPECT_EQ(sent().PostEq.Peq[1], (aeq::PeqFilterParams{true, 0, 8000, -2, 0.7}));
    EXPECT_EQ(Shown(post().peq().grid(), 0), (QStringList{"250", "4.5", "2"}));
    Choose(postList, "wrong");
    EXPECT_TRUE(dialogs.messages().back().text.startsWith("Wrong File\n\nline "))
        << dialogs.messages().back().text.toStdString();
    EXPECT_EQ(postList.control()->caption(), "vocal");
    EXPECT_EQ(sent().PostEq.Peq[0].Gain, 4.5);
    Choose(postList, "FLAT");
    const double octaves[] = {31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(sent().PostEq.Peq[i], (aeq::PeqFilterParams{true, 0, octaves[i], 0, 1})) << i;
    EXPECT_TRUE(Emptied(post().peq().grid()));
}

TEST_F(WizardTargetTest, SavedPresetComesBackFromTheMenu)
{
    Open();
    TypeRow(target().segmentGrid(), 0, "100", "400", "-2.5");
    TypeRow(target().peq().grid(), 0, "2000", "3", "4");
    Type(target().levelBox()->lineEdit(), "-6");
    const aeq::TargetParams saved = sent().Target;

    // The name dialog opens modally; the user types a name and saves.
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        auto* d = qobject_cast<FrmAEQSaveFile*>(QApplication::activeModalWidget());
        if (!d)
            return;
        answer.stop();
        d->nameBox()->setText("Bühne");
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
    });
    answer.start();
    QTest::mouseClick(target().presets().saveButton(), Qt::LeftButton);
    EXPECT_TRUE(fs::exists(AeqFolders::TargetFolder(ModAEQProject::AeqFolderPath()) / "Bühne.txt"));
    EXPECT_EQ(target().presets().control()->caption(), "Bühne");
    EXPECT_EQ(w->state().TargetPresetName, "Bühne");
    EXPECT_FALSE(w->state().TargetPresetEdited);
    EXPECT_EQ(target().presets().names().size(), 5u);

    // Read back through the menu after FLAT: the same segments and bands (the level is not kept
    // in a preset).
    Choose(target().presets(), "FLAT");
    Choose(target().presets(), "Bühne");
    EXPECT_EQ(sent().Target.SegStart, saved.SegStart);
    EXPECT_EQ(sent().Target.SegSlope, saved.SegSlope);
    EXPECT_EQ(sent().Target.Peq[0], saved.Peq[0]);
    for (std::size_t i = 1; i < 10; ++i)
        EXPECT_EQ(sent().Target.Peq[i].Gain, 0);
    EXPECT_EQ(sent().Target.Kind, 0);
}

TEST_F(WizardTargetTest, RestoreBringsThePanelsBackWhileThePresetStillMatches)
{
    struct Case
    {
        int index;
        const char* name;
        bool restored;
    };
    // "good" is entry 3 (FLAT, AUTO, broken, good); index 7 lies beyond the list.
    for (const Case& c : {Case{3, "good", true}, Case{2, "good", false}, Case{7, "gone", false}}) {
        Open([&c](WizardState& s) {
            s.TargetPresetIndex = c.index;
            s.TargetPresetName = c.name;
            s.TargetPresetEdited = true;
            s.Settings.Target.Kind = 1;
            s.Settings.Target.Level = 4.5;
            s.Settings.Target.SegStart = {100};
            s.Settings.Target.SegStop = {1000};
            s.Settings.Target.SegSlope = {-3};
            s.Rows.TargetSegRows.Rows[0] = {100.0, 1000.0, -3.0, true, true, true};
            s.Rows.TargetSegRows.LastRow = 0;
            s.Rows.TargetPeqRows.Rows[0] = {1000.0, -3.0, 0.7, false, true, false};
            s.Rows.TargetPeqRows.LastRow = 0;
            s.PostPresetIndex = 1;
            s.PostPresetName = "vocal";
            s.Rows.PostPeqRows.Rows[0] = {250.0, 4.5, 2.0, true, true, false};
            s.Rows.PostPeqRows.LastRow = 0;
        });
        const aeq::AeqSettings& a = sent();
        EXPECT_EQ(target().levelBox()->text(), "4.5");
        EXPECT_EQ(Shown(post().peq().grid(), 0), (QStringList{"250", "4.5", "2"}));
        EXPECT_EQ(post().presets().control()->caption(), "vocal");
        EXPECT_EQ(a.PostEq.Peq[0], (aeq::PeqFilterParams{true, 0, 250, 4.5, 2}));
        // The plots offer the band handles of a table that has rows.
        EXPECT_TRUE(w->calcPlot(1)->ucShowCursorPost());
        EXPECT_EQ(w->calcPlot(1)->ucShowCursor(), c.restored);
        if (c.restored) {
            EXPECT_EQ(target().presets().control()->caption(), "good *");
            EXPECT_EQ(Shown(target().segmentGrid(), 0), (QStringList{"100", "1000", "-3"}));
            // Restored rows are used and none is selected.
            EXPECT_TRUE(w->state().Rows.TargetPeqRows.Rows[0].Used);
            EXPECT_FALSE(w->state().Rows.TargetSegRows.Rows[0].Selected);
            EXPECT_EQ(Shown(target().peq().grid(), 0), (QStringList{"1000", "-3", "0.7"}));
            EXPECT_EQ(a.Target.Peq[0], (aeq::PeqFilterParams{true, 0, 1000, -3, 0.7}));
            EXPECT_EQ(a.Target.SegStart, (std::vector<double>{100}));
            EXPECT_EQ(target().TargetKind(), 1);
        } else {
            EXPECT_EQ(target().presets().control()->caption(), "FLAT") << c.index;
            EXPECT_EQ(w->state().TargetPresetIndex, 0);
            EXPECT_TRUE(Emptied(target().segmentGrid()));
            EXPECT_TRUE(Emptied(target().peq().grid()));
            EXPECT_EQ(w->state().Rows.TargetPeqRows.LastRow, -1);
            // The engine designs what the page shows.
            EXPECT_EQ(a.Target.SegStart, (std::vector<double>{-1}));
            EXPECT_EQ(a.Target.Kind, 0);
            EXPECT_EQ(a.Target.Peq[0].Gain, 0);
        }
        EXPECT_DOUBLE_EQ(a.Target.Level, 4.5);
        WaitIdle();
        w.reset();
    }
}

TEST_F(WizardTargetTest, ALoadedCorrectionFillsThePanels)
{
    Open();
    TypeRow(target().segmentGrid(), 0, "50", "80", "6");
    AeqStateFiles::StateData d;
    d.Settings = w->state().Settings;
    d.Settings.Target.Level = -7.5;
    d.Settings.Target.SegStart = {300};
    d.Settings.Target.SegStop = {3000};
    d.Settings.Target.SegSlope = {-1.5};
    d.Settings.Target.Peq[0] = {true, 0, 500, 2, 1};
    d.TargetSegRows = GridRowTable(39);
    d.TargetSegRows.LastRow = 0;
    d.TargetPeqRows = GridRowTable(9);
    d.TargetPeqRows.LastRow = 0;
    d.PostPeqRows = GridRowTable(9);
    d.TargetPresetIndex = 9; // a preset file removed since: FLAT
    d.TargetPresetName = "gone";
    d.TargetPresetEdited = true;
    d.PostPresetName = "vocal";
    const IrFiles::IrResponse builtIn = IrFiles::DefaultIr();
    AeqCorrectionFile::IrBlock ir;
    ir.Name = "Room";
    ir.FreqAxis = builtIn.freqAxis;
    ir.ValuesA = builtIn.valuesA;
    ir.ValuesB = builtIn.valuesB;
    dialogs.queueAnswer(Dialogs::Answer::Yes); // the response differs
    ASSERT_TRUE(w->LoadEdit(d, ir));
    EXPECT_EQ(target().presets().control()->caption(), "FLAT *");
    EXPECT_EQ(target().levelBox()->text(), "-7.5");
    EXPECT_EQ(Shown(target().segmentGrid(), 0), (QStringList{"300", "3000", "-1.5"}));
    EXPECT_EQ(target().segmentGrid()->LastUsedIndex(), 0);
    EXPECT_EQ(Shown(target().peq().grid(), 0), (QStringList{"500", "2", "1"}));
    EXPECT_EQ(post().presets().control()->caption(), "vocal");
    EXPECT_EQ(sent().Target.SegStart, (std::vector<double>{300}));
    EXPECT_EQ(sent().Target.Kind, 0);
    // Edits after the load go on from the loaded rows.
    TypeRow(target().peq().grid(), 0, "600", "2", "1");
    EXPECT_EQ(sent().Target.Peq[0].Frequency, 600);
    EXPECT_EQ(sent().Target.SegStart, (std::vector<double>{300}));
}

} // namespace

namespace {

TEST_F(WizardTargetTest, TheSegmentHandleFollowsTheSelectionAndTheFocus)
{
    Open();
    QApplication::setActiveWindow(w.get());
    GridTab* g = target().segmentGrid();
    TypeRow(g, 0, "200", "2000", "-3");
    HandleSpot* start = w->editFrame(1)->segHandle(0);
    ASSERT_TRUE(start->isVisible());
    // The grid losing the focus hides the handle and the selection.
    g->cell(0, 1)->setFocus();
    target().levelBox()->lineEdit()->setFocus();
    if (QApplication::focusWidget() != target().levelBox()->lineEdit())
        GTEST_SKIP() << "no keyboard focus on this platform";
    EXPECT_FALSE(start->isVisible());
    EXPECT_EQ(target().FindSelectedSegmentRow(), -1);
    // Picking the row shows it again; ADD hides it until a row is picked.
    QTest::mouseClick(g->cell(0, 2), Qt::LeftButton);
    EXPECT_TRUE(start->isVisible());
    EXPECT_EQ(target().FindSelectedSegmentRow(), 0);
    // While a segment drag runs, the focus leaving the grid keeps both.
    g->cell(0, 1)->setFocus();
    QTest::mousePress(start, Qt::LeftButton, {}, {4, 4});
    target().levelBox()->lineEdit()->setFocus();
    EXPECT_TRUE(start->isVisible());
    EXPECT_EQ(target().FindSelectedSegmentRow(), 0);
    QTest::mouseRelease(start, Qt::LeftButton, {}, {4, 4});
    emit g->SendAddRow();
    EXPECT_FALSE(start->isVisible());
}

} // namespace

namespace {

TEST(TargetRowsTest, LevelStepsAndSegmentArrays)
{
    struct Step
    {
        double level;
        int nearest, step;
    };
    // The spinner rounds halves to even; the typed level's tie goes to the lower half decibel.
    for (const Step& s : {Step{3.25, 106, 106}, Step{3.3, 107, 107}, Step{-50, 0, 0}, Step{50, 200, 200},
                          Step{0, 100, 100}, Step{-0.25, 99, 100}, Step{80, 200, 200}})
        EXPECT_EQ(std::pair(TargetRows::NearestHalfDbStep(s.level), TargetRows::LevelStep(s.level)),
                  std::pair(s.nearest, s.step))
            << s.level;

    GridRowTable t(39);
    EXPECT_EQ(TargetRows::SegmentsFromRows(t).Start, (std::vector<double>{-1}));
    t.Rows[0] = {100.0, 1000.5, -3.0, true, true, false};
    t.Rows[1] = {std::nullopt, std::nullopt, std::nullopt, true, false, false}; // added, never committed
    t.Rows[2] = {2000.0, 4000.0, 6.0, false, true, false};                      // not in the grid
    t.Rows[3] = {5000.0, 9000.0, 1.5, true, true, true};
    const TargetRows::Segments s = TargetRows::SegmentsFromRows(t);
    EXPECT_EQ(s.Start, (std::vector<double>{100, 5000}));
    EXPECT_EQ(s.Stop, (std::vector<double>{1000.5, 9000}));
    EXPECT_EQ(s.Slope, (std::vector<double>{-3, 1.5}));
}

TEST(TargetRowsTest, ARestoredTargetTakesItsBandsFromItsRows)
{
    // A state saved with its bands apart from their rows (a drag kept the finer value) comes back
    // with the bands its grid shows.
    WizardState s;
    s.Rows.TargetPeqRows.Rows[0] = {1000.0, -3.0, 2.0, true, true, false};
    s.Rows.TargetPeqRows.LastRow = 0;
    s.Settings.Target.Peq[0] = {true, 0, 1000.4, -3.25, 2};
    s.Settings.Target.Peq[3] = {true, 0, 4000, 6, 1};
    s.Rows.PostPeqRows.Rows[1] = {250.0, 4.0, 1.5, true, true, false};
    s.Rows.PostPeqRows.LastRow = 1;
    TargetRows::RestorePresets(s, {"FLAT", "AUTO"}, {"FLAT"});
    const aeq::AeqSettings request = DesignRequest(s);
    EXPECT_EQ(request.Target.Peq[0], (aeq::PeqFilterParams{true, 0, 1000, -3, 2}));
    EXPECT_EQ(request.Target.Peq[3].Gain, 0);
    EXPECT_EQ(request.PostEq.Peq[1], (aeq::PeqFilterParams{true, 0, 250, 4, 1.5}));
}

} // namespace

namespace {

TEST_F(WizardTargetTest, ATargetEditRedrawsTheTargetCurve)
{
    Open();
    WaitIdle();
    const int drawn = w->resultsDrawn();
    Type(target().levelBox()->lineEdit(), "-6");
    WaitDrawn(*w, drawn + 1);
    // The result of a target edit carries no new response: the plotted target still follows it.
    const CorrPlot::CurveArrays* a =
        w->calcPlot(1)->context().Curves.get(CorrPlot::Magnitude, CalcCurve::MagnTarget);
    ASSERT_TRUE(a && a->YLin && w->lastResult());
    ASSERT_FALSE(w->lastResult()->IrC);
    ASSERT_TRUE(w->lastResult()->Target);
    EXPECT_EQ(*a->YLin, *w->lastResult()->Target);
}

} // namespace

// The wizard's model on its own: each fact has one home, and an edit tells the views once.
#include "correction/model/WizardModel.h"
#include "tests/correction/support/FieldCount.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using synth::FieldCount;

struct Views
{
    WizardModel model;
    std::vector<WizardModel::Part> told;
    WizardModel::Subscription sub =
        model.listen([this](const WizardModel::Change& c) { told.push_back(c.What); });
};

} // namespace

TEST(WizardModel, ShowHasOneHomeThatEveryReaderSeesAndAnEditTellsOnce)
{
    Views v;
    // What the plots and the handles hold: the model's flags, not a copy.
    const CorrectionShow* plotReads = &v.model.show();
    const CorrectionShow* handlesRead = &v.model.show();
    v.model.setShow(0, true);
    v.model.setShow(1, true);
    EXPECT_TRUE(plotReads->Magn && plotReads->Phase);
    EXPECT_EQ(*handlesRead, (CorrectionShow{true, true}));
    v.model.setShow(1, true); // no change, nothing told
    v.model.setShow(0, false);
    EXPECT_EQ(v.told,
              (std::vector{WizardModel::Part::Show, WizardModel::Part::Show, WizardModel::Part::Show}));
    EXPECT_EQ(v.model.show(), (CorrectionShow{false, true}));
}

TEST(WizardModel, TraceColoursAreKeptInTheStateAndANewSetTellsOnce)
{
    Views v;
    const TraceColour::List* plotsRead = &v.model.traceColours();
    TraceColour::List colours = TraceColour::Defaults;
    colours[8] = 0x123456;
    v.model.setTraceColours(colours);
    v.model.setTraceColours(colours); // the same again: nothing told
    EXPECT_EQ((*plotsRead)[8], 0x123456u);
    EXPECT_EQ(v.model.state().TraceColors, colours); // saved with the state
    EXPECT_EQ(v.told, (std::vector{WizardModel::Part::Colours}));
}

TEST(WizardModel, TheStoredRecordStaysApartFromTheDesignEditedAfterIt)
{
    Views v;
    v.model.setCorrectionType(2);
    aeq::FirParams fir = v.model.settings().Fir;
    fir.Taps = 1024;
    v.model.setFir(fir);
    v.model.setStored({1, 9, v.model.state(), nullptr, {}, {true, false}, {}});
    // The AEQ page goes on: IIR is picked and the taps change.
    v.model.setCorrectionType(1);
    fir.Taps = 256;
    v.model.setFir(fir);
    EXPECT_EQ(v.model.settings().Fir.Taps, 256);
    ASSERT_TRUE(v.model.stored());
    EXPECT_EQ(v.model.stored()->State.Settings.CorrectionType, 2);
    EXPECT_EQ(v.model.stored()->State.Settings.Fir.Taps, 1024);
    EXPECT_EQ(v.model.stored()->Channel, 9);
    EXPECT_TRUE(v.model.stored()->Show.Magn);
    v.model.forgetStored();
    v.model.forgetStored(); // nothing left to forget
    EXPECT_FALSE(v.model.stored());
    using P = WizardModel::Part;
    EXPECT_EQ(v.told,
              (std::vector{P::Settings, P::Settings, P::Settings, P::Settings})); // a store tells nobody
}

TEST(WizardModel, AViewThatLeavesIsNoLongerToldAndMayLeaveAfterTheModel)
{
    int told = 0;
    WizardModel::Subscription outlives;
    {
        WizardModel model;
        WizardModel::Subscription sub = model.listen([&](const WizardModel::Change&) { ++told; });
        outlives = model.listen([&](const WizardModel::Change&) { ++told; });
        model.setShow(0, true);
        sub.reset();
        model.setShow(0, false);
    }
    EXPECT_EQ(told, 3);
    outlives.reset(); // the model is gone: nothing to leave
}

TEST(WizardModel, TheDesignKeepsEveryGroupOfTheLatestAndTheStoreRecordsItWhole)
{
    Views v;
    EXPECT_EQ(v.model.design().correction(), nullptr);
    // The first answer carries the response and the filters; the next only what changed.
    auto first = std::make_shared<aeq::DesignResult>();
    first->Ir = std::make_shared<const aeq::IrGroup>();
    first->Correction.emplace();
    first->Correction->FirTaps = {1.0, 0.5};
    v.model.takeDesign(first);
    v.model.storeDesign(1, 9, {});
    EXPECT_TRUE(v.model.design().InChannel);
    auto next = std::make_shared<aeq::DesignResult>();
    next->Correction.emplace();
    next->Correction->FirTaps = {0.25};
    v.model.takeDesign(next);
    // What the files and the store read: the newer filters over the response kept from before.
    ASSERT_NE(v.model.design().correction(), nullptr);
    EXPECT_EQ(v.model.design().correction()->FirTaps, std::vector<double>{0.25});
    EXPECT_EQ(v.model.design().Whole->Ir, first->Ir);
    EXPECT_FALSE(v.model.design().InChannel);
    // The record keeps what went out, apart from the design that moved on.
    ASSERT_TRUE(v.model.stored());
    EXPECT_EQ(v.model.stored()->Result->Correction->FirTaps, (std::vector<double>{1.0, 0.5}));
    // A refusal leaves no filters, and what the channel holds is still the last good design's.
    v.model.storeDesign(1, 9, {});
    auto refused = std::make_shared<aeq::DesignResult>();
    refused->Error = "over-boost";
    v.model.takeDesign(refused);
    EXPECT_EQ(v.model.design().correction(), nullptr);
    EXPECT_TRUE(v.model.design().InChannel);
    EXPECT_EQ(v.model.stored()->Result->Correction->FirTaps, std::vector<double>{0.25});
    using P = WizardModel::Part;
    EXPECT_EQ(v.told, (std::vector{P::Design, P::Design, P::Design}));
}

TEST(WizardModel, AViewThatLeavesWhileTheModelTellsIsNotToldAfterItLeft)
{
    WizardModel model;
    std::vector<std::string> told;
    // The first view closes a second one (a panel deleting a view it owns) and subscribes a third.
    std::optional<WizardModel::Subscription> second, third;
    WizardModel::Subscription self;
    WizardModel::Subscription first = model.listen([&](const WizardModel::Change&) {
        told.push_back("first");
        second.reset();
        if (!third)
            third = model.listen([&](const WizardModel::Change&) { told.push_back("third"); });
    });
    second = model.listen([&](const WizardModel::Change&) { told.push_back("second"); });
    // A view that leaves from its own call finishes that call and is not told again.
    self = model.listen([&](const WizardModel::Change&) {
        self.reset();
        told.push_back("self");
    });
    model.setShow(0, true);
    EXPECT_EQ(told, (std::vector<std::string>{"first", "self"}));
    told.clear();
    model.setShow(0, false);
    EXPECT_EQ(told, (std::vector<std::string>{"first", "third"}));
}

// Each edit of the design request writes its one place and tells Settings once (the engine's
// request follows it); the automatic results kept beside the settings tell nobody.
TEST(WizardModel, EveryEditOfTheRequestWritesItsPlaceAndTellsSettings)
{
    using Edit = std::function<void(WizardModel&)>;
    using Read = std::function<bool(const aeq::AeqSettings&)>;
    aeq::IrWindowParams window;
    window.RoomStart = -0.01;
    const GridRow smoothRow{100.0, 2000.0, 1.0 /* 1 octave */, true, true, false};
    aeq::TargetParams target;
    target.Level = 4;
    const GridRow postRow{250.0, -2.0, 1.5, true, true, false};
    aeq::CorrectionParams corr;
    corr.LowFreq = 123;
    aeq::FirParams fir;
    fir.Taps = 2048;
    aeq::IirParams iir;
    iir.FilterCount = 7;
    const std::vector<std::pair<Edit, Read>> edits{
        {[&](WizardModel& m) { m.setIrWindow(window); }, [&](auto& s) { return s.IrWindow == window; }},
        {[&](WizardModel& m) {
             m.editRows(&GridRowTables::SmoothMagnRows, [&](GridRowTable& t) { t.Rows[0] = smoothRow; });
         },
         [&](auto& s) {
             return s.SmoothMagn == aeq::SmoothingParams{{100}, {2000}, {1}};
         }},
        {[&](WizardModel& m) {
             m.editRows(&GridRowTables::SmoothPhaseRows, [&](GridRowTable& t) { t.Rows[0] = smoothRow; });
         },
         [&](auto& s) {
             return s.SmoothPhase == aeq::SmoothingParams{{100}, {2000}, {1}};
         }},
        {[&](WizardModel& m) { m.setTarget(target); },
         [&](auto& s) {
             aeq::TargetParams t = s.Target;
             t.Peq = target.Peq; // the bands are read from their rows
             return t == target;
         }},
        {[&](WizardModel& m) {
             m.editRows(&GridRowTables::PostPeqRows, [&](GridRowTable& t) { t.Rows[2] = postRow; });
         },
         [&](auto& s) {
             return s.PostEq.Peq[2] == aeq::PeqFilterParams{true, 0, 250, -2, 1.5};
         }},
        {[&](WizardModel& m) { m.setCorrection(0, corr); }, [&](auto& s) { return s.CorrMagn == corr; }},
        {[&](WizardModel& m) { m.setCorrection(1, corr); }, [&](auto& s) { return s.CorrPhase == corr; }},
        {[&](WizardModel& m) { m.setFir(fir); }, [&](auto& s) { return s.Fir == fir; }},
        {[&](WizardModel& m) { m.setIir(iir); }, [&](auto& s) { return s.Iir == iir; }},
        {[](WizardModel& m) { m.setMode(1); }, [](auto& s) { return s.Mode == 1; }},
        {[](WizardModel& m) { m.setCorrectionType(1); }, [](auto& s) { return s.CorrectionType == 1; }},
        {[](WizardModel& m) { m.setMaxBoost(9); }, [](auto& s) { return s.MaxBoost == 9; }},
    };
    // A group added to the request fails here until its edit is in the table above (README,
    // "Correction wizard": where a new setting goes).
    EXPECT_EQ(FieldCount<aeq::AeqSettings>(), 12u)
        << "a new group of the request: add its edit to this table";
    for (std::size_t i = 0; i < edits.size(); ++i) {
        Views v;
        const aeq::AeqSettings before = v.model.request();
        edits[i].first(v.model);
        EXPECT_TRUE(edits[i].second(v.model.request())) << "edit " << i;
        EXPECT_NE(v.model.request(), before) << "edit " << i;
        // A row is written first (its grid's Rows), then the request told once.
        const std::set<std::size_t> rowEdits{1, 2, 4};
        if (rowEdits.contains(i))
            EXPECT_EQ(v.told, (std::vector{WizardModel::Part::Rows, WizardModel::Part::Settings}));
        else
            EXPECT_EQ(v.told, std::vector{WizardModel::Part::Settings}) << "edit " << i;
    }

    // What a design finds is the design's: taking it changes no setting and tells Design alone.
    Views v;
    const aeq::AeqSettings settings = v.model.settings();
    auto found = std::make_shared<aeq::DesignResult>();
    found->Window.AutoRoomStart = -0.004;
    found->Window.RoomStart = 7; // not a result
    found->Correction.emplace();
    found->Correction->PhaseRange.AutoLowFreq = 200;
    found->Correction->PhaseRange.AutoHighFreq = 9000;
    v.model.takeDesign(found);
    EXPECT_EQ(v.model.design().FoundWindow.AutoRoomStart, -0.004);
    EXPECT_EQ(v.model.design().FoundRanges[1].AutoLowFreq, 200);
    EXPECT_EQ(v.model.design().FoundRanges[1].AutoHighFreq, 9000);
    EXPECT_EQ(v.model.settings(), settings);
    EXPECT_EQ(v.told, std::vector{WizardModel::Part::Design});
    // A refusal keeps what the design before it found.
    auto refused = std::make_shared<aeq::DesignResult>();
    refused->Error = "no";
    v.model.takeDesign(refused);
    EXPECT_EQ(v.model.design().FoundRanges[1].AutoHighFreq, 9000);
    v.told.clear();

    // A whole state at once (a restore or a loaded correction) tells Settings, and Colours when
    // its colours differ.
    WizardState loaded = v.model.state();
    loaded.Settings.Mode = 1;
    v.model.load(loaded);
    loaded.TraceColors[0] = 0x010203;
    v.model.load(loaded);
    using P = WizardModel::Part;
    EXPECT_EQ(v.told, (std::vector{P::Settings, P::Settings, P::Colours}));
    EXPECT_EQ(v.model.traceColours()[0], 0x010203u);
}

// Each table's edit tells Rows with that table and, when it changed one row alone, that row: what
// the grid showing the table and the handles standing on it need to draw again.
TEST(WizardModel, AnEditOfATableTellsRowsWithTheTableAndTheOneRowItChanged)
{
    using P = WizardModel::Part;
    const std::vector<WizardModel::RowTable> tables{
        &GridRowTables::TargetSegRows,  &GridRowTables::TargetPeqRows,    &GridRowTables::PostPeqRows,
        &GridRowTables::SmoothMagnRows, &GridRowTables::SmoothPhaseRows,  &GridRowTables::CorrMagnRows,
        &GridRowTables::CorrPhaseRows,  &GridRowTables::AutoCorrMagnRows, &GridRowTables::AutoCorrPhaseRows,
        &GridRowTables::IirResultRows};
    struct Case
    {
        const char* name;
        WizardModel::RowEdit edit;
        int row;
        bool selectionOnly;
    };
    const std::vector<Case> cases{
        // A drag step or a typed row: one row's values.
        {"one row", [](GridRowTable& t) { t.Rows[3].Col1 = 440.0; }, 3, false},
        // A row coming into use also moves the table's last row: the whole table.
        {"a row added",
         [](GridRowTable& t) {
             t.Rows[1].Used = true;
             t.LastRow = 1;
         },
         WizardModel::AllRows, false},
        {"two rows",
         [](GridRowTable& t) {
             t.Rows[0].Col2 = 1.0;
             t.Rows[2].Col2 = 2.0;
         },
         WizardModel::AllRows, false},
        {"a row selected",
         [](GridRowTable& t) {
             t.Rows[2].Selected = true;
             t.Changed = 2;
         },
         2, true},
        {"the changed row only", [](GridRowTable& t) { t.Changed = 4; }, WizardModel::AllRows, true},
    };
    for (const WizardModel::RowTable table : tables) {
        for (const Case& c : cases) {
            WizardModel model;
            std::vector<WizardModel::Change> told;
            const auto sub = model.listen([&](const WizardModel::Change& ch) { told.push_back(ch); });
            model.editRows(table, c.edit);
            ASSERT_EQ(told.size(), 1u) << c.name;
            EXPECT_EQ(told[0], (WizardModel::Change{P::Rows, table, c.row, c.selectionOnly})) << c.name;
            // The same edit again changes nothing and tells nobody.
            model.editRows(table, c.edit);
            EXPECT_EQ(told.size(), 1u) << c.name;
        }
    }

    // A whole state tells Rows for every table when its rows differ, and not when they are the same.
    WizardModel model;
    std::vector<WizardModel::Change> told;
    const auto sub = model.listen([&](const WizardModel::Change& ch) { told.push_back(ch); });
    WizardState loaded = model.state();
    model.load(loaded);
    loaded.Rows.PostPeqRows.Rows[0] = GridRow{100.0, 3.0, 1.0, true, true, false};
    model.load(loaded);
    EXPECT_EQ(told, (std::vector<WizardModel::Change>{{P::Settings}, {P::Settings}, {P::Rows}}));
}

// A band lives in its row alone: the request reads it there, and bands handed in with the settings
// or a loaded state are not kept beside the rows.
TEST(WizardModel, ABandIsReadFromItsRowWhenTheRequestIsBuilt)
{
    WizardState s;
    s.Settings.Target.Peq[0] = {true, 0, 500, 9, 3}; // a stale band with no row
    s.Rows.TargetPeqRows.Rows[1] = {2000.0, 4.5, 0.7, true, true, false};
    Views v;
    v.model.load(s);
    EXPECT_EQ(v.model.settings().Target.Peq, aeq::TargetParams{}.Peq);
    const aeq::AeqSettings request = v.model.request();
    EXPECT_EQ(request.Target.Peq[1], (aeq::PeqFilterParams{true, 0, 2000, 4.5, 0.7}));
    EXPECT_EQ(request.Target.Peq[0], (aeq::PeqFilterParams{true, 0, 31, 0, 1})); // silent
    EXPECT_EQ(request.PostEq.Peq[9], (aeq::PeqFilterParams{true, 0, 16000, 0, 1}));

    aeq::TargetParams target = request.Target;
    target.Level = 2;
    target.Peq[3].Gain = 6;
    v.model.setTarget(target);
    EXPECT_EQ(v.model.settings().Target.Level, 2);
    EXPECT_EQ(v.model.request().Target.Peq[3].Gain, 0);

    // A row typed in, then taken away: the request follows the row each time.
    v.model.editRows(&GridRowTables::TargetPeqRows, [](GridRowTable& t) { t.Rows[1].Col2 = -3.0; });
    EXPECT_EQ(v.model.request().Target.Peq[1].Gain, -3);
    v.model.editRows(&GridRowTables::TargetPeqRows, [](GridRowTable& t) { t.Rows[1].clear(); });
    EXPECT_EQ(v.model.request().Target.Peq[1].Gain, 0);
}

// The grids' rows are read only to the views: a row is written through the model's operation,
// which tells Rows once, and then Settings once when the request reads what changed.
TEST(WizardModel, ARowEditGoesThroughTheModelAndTellsRows)
{
    static_assert(std::is_const_v<std::remove_reference_t<decltype(std::declval<WizardModel&>().rows())>>);
    Views v;
    const GridRowTable* gridReads = &v.model.rows().SmoothMagnRows;
    v.model.editRows(&GridRowTables::SmoothMagnRows, [](GridRowTable& t) {
        t.Rows[3] = GridRow{100.0, 200.0, 2.0, true, true, true};
        t.Changed = 3;
    });
    EXPECT_EQ(gridReads->Rows[3], (GridRow{100.0, 200.0, 2.0, true, true, true}));
    EXPECT_EQ(v.model.state().Rows.SmoothMagnRows.Changed, 3);
    EXPECT_EQ(v.told, (std::vector{WizardModel::Part::Rows, WizardModel::Part::Settings}));
}

// Every table the request reads is that part's one home: an edit made through the model alone, with
// no other call, changes the request and tells Settings (after Rows). The tables the request does
// not read tell Rows only.
TEST(WizardModel, AnEditOfATableTheRequestReadsChangesTheRequestAndTellsSettingsByItself)
{
    using P = WizardModel::Part;
    struct Case
    {
        const char* name;
        WizardModel::RowTable table;
        GridRow row; // written as row 0, used and committed
        std::function<bool(const aeq::AeqSettings&)> read;
    };
    const std::vector<Case> cases{
        {"segments",
         &GridRowTables::TargetSegRows,
         {100.0, 1000.0, -3.0, true, true, false},
         [](const aeq::AeqSettings& s) {
             return s.Target.SegStart == std::vector<double>{100} &&
                    s.Target.SegSlope == std::vector<double>{-3};
         }},
        {"target bands",
         &GridRowTables::TargetPeqRows,
         {500.0, 4.0, 2.0, true, true, false},
         [](const aeq::AeqSettings& s) {
             return s.Target.Peq[0] == aeq::PeqFilterParams{true, 0, 500, 4, 2};
         }},
        {"post bands",
         &GridRowTables::PostPeqRows,
         {600.0, -2.0, 1.0, true, true, false},
         [](const aeq::AeqSettings& s) {
             return s.PostEq.Peq[0] == aeq::PeqFilterParams{true, 0, 600, -2, 1};
         }},
        {"magnitude smoothing",
         &GridRowTables::SmoothMagnRows,
         {20.0, 500.0, 3.0 /* 1/3 */, true, true, false},
         [](const aeq::AeqSettings& s) {
             return s.SmoothMagn == aeq::SmoothingParams{{20}, {500}, {0.333}};
         }},
        {"phase smoothing",
         &GridRowTables::SmoothPhaseRows,
         {30.0, 900.0, 1.0 /* 1 */, true, true, false},
         [](const aeq::AeqSettings& s) {
             return s.SmoothPhase == aeq::SmoothingParams{{30}, {900}, {1}};
         }},
        {"magnitude points",
         &GridRowTables::CorrMagnRows,
         {250.0, 1.0 /* 1/2 */, 40.0, true, true, false},
         [](const aeq::AeqSettings& s) {
             return s.CorrMagn.Points[0] == aeq::CorrectionPointParams{250, 40 * 0.01, 0.5};
         }},
        {"phase points",
         &GridRowTables::CorrPhaseRows,
         {4000.0, 0.0 /* 1 */, 0.0, true, true, false},
         [](const aeq::AeqSettings& s) {
             return s.CorrPhase.Points[0] == aeq::CorrectionPointParams{4000, 0, 1};
         }},
        {"automatic magnitude points",
         &GridRowTables::AutoCorrMagnRows,
         {250.0, 1.0, 40.0, true, true, false},
         nullptr},
        {"automatic phase points",
         &GridRowTables::AutoCorrPhaseRows,
         {250.0, 1.0, 40.0, true, true, false},
         nullptr},
        {"IIR results", &GridRowTables::IirResultRows, {250.0, 3.0, 2.0, true, true, false}, nullptr},
    };
    // A table added to the grids fails here until its case is in the table above.
    EXPECT_EQ(FieldCount<GridRowTables>(), cases.size()) << "a new table: add its case here";
    for (const Case& c : cases) {
        Views v;
        const aeq::AeqSettings before = v.model.request();
        v.model.editRows(c.table, [&](GridRowTable& t) {
            t.Rows[0] = c.row;
            t.LastRow = 0;
        });
        if (!c.read) {
            EXPECT_EQ(v.model.request(), before) << c.name;
            EXPECT_EQ(v.told, std::vector{P::Rows}) << c.name;
            continue;
        }
        EXPECT_TRUE(c.read(v.model.request())) << c.name;
        EXPECT_EQ(v.told, (std::vector{P::Rows, P::Settings})) << c.name;
        // The kept settings hold none of it: the rows are its one home.
        EXPECT_FALSE(c.read(v.model.settings())) << c.name;
        // A selection changes no value of the request: Rows only.
        v.told.clear();
        v.model.editRows(c.table, [](GridRowTable& t) {
            t.Rows[0].Selected = true;
            t.Changed = 0;
        });
        EXPECT_EQ(v.told, std::vector{P::Rows}) << c.name;
    }
}

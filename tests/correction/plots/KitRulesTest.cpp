// The kit's pure rules: scroll thumb arithmetic, the trace selector's ordering, sizes and tool
// tips, and the parameter grid's key filter, limits, commit and ADD / REMOVE rule.
#include "correction/plots/GridTabRules.h"
#include "correction/plots/UCScrollVThumb.h"
#include "correction/plots/UCTraceSelRules.h"

#include <gtest/gtest.h>

TEST(ScrollThumbRules, PlacesTheThumbOnTheTrack)
{
    // The design bar: buttons 255 high on a control 8400 high.
    const float top = 255, bottom = 8145;
    // The track runs 8145 − 255 = 7890 units and the range 0..100 holds 101 positions, so the
    // thumb is 7890 / 101 ≈ 78.1 high. The division is done in double and then rounded to float,
    // so the exact comparisons below match.
    const float h = float(7890.0 / 101.0);
    EXPECT_EQ(ScrollThumb::PlaceFor(top, bottom, 100, 0), (ScrollThumb::Place{255, h}));
    // At the last value the top is 255 + 100 × h ≈ 8066.9, which equals bottom − h, so the thumb's
    // lower edge meets the end of the track.
    EXPECT_EQ(ScrollThumb::PlaceFor(top, bottom, 100, 100)->top, float(double(h) * 100 + 255));
    // A value past the range stays at the bottom of the track, one below it at the top.
    EXPECT_EQ(ScrollThumb::PlaceFor(top, bottom, 100, 150)->top, bottom - h);
    EXPECT_EQ(ScrollThumb::PlaceFor(top, bottom, 100, -3)->top, top);
    EXPECT_EQ(ScrollThumb::PlaceFor(top, bottom, 0, 0), std::nullopt); // the thumb keeps its place
}

TEST(ScrollThumbRules, DraggedThumbRoundsHalvesToEven)
{
    struct Case
    {
        float mouseY;
        float top;
        int position;
    };
    // Track 0..100 with four positions: thumb 25 high.
    const Case cases[] = {
        {12.5f, 12.5f, 0},                     // p = 0.5
        {37.5f, 37.5f, 2},                     // 1.5
        {62.5f, 62.5f, 2},                     // 2.5
        {30.0f, 30.0f, 1}, {500.0f, 75.0f, 3}, // held at the bottom
        {-40.0f, 0.0f, 0},                     // held at the top
    };
    for (const Case& c : cases) {
        // With a thumb 25 high on a track of 100, the top is mouseY held to 0..75. The position is
        // top / 25 rounded with halves to even: 12.5 gives 0.5 → 0, 37.5 gives 1.5 → 2, 62.5 gives
        // 2.5 → 2 and 30 gives 1.2 → 1.
        const auto d = ScrollThumb::DragTo(0, 25, c.mouseY, 0, 0, 100, 3);
        EXPECT_EQ(d.top, c.top) << c.mouseY;
        EXPECT_EQ(d.position, c.position) << c.mouseY;
    }
}

// order[i] is the rank of entry i. Selecting k gives it rank 0, and every entry with a smaller
// rank than k had gains one; the rest keep theirs. In the first case entry 0 had rank 3, so
// entries 2, 4 and 1 move from ranks 0, 1 and 2 to ranks 1, 2 and 3.
TEST(TraceSelectorRules, SelectTraceSwapsTheEntryUpToTheTop)
{
    struct Case
    {
        std::vector<int> order;
        int k;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{3, 2, 0, 4, 1}, 0, {0, 3, 1, 4, 2}},
        {{0, 1, 2}, 0, {0, 1, 2}},
        {{1, 0, 2}, 0, {0, 1, 2}},
        {{4, 3, 9, 1, 6, 5, 2, 7, 8, 0}, 2, {5, 4, 0, 2, 7, 6, 3, 8, 9, 1}},
        {{2, 1, 0}, 7, {2, 1, 0}}, // no such entry
    };
    // c is taken by value because SelectTrace rewrites the order in place.
    for (Case c : cases) {
        TraceSel::SelectTrace(c.order, c.k);
        EXPECT_EQ(c.order, c.expected);
    }
}

TEST(TraceSelectorRules, HeightsAndToolTips)
{
    using TraceSel::Family;
    // The first argument is one less than the entry count of the same lists in the widget tests
    // (5, 10 and 8 entries). The heights fit 320 + 220 per shown row: 5 rows give 1420, 9 of 10
    // rows with row 2 hidden give 2300, and 8 rows give 2080.
    EXPECT_EQ(TraceSel::FullHeight(4, TraceSel::HidesRow2(Family::Calc, true)), 1420);
    EXPECT_EQ(TraceSel::FullHeight(9, TraceSel::HidesRow2(Family::Calc, false)), 2300);
    EXPECT_EQ(TraceSel::FullHeight(7, TraceSel::HidesRow2(Family::Listen, false)), 2080);
    // The IR-C and IR-CS prefixes are spelled out and the rest of the name is kept, with Win
    // becoming Window. The same expansion holds in each family.
    EXPECT_EQ(TraceSel::ToolTip(Family::Calc, "IR-C Win"), "IR Cut Window");
    EXPECT_EQ(TraceSel::ToolTip(Family::Listen, "IR-CS Equalized"), "IR Cut Smooth Equalized");
    EXPECT_EQ(TraceSel::ToolTip(Family::Verify, "IR-CS After"), "IR Cut Smooth After");
    // A lower-case prefix, IR-S and an empty name give no tip, and a bare IR gets none on the next
    // line.
    for (const char* none : {"IR-S", "ir-c", ""})
        EXPECT_EQ(TraceSel::ToolTip(Family::Calc, none), "") << none;
    EXPECT_EQ(TraceSel::ToolTip(Family::Verify, "IR"), "");
}

TEST(GridRulesTest, KeyFilterByColumn)
{
    using GridRules::Key;
    struct Case
    {
        int column;
        char32_t key;
        bool segment, comma;
        Key action;
        char32_t character;
    };
    // Column 1 refuses '-' when the segment flag is set, column 2 keeps it, and column 3 keeps it
    // only with the segment flag. A set comma flag turns '.' into ','; a clear one turns ',' into
    // '.'. Return in column 3 commits, while letters, space, Escape and paste are refused.
    const Case cases[] = {
        {1, U'7', false, false, Key::Keep, U'7'},
        {1, GridRules::Backspace, false, false, Key::Keep, GridRules::Backspace},
        {1, U'-', true, false, Key::Refuse, 0},
        {2, U'-', false, false, Key::Keep, U'-'},
        {3, U'-', false, false, Key::Refuse, 0},
        {3, U'-', true, false, Key::Keep, U'-'},
        {1, U'.', false, true, Key::Keep, U','},
        {2, U',', false, false, Key::Keep, U'.'},
        {1, U'a', false, false, Key::Refuse, 0},
        {1, U' ', false, false, Key::Refuse, 0},
        {2, 27, false, false, Key::Refuse, 0}, // Escape
        {2, 22, false, false, Key::Refuse, 0}, // paste
        {3, GridRules::Return, false, false, Key::Enter, GridRules::Return},
    };
    for (const Case& c : cases) {
        const auto out = GridRules::FilterKey(c.column, c.key, c.segment, c.comma);
        EXPECT_EQ(out.action, c.action) << c.column << " " << int(c.key);
        // Refused and committing keys carry no character worth checking, so only kept keys compare
        // it.
        if (out.action == Key::Keep) {
            EXPECT_EQ(out.character, c.character) << c.column << " " << int(c.key);
        }
    }
}

TEST(GridRulesTest, ValuesBeyondALimitTakeTheLimit)
{
    // Text outside the limits is replaced by the nearer limit, written in the cell's decimal
    // style, so 0,05 with the comma flag becomes 0,1. Text inside the limits, or text that is not
    // a number, gives no replacement.
    EXPECT_EQ(GridRules::HoldToLimits("25000", 0, 24000, false), "24000");
    EXPECT_EQ(GridRules::HoldToLimits("-20", -15, 15, false), "-15");
    EXPECT_EQ(GridRules::HoldToLimits("0,05", 0.1, 50, true), "0,1");
    EXPECT_EQ(GridRules::HoldToLimits("0.05", 0.1, 50, false), "0.1");
    EXPECT_EQ(GridRules::HoldToLimits("100", 0, 24000, false), std::nullopt);
    EXPECT_EQ(GridRules::HoldToLimits("x", 0, 24000, false), std::nullopt);
}

TEST(GridRulesTest, CommitChecksTheCellsAndKeepsStartAtOrBelowStop)
{
    using Cells = std::array<std::string, 3>;
    // Under the smoothing and segment layouts, a first cell above the second is lowered to it, so
    // 5000 over 1000 stores 1000. The peq layout keeps 8000 over 2000. Any empty or non-numeric
    // cell refuses the whole row, while 1/3, OFF and 1/2 pass where these layouts place them.
    const GridRules::Columns smoothing{0, 0, 1, false}, segment{0, 0, 0, true}, peq{0, 0, 0, false},
        correction{0, 1, 0, false};
    struct Case
    {
        Cells cells;
        GridRules::Columns columns;
        std::optional<Cells> stored;
    };
    const Case cases[] = {
        {{"5000", "1000", "1/3"}, smoothing, Cells{"1000", "1000", "1/3"}},
        {{"100", "1000", "OFF"}, smoothing, Cells{"100", "1000", "OFF"}},
        {{"100", "", "OFF"}, smoothing, std::nullopt},
        {{"8000", "2000", "-3"}, segment, Cells{"2000", "2000", "-3"}},
        {{"8000", "2000", "-3"}, peq, Cells{"8000", "2000", "-3"}},
        {{"1000", "", "1"}, peq, std::nullopt},
        {{"abc", "1", "1"}, peq, std::nullopt},
        {{"1000", "1/2", "50"}, correction, Cells{"1000", "1/2", "50"}},
        {{"1000", "1/2", ""}, correction, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridRules::CommitCells(c.cells, c.columns), c.stored) << c.cells[0] << "/" << c.cells[1];
}

TEST(GridRulesTest, AddAndRemoveFollowTheUsedRows)
{
    struct Case
    {
        int n;
        bool row0Enabled;
        GridRules::Buttons buttons;
    };
    // Add stays on below the limit of 9 rows and goes off at 9. Remove is on once a row is used or
    // row 0 is enabled, so an n of −1 or 0 with row 0 off offers Add alone.
    const Case cases[] = {
        {-1, false, {true, false}}, {0, false, {true, false}}, {0, true, {true, true}},
        {5, false, {true, true}},   {9, true, {false, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridRules::AddRemove(c.n, c.row0Enabled, 9), c.buttons) << c.n;
}

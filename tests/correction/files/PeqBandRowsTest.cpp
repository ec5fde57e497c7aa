// A target band has one home, its row: a preset load and a row edit (a typed cell or a drag) are
// both seen by the engine's band list.
#include "correction/files/TargetPresetFile.h"
#include "correction/model/PeqBands.h"

#include <gtest/gtest.h>

TEST(PeqBandRows, ALoadAndARowEditAreSeenByTheBands)
{
    TargetPresetFile::Preset p;
    p.bands = {{{100, 2, -3}}, {{2000, 0.7, 4.5}}};
    aeq::TargetParams target;
    GridRowTable seg(39), rows(9);
    TargetPresetFile::ApplyTarget(p, target, seg, rows);
    EXPECT_EQ(rows.Rows[1], (GridRow{2000.0, 4.5, 0.7, true, true, false}));
    EXPECT_EQ(PeqBandsOf(rows)[1], (aeq::PeqFilterParams{true, 0, 2000, 4.5, 0.7}));
    EXPECT_EQ(target.Peq, aeq::TargetParams{}.Peq); // the load wrote the rows alone

    // An edit of the row (as the grid and a drag make it) reaches the bands and nothing else.
    rows.Rows[1].Col1 = 2500.0;
    rows.Rows[1].Col2 = -1.5;
    PeqBandList bands = PeqBandsOf(rows);
    EXPECT_EQ(bands[1], (aeq::PeqFilterParams{true, 0, 2500, -1.5, 0.7}));
    EXPECT_EQ(bands[0], (aeq::PeqFilterParams{true, 0, 100, -3, 2}));

    // A row taken away (or added and not yet typed in) leaves its band silent.
    rows.Rows[0].clear();
    rows.Rows[2] = GridRow{std::nullopt, std::nullopt, std::nullopt, true, false, false};
    bands = PeqBandsOf(rows);
    EXPECT_EQ(bands[0].Gain, 0);
    EXPECT_EQ(bands[2].Gain, 0);
    EXPECT_EQ(bands[1].Gain, -1.5);
}

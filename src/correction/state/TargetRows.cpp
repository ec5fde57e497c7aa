// Target rows, level steps and the preset restore.
#include "correction/state/TargetRows.h"

#include "correction/state/WizardState.h"

#include <algorithm>
#include <cmath>

namespace TargetRows {

namespace {

// Rows 0..LastRow of the saved table come back used, committed as saved, none selected.
GridRowTable RestoredRows(const GridRowTable& saved, int maxRow)
{
    GridRowTable t(maxRow);
    // The copy stops at the smallest of the saved last row, maxRow and the saved rows: a saved
    // LastRow of 12 in ten rows with maxRow 9 gives 9.
    const int last = std::min({saved.LastRow, maxRow, static_cast<int>(saved.Rows.size()) - 1});
    for (int i = 0; i <= last; ++i) {
        const GridRow& r = saved.Rows[static_cast<std::size_t>(i)];
        // Every restored row becomes used and unselected; only its Enabled flag comes from the
        // save.
        t.Rows[static_cast<std::size_t>(i)] = GridRow{r.Col1, r.Col2, r.Col3, true, r.Enabled, false};
        t.LastRow = i;
    }
    return t;
}

} // namespace

int LevelStep(double levelDb)
{
    // nearbyint rounds halves to even in the default mode: 0.25 dB gives 100.5, so step 100, and
    // 0.75 dB gives 101.5, so step 102; -60 dB clamps to 0.
    return static_cast<int>(std::clamp(std::nearbyint(levelDb * 2 + 100), 0.0, double(LevelSteps)));
}

double LevelOfStep(int step)
{
    // Inverse of LevelStep: step 101 is 0.5 dB.
    return step / 2.0 - 50;
}

int NearestHalfDbStep(double levelDb)
{
    const double x = (std::clamp(levelDb, -50.0, 50.0) + 50) * 2;
    // ceil(x - 0.5) sends halves down: 0.25 dB gives 100.5, ceil(100.0) is 100; 0.3 dB gives
    // 100.6, ceil(100.1) is 101.
    return static_cast<int>(std::clamp(std::ceil(x - 0.5), 0.0, double(LevelSteps)));
}

bool PresetMatches(const std::vector<std::string>& names, int index, const std::string& name)
{
    // The index is bounds-checked before the name is read, so a stale index never reads past the
    // list.
    return index >= 0 && index < static_cast<int>(names.size()) &&
           names[static_cast<std::size_t>(index)] == name;
}

void ClearBands(GridRowTable& rows)
{
    for (GridRow& r : rows.Rows)
        r.clear();
    rows.LastRow = -1;
    rows.Changed = -1;
}

int RestorePresets(WizardState& s, const std::vector<std::string>& targetNames,
                   const std::vector<std::string>& postNames)
{
    aeq::TargetParams& target = s.Settings.Target;
    int kind = 0;
    // Both the index and the name must agree; a preset file renamed or moved in the list falls
    // through to FLAT.
    if (PresetMatches(targetNames, s.TargetPresetIndex, s.TargetPresetName)) {
        s.Rows.TargetPeqRows = RestoredRows(s.Rows.TargetPeqRows, PeqMaxRow);
        s.Rows.TargetSegRows = RestoredRows(s.Rows.TargetSegRows, SegmentMaxRow);
        // A file preset keeps the kind its target was designed with.
        kind = s.TargetPresetIndex <= 1 ? s.TargetPresetIndex
                                        : (target.Kind >= 0 && target.Kind <= 2 ? target.Kind : 2);
        target.Kind = kind;
    } else {
        // FLAT with empty rows; the edited flag stays as it was saved.
        s.TargetPresetIndex = 0;
        s.TargetPresetName = targetNames.empty() ? std::string("FLAT") : targetNames.front();
        s.Rows.TargetSegRows = GridRowTable(SegmentMaxRow);
        s.Rows.TargetPeqRows = GridRowTable(PeqMaxRow);
        target.Enabled = true;
        target.Kind = 0;
    }
    if (PresetMatches(postNames, s.PostPresetIndex, s.PostPresetName)) {
        s.Rows.PostPeqRows = RestoredRows(s.Rows.PostPeqRows, PeqMaxRow);
    } else {
        s.PostPresetIndex = 0;
        s.PostPresetName = postNames.empty() ? std::string("FLAT") : postNames.front();
        s.Rows.PostPeqRows = GridRowTable(PeqMaxRow);
    }
    // Without a match, kind stays 0, which is FLAT's.
    return kind;
}

} // namespace TargetRows

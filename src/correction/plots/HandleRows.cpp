// The calculation plots' handles following the model's rows.
#include "correction/plots/HandleRows.h"

#include "correction/plots/HandleFrame.h"

namespace HandleRows {

void Follow(const WizardModel::Change& change, const std::array<CalcEditFrame*, 3>& frames)
{
    if (change.What != WizardModel::Part::Rows)
        return;
    // A change that names no table matches every table here, so all three flags come on and every
    // kind of handle is placed again.
    const auto names = [&change](WizardModel::RowTable t) { return !change.Table || change.Table == t; };
    const bool target = names(&GridRowTables::TargetPeqRows);
    const bool post = names(&GridRowTables::PostPeqRows);
    // The segment, the smoothing lines of the selected range and the correction cursors.
    const bool others = names(&GridRowTables::TargetSegRows) || names(&GridRowTables::SmoothMagnRows) ||
                        names(&GridRowTables::SmoothPhaseRows) || names(&GridRowTables::CorrMagnRows) ||
                        names(&GridRowTables::CorrPhaseRows) || names(&GridRowTables::AutoCorrMagnRows) ||
                        names(&GridRowTables::AutoCorrPhaseRows);
    // A null frame is skipped, and so is a frame whose dispatcher is active, so handles under a
    // running drag stay where the mouse holds them.
    for (CalcEditFrame* f : frames) {
        if (!f || f->dispatcher().active)
            continue;
        // Cursor set 0 takes the target PEQ rows with ucShowCursor's visibility, and set 1 takes
        // the post-EQ rows with ucShowCursorPost's.
        if (target)
            f->ShowPeqCursors(0, f->ucShowCursor());
        if (post)
            f->ShowPeqCursors(1, f->ucShowCursorPost());
        // The segment, smoothing and correction tables all go through one ReplaceFromSources call
        // per frame.
        if (others)
            f->ReplaceFromSources();
    }
}

} // namespace HandleRows

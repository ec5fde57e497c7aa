// LoadEdit over the wizard's state.
#include "correction/state/AeqLoadEdit.h"

#include "correction/model/GridRows.h"
#include "correction/model/PeqBands.h"
#include "correction/model/WizardModel.h"
#include "correction/state/EditorLimits.h"
#include "correction/store/CorrectionTypeRefusal.h"
#include "correction/store/ModAEQDevice.h"
#include "platform/Dialogs.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace {

void resetRows(GridRowTable& t, int rows)
{
    t.Rows.assign(static_cast<std::size_t>(rows), GridRow{});
    t.MaxRow = rows - 1;
    t.LastRow = -1;
    t.Changed = -1;
}

void applySmoothing(const GridRowTable& loadedRows, GridRowTable& rows)
{
    resetRows(rows, 31);
    if (loadedRows.LastRow < 0) {
        rows.Rows[0] = SmoothingDefaultRow;
        rows.LastRow = 0;
        return;
    }
    rows.LastRow = std::min(loadedRows.LastRow, 30);
    for (int i = 0; i <= rows.LastRow && i < static_cast<int>(loadedRows.Rows.size()); ++i) {
        const GridRow& r = loadedRows.Rows[static_cast<std::size_t>(i)];
        rows.Rows[static_cast<std::size_t>(i)] = {r.Col1, r.Col2, r.Col3, r.Used, r.Enabled, false};
    }
}

// The file's point rows: their flags say which of the ten points take effect (the texts are
// rebuilt from the points when the grid is drawn). Without them the grid would show the rows the
// wizard had before while the loaded points take effect.
void applyCorrectionRows(const GridRowTable& loadedRows, GridRowTable& rows)
{
    resetRows(rows, 10);
    if (loadedRows.LastRow < 0) {
        rows.Rows[0] = CorrectionDefaultRow;
        rows.LastRow = 0;
        return;
    }
    rows.LastRow = std::min(loadedRows.LastRow, 9);
    for (int i = 0; i <= rows.LastRow && i < static_cast<int>(loadedRows.Rows.size()); ++i) {
        const GridRow& r = loadedRows.Rows[static_cast<std::size_t>(i)];
        rows.Rows[static_cast<std::size_t>(i)] = {r.Col1, r.Col2, r.Col3, r.Used, r.Enabled, false};
    }
}

// The loaded bands up to the file's last band row become committed rows; the rest are empty.
void applyBands(const PeqBandList& loaded, int lastRow, GridRowTable& rows)
{
    resetRows(rows, 10);
    const int m = std::min(lastRow, aeq::kPeqItemCount - 1);
    for (int i = 0; i <= m; ++i) {
        const auto& l = loaded[static_cast<std::size_t>(i)];
        rows.Rows[static_cast<std::size_t>(i)] = {l.Frequency, l.Gain, l.Q, true, true, false};
        rows.LastRow = i;
    }
}

} // namespace

void ApplyLoadedCorrection(const AeqStateFiles::StateData& loaded, WizardState& s, const LoadEditContext& ctx)
{
    const aeq::AeqSettings& l = loaded.Settings;
    aeq::AeqSettings& a = s.Settings;
    s.ResetUnusedFilters = loaded.ResetUnusedFilters;
    a.Mode = l.Mode;
    a.IrWindow = l.IrWindow;
    applySmoothing(loaded.SmoothMagnRows, s.Rows.SmoothMagnRows);
    applySmoothing(loaded.SmoothPhaseRows, s.Rows.SmoothPhaseRows);

    // Target segments: every row cleared first, so none of the page's old segments survives.
    GridRowTable& seg = s.Rows.TargetSegRows;
    resetRows(seg, 40);
    const std::size_t stored =
        std::min({l.Target.SegStart.size(), l.Target.SegStop.size(), l.Target.SegSlope.size()});
    const int n = std::min({loaded.TargetSegRows.LastRow, static_cast<int>(stored) - 1, 39});
    if (n < 0) {
        seg.Rows[0] = {std::nullopt, std::nullopt, std::nullopt, true, false, false};
        seg.LastRow = 0;
    }
    for (int i = 0; i <= n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        seg.Rows[k] =
            l.Target.SegStart[k] >= 0
                ? GridRow{l.Target.SegStart[k], l.Target.SegStop[k], l.Target.SegSlope[k], true, true, false}
                : GridRow{std::nullopt, std::nullopt, std::nullopt, true, false, false};
        seg.LastRow = i;
    }
    applyBands(l.Target.Peq, loaded.TargetPeqRows.LastRow, s.Rows.TargetPeqRows);

    // A preset index outside the list (its file removed since) counts as FLAT.
    const int presets = static_cast<int>(ctx.targetPresetNames.size());
    const int index =
        loaded.TargetPresetIndex >= 0 && loaded.TargetPresetIndex < presets ? loaded.TargetPresetIndex : 0;
    s.TargetPresetIndex = index;
    s.TargetPresetName = presets > 0 ? ctx.targetPresetNames[static_cast<std::size_t>(index)] : "FLAT";
    s.TargetPresetEdited = loaded.TargetPresetEdited;
    a.Target.Kind = std::min(index, 2);
    a.Target.Level = l.Target.Level;
    a.Target.Enabled = true;

    const auto post =
        std::find(ctx.postPresetNames.begin(), ctx.postPresetNames.end(), loaded.PostPresetName);
    if (post != ctx.postPresetNames.end()) {
        s.PostPresetIndex = static_cast<int>(post - ctx.postPresetNames.begin());
        s.PostPresetName = *post;
    }
    applyBands(l.PostEq.Peq, loaded.PostPeqRows.LastRow, s.Rows.PostPeqRows);
    s.PostPresetEdited = loaded.PostPresetEdited;

    a.Fir = l.Fir;
    a.Fir.DesignValue = 18000.0;
    a.Iir = l.Iir;
    ModAEQDevice::HoldIirLimits(a.Iir);
    a.MaxBoost = l.MaxBoost;
    // A file may hold values no editor on this channel could: held as a restored state is.
    HoldToEditors(a, ctx.maxFirTaps, ctx.maxIirFilters);

    if (const auto refusal =
            CorrectionTypeRefusal::Refusal(l.CorrectionType, ctx.capability, ctx.capabilityCause))
        Dialogs::message(QString::fromStdString(refusal->Text), QString::fromStdString(refusal->Title),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    else
        a.CorrectionType = l.CorrectionType;

    a.CorrMagn = l.CorrMagn;
    a.CorrPhase = l.CorrPhase;
    a.CorrMagn.AutoPoints = false;
    a.CorrPhase.AutoPoints = false;
    applyCorrectionRows(loaded.CorrMagnRows, s.Rows.CorrMagnRows);
    applyCorrectionRows(loaded.CorrPhaseRows, s.Rows.CorrPhaseRows);
    if (!a.CorrPhase.Enabled && a.Fir.AutoLatency) {
        a.Fir.MinimumPhase = false;
        a.Fir.LinearPhase = false;
    }
    // The file's segments, smoothing ranges and points are in the rows filled above.
    DropRowSettings(a);
}

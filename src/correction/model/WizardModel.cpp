// The correction wizard's model: the edits that tell its views.
#include "correction/model/WizardModel.h"

#include "correction/model/DesignSnapshot.h"
#include "correction/model/PeqBands.h"
#include "correction/model/RequestRows.h"
#include "correction/model/ResultRows.h"

#include <utility>

namespace {

// What an edit of one table changed, from the table before and after it.
WizardModel::Change RowsChange(WizardModel::RowTable which, const GridRowTable& before,
                               const GridRowTable& after)
{
    // When the size, LastRow or MaxRow differs, the change is returned at once as the whole table,
    // with no row or SelectionOnly set here.
    WizardModel::Change c{WizardModel::Part::Rows, which};
    if (before.Rows.size() != after.Rows.size() || before.LastRow != after.LastRow ||
        before.MaxRow != after.MaxRow)
        return c;
    int changed = 0;
    bool selectionOnly = true;
    // This counts the rows that differ, and Row keeps the index of the last one found.
    for (std::size_t i = 0; i < after.Rows.size(); ++i) {
        const GridRow& a = before.Rows[i];
        const GridRow& b = after.Rows[i];
        if (a == b)
            continue;
        ++changed;
        c.Row = int(i);
        // A row differs only in its selection when copying the new Selected flag onto the old row
        // makes the two equal; moving the highlight from row 2 to row 5 changes two rows, both
        // selection-only, which gives AllRows with SelectionOnly true.
        GridRow selected = a;
        selected.Selected = b.Selected;
        selectionOnly = selectionOnly && selected == b;
    }
    // Anything other than exactly one changed row reports AllRows; when only Changed differs, no
    // row counts, so the result is AllRows with SelectionOnly true.
    if (changed != 1)
        c.Row = WizardModel::AllRows;
    c.SelectionOnly = selectionOnly;
    return c;
}

} // namespace

WizardModel::WizardModel(WizardState state) : state_(std::move(state))
{
    // Like load and the setters, the constructor empties the settings' row-owned lists, because
    // the rows are their one home and request() rebuilds them.
    DropRowSettings(state_.Settings);
    HoldFirToPhase(state_.Settings);
}

// This clears every part of the settings that the grids own: the target's segments and bands, the
// post-EQ bands, both smoothing lists and both point arrays. DesignRequest fills them back in from
// the rows.
void DropRowSettings(aeq::AeqSettings& s)
{
    s.Target.Peq = {};
    s.Target.SegStart.clear();
    s.Target.SegStop.clear();
    s.Target.SegSlope.clear();
    s.PostEq.Peq = {};
    for (aeq::SmoothingParams* p : {&s.SmoothMagn, &s.SmoothPhase}) {
        p->StartFreqs.clear();
        p->StopFreqs.clear();
        p->Octaves.clear();
    }
    s.CorrMagn.Points = {};
    s.CorrPhase.Points = {};
}

void HoldFirToPhase(aeq::AeqSettings& s)
{
    // A phase design leaves no room for the automatic latency.
    if (s.CorrPhase.Enabled)
        return;
    aeq::FirParams& f = s.Fir;
    // Minimum phase wins over linear phase: with both flags set, linear is cleared, and either
    // flag turns automatic latency off. With neither set, the flags are left as they are.
    if (f.MinimumPhase) {
        f.LinearPhase = false;
        f.AutoLatency = false;
    } else if (f.LinearPhase) {
        f.AutoLatency = false;
    }
}

aeq::AeqSettings DesignRequest(const WizardState& state)
{
    // This starts from the kept settings, whose row-owned fields are empty, and fills each one
    // from its table, so the request always follows the current rows.
    aeq::AeqSettings r = state.Settings;
    const GridRowTables& rows = state.Rows;
    const TargetRows::Segments seg = TargetRows::SegmentsFromRows(rows.TargetSegRows);
    r.Target.SegStart = seg.Start;
    r.Target.SegStop = seg.Stop;
    r.Target.SegSlope = seg.Slope;
    r.Target.Peq = PeqBandsOf(rows.TargetPeqRows);
    r.PostEq.Peq = PeqBandsOf(rows.PostPeqRows);
    r.SmoothMagn = SmoothingOf(rows.SmoothMagnRows);
    r.SmoothPhase = SmoothingOf(rows.SmoothPhaseRows);
    r.CorrMagn.Points = PointsOf(rows.CorrMagnRows);
    r.CorrPhase.Points = PointsOf(rows.CorrPhaseRows);
    return r;
}

aeq::AeqSettings WizardModel::request() const
{
    return DesignRequest(state_);
}

void WizardModel::setShow(int side, bool on)
{
    // Any side other than 0 sets the phase flag.
    bool& flag = side == 0 ? show_.Magn : show_.Phase;
    // Setting an unchanged value tells no view.
    if (flag == on)
        return;
    flag = on;
    listeners_.notify({Part::Show});
}

void WizardModel::setTraceColours(const TraceColour::List& colours)
{
    if (state_.TraceColors == colours)
        return;
    state_.TraceColors = colours;
    listeners_.notify({Part::Colours});
}

void WizardModel::takeDesign(std::shared_ptr<const aeq::DesignResult> result)
{
    // A null result is ignored, and Latest keeps the previous result.
    if (!result)
        return;
    // The snapshot is merged for failed results too, and a failed result replaces it whole.
    design_.Whole = MergeIntoSnapshot(design_.Whole, result);
    std::vector<Change> rows;
    // Only a successful design updates the found window, ranges and points; after a failure these
    // keep the earlier design's values while Latest still moves to the failed result.
    if (result->Error.empty()) {
        // A new design is no longer the one in the channel until storeDesign runs again.
        design_.InChannel = false;
        design_.FoundWindow = result->Window;
        if (const auto& c = result->Correction) {
            design_.FoundRanges = {c->MagnRange, c->PhaseRange};
            design_.FoundPoints = {c->MagnAutoPoints, c->PhaseAutoPoints};
            // Found points are copied into the automatic rows only on sides whose AutoPoints is
            // on; setCorrection copies them when AutoPoints is turned on later.
            for (int side = 0; side < 2; ++side)
                if ((side == 0 ? state_.Settings.CorrMagn : state_.Settings.CorrPhase).AutoPoints)
                    if (const auto change = showFoundPoints(side))
                        rows.push_back(*change);
            // A FIR design has no bands: the IIR result rows keep the last IIR design's.
            if (state_.Settings.CorrectionType != 0) {
                GridRowTable& table = state_.Rows.IirResultRows;
                const GridRowTable before = table;
                table =
                    IirResultRows(c->IirFreq, c->IirGainCode, c->IirQIndex, state_.Settings.Iir.FilterCount);
                table.Changed = -1;
                // The tables are compared whole, so an identical design reports no row change.
                if (table != before)
                    rows.push_back(RowsChange(&GridRowTables::IirResultRows, before, table));
            }
        }
    }
    // Latest is set before any view is told, so every listener sees the new result; the row
    // changes go out first, then one Design change.
    design_.Latest = std::move(result);
    for (const Change& c : rows)
        listeners_.notify(c);
    listeners_.notify({Part::Design});
}

void WizardModel::storeDesign(int device, int channel, const CorrPlot::AxisRanges& ranges)
{
    // This records copies of the current state, the merged design, the ranges and the SHOW flags,
    // and tells no view.
    design_.InChannel = true;
    setStored({device, channel, state_, design_.Whole, ranges, show_, {}});
}

void WizardModel::setStored(StoredCorrection record)
{
    stored_ = std::move(record);
}

void WizardModel::forgetStored()
{
    // The stored record is dropped and no view is told.
    stored_.reset();
}

void WizardModel::setIrWindow(const aeq::IrWindowParams& p)
{
    // The window is replaced wholesale, and Settings is told even when nothing changed.
    state_.Settings.IrWindow = p;
    listeners_.notify({Part::Settings});
}

void WizardModel::setTarget(const aeq::TargetParams& p)
{
    state_.Settings.Target = p;
    // Any segments or bands carried by the new target are dropped, since the rows remain their one
    // home.
    DropRowSettings(state_.Settings);
    listeners_.notify({Part::Settings});
}

void WizardModel::editRows(RowTable which, const RowEdit& edit)
{
    // Here which points to a member of GridRowTables and picks one of the ten tables.
    GridRowTable& table = state_.Rows.*which;
    const GridRowTable before = table;
    // Whichever table the request reads, an edit that changes the request tells Settings.
    const aeq::AeqSettings requested = request();
    edit(table);
    if (table == before)
        return;
    const bool settings = request() != requested;
    // Rows is always told before Settings.
    listeners_.notify(RowsChange(which, before, table));
    if (settings)
        listeners_.notify({Part::Settings});
}

std::optional<WizardModel::Change> WizardModel::showFoundPoints(int side)
{
    const RowTable which = side == 0 ? &GridRowTables::AutoCorrMagnRows : &GridRowTables::AutoCorrPhaseRows;
    GridRowTable& table = state_.Rows.*which;
    const GridRowTable before = table;
    // These are the points the last successful design found; no new design is run.
    RowsFromAutoPoints(design_.FoundPoints[std::size_t(side)], table);
    if (table == before)
        return std::nullopt;
    return RowsChange(which, before, table);
}

void WizardModel::setCorrection(int side, const aeq::CorrectionParams& p)
{
    aeq::CorrectionParams& kept = side == 0 ? state_.Settings.CorrMagn : state_.Settings.CorrPhase;
    // Only a switch of AutoPoints from off to on copies the found points into the rows; leaving it
    // on keeps the rows as takeDesign left them.
    const bool autoPointsOn = p.AutoPoints && !kept.AutoPoints;
    kept = p;
    DropRowSettings(state_.Settings);
    // The FIR rules apply again because switching phase correction off lets them take hold.
    HoldFirToPhase(state_.Settings);
    if (autoPointsOn)
        if (const auto change = showFoundPoints(side))
            listeners_.notify(*change);
    listeners_.notify({Part::Settings});
}

void WizardModel::setFir(const aeq::FirParams& p)
{
    state_.Settings.Fir = p;
    // The new FIR flags are reconciled before any view sees them.
    HoldFirToPhase(state_.Settings);
    listeners_.notify({Part::Settings});
}

void WizardModel::setIir(const aeq::IirParams& p)
{
    state_.Settings.Iir = p;
    listeners_.notify({Part::Settings});
}

// Like setIir and setMaxBoost, this stores the value without a range check and tells Settings even
// when nothing changed.
void WizardModel::setMode(int mode)
{
    state_.Settings.Mode = mode;
    listeners_.notify({Part::Settings});
}

void WizardModel::setCorrectionType(int type)
{
    state_.Settings.CorrectionType = type;
    listeners_.notify({Part::Settings});
}

void WizardModel::setMaxBoost(double db)
{
    state_.Settings.MaxBoost = db;
    listeners_.notify({Part::Settings});
}

void WizardModel::load(WizardState state)
{
    // The differences are measured before the state is replaced, so the notifications that follow
    // know what the load changed.
    const bool colours = state.TraceColors != state_.TraceColors;
    const bool rows = state.Rows != state_.Rows;
    state_ = std::move(state);
    DropRowSettings(state_.Settings);
    HoldFirToPhase(state_.Settings);
    // Settings is always told; Rows, as a change of every table, and Colours only when they
    // differ.
    listeners_.notify({Part::Settings});
    if (rows)
        listeners_.notify({Part::Rows});
    if (colours)
        listeners_.notify({Part::Colours});
}

// This stores the index, name and edited flag of the post-EQ preset when post is true, else of the
// target preset, and tells no view.
void WizardModel::setPreset(bool post, int index, const std::string& name, bool edited)
{
    (post ? state_.PostPresetIndex : state_.TargetPresetIndex) = index;
    (post ? state_.PostPresetName : state_.TargetPresetName) = name;
    (post ? state_.PostPresetEdited : state_.TargetPresetEdited) = edited;
}

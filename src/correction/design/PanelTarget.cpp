// The TARGET panel.
#include "correction/design/PanelTarget.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "controls/UCTextUpDown.h"
#include "core/ModCommon.h"
#include "correction/files/TargetPresetFile.h"
#include "correction/kit/PanelWidgets.h"
#include "correction/kit/WizardLayout.h"
#include "correction/kit/WizardPanel.h"
#include "correction/model/WizardModel.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/HandleContext.h"
#include "correction/plots/HandleFrame.h"
#include "correction/plots/ModAEQTabGrid.h"
#include "correction/plots/UCPlot.h"
#include "correction/state/FileRefusal.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {
// Title of the wrong-value message, both for a key the level box refuses and for a typed level
// that cannot be read.
const QString LevelTitle = QStringLiteral("Target Level");
} // namespace

// Builds the preset list, level box, segment grid and band grid, shows the current state in them,
// lays them out, and only then starts listening to the model, because follow reaches the level box
// and the preset list.
PanelTarget::PanelTarget(WizardPanel& panel, WizardModel& model, HandleContext& handles,
                         const std::array<CorrPlot::UCPlot*, 3>& plots,
                         const std::array<CalcEditFrame*, 3>& frames, const std::filesystem::path& aeqFolder,
                         int kind)
    : QObject(&panel), panel_(panel), model_(model), handles_(handles), plots_(plots), frames_(frames),
      kind_(kind)
{
    QWidget* body = panel.body();
    presets_ = new PresetList(body, false, model, aeqFolder);
    connect(presets_, &PresetList::chosen, this, &PanelTarget::SetFileTarget);
    // After a save, the kind comes back from the model's settings, so a later sendTarget hands on
    // the saved kind.
    connect(presets_, &PresetList::saved, this, [this] { kind_ = model_.settings().Target.Kind; });

    levelLabel_ = PanelWidgets::Label(body, QStringLiteral("Level [dB]"), 120, 0, 900);
    level_ = new UCTextUpDown(body);
    level_->Initialize(QStringLiteral("0"), 0, 0xFFFFFF, 1, true, 0, TargetRows::LevelSteps, 100, 285, 1000);
    connect(level_, &UCTextUpDown::KeyUpDown, this, [this] {
        // While LevelEntered fills the box, any KeyUpDown it raises is ignored, because
        // LevelEntered sends the level itself afterwards.
        if (!filling_)
            LoadTargetLevel();
    });
    connect(level_, &UCTextUpDown::KeyPress, this, &PanelTarget::LevelEntered);
    connect(level_, &UCTextUpDown::KeyPressError, this, [this] {
        PanelWidgets::WrongValue(LevelTitle);
        // The refused key is typed after this; the box shows the level once it is.
        QTimer::singleShot(0, this, [this] { showLevel(); });
    });

    segLabel_ = PanelWidgets::Label(body, QStringLiteral("SEGMENTS"), 120, 0, 1500, PanelLook::Text, true);
    segGrid_ = new GridTab(body);
    segGrid_->InitGrid(TargetRows::SegmentMaxRow, "START", "STOP", "dB/Oct", 0, 0, 0, 2, 24000, 0, 24000, 0,
                       100, -100, 255, "Start Frequency [Hz]", "Stop Frequency [Hz]", "Slope [dB/Oct]", true);
    // The rows keep what was typed or dragged; the grid shows whole hertz and a tenth of a dB per
    // octave.
    segGrid_->viewTable(model_, &GridRowTables::TargetSegRows);
    segGrid_->setDisplayDecimals(0, 0, 1);
    connect(segGrid_, &GridTab::CurveChanged, this, &PanelTarget::SegmentCommitted);
    connect(segGrid_, &GridTab::SendItemSelect, this, &PanelTarget::SegmentSelected);
    connect(segGrid_, &GridTab::SendAddRow, this, &PanelTarget::AddSegment);
    connect(segGrid_, &GridTab::SendRemoveRow, this, &PanelTarget::RemoveSegment);
    connect(segGrid_, &GridTab::AutoSizeGrid, this, &PanelTarget::LayoutTargetPanel);
    // Losing focus clears the segment selection and hides the handle, unless a segment drag is
    // running.
    OnGridFocusLost(segGrid_, this, [this] { SegmentGridLostFocus(); });

    peqLabel_ = PanelWidgets::Label(body, QStringLiteral("PEQ"), 120, 0, 1500, PanelLook::Text, true);
    peq_ = new PanelPeqGrid(body, PanelPeqGrid::Target, model, handles, plots, frames);
    // An edit of a target band marks the preset as edited, just as a segment edit does.
    connect(peq_, &PanelPeqGrid::edited, presets_, &PresetList::mark);
    connect(peq_->grid(), &GridTab::AutoSizeGrid, this, &PanelTarget::LayoutTargetPanel);

    presets_->showCaption();
    // Remembers what the caption shows, so follow refreshes it only when one of the four preset
    // fields changes.
    shownPreset_ = presetOf();
    showSegmentRows();
    showLevel();
    LayoutTargetPanel();
    modelView_ = model_.listen([this](const WizardModel::Change& c) { follow(c); });
}

// Bundles the state's preset index, name, edited flag and the settings' kind; the defaulted ==
// compares all four.
PanelTarget::Preset PanelTarget::presetOf() const
{
    const WizardState& s = model_.state();
    return {s.TargetPresetIndex, s.TargetPresetName, s.TargetPresetEdited, s.Settings.Target.Kind};
}

void PanelTarget::follow(const WizardModel::Change& c)
{
    if (c.What == WizardModel::Part::Settings) {
        if (model_.settings().Target.Level != shownLevel_)
            showLevel();
        // A change to any of the four fields, such as only the edited flag, redraws the caption.
        if (const Preset now = presetOf(); now != shownPreset_) {
            shownPreset_ = now;
            // FLAT (index 0) and AUTO (index 1) are their own kinds; a file preset uses the
            // settings' kind. For example, index 1 gives kind 1, and index 4 with Kind 2 gives 2.
            kind_ = now.Index <= 1 ? now.Index : now.Kind;
            presets_->showCaption();
        }
    } else if (c.What == WizardModel::Part::Rows && !c.Table) {
        HideSegmentCursor();
        showHandles();
    }
}

const GridRowTable& PanelTarget::segRows() const
{
    return model_.rows().TargetSegRows;
}

void PanelTarget::editSegRows(const WizardModel::RowEdit& edit)
{
    model_.editRows(&GridRowTables::TargetSegRows, edit);
}

// Saves SegCursorState, runs f, then restores it, so placing handles cannot end a drag on another
// plot.
template <typename F> void PanelTarget::keepingDragState(F&& f)
{
    // Placing a handle ends any drag state the plots share; a drag running on another plot goes on.
    const bool dragging = handles_.flags.SegCursorState;
    f();
    handles_.flags.SegCursorState = dragging;
}

void PanelTarget::showHandles()
{
    for (CorrPlot::UCPlot* p : plots_)
        if (p)
            p->setUcShowCursor(true);
}

// ---- segments ------------------------------------------------------------------------------------

void PanelTarget::SendTargetPoint()
{
    sendTarget();
}

void PanelTarget::sendTarget()
{
    // The segments went to the engine with their rows; what is left is the kind the preset gives.
    const int preset = model_.state().TargetPresetIndex;
    // Example: preset 0 gives kind 0 whatever kind_ holds, and preset 3 gives kind_.
    const int kind = preset <= 1 ? preset : kind_;
    aeq::TargetParams target = model_.settings().Target;
    // When the engine already has an enabled target of this kind, nothing is written, so the model
    // raises no change.
    if (target.Enabled && target.Kind == kind)
        return;
    target.Enabled = true;
    target.Kind = kind;
    model_.setTarget(target);
}

void PanelTarget::SegmentCommitted(int item, const GridRow& row)
{
    // A commit the row refuses leaves the preset mark, the handle and the engine untouched.
    if (!commitSegment(item, row))
        return;
    presets_->mark();
    ShowSegmentCursor(item);
    SendTargetPoint();
}

void PanelTarget::SegmentDragged(int row, double start, double stop, double slope)
{
    // No ShowSegmentCursor here: the dragged handle is already where the row now is.
    if (!commitSegment(row, GridRow{start, stop, slope}))
        return;
    presets_->mark();
    // The segment on the other plots followed its row.
    SendTargetPoint();
}

bool PanelTarget::commitSegment(int item, const GridRow& row)
{
    bool committed = false;
    // The result is set inside the edit callback and read back through the captured reference.
    editSegRows([&](GridRowTable& t) { committed = ModAEQTabGrid::Commit(t, item, row); });
    return committed;
}

void PanelTarget::SegmentSelected(int item)
{
    editSegRows([item](GridRowTable& t) { ModAEQTabGrid::SelectRow(t, item); });
    ShowSegmentCursor(item);
}

void PanelTarget::ShowSegmentCursor(int row)
{
    const GridRow* r = segRows().row(row);
    // The handle is only placed for a row that is used, enabled and selected; any other row leaves
    // the handle as it is.
    if (!r || !r->Used || !r->Enabled || !r->Selected)
        return;
    keepingDragState([&] {
        for (CalcEditFrame* f : frames_)
            if (f)
                f->SetCursorSeg(row);
    });
}

void PanelTarget::HideSegmentCursor()
{
    for (CalcEditFrame* f : frames_)
        if (f)
            f->HideCursorSeg();
}

int PanelTarget::FindSelectedSegmentRow() const
{
    return ModAEQTabGrid::FindSelectedRow(model_.state().Rows.TargetSegRows);
}

void PanelTarget::SegmentGridLostFocus()
{
    // A segment drag on a plot keeps its row selected.
    if (handles_.flags.SegCursorState)
        return;
    HideSegmentCursor();
    // Both the rows and the grid are deselected, so they agree that no row is selected.
    editSegRows([](GridRowTable& t) { ModAEQTabGrid::SelectRow(t, -1); });
    segGrid_->setSelection(-1);
}

void PanelTarget::AddSegment()
{
    // The new row starts unselected, so the grid selection and the handle are cleared to match.
    editSegRows([](GridRowTable& t) { ModAEQTabGrid::AddRow(t); });
    segGrid_->setSelection(-1);
    HideSegmentCursor();
}

void PanelTarget::clearSegments()
{
    editSegRows([](GridRowTable& t) {
        for (GridRow& r : t.Rows)
            r.clear();
        // LastRow -1 marks the table as holding no row.
        t.LastRow = -1;
        t.Changed = -1;
    });
}

void PanelTarget::RemoveSegment()
{
    // -1 when no row is selected; then the whole table is cleared once confirmed.
    const int r = FindSelectedSegmentRow();
    // The row to go is recorded in Changed before the question is asked.
    editSegRows([r](GridRowTable& t) { t.Changed = r; });
    if (!PanelWidgets::ConfirmRemove(r < 0))
        return;
    if (r < 0) {
        clearSegments();
    } else {
        editSegRows([r](GridRowTable& t) {
            t.Rows[static_cast<std::size_t>(r)].clear();
            // The row is emptied first, then Delete takes it out with the Plain table rules.
            ModAEQTabGrid::Delete(t, r, ModAEQTabGrid::TableKind::Plain);
        });
    }
    HideSegmentCursor();
    // The engine's target is handed on again after either kind of removal, and the preset is
    // marked edited.
    SendTargetPoint();
    segGrid_->setSelection(-1);
    presets_->mark();
}

void PanelTarget::showSegmentRows()
{
    // Deselects every row and the grid, as after a load or a preset applied.
    editSegRows([](GridRowTable& t) { ModAEQTabGrid::SelectRow(t, -1); });
    segGrid_->setSelection(-1);
}

// ---- level ---------------------------------------------------------------------------------------

void PanelTarget::showLevel()
{
    // Kept so that follow redraws the box only when the settings' level differs from this value.
    shownLevel_ = model_.settings().Target.Level;
    const int step = TargetRows::LevelStep(shownLevel_);
    // The box shows the level of the step LevelStep picks, not the raw level, and takes that step
    // as its spin value.
    level_->SetValues(PanelWidgets::Number(TargetRows::LevelOfStep(step)), step);
}

void PanelTarget::LoadTargetLevel()
{
    // The spin value is a step; the level sent is that step's level, and the text is rewritten
    // only when it differs.
    const double level = TargetRows::LevelOfStep(level_->value());
    const QString text = PanelWidgets::Number(level);
    if (level_->text() != text)
        level_->SetValues(text, level_->value());
    aeq::TargetParams target = model_.settings().Target;
    target.Level = level;
    model_.setTarget(target);
}

void PanelTarget::LevelEntered(const QString& text)
{
    const std::optional<double> v = PanelWidgets::Read(text);
    if (!v) {
        PanelWidgets::WrongValue(LevelTitle);
        showLevel();
        return;
    }
    // Typed values are held to ±50 dB, the target level's range: 72 becomes 50 and -80 becomes
    // -50.
    const double typed = std::clamp(*v, -50.0, 50.0);
    filling_ = true;
    // The box takes the typed text with its nearest half-dB step; LoadTargetLevel then sends that
    // step's level and puts its text in the box.
    level_->SetValues(PanelWidgets::Number(typed), TargetRows::NearestHalfDbStep(typed));
    filling_ = false;
    LoadTargetLevel();
}

// ---- presets -------------------------------------------------------------------------------------

void PanelTarget::SetFileTarget(int index)
{
    // An index outside the list is ignored.
    if (index < 0 || index >= static_cast<int>(presets_->names().size()))
        return;
    std::optional<TargetPresetFile::Preset> file;
    // Indexes 0 and 1 have no file; only file presets are read.
    if (index >= 2) {
        // Read before anything changes: a refused file leaves the preset, its mark and kind, the
        // rows and the engine as they were.
        const std::filesystem::path path = presets_->presetPath(index);
        std::string why;
        file = TargetPresetFile::Read(path, true, ModCommon::DecimalComma, 2, &why);
        if (!file) {
            ShowWrongFile(why);
            return;
        }
    }
    // The choice is recorded only once the file, if any, has been read.
    presets_->applied(index);
    HideSegmentCursor();
    // FLAT or AUTO: segments and bands are emptied, and sendTarget sets the kind equal to the
    // index.
    if (!file) {
        clearSegments();
        segGrid_->setSelection(-1);
        peq_->Clear();
        sendTarget();
    } else {
        aeq::TargetParams target = model_.settings().Target;
        // The segment and band edits are nested, so ApplyTarget fills the target, the segment rows
        // and the band rows in one step.
        editSegRows([&](GridRowTable& seg) {
            model_.editRows(&GridRowTables::TargetPeqRows, [&](GridRowTable& peq) {
                TargetPresetFile::ApplyTarget(*file, target, seg, peq);
            });
        });
        kind_ = file->kind;
        target.Enabled = true;
        target.Kind = kind_;
        showSegmentRows();
        peq_->ShowRows();
        // The target goes to the model once, after both grids show the new rows.
        model_.setTarget(target);
    }
    LayoutTargetPanel();
    showHandles();
}

// ---- layout and state ----------------------------------------------------------------------------

void PanelTarget::LayoutTargetPanel()
{
    using ControlStyle::px;
    using ControlStyle::units;
    // Moves a widget only when its position differs; positions are in layout units and px turns
    // them into pixels.
    const auto place = [](QWidget* w, double left, double top) {
        if (w->pos() != QPoint(px(left), px(top)))
            w->move(px(left), px(top));
    };
    presets_->placeList(120);
    // Widgets stack top-down, each top being the previous bottom plus a gap. Example: a list 400
    // units high gives listBottom 520, the level label at 650 and the level box at 620.
    const double listBottom = 120 + units(presets_->control()->height());
    place(levelLabel_, 120, listBottom + 130);
    place(level_, 1020, listBottom + 100);
    const double segTop = listBottom + 100 + units(level_->height()) + 100;
    place(segLabel_, 120, segTop);
    const double segGridTop = segTop + units(segLabel_->height()) + 40;
    place(segGrid_, 120, segGridTop);
    const double peqTop = segGridTop + units(segGrid_->height()) + 100;
    place(peqLabel_, 120, peqTop);
    const double peqGridTop = peqTop + units(peqLabel_->height()) + 40;
    place(peq_->grid(), 120, peqGridTop);
    const double saveTop = peqGridTop + units(peq_->grid()->height()) + 100;
    presets_->placeSave(saveTop);
    const double bottom = saveTop + units(presets_->saveButton()->height()) + 100;
    // The panel's open height is its closed height plus everything stacked below.
    panel_.setOpenHeight(WizardLayout::PanelClosedHeight + bottom);
}

void PanelTarget::ConnectPlots()
{
    peq_->ConnectPlots();
    // Band handles are shown at once when the band table already holds a row.
    if (model_.state().Rows.TargetPeqRows.LastRow >= 0)
        showHandles();
    for (int i = 0; i < 3; ++i) {
        CalcEditFrame* f = frames_[static_cast<std::size_t>(i)];
        // A missing plot frame is skipped; the others are still connected.
        if (!f)
            continue;
        connect(f, &CalcEditFrame::CursorSegChanged, this,
                [this](int row, double start, double stop, double slope) {
                    SegmentDragged(row, start, stop, slope);
                });
        // A click on a segment handle moves the focus to that row of the segment grid.
        connect(f, &CalcEditFrame::SendFocusToGridSeg, this, [this](int row) { segGrid_->SettaFocus(row); });
    }
}

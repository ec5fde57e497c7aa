// The POST EQ panel.
#include "correction/design/PanelPostEq.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/ModCommon.h"
#include "correction/files/TargetPresetFile.h"
#include "correction/kit/PanelWidgets.h"
#include "correction/kit/WizardLayout.h"
#include "correction/kit/WizardPanel.h"
#include "correction/model/WizardModel.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/UCPlot.h"
#include "correction/state/FileRefusal.h"
#include "platform/Dialogs.h"

#include <QLabel>

// Builds the preset list, the PEQ caption and the post-EQ grid in the panel body. Any grid edit
// marks the preset as edited, and a grid resize lays the panel out again. The model is subscribed
// to last, once every widget exists and has been placed.
PanelPostEq::PanelPostEq(WizardPanel& panel, WizardModel& model, HandleContext& handles,
                         const std::array<CorrPlot::UCPlot*, 3>& plots,
                         const std::array<CalcEditFrame*, 3>& frames, const std::filesystem::path& aeqFolder)
    : QObject(&panel), panel_(panel), model_(model), plots_(plots)
{
    QWidget* body = panel.body();
    presets_ = new PresetList(body, true, model, aeqFolder);
    connect(presets_, &PresetList::chosen, this, &PanelPostEq::SetFileTargetPost);
    peqLabel_ = PanelWidgets::Label(body, QStringLiteral("PEQ"), 120, 0, 1500, PanelLook::Text, true);
    peq_ = new PanelPeqGrid(body, PanelPeqGrid::Post, model, handles, plots, frames);
    connect(peq_, &PanelPeqGrid::edited, presets_, &PresetList::mark);
    connect(peq_->grid(), &GridTab::AutoSizeGrid, this, &PanelPostEq::LayoutPostEqPanel);
    presets_->showCaption();
    // Remembers the preset whose caption is on screen, so that follow redraws the caption only
    // when the index, name or edited flag really differ.
    shownPreset_ = presetOf();
    LayoutPostEqPanel();
    modelView_ = model_.listen([this](const WizardModel::Change& c) { follow(c); });
}

std::tuple<int, std::string, bool> PanelPostEq::presetOf() const
{
    const WizardState& s = model_.state();
    return {s.PostPresetIndex, s.PostPresetName, s.PostPresetEdited};
}

void PanelPostEq::follow(const WizardModel::Change& c)
{
    if (c.What == WizardModel::Part::Settings) {
        // The tuples compare field by field. For example, an edited flag that turns from false to
        // true redraws the caption with its " *".
        if (auto now = presetOf(); now != shownPreset_) {
            shownPreset_ = std::move(now);
            presets_->showCaption();
        }
    } else if (c.What == WizardModel::Part::Rows && !c.Table) {
        showHandles();
    }
}

void PanelPostEq::showHandles()
{
    for (CorrPlot::UCPlot* p : plots_)
        if (p)
            p->setUcShowCursorPost(true);
}

void PanelPostEq::SetFileTargetPost(int index)
{
    // An index outside the list's names is ignored and leaves nothing changed.
    if (index < 0 || index >= static_cast<int>(presets_->names().size()))
        return;
    std::optional<TargetPresetFile::Preset> file;
    // Index 0 is the built-in FLAT entry and has no file. Any higher index is read from its preset
    // file. A file that cannot be read shows its reason and returns before applied() runs, so the
    // current preset and the rows stay as they were.
    if (index >= 1) {
        std::string why;
        file = TargetPresetFile::Read(presets_->presetPath(index), false, ModCommon::DecimalComma, 2, &why);
        if (!file) {
            ShowWrongFile(why);
            return;
        }
    }
    // The chosen preset becomes current and unmarked before the rows change.
    presets_->applied(index);
    if (!file) {
        peq_->Clear();
    } else {
        model_.editRows(&GridRowTables::PostPeqRows,
                        [&](GridRowTable& rows) { TargetPresetFile::ApplyPost(*file, rows); });
        peq_->ShowRows();
    }
    // On both paths the grid is then reloaded, laid out, and the handles are shown.
    peq_->LoadRemove();
    LayoutPostEqPanel();
    showHandles();
}

void PanelPostEq::LayoutPostEqPanel()
{
    using ControlStyle::px;
    using ControlStyle::units;
    presets_->placeList(120);
    // Everything stacks down from 120 units. The label sits 60 below the list, the grid 40 below
    // the label, and the save button 100 below the grid. For example, a list 300 units high puts
    // the label at 480.
    const double labelTop = 120 + units(presets_->control()->height()) + 60;
    // Widgets are moved only when their position differs, which avoids moves that change nothing.
    if (peqLabel_->pos() != QPoint(px(120), px(labelTop)))
        peqLabel_->move(px(120), px(labelTop));
    const double gridTop = labelTop + units(peqLabel_->height()) + 40;
    if (peq_->grid()->pos() != QPoint(px(120), px(gridTop)))
        peq_->grid()->move(px(120), px(gridTop));
    const double saveTop = gridTop + units(peq_->grid()->height()) + 100;
    presets_->placeSave(saveTop);
    // The open height is the closed height plus everything down to the save button's bottom, plus
    // a margin of 100.
    panel_.setOpenHeight(WizardLayout::PanelClosedHeight + saveTop + units(presets_->saveButton()->height()) +
                         100);
}

void PanelPostEq::ConnectPlots()
{
    peq_->ConnectPlots();
    // A LastRow of -1 means no post-EQ row is used, so handles are shown only when a band exists.
    if (model_.state().Rows.PostPeqRows.LastRow >= 0)
        showHandles();
}

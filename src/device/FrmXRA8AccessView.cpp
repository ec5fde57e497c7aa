// The edit window shows the access state: GUI lock, hidden outputs, covered and marked groups.
#include "controls/UCBlock.h"
#include "controls/UCButton.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceTable.h"
#include "device/EditXoverCopy.h"
#include "device/FrmXRA8.h"
#include "device/ModFuncPeq.h"
#include "dsp/ChannelResponse.h"

using EditAccess::GroupView;

// Applies one GroupView to up to three widgets found by the group number: the group itself, its
// cover and its lock mark. Any of the three may be null, and each is skipped then. The state is
// compared before every change, so repeated calls do no redundant show, hide or enable work.
void FrmXRA8::applyGroupView(int group, GroupView view)
{
    QWidget* g = lockGroup(group);
    // The count probe comes first, so a group without a cover gets null instead of a lookup
    // through the index operator.
    EditParts::Cover* c = covers_.count(group) ? covers_[group] : nullptr;
    EditParts::LockMark* m = lockMark(group);
    switch (view) {
    case GroupView::Open:
        if (c && c->isVisible())
            c->hide();
        if (g && !g->isEnabled())
            g->setEnabled(true);
        if (m && m->isVisible())
            m->hide();
        break;
    case GroupView::Marked:
        if (c && c->isVisible())
            c->hide();
        if (g && g->isEnabled())
            g->setEnabled(false);
        if (m) {
            m->show();
            m->raise();
        }
        break;
    // The lock mark is left as it is; the raised cover lies above it.
    case GroupView::Covered:
        if (c) {
            c->show();
            c->raise();
        }
        if (g && g->isEnabled())
            g->setEnabled(false);
        break;
    }
}

void FrmXRA8::updateToolbarEnables()
{
    // A toolbar function whose window is not built in stays disabled.
    const EditDialogs& dlg = editDialogs();
    // Indexed by toolbar button number 0..18. Indexes 7..11 have no buttons and stay false. The
    // Pwd button (5) is also available while an admin session is open, and Factory (14) is always
    // available.
    const bool available[19] = {bool(dlg.loadProgram),
                                bool(dlg.saveProgram),
                                bool(dlg.store),
                                bool(dlg.recall),
                                bool(dlg.password),
                                bool(dlg.password) || ModVar::RecordOf(currentDevice_).AdminSession != 0,
                                bool(dlg.version),
                                false,
                                false,
                                false,
                                false,
                                false,
                                bool(dlg.firmwareUpdate),
                                bool(dlg.settings),
                                true,
                                bool(dlg.password),
                                bool(dlg.copy),
                                bool(dlg.restore),
                                bool(dlg.backup)};
    // These buttons also obey the GUI lock. The GUI button (4) is set in applyOutputsView, and
    // Identify is not handled here.
    for (int i : {0, 1, 2, 3, 12, 13, 14, 16, 17, 18})
        imageBtn_[i]->setEnabled(!guiLocked_ && available[i]);
    // Pwd, Version and Panel stay usable under the GUI lock, so an admin can still log in from a
    // locked window.
    for (int i : {5, 6, 15})
        imageBtn_[i]->setEnabled(available[i]);
    btnAeq_->eEnabled(bool(dlg.aeqOpen));
}

void FrmXRA8::applyOutputsView(int d, const EditAccess::Inputs& in)
{
    const EditAccess::OutputsView view = EditAccess::OutputsFor(in);
    const bool hidden = view == EditAccess::OutputsView::Hidden;
    // frameParam26_ parents the output tabs 8..15, so hiding it hides every output tab at once.
    frameParam26_->setVisible(!hidden);
    for (int k = 0; k < in.outputCount && k < 8; ++k) {
        // Output k's block captions are numbered 100*k+100+j (see CreateControlArrays). Example:
        // output 0 hides 101..106 and output 2 hides 301..306. Caption j=0, GAIN, stays visible.
        for (int j = 1; j <= 6; ++j)
            if (auto* c = blockCaption(100 * k + 100 + j))
                c->setVisible(!hidden);
        if (labelComboVoltage_[k])
            labelComboVoltage_[k]->setEnabled(!hidden);
        if (labelComboVoltageFix_[k])
            labelComboVoltageFix_[k]->setVisible(!hidden);
    }
    // Model 8 in output mode 1 shows the band rows, and they follow the same rule.
    if (in.modelType == 8 && in.sumMode == 1)
        for (QWidget* w : imageOut2Band_)
            if (w)
                w->setEnabled(!hidden);
    if (in.modelType == 9)
        blockXRA4_->setUcAdmiLock(hidden ? 1 : 0);
    // Under admin access the level-page gain frames are left as ShowLevelPageLocks set them.
    if (view != EditAccess::OutputsView::AdminAccess) {
        for (int k = 0; k < in.outputCount && k < 8; ++k)
            frameGain_[8 + k]->setVisible(!hidden);
        if (in.modelType == 8 && in.sumMode == 1)
            for (int k : {10, 11})
                frameGain_[k]->setVisible(!hidden);
        // Frames 10..13 are the level columns of outputs 3..6. They are set here as well for these
        // model and mode pairs, even when outputCount stops short of them.
        if (in.modelType == 9 && (in.sumMode == 1 || in.sumMode == 3))
            for (int k : {12, 13})
                frameGain_[k]->setVisible(!hidden);
    }
    // Under the admin's access the GUI cannot be locked from this window.
    imageBtn_[4]->setEnabled(view != EditAccess::OutputsView::AdminAccess && bool(editDialogs().password));
    (void)d;
}

// The order matters. The GUI lock comes first because updateToolbarEnables reads guiLocked_. The
// outputs come next and may move the page to routing before its covers are chosen. The covers
// follow for whatever page is then selected. Then comes the second forced leave, and last the
// plot, which depends on the final tab.
void FrmXRA8::ApplyAccessLevel(int d)
{
    EditAccess::Inputs in = EditAccess::InputsOf(d);
    // 1. GUI lock.
    guiLocked_ = EditAccess::GuiLocked(in);
    // frame1_ holds all three pages and the status row. The toolbar and the tab strip are parented
    // to the window itself, so they stay outside this disable.
    frame1_->setEnabled(!guiLocked_);
    imageBtn_[4]->setCaption(QStringLiteral("GUI"));
    // The GUI button's caption turns orange while the lock holds and grey otherwise.
    imageBtn_[4]->setCaptionColour(guiLocked_ ? EditParts::ActiveOrange : EditParts::CaptionGrey);
    updateToolbarEnables();
    // 2. Outputs.
    applyOutputsView(d, in);
    if (EditAccess::ForceRoutingBeforeCovers(in)) {
        SetPageTab(d, 17);
        in.tab = 17;
    }
    // 3. Covers of the page on screen.
    in.tab = deviceTable().SelectedTab[d];
    // The tab was re-read from the table because SetPageTab may have changed it. Tabs 0..15 are
    // channels, 16 the level page, and anything else the routing page.
    if (in.tab <= 15)
        ShowChannelLocks(d, in.tab);
    else if (in.tab == 16)
        ShowLevelPageLocks(d);
    else
        ShowRoutingPageLocks(d);
    // 4. Leaving the outputs.
    in.tab = deviceTable().SelectedTab[d];
    // The tab is read once more, after the covers, before this test.
    if (EditAccess::ForceRoutingAfterCovers(in))
        SetPageTab(d, 17);
    // 5. The response curve depends on the access level.
    const int tab = deviceTable().SelectedTab[d];
    // Only channel tabs have a response plot and cursors to refresh.
    if (tab <= 15) {
        ModGraph::UpdateChannelPlot(d, tab);
        ModFunc::SetPlotCursors(d, tab);
    }
}

// Each group number is also the index of its cover, lock mark and lock group. The gain/polarity
// view is applied a second time as 55, the channel page's polarity frame.
void FrmXRA8::ShowChannelLocks(int d, int tab)
{
    const EditAccess::ChannelViews v = EditAccess::ChannelLocks(EditAccess::InputsOf(d), tab);
    if (tab < 0 || tab > 15)
        return;
    // Groups that are nullopt for this tab are skipped, so their covers keep whatever state they
    // had.
    for (int g = 0; g < EditAccess::GroupCount; ++g) {
        if (!v.groups[g])
            continue;
        applyGroupView(g, *v.groups[g]);
        if (g == EditAccess::GroupGainPolarity)
            applyGroupView(55, *v.groups[g]);
    }
    // Only output tabs give an outputFir view.
    if (v.outputFir) {
        // The output FIR controls: disabled with their own mark when locked (not in hide mode);
        // in hide mode the crossover cover hides them.
        const bool marked = *v.outputFir == GroupView::Marked;
        // The FIR frame is enabled only when it is not marked and the crossover frame (lock group
        // 2) is enabled, so a marked or covered crossover keeps FIR disabled too.
        frameParam61_->setEnabled(!marked && lockGroups_[2]->isEnabled());
        locks_[7]->setVisible(marked);
        if (marked)
            locks_[7]->raise();
        // This runs after the loop on purpose. If the crossover is Open but FIR is covered in hide
        // mode, the loop has just hidden cover 2, and it is shown again here.
        if (v.crossoverCovered) {
            covers_[2]->show();
            covers_[2]->raise();
        } else {
            covers_[2]->hide();
        }
    }
}

void FrmXRA8::ShowLevelPageLocks(int d)
{
    const EditAccess::Inputs in = EditAccess::InputsOf(d);
    const auto views = EditAccess::LevelPageLocks(in);
    // Outputs hidden from a user who is not logged in stay hidden when the level page is chosen.
    const bool outputsHidden =
        in.adminSession == 0 && EditAccess::OutputsFor(in) == EditAccess::OutputsView::Hidden;
    // Columns beyond outputCount only have their covers hidden; their gain frame and lock mark
    // keep their previous state.
    for (int i = 0; i < 8; ++i) {
        if (!views[i]) {
            levelCovers_[i]->hide();
            continue;
        }
        switch (*views[i]) {
        case GroupView::Covered:
            levelCovers_[i]->show();
            levelCovers_[i]->raise();
            // Covered disables the gain frame under the cover. The polarity button is switched
            // only when its click state differs.
            frameGain_[8 + i]->setEnabled(false);
            if (polarity_[8 + i]->clickEnabled())
                polarity_[8 + i]->eEnabled(false);
            break;
        case GroupView::Marked:
            levelCovers_[i]->hide();
            frameGain_[8 + i]->setEnabled(false);
            levelLocks_[i]->show();
            levelLocks_[i]->raise();
            if (polarity_[8 + i]->clickEnabled())
                polarity_[8 + i]->eEnabled(false);
            break;
        case GroupView::Open:
            levelCovers_[i]->hide();
            frameGain_[8 + i]->setEnabled(true);
            // An open column is enabled but stays invisible while the outputs are hidden from a
            // user who has no session.
            frameGain_[8 + i]->setVisible(!outputsHidden);
            levelLocks_[i]->hide();
            if (!polarity_[8 + i]->clickEnabled())
                polarity_[8 + i]->eEnabled(true);
            break;
        }
    }
}

void FrmXRA8::ShowRoutingPageLocks(int d)
{
    applyGroupView(EditAccess::GroupRouting, EditAccess::RoutingPageLock(EditAccess::InputsOf(d)));
}

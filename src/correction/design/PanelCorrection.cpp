// The AEQ panel: correction type, options, SHOW buttons and the stacking of its blocks.
#include "correction/design/PanelCorrection.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "correction/kit/PanelWidgets.h"
#include "correction/kit/WizardLayout.h"
#include "correction/kit/WizardPanel.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/HandleContext.h"
#include "correction/plots/HandleFrame.h"
#include "correction/plots/UCPlot.h"
#include "correction/state/WizardState.h"

#include <QLabel>

using namespace PanelWidgets;

namespace {

// Captions indexed by correction type: button i is drawn selected when CorrectionType equals i.
// The layout treats type 1 as the one without a FIR block and type 0 as the one without an IIR
// block.
const std::array<const char*, 3> TypeCaptions{"FIR", "IIR", "FIR+IIR"};
// Offsets and sizes are in panel units and go through ControlStyle::px. The stacked blocks start
// at OptionTop + CaptionHeight = 765.
constexpr double OptionTop = 510;
constexpr double CaptionHeight = 255;
constexpr double BlockLeft = 30;
constexpr double BoostTop = 330; // the maximum boost, magnitude block only
// Range controls, then the point grid, then the SHOW button under the grid.
constexpr std::array<double, 2> RangeTop{720, 330};
// A grid's top is RangeTop + GridOffset: 1500 in the magnitude block and 1110 in the phase block.
constexpr double GridOffset = 780;
constexpr double ShowGap = 60;
constexpr double ShowHeight = 345;
// The SHOW button is right-aligned in each block at BlockWidth - 1005 = 2730.
constexpr double BlockWidth = 3735;

// Places w in its parent, sets only its height (the width is kept) and shows it. Each step runs
// only when the value differs, so a repeated layout with nothing changed issues no move, resize or
// show.
void Put(QWidget* w, double left, double top, double height)
{
    const QPoint at(ControlStyle::px(left), ControlStyle::px(top));
    if (w->pos() != at)
        w->move(at);
    const int h = ControlStyle::px(height);
    if (w->height() != h)
        w->resize(w->width(), h);
    if (!w->isVisibleTo(w->parentWidget()))
        w->setVisible(true);
}

} // namespace

PanelCorrection::PanelCorrection(WizardPanel& panel, WizardModel& model, int device, int channel,
                                 const AeqChannel::Resources& resources, HandleContext& handles,
                                 const std::array<CorrPlot::UCPlot*, 3>& plots,
                                 const std::array<CalcEditFrame*, 3>& frames)
    : QObject(&panel), panel_(panel), model_(model), state_(model.state()), handles_(handles), plots_(plots),
      frames_(frames)
{
    QWidget* body = panel.body();
    for (int i = 0; i < 3; ++i) {
        UCButton* b = Button(body, QString::fromLatin1(TypeCaptions[static_cast<std::size_t>(i)]),
                             QStringLiteral("Correction type"), 120 + i * 1095, 90, 1005);
        // The button only reports its index; the caller decides whether to pass it on to
        // SelectType.
        connect(b, &UCButton::Click, this, [this, i] { emit typeClicked(i); });
        typeButtons_[static_cast<std::size_t>(i)] = b;
    }
    const std::array<const char*, 2> options{"MAGN", "PHASE"};
    // MAGN sits at 120 and PHASE at 1620. Each option gets a block with a caption and a SHOW
    // button on its right.
    for (int i = 0; i < 2; ++i) {
        options_[static_cast<std::size_t>(i)] = new OptionCheck(
            body, QString::fromLatin1(options[static_cast<std::size_t>(i)]), 120 + i * 1500, OptionTop, 1300);
        connect(options_[static_cast<std::size_t>(i)], &OptionCheck::clicked, this,
                [this, i] { ApplyCorrectionOption(i); });
        auto* block = new QWidget(body);
        // A starting height before any grid rows exist (1500 magnitude, 1110 phase);
        // LayoutAeqPanel replaces it through Put.
        block->resize(ControlStyle::px(BlockWidth), ControlStyle::px(RangeTop[std::size_t(i)] + GridOffset));
        Label(block, QString::fromLatin1(i == 0 ? "MAGNITUDE" : "PHASE"), 0, 0, 2000, PanelLook::On, true);
        UCButton* show = Button(block, QStringLiteral("SHOW"), QStringLiteral("Show the correction handles"),
                                BlockWidth - 1005, 0, 1005);
        connect(show, &UCButton::Click, this, [this, i] { ShowClick(i); });
        showButtons_[static_cast<std::size_t>(i)] = show;
        blocks_[static_cast<std::size_t>(i)] = block;
    }
    // Needs blocks_[Magn] to exist already, since the maximum boost controls are placed into the
    // magnitude block at BoostTop.
    firIir_ = std::make_unique<PanelFirIir>(
        body, blocks_[0], BoostTop, model, device, channel,
        ModAEQDevice::ChannelAccess{resources.LockedPeqCount, resources.FirUnavailable});
    ranges_ = std::make_unique<PanelRanges>(blocks_[Magn], RangeTop[Magn], blocks_[Phase], RangeTop[Phase],
                                            model, frames);
    // PanelPoints gets only the magnitude grid's top; the phase grid is moved to its own top just
    // below.
    points_ = std::make_unique<PanelPoints>(blocks_[Magn], blocks_[Phase], RangeTop[Magn] + GridOffset, model,
                                            handles, frames);
    points_->grid(Phase)->move(0, ControlStyle::px(RangeTop[Phase] + GridOffset));
    // A point grid or the IIR grid changing size changes the block heights, so either one reruns
    // the layout.
    connect(points_.get(), &PanelPoints::layoutWanted, this, &PanelCorrection::LayoutAeqPanel);
    connect(firIir_->iirGrid(), &GridTab::AutoSizeGrid, this, &PanelCorrection::LayoutAeqPanel);
    // The handle context reads the model's SHOW flags directly, so it sees every later change to
    // them.
    handles_.show = &model_.show();
    for (UCButton* b : showButtons_)
        b->eStatus(0, QStringLiteral("SHOW"));
    // The channel's limits go into the IIR settings once; the layout then only reads the count.
    firIir_->maxIirFilters();
    // The subscription lives as long as this panel. SHOW changes redraw the buttons and plots;
    // settings changes go through follow, which acts only on the values that choose the panel.
    showView_ = model_.listen([this](const WizardModel::Change& c) {
        if (c.What == WizardModel::Part::Show)
            drawShow();
        else if (c.What == WizardModel::Part::Settings)
            follow();
    });
    // Refresh also stores the snapshot, so the first settings change reaches follow with a valid
    // comparison.
    Refresh();
}

PanelCorrection::Shown PanelCorrection::shownOf() const
{
    const aeq::AeqSettings& s = state_.Settings;
    return {s.CorrMagn.Enabled, s.CorrPhase.Enabled, s.CorrectionType};
}

// Compares against the last drawn snapshot and returns when nothing relevant changed, so unrelated
// settings edits cause no relayout. For example, a type change 0→1 greys the PHASE option, moves
// the selected type button, and makes the layout hide the phase and FIR blocks.
void PanelCorrection::follow()
{
    const Shown now = shownOf();
    if (now == shown_)
        return;
    if (now.Magn != shown_.Magn)
        options_[Magn]->draw(now.Magn);
    if (now.Phase != shown_.Phase || now.Type != shown_.Type)
        drawPhaseOption(PanelLook::Unavailable);
    if (now.Type != shown_.Type)
        drawTypeButtons();
    // Stored before the layout runs, so a relayout that changes settings finds the snapshot
    // current.
    shown_ = now;
    LayoutAeqPanel();
}

// Unlike follow, draws everything unconditionally and also redraws the FIR options.
void PanelCorrection::Refresh()
{
    shown_ = shownOf();
    options_[Magn]->draw(state_.Settings.CorrMagn.Enabled);
    drawPhaseOption(PanelLook::Unavailable);
    firIir_->RefreshFirOptions();
    drawTypeButtons();
    LayoutAeqPanel();
}

void PanelCorrection::ConnectPlots()
{
    ranges_->ConnectPlots();
    points_->ConnectPlots();
}

bool PanelCorrection::shown(int index) const
{
    // Any index other than Magn reads the phase flag.
    return index == Magn ? model_.show().Magn : model_.show().Phase;
}

void PanelCorrection::drawShow()
{
    for (int i : {Magn, Phase})
        showButtons_[static_cast<std::size_t>(i)]->eStatus(shown(i) ? 1 : 0, QStringLiteral("SHOW"));
    replotAll();
}

void PanelCorrection::drawTypeButtons()
{
    for (int i = 0; i < 3; ++i)
        typeButtons_[static_cast<std::size_t>(i)]->eStatus(
            i == state_.Settings.CorrectionType ? 1 : 0,
            QString::fromLatin1(TypeCaptions[static_cast<std::size_t>(i)]));
}

void PanelCorrection::drawPhaseOption(quint32 offColour)
{
    // Under IIR (type 1) the option is drawn off and unavailable whatever value is stored.
    // Otherwise it shows the stored value, using offColour when it is off.
    if (state_.Settings.CorrectionType == 1)
        options_[Phase]->draw(false, false);
    else
        options_[Phase]->draw(state_.Settings.CorrPhase.Enabled, true,
                              state_.Settings.CorrPhase.Enabled ? PanelLook::On : offColour);
}

void PanelCorrection::replotAll()
{
    // Entries may still be null: plots_ refers to the caller's array, which is filled once the
    // plots exist.
    for (CorrPlot::UCPlot* p : plots_)
        if (p)
            p->setUcPlotEnabled(true);
}

void PanelCorrection::SelectType(int type)
{
    // Out-of-range values and the current type are ignored.
    if (type < 0 || type > 2 || state_.Settings.CorrectionType == type)
        return;
    // The buttons, the options and the blocks follow the settings. IIR keeps the PHASE option's
    // value; it only shows as unavailable.
    model_.setCorrectionType(type);
    // IIR hides the phase block, so its handles are switched off with it.
    if (type == 1)
        model_.setShow(Phase, false);
}

void PanelCorrection::ApplyCorrectionOption(int index)
{
    if (index != Magn && index != Phase)
        return;
    // Edits a copy of the clicked correction's parameters and writes the whole set back to the
    // model.
    aeq::CorrectionParams p = index == Magn ? state_.Settings.CorrMagn : state_.Settings.CorrPhase;
    p.Enabled = !p.Enabled;
    // The blocks and the FIR options follow the settings; the option clicked shows as clicked.
    model_.setCorrection(index, p);
    options_[static_cast<std::size_t>(index)]->draw(p.Enabled);
    // Turning a correction off also clears its SHOW flag, so the handles of a hidden block do not
    // stay on.
    if (!p.Enabled)
        model_.setShow(index, false);
}

void PanelCorrection::ShowClick(int index)
{
    if (index != Magn && index != Phase)
        return;
    model_.setShow(index, !shown(index));
    // Reads the flag just set, so the handles follow the new state.
    showHandles(index);
}

void PanelCorrection::showHandles(int index)
{
    const bool on = shown(index);
    // Plots and frames share an index; each of the up to three pairs is handled.
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        if (plots_[i])
            plots_[i]->setUcPlotEnabled(true);
        CalcEditFrame* f = frames_[i];
        if (!f)
            continue;
        // The magnitude handles share the plot's cursors with the PEQ handles: those stay while
        // both PEQ sets are shown.
        if (on)
            f->ShowPeqCursors(0, true);
        else if (index == Phase || !(f->ucShowCursor() && f->ucShowCursorPost()))
            f->ShowPeqCursors(0, false);
    }
    // Runs after the PEQ cursors are settled. Focus moves to the correction only when it is turned
    // on, but the correction cursors are updated in both directions.
    for (CalcEditFrame* f : frames_) {
        if (!f)
            continue;
        if (on)
            index == Magn ? f->SetFocusCorrMagn() : f->SetFocusCorrPhase();
        f->ShowCorrCursors(index);
    }
}

// Stacks the visible blocks downward from y = 765 with 100-unit gaps and counts each run. Example
// with magnitude on and a magnitude grid g units high: showTop = 720 + 780 + g + 60, the block
// height is 1905 + g, its top is 865, and the next block starts at y = 2870 + g + 100. Hidden
// blocks leave y unchanged.
void PanelCorrection::LayoutAeqPanel()
{
    ++layoutRuns_;
    const aeq::AeqSettings& s = state_.Settings;
    double y = OptionTop + CaptionHeight;
    // A block ends with its SHOW button, right under its point grid (which grows with its rows).
    const auto blockHeight = [this](int i) {
        const double showTop =
            RangeTop[std::size_t(i)] + GridOffset + ControlStyle::units(points_->grid(i)->height()) + ShowGap;
        UCButton* show = showButtons_[std::size_t(i)];
        const QPoint at(ControlStyle::px(BlockWidth - 1005), ControlStyle::px(showTop));
        if (show->pos() != at)
            show->move(at);
        return showTop + ShowHeight;
    };
    if (s.CorrMagn.Enabled) {
        const double top = y + 100;
        const double h = blockHeight(Magn);
        Put(blocks_[Magn], BlockLeft, top, h);
        y = top + h + 100;
    } else {
        blocks_[Magn]->setVisible(false);
    }
    if (s.CorrPhase.Enabled && s.CorrectionType != 1) {
        const double top = y + 100;
        // The phase block gets 20 extra units.
        const double h = blockHeight(Phase) + 20;
        Put(blocks_[Phase], BlockLeft, top, h);
        y = top + h + 100;
    } else {
        blocks_[Phase]->setVisible(false);
    }
    QWidget* fir = firIir_->firBlock();
    if (s.CorrectionType != 1) {
        const double top = y + 100;
        Put(fir, BlockLeft, top, ControlStyle::units(fir->height()));
        // No trailing gap here; the IIR block adds its own 100 above itself.
        y = top + ControlStyle::units(fir->height());
    } else {
        fir->setVisible(false);
    }
    QWidget* iir = firIir_->iirBlock();
    if (s.CorrectionType != 0) {
        // The reset option shows only when the chosen filter count differs from the channel's free
        // count. This moves the IIR grid to 660 + 255 + 200 = 1115 instead of 785.
        const bool resetShown = state_.Settings.Iir.FilterCount != firIir_->freeIirFilters();
        firIir_->resetUnused()->setVisible(resetShown);
        const double top = y + 100;
        GridTab* grid = firIir_->iirGrid();
        const double gridTop = (resetShown ? 660 : 330) + CaptionHeight + 200;
        if (grid->pos() != QPoint(0, ControlStyle::px(gridTop)))
            grid->move(0, ControlStyle::px(gridTop));
        const double height = gridTop + ControlStyle::units(grid->height()) + 100;
        Put(iir, BlockLeft, top, height);
        y = top + height;
    } else {
        iir->setVisible(false);
    }
    // The open height is the stack's bottom plus a 200-unit margin plus the closed panel's height.
    panel_.setOpenHeight(y + 200 + WizardLayout::PanelClosedHeight);
}

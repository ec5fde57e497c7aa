// The calculation plot's correction cursors (magnitude and phase twins) and the handles' refresh
// for the plot type.
#include "correction/plots/HandleFrame.h"

#include "correction/plots/DragMarkers.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/PlotNumbers.h"
#include "correction/plots/UCPlot.h"

using CorrPlot::Round;

namespace {
double Number(const GridCell& cell)
{
    // An empty cell reads as 0.
    return cell.value_or(0.0);
}
} // namespace

const GridRowTable& CalcEditFrame::cursorRows(int phase) const
{
    // With AutoPoints on, the cursors follow the automatic rows instead of the edited ones.
    if (phase == 0)
        return ctx_->settings->CorrMagn.AutoPoints ? ctx_->rows->AutoCorrMagnRows : ctx_->rows->CorrMagnRows;
    return ctx_->settings->CorrPhase.AutoPoints ? ctx_->rows->AutoCorrPhaseRows : ctx_->rows->CorrPhaseRows;
}

void CalcEditFrame::SetCorrCursor(int phase, int n, double f, double value)
{
    // An n outside 0..9 is ignored. Positions are stored as the cursor widget's top-left corner,
    // so cursorOffset_ is taken off the point's pixel, and the widget moves only when its rounded
    // position changes.
    if (n < 0 || n > 9)
        return;
    float& top = cursorTop_[std::size_t(phase)][std::size_t(n)];
    float& left = cursorLeft_[std::size_t(phase)][std::size_t(n)];
    top = float(HandleMath::CorrAmountAxis(height()).toRow(value) - cursorOffset_);
    left = xs(f) - float(cursorOffset_);
    UCCursor* c = cursors_[std::size_t(phase)][std::size_t(n)];
    const QPoint at(int(std::lround(left)), int(std::lround(top)));
    if (c->pos() != at)
        c->move(at);
}

void CalcEditFrame::ShowCorrCursors(int phase)
{
    // Magnitude cursors need plot type 1 and phase cursors a phase type. If either the type or the
    // SHOW flag is off, all ten cursors are hidden.
    const bool typeFits = phase == 0 ? plotType() == 1 : isPhaseType();
    const bool on = phase == 0 ? ctx_->show->Magn : ctx_->show->Phase;
    auto& cs = cursors_[std::size_t(phase)];
    if (!typeFits || !on) {
        for (auto* c : cs)
            c->hide();
        return;
    }
    const GridRowTable& rows = cursorRows(phase);
    for (int i = 0; i < 10; ++i) {
        const GridRow* r = rows.row(i);
        if (r && r->Used && r->Enabled)
            SetCorrCursor(phase, i, Number(r->Col1), Number(r->Col3));
        else
            cs[std::size_t(i)]->hide();
        // The fill follows the row's Selected flag even for a cursor that stays hidden.
        cs[std::size_t(i)]->FillColor(r && r->Selected ? 1 : 0);
    }
}

void CalcEditFrame::SetCorrFocus(int phase, int index)
{
    // Only the given index is filled; an index outside 0..9 clears all ten.
    for (int i = 0; i < 10; ++i)
        cursors_[std::size_t(phase)][std::size_t(i)]->FillColor(i == index ? 1 : 0);
}

void CalcEditFrame::ShowCorrCursor(int side, int i)
{
    const GridRow* r = cursorRows(side).row(i);
    if (i >= 0 && i < 10)
        cursors_[std::size_t(side)][std::size_t(i)]->setVisible(r && r->Used && r->Enabled);
}

void CalcEditFrame::HideCorrCursor(int side, int i)
{
    if (i >= 0 && i < 10)
        cursors_[std::size_t(side)][std::size_t(i)]->hide();
}

void CalcEditFrame::cursorDown(int phase, int i, float x, float y)
{
    (phase == 0 ? ctx_->flags.CorrMagnDragging : ctx_->flags.CorrPhaseDragging) = true;
    pressX_ = x;
    pressY_ = y;
    const GridRow* r = cursorRows(phase).row(i);
    const double v = r ? Number(r->Col3) : 0;
    float& top = cursorTop_[std::size_t(phase)][std::size_t(i)];
    // The cursor's top is snapped back to its row's stored Col3 value, so the drag starts from the
    // grid's amount. The drag position starts there too.
    top = float(HandleMath::CorrAmountAxis(height()).toRow(v) - cursorOffset_);
    UCCursor* c = cursors_[std::size_t(phase)][std::size_t(i)];
    c->move(c->x(), int(std::lround(top)));
    handlePosY_ = top;
    handlePosX_ = cursorLeft_[std::size_t(phase)][std::size_t(i)];
    showReadout(true);
    SetCorrFocus(phase, i);
    if (phase == 0)
        emit SendAeqCorrCurSelected(i);
    else
        emit SendAeqCorrCurPhaseSelected(i);
    // The drag becomes active only after the signals, and cursorStep ignores every step until
    // then.
    drag_.active = true;
}

void CalcEditFrame::cursorStep(int phase, int i, float x, float y)
{
    if (!drag_.active || i < 0 || i > 9)
        return;
    const float c = float(cursorOffset_);
    const double H = height();
    // The pointer's offset from the press point is added to the handle position.
    handlePosX_ += x - pressX_;
    // Horizontally the cursor stays between the 20 Hz and 20 kHz columns, vertically between the
    // rows of 100 and 0 on the amount axis. The comparisons are done on the top-left corner, hence
    // the subtracted offset.
    if (xs(20) - c > handlePosX_)
        handlePosX_ = xs(20) - c;
    if (xs(20000) - c < handlePosX_)
        handlePosX_ = xs(20000) - c;
    handlePosY_ += y - pressY_;
    if (float(HandleMath::CorrAmountAxis(H).toRow(100) - c) > handlePosY_)
        handlePosY_ = float(HandleMath::CorrAmountAxis(H).toRow(100) - c);
    if (float(HandleMath::CorrAmountAxis(H).toRow(0) - c) < handlePosY_)
        handlePosY_ = float(HandleMath::CorrAmountAxis(H).toRow(0) - c);
    cursorLeft_[std::size_t(phase)][std::size_t(i)] = handlePosX_;
    cursorTop_[std::size_t(phase)][std::size_t(i)] = handlePosY_;
    cursors_[std::size_t(phase)][std::size_t(i)]->move(int(std::lround(handlePosX_)),
                                                       int(std::lround(handlePosY_)));
    // The frequency is read at the cursor's centre. If freqAt gives nothing, the last value stays,
    // and it is then held to 20..20000; the negated test also catches NaN.
    if (const auto f = freqAt(handlePosX_ + c))
        valueA_ = Round(*f, 0);
    if (valueA_ > 20000)
        valueA_ = 20000;
    if (!(valueA_ >= 20))
        valueA_ = 20;
    valueB_ = HandleMath::CorrAmountAxis(H).toValue(handlePosY_ + c);
    // The readout reads like "1000Hz; 50%", with both values rounded to whole numbers.
    writeReadout(num(Round(valueA_, 0)) + QStringLiteral("Hz; ") + num(Round(valueB_, 0)) +
                 QStringLiteral("%"));
    if (phase == 0)
        emit SendAeqCorrCurVal(i, valueA_, Round(valueB_, 0));
    else
        emit SendAeqCorrCurPhaseVal(i, valueA_, Round(valueB_, 0));
}

void CalcEditFrame::cursorUp(int phase, int i)
{
    drag_.active = false;
    (phase == 0 ? ctx_->flags.CorrMagnDragging : ctx_->flags.CorrPhaseDragging) = false;
    showReadout(false);
    if (phase == 0)
        emit SendFocusToAeqCorrCur(i);
    else
        emit SendFocusToAeqCorrCurPhase(i);
}

void CalcEditFrame::cursorLostFocus(int phase, int i)
{
    cursors_[std::size_t(phase)][std::size_t(i)]->FillColor(0);
    // The fill is cleared, and the matching grid's focus is removed only when a grid is attached
    // for that side.
    if (GridTab* grid = corrGrids_[phase])
        grid->setRemoveFocus(i);
}

// ---- refresh for the plot type -------------------------------------------------------------------

void CalcEditFrame::RefreshHandles()
{
    // A line's visibility is set only when it differs, so unchanged lines are left alone.
    const auto setPair = [](std::array<UCverticalLine*, 2>& pair, bool visible) {
        for (auto* line : pair)
            if (line->isVisible() != visible)
                line->setVisible(visible);
    };
    // On magnitude, the PEQ cursors show only while their trace is shown, and only the magnitude
    // correction lines and cursors follow SHOW. Phase types do the same with the phase lines.
    // Other types show only the window lines, and only while "IR-C Win" is shown.
    if (plotType() == 1) {
        ShowPeqCursors(0, peqTraceShown(0) ? ucShowCursor() : false);
        ShowPeqCursors(1, peqTraceShown(1) ? ucShowCursorPost() : false);
        setPair(window_, false);
        setPair(lines_[CorrPhase], false);
        setPair(lines_[CorrMagn], ctx_->show->Magn);
        for (int i = 0; i < 10; ++i)
            ctx_->show->Magn ? ShowCorrCursor(0, i) : HideCorrCursor(0, i);
    } else if (isPhaseType()) {
        setPair(window_, false);
        setPair(lines_[CorrMagn], false);
        setPair(lines_[CorrPhase], ctx_->show->Phase);
        for (int i = 0; i < 10; ++i)
            ctx_->show->Phase ? ShowCorrCursor(1, i) : HideCorrCursor(1, i);
    } else {
        ShowPeqCursors(0, false);
        ShowPeqCursors(1, false);
        setPair(window_, plot_.traceShown(CorrPlot::Time, "IR-C Win"));
        setPair(lines_[CorrMagn], false);
        setPair(lines_[CorrPhase], false);
    }
}

void CalcEditFrame::ApplyPlotType()
{
    // On magnitude the smoothing cursors get side 0 and focus goes to magnitude; on phase types
    // they get side 1. Any other type hides them with side 255.
    if (plotType() == 1) {
        ShowPeqCursors(0, ucShowCursor());
        ShowPeqCursors(1, ucShowCursorPost());
        ShowCursorSmooth(ucShowCursorSmooth(), 0);
        SetFocusCorrMagn();
    } else if (isPhaseType()) {
        ShowPeqCursors(0, false);
        ShowPeqCursors(1, false);
        ShowCursorSmooth(ucShowCursorSmooth(), 1);
        SetFocusCorrPhase();
    } else {
        ShowPeqCursors(0, false);
        ShowPeqCursors(1, false);
        ShowCursorSmooth(false, 255);
    }
    // Both correction sets are recomputed; each hides itself when the new type does not fit it.
    ShowCorrCursors(0);
    ShowCorrCursors(1);
}

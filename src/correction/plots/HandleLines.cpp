// The calculation plot's vertical handle lines: the smoothing and correction ranges (four pairs
// from one set of rules) and the IR cut window.
#include "correction/plots/HandleFrame.h"

#include "correction/plots/DragMarkers.h"
#include "correction/plots/PlotNumbers.h"
#include "correction/plots/UCPlot.h"

#include <QLabel>

#include <algorithm>

using CorrPlot::Round;

namespace {

bool IsSmoothing(int pair)
{
    // Pairs 0 and 1 are smoothing and pairs 2 and 3 correction; they differ in limits and in how a
    // drag is bounded.
    return pair == CalcEditFrame::SmoothMagn || pair == CalcEditFrame::SmoothPhase;
}

} // namespace

void CalcEditFrame::setLineLeft(UCverticalLine* line, float left)
{
    // Rounds to the nearest pixel and moves only when x changes; the line's y stays.
    const int x = int(std::lround(left));
    if (line->x() != x)
        line->move(x, line->y());
}

// ---- placing and showing -------------------------------------------------------------------------

void CalcEditFrame::ShowCursorSmooth(bool fmode, int tipeGrid)
{
    auto& magn = lines_[SmoothMagn];
    auto& phase = lines_[SmoothPhase];
    const auto setAll = [](std::array<UCverticalLine*, 2>& pair, bool visible) {
        for (auto* line : pair)
            line->setVisible(visible);
    };
    // The IR plot (type 0) only brings both smoothing pairs to the frame's height and leaves their
    // visibility alone.
    if (plotType() == 0) {
        for (auto* pair : {&magn, &phase})
            for (auto* line : *pair)
                if (line->height() != height())
                    line->resize(line->width(), height());
        return;
    }
    if (plotType() == 1) {
        // On the magnitude plot, the magnitude lines follow fmode only for the magnitude grid with
        // a changed row (Changed >= 0); phase lines always hide.
        if (tipeGrid == 0 && ctx_->rows->SmoothMagnRows.Changed >= 0) {
            setAll(magn, fmode);
            setAll(phase, false);
        } else {
            setAll(magn, false);
            setAll(phase, false);
        }
        return;
    }
    // Every other type mirrors this: only phase lines, for the phase grid with a changed row.
    if (tipeGrid == 1 && ctx_->rows->SmoothPhaseRows.Changed >= 0) {
        setAll(magn, false);
        setAll(phase, fmode);
    } else {
        setAll(magn, false);
        setAll(phase, false);
    }
}

void CalcEditFrame::SetCursorSmooth(int modeSmooth, double CurFreqS, double CurFreqE)
{
    // The pair depends on plot type and mode together; a mismatch, such as mode 1 on the magnitude
    // plot, is ignored.
    int pair = -1;
    if (plotType() == 1 && modeSmooth == 0)
        pair = SmoothMagn;
    else if (isPhaseType() && modeSmooth == 1)
        pair = SmoothPhase;
    if (pair < 0)
        return;
    // Each line's left is its frequency pixel minus lineHalf_, so the line's centre sits on the
    // frequency.
    lineLeft_[std::size_t(pair)] = {xs(CurFreqS) - float(lineHalf_), xs(CurFreqE) - float(lineHalf_)};
    for (int i = 0; i < 2; ++i)
        setLineLeft(lines_[std::size_t(pair)][std::size_t(i)], lineLeft_[std::size_t(pair)][std::size_t(i)]);
}

void CalcEditFrame::SetCursorCorr(int modeSmooth, double CurFreqS, double CurFreqE)
{
    // This does the same as SetCursorSmooth, but for correction pairs 2 and 3.
    int pair = -1;
    if (plotType() == 1 && modeSmooth == 0)
        pair = CorrMagn;
    else if (isPhaseType() && modeSmooth == 1)
        pair = CorrPhase;
    if (pair < 0)
        return;
    lineLeft_[std::size_t(pair)] = {xs(CurFreqS) - float(lineHalf_), xs(CurFreqE) - float(lineHalf_)};
    for (int i = 0; i < 2; ++i)
        setLineLeft(lines_[std::size_t(pair)][std::size_t(i)], lineLeft_[std::size_t(pair)][std::size_t(i)]);
}

void CalcEditFrame::SetFocusSmoothMagn(int Index)
{
    const GridRow* r = ctx_->rows->SmoothMagnRows.row(Index);
    // The lines show only for a used, enabled, selected row on the magnitude plot, and are then
    // placed at the row's columns.
    if (plotType() != 1 || !r || !r->Used || !r->Enabled || !r->Selected)
        return;
    for (auto* line : lines_[SmoothMagn])
        line->show();
    SetCursorSmooth(0, r->Col1.value_or(0), r->Col2.value_or(0));
}

void CalcEditFrame::SetFocusSmoothPhase(int Index)
{
    const GridRow* r = ctx_->rows->SmoothPhaseRows.row(Index);
    if (!isPhaseType() || !r || !r->Used || !r->Enabled || !r->Selected)
        return;
    for (auto* line : lines_[SmoothPhase])
        line->show();
    SetCursorSmooth(1, r->Col1.value_or(0), r->Col2.value_or(0));
}

void CalcEditFrame::LostFocusSmoothMagn()
{
    for (auto* line : lines_[SmoothMagn])
        line->hide();
}

void CalcEditFrame::LostFocusSmoothPhase()
{
    for (auto* line : lines_[SmoothPhase])
        line->hide();
}

void CalcEditFrame::SetFocusCorrMagn()
{
    // The range comes from the setting and the design's found range; only the magnitude plot
    // places it.
    const ShownSpan r = ShownCorrectionRange(ctx_->settings->CorrMagn, ctx_->design->FoundRanges[0]);
    if (plotType() == 1)
        SetCursorCorr(0, r.Low, r.High);
}

void CalcEditFrame::SetFocusCorrPhase()
{
    const ShownSpan r = ShownCorrectionRange(ctx_->settings->CorrPhase, ctx_->design->FoundRanges[1]);
    if (isPhaseType())
        SetCursorCorr(1, r.Low, r.High);
}

// ---- range-line drags ----------------------------------------------------------------------------

void CalcEditFrame::applyRangeLimits(int pair)
{
    // Smoothing ranges are limited to 0–24000 Hz and correction ranges to 20–20000 Hz. The negated
    // test also catches NaN.
    if (IsSmoothing(pair)) {
        if (valueB_ > 24000)
            valueB_ = 24000;
        if (!(valueA_ >= 0))
            valueA_ = 0;
    } else {
        if (valueB_ > 20000)
            valueB_ = 20000;
        if (!(valueA_ >= 20))
            valueA_ = 20;
    }
    // valueA_ is pulled down to valueB_ when it is higher. For example, A 500 and B 400 give A
    // 400.
    if (valueA_ > valueB_)
        valueA_ = valueB_;
    if (valueB_ < valueA_)
        valueB_ = valueA_;
}

void CalcEditFrame::rangeReadout()
{
    writeReadout(num(Round(valueA_, 0)) + QStringLiteral("Hz; ") + num(Round(valueB_, 0)) +
                 QStringLiteral("Hz"));
}

void CalcEditFrame::rangeDown(int pair, int i, float x)
{
    // Smoothing drags are marked in the shared flags. A correction drag instead follows
    // handlePosX_, starting from the pressed line's left.
    pressX_ = x;
    lastDragX_ = x;
    if (pair == SmoothMagn)
        ctx_->flags.SmoothMagnDragging = true;
    else if (pair == SmoothPhase)
        ctx_->flags.SmoothPhaseDragging = true;
    else
        handlePosX_ = lineLeft_[std::size_t(pair)][std::size_t(i)];
    const auto& left = lineLeft_[std::size_t(pair)];
    // Both values come from the line centres, so the read-out shows the whole range at once.
    if (const auto a = freqAt(left[0] + lineHalf_))
        valueA_ = Round(*a, 1);
    if (const auto b = freqAt(left[1] + lineHalf_))
        valueB_ = Round(*b, 1);
    applyRangeLimits(pair);
    rangeReadout();
    showReadout(true);
    drag_.active = true;
}

void CalcEditFrame::rangeStep(int pair, int i, float x)
{
    if (!drag_.active || x == lastDragX_ || i < 0 || i > 1)
        return;
    lastDragX_ = x;
    auto& left = lineLeft_[std::size_t(pair)];
    if (IsSmoothing(pair)) {
        // A smoothing line moves by the step and may not pass the other line; the frequency limits
        // apply later, to the values.
        left[std::size_t(i)] += x - pressX_;
        if (i == 1 && left[0] > left[1])
            left[1] = left[0];
        if (i == 0 && left[1] < left[0])
            left[0] = left[1];
    } else {
        // A correction line stays between the other line and the 20 Hz or 20 kHz pixel. The
        // frequency edge is checked last, so it wins when the two conflict.
        handlePosX_ += x - pressX_;
        const float hw = float(lineHalf_);
        if (i == 1) {
            if (left[0] > handlePosX_)
                handlePosX_ = left[0];
            if (xs(20000) - hw < handlePosX_)
                handlePosX_ = xs(20000) - hw;
        } else {
            if (left[1] < handlePosX_)
                handlePosX_ = left[1];
            if (xs(20) - hw > handlePosX_)
                handlePosX_ = xs(20) - hw;
        }
        left[std::size_t(i)] = handlePosX_;
    }
    setLineLeft(lines_[std::size_t(pair)][std::size_t(i)], left[std::size_t(i)]);
    if (const auto f = freqAt(left[std::size_t(i)] + lineHalf_))
        (i == 1 ? valueB_ : valueA_) = Round(*f, 1);
    rangeReadout();
    applyRangeLimits(pair);
    // Whole Hz are sent after the limits; for example, 1234.6 becomes 1235.
    const double a = Round(valueA_, 0), b = Round(valueB_, 0);
    switch (pair) {
    case SmoothMagn:
        emit SendSmoothVal(0, a, b);
        break;
    case SmoothPhase:
        emit SendSmoothPhaseVal(0, a, b);
        break;
    case CorrMagn:
        emit SendCorrMagnVal(0, a, b);
        break;
    default:
        // The phase correction range is sent with type 1, every other pair with type 0.
        emit SendCorrPhaseVal(1, a, b);
        break;
    }
}

void CalcEditFrame::rangeUp(int pair)
{
    // Smoothing drags clear their flag and focus the grid's changed row; correction drags focus
    // row 0.
    drag_.active = false;
    showReadout(false);
    switch (pair) {
    case SmoothMagn:
        ctx_->flags.SmoothMagnDragging = false;
        emit SendFocusToGridSmoothMagn(ctx_->rows->SmoothMagnRows.Changed);
        break;
    case SmoothPhase:
        ctx_->flags.SmoothPhaseDragging = false;
        emit SendFocusToGridSmoothPhase(ctx_->rows->SmoothPhaseRows.Changed);
        break;
    case CorrMagn:
        emit SendFocusToCorrMagn(0);
        break;
    default:
        emit SendFocusToCorrPhase(0);
        break;
    }
}

// ---- IR cut window -------------------------------------------------------------------------------

ShownSpan CalcEditFrame::shownWindow() const
{
    // The window depends on the setting, the design's found window and the mode.
    return ShownIrWindow(ctx_->settings->IrWindow, ctx_->design->FoundWindow, ctx_->settings->Mode);
}

void CalcEditFrame::PlaceWindowLines()
{
    const AxisMap::TimeAxis t = timeAxis();
    const ShownSpan w = shownWindow();
    for (int i = 0; i < 2; ++i) {
        // The line under an IR drag stays where the drag put it.
        if (irPressed_ && i == irLine_)
            continue;
        // The line is centred on its time pixel, in the same way as the frequency lines.
        windowLeft_[std::size_t(i)] = float(t.toPixel(i == 0 ? w.Low : w.High) - lineHalf_);
        setLineLeft(window_[std::size_t(i)], windowLeft_[std::size_t(i)]);
    }
}

void CalcEditFrame::windowReadout()
{
    // Times are held in seconds and shown in milliseconds.
    writeReadout(QStringLiteral("x0=") + num(valueA_ * 1000) + QStringLiteral("ms; x1=") +
                 num(valueB_ * 1000) + QStringLiteral("ms; Lenght=") + num((valueB_ - valueA_) * 1000) +
                 QStringLiteral("ms"));
}

void CalcEditFrame::windowDown(int i, float x)
{
    // A drag starts only on the IR plot (type 0) with a non-empty time range; otherwise nothing
    // runs.
    irPressed_ = false;
    const CorrPlot::AxisPair time = plot_.range(CorrPlot::Time);
    if (plotType() != 0 || time.Hi == time.Lo)
        return;
    irPressed_ = true;
    irLine_ = i;
    drag_.active = true;
    // The time axis is fixed at the press, so every step of the drag maps through the same axis.
    irTime_ = timeAxis();
    pressX_ = x;
    lastDragX_ = x;
    const ShownSpan window = shownWindow();
    // The stop line must stay at least 2 ms after the centre and end by the range end or 0.5 s.
    // The start line must stay at least 2 ms before it and begin no earlier than the range start
    // or -0.1 s. For example, a centre of 0.010 s gives 0.012 s as the stop line's lowest time.
    const double ref = ctx_->design->windowCentre();
    // The line centre's time is rounded to six decimals, that is, to microseconds.
    const double lineTime = Round(irTime_.toTime(windowLeft_[std::size_t(i)] + lineHalf_), 6);
    if (i == 1) {
        valueB_ = lineTime;
        valueA_ = Round(window.Low, 6);
        irMin_ = irTime_.toPixel(ref + 0.002);
        irMax_ = irTime_.toPixel(std::min(ctx_->design->irTimeRange()[1], 0.5));
    } else {
        valueA_ = lineTime;
        valueB_ = Round(window.High, 6);
        irMax_ = irTime_.toPixel(ref - 0.002);
        irMin_ = irTime_.toPixel(std::max(ctx_->design->irTimeRange()[0], -0.1));
    }
    // handlePosX_ holds the line's centre pixel, not its left.
    handlePosX_ = windowLeft_[std::size_t(i)] + float(lineHalf_);
    windowReadout();
    showReadout(true);
}

void CalcEditFrame::windowStep(int i, float x)
{
    if (!drag_.active || !irPressed_ || x == lastDragX_ || i < 0 || i > 1)
        return;
    lastDragX_ = x;
    // The centre is clamped to the pixel bounds worked out at the press.
    handlePosX_ += x - pressX_;
    const float lo = float(irMin_), hi = float(irMax_);
    const CorrPlot::AxisPair time = plot_.range(CorrPlot::Time);
    // The plot's shift is taken in ms and turned into seconds; each value must stay within the
    // shown range minus that shift.
    const double shiftS = plot_.shift(CorrPlot::Time) / 1000;
    if (i == 1) {
        if (lo > handlePosX_)
            handlePosX_ = lo;
        if (hi < handlePosX_)
            handlePosX_ = hi;
        valueB_ = Round(irTime_.toTime(handlePosX_), 6);
        const double end = time.Hi - shiftS;
        if (valueB_ > end)
            valueB_ = end;
    } else {
        if (hi < handlePosX_)
            handlePosX_ = hi;
        if (lo > handlePosX_)
            handlePosX_ = lo;
        valueA_ = Round(irTime_.toTime(handlePosX_), 6);
        const double start = time.Lo - shiftS;
        if (valueA_ < start)
            valueA_ = start;
    }
    const double value = i == 1 ? valueB_ : valueA_;
    // The pixel is recomputed from the clamped time, so the line stands exactly at the value sent.
    handlePosX_ = float(irTime_.toPixel(value));
    windowLeft_[std::size_t(i)] = handlePosX_ - float(lineHalf_);
    // The line stays where the drag put it until the model, told through the signal, holds it.
    setLineLeft(window_[std::size_t(i)], windowLeft_[std::size_t(i)]);
    windowReadout();
    // Both window ends are sent on every step, in seconds.
    emit UpdateIrCutWindow(float(valueA_), float(valueB_));
}

void CalcEditFrame::windowUp()
{
    // A release with no accepted press sends nothing. Otherwise the final window is sent once
    // more.
    if (!irPressed_)
        return;
    irPressed_ = false;
    showReadout(false);
    drag_.active = false;
    emit UpdateIrCutWindow(float(valueA_), float(valueB_));
}

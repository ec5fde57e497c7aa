// The calculation plot's slope-segment handles: a start handle on the zero line, a stop handle at
// the segment's rise, dragged with the slope held within +-100 dB per octave.
#include "correction/plots/HandleFrame.h"

#include "correction/plots/PlotNumbers.h"
#include "correction/plots/UCPlot.h"

using CorrPlot::Round;

namespace {
// An empty cell reads as 0, so a row with missing values still places its handles.
double Number(const GridCell& cell)
{
    return cell.value_or(0.0);
}
} // namespace

void CalcEditFrame::placeSeg(int i)
{
    placeSpot(seg_[std::size_t(i)], segLeft_[std::size_t(i)], segTop_[std::size_t(i)]);
}

void CalcEditFrame::updateSegLine()
{
    const float c = float(handleHalf_);
    // segLeft_ and segTop_ hold the handles' top-left corners; adding handleHalf_ makes the line
    // join the handle centres, and measureSeg measures this line.
    segLine_ = QLineF(segLeft_[0] + c, segTop_[0] + c, segLeft_[1] + c, segTop_[1] + c);
    update();
}

void CalcEditFrame::SetCursorSeg(int indexSeg)
{
    const GridRow* row = ctx_->rows->TargetSegRows.row(indexSeg);
    if (!row)
        return;
    const float c = float(handleHalf_);
    segRow_ = indexSeg;
    segStart_ = Number(row->Col1);
    segStop_ = Number(row->Col2);
    // A start of 0 is read as 0.1 Hz, so the stop/start ratio below never divides by zero, as
    // HandleMath's FreqOf does.
    if (segStart_ == 0)
        segStart_ = 0.1;
    segOctaves_ = CorrPlot::Log2Floor(segStop_ / segStart_);
    segLeft_[0] = xs(segStart_) - c;
    segTop_[0] = float(levelRow(magnShift()) - c);
    const double slope = Number(row->Col3);
    // The rise is slope times octaves; for example, if the octave count comes to 3, a stored slope
    // of 6 dB/oct puts the stop handle 18.0 dB above the shifted zero line. A zero slope or zero
    // octaves leaves the segment flat.
    segGainDelta_ = slope != 0 && segOctaves_ != 0 ? Round(slope * segOctaves_, 1) : 0;
    segLeft_[1] = xs(segStop_) - c;
    segTop_[1] = float(levelRow(magnShift() + segGainDelta_) - c);
    placeSeg(0);
    placeSeg(1);
    updateSegLine();
    // The positions are set on every plot, but the handles are shown only on plot type 1.
    if (plotType() == 1) {
        segShown_ = true;
        for (auto* spot : seg_) {
            spot->show();
            spot->raise();
        }
        update();
    }
    ctx_->flags.SegCursorState = false;
}

void CalcEditFrame::HideCursorSeg()
{
    for (auto* spot : seg_)
        spot->hide();
    segShown_ = false;
    update();
    ctx_->flags.SegCursorState = false;
}

double CalcEditFrame::levelRow(double dB) const
{
    // The plot's own level mapping; on an empty range the handles rest on the bottom row.
    return plot_.magnitudeAxis(height()).toRow(dB);
}

double CalcEditFrame::magnShift() const
{
    return plot_.shift(CorrPlot::Magnitude);
}

HandleMath::SegmentMeasure CalcEditFrame::measureSeg() const
{
    HandleMath::SegmentScale s{axis(), segK_, segY0_, magnShift()};
    return HandleMath::Measure(s, segLine_.x1(), segLine_.y1(), segLine_.x2(), segLine_.y2());
}

void CalcEditFrame::segDown(int, float x, float y)
{
    pressX_ = x;
    pressY_ = y;
    showReadout(true);
    const CorrPlot::AxisPair magn = plot_.range(CorrPlot::Magnitude);
    const double span = magn.Hi - magn.Lo;
    // Pixels per dB are fixed at the press, and measureSeg uses them for the whole drag; a zero
    // range falls back to 1 so Measure never divides by zero.
    segK_ = span != 0 ? height() / span : 1;
    segY0_ = levelRow(0);
    // The rows of +100 and -100 dB bound the stop handle's vertical drag in segStep.
    segTopLimit_ = levelRow(100);
    segBottomLimit_ = levelRow(-100);
    ctx_->flags.SegCursorState = true;
    drag_.active = true;
}

void CalcEditFrame::segStep(int i, float x, float y)
{
    if (!drag_.active)
        return;
    const float c = float(handleHalf_);
    const auto zeroTop = [&](double gain) { return float(levelRow(gain) - c); };
    // The start handle moves only sideways: it stays between 10 Hz and 22 kHz and never goes right
    // of the stop handle.
    if (i == 0) {
        segLeft_[0] += x - pressX_;
        if (segLeft_[0] + c >= xs(22000))
            segLeft_[0] = xs(22000) - c;
        if (segLeft_[0] + c <= xs(10))
            segLeft_[0] = xs(10) - c;
        if (segLeft_[0] > segLeft_[1])
            segLeft_[0] = segLeft_[1];
        placeSeg(0);
        updateSegLine();
        const auto m = measureSeg();
        // When the slope passes 100 dB/oct, the start is pulled back to where the slope is exactly
        // ±100. For example, with f2 = 8000, g1 = 0 and g2 = 200, the start becomes floor(8000 /
        // 2^2) = 2000 Hz, placed back on the zero line.
        if (std::abs(m.slope) > 100) {
            const double f1 = HandleMath::LimitedStart(m.f2, m.g1, m.g2, HandleMath::HeldSlope(m.slope));
            segLeft_[0] = xs(f1) - c;
            segTop_[0] = zeroTop(magnShift());
            placeSeg(0);
            updateSegLine();
        }
    } else {
        segLeft_[1] += x - pressX_;
        if (segLeft_[1] + c >= xs(22000))
            segLeft_[1] = xs(22000) - c;
        if (segLeft_[1] + c <= xs(10))
            segLeft_[1] = xs(10) - c;
        if (segLeft_[1] < segLeft_[0])
            segLeft_[1] = segLeft_[0];
        segTop_[1] += y - pressY_;
        // The ±100 dB rows are applied first, then the widget's top edge and a point 4 px above
        // its bottom.
        if (segTop_[1] + c < segTopLimit_)
            segTop_[1] = float(segTopLimit_ - c);
        if (segTop_[1] + c > segBottomLimit_)
            segTop_[1] = float(segBottomLimit_ - c);
        if (segTop_[1] + c < 0)
            segTop_[1] = 0;
        if (segTop_[1] + c > height() - 4)
            segTop_[1] = float(height() - 4);
        placeSeg(1);
        updateSegLine();
        auto m = measureSeg();
        // Ends less than an octave apart give no measurable slope, so the stop handle drops onto
        // the zero line; m.slope is already 0 then, so the limit branch below does not run.
        if (m.octaves == 0) {
            segTop_[1] = zeroTop(magnShift());
            placeSeg(1);
            updateSegLine();
        }
        if (std::abs(m.slope) > 100) {
            const double slope = HandleMath::HeldSlope(m.slope);
            // For example, with f1 = 100 and a rise of 250 dB held at 100 dB/oct, the stop becomes
            // floor(2^2.5 × 100) = 565 Hz.
            const double f2 = HandleMath::LimitedStop(m.f1, m.g1, m.g2, slope);
            segOctaves_ = CorrPlot::Log2Floor(f2 / m.f1);
            // The rise is truncated toward zero to whole dB before the stop handle is placed at
            // it.
            segGainDelta_ = std::trunc(slope * segOctaves_);
            segLeft_[1] = xs(f2) - c;
            segTop_[1] = zeroTop(segGainDelta_ + magnShift());
            placeSeg(1);
            updateSegLine();
        }
    }
    // The segment is measured again after every clamp, so the readout and the emitted values match
    // the line as drawn.
    const auto m = measureSeg();
    segOctaves_ = m.octaves;
    writeReadout(QStringLiteral("Start:") + num(m.f1) + QStringLiteral("Hz; Stop:") + num(m.f2) +
                 QStringLiteral("Hz; ") + num(m.slope) + QStringLiteral("dB/Oct"));
    const GridRow* row = ctx_->rows->TargetSegRows.row(segRow_);
    const double stored = row ? Number(row->Col3) : 0;
    // The values are compared as floats with the last start and stop and with the row's stored
    // slope; nothing is emitted while none of them changes.
    if (float(m.f1) == float(segStart_) && float(m.f2) == float(segStop_) && float(stored) == float(m.slope))
        return;
    segStop_ = m.f2;
    segStart_ = m.f1;
    emit CursorSegChanged(segRow_, m.f1, m.f2, m.slope);
}

void CalcEditFrame::segUp()
{
    drag_.active = false;
    ctx_->flags.SegCursorState = false;
    showReadout(false);
    // On release, focus goes to the segment's grid row.
    emit SendFocusToGridSeg(segRow_);
}

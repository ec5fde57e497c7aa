// The correction plot: layout, grid labels, and the drawing of the curves into its picture.
#include "correction/plots/UCPlot.h"

#include "controls/ControlStyle.h"
#include "correction/plots/CurveMapper.h"
#include "correction/plots/PlotRaster.h"
#include "correction/plots/PlotWidgets.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace CorrPlot {

namespace {

void moveIfDifferent(QWidget* w, int x, int y)
{
    if (w->x() != x || w->y() != y)
        w->move(x, y);
}

void showIfDifferent(QWidget* w, bool visible)
{
    if (w->isVisibleTo(w->parentWidget()) != visible)
        w->setVisible(visible);
}

} // namespace

// Sizes the picture from the control's size but never below the minimum scaled by the screen
// factor, so on a small control the picture runs past the control's edge. The picture is resized
// before everything placed relative to its width and height, and the plot is redrawn last at the
// new size.
void UCPlot::layoutControls()
{
    const double s = ControlStyle::screenScale();
    const double w = std::max<double>(width(), MinPlotWidth * s);
    const double h = std::max<double>(height(), MinPlotHeight * s);
    const QLabel* x0 = labelX_[0];
    // The height leaves room for the X labels below the picture, the picture's top offset and a 6
    // × scale margin, rounded down to an even count; e.g. h = 300, label height 14, picture y 20,
    // scale 1 gives (300 − 40) / 2 = 130, so picH = 260.
    const int picH = 2 * static_cast<int>(std::floor((h - (x0->height() + pic_->y() + 6 * s)) / 2));
    const int picW = 2 * static_cast<int>(std::floor((w - (0.2 * x0->width() + pic_->x())) / 2));
    // A floor of 2 keeps the image from ever having a zero or negative size on a tiny control.
    pic_->resize(std::max(picW, 2), std::max(picH, 2));
    pic_->fitImage();

    // The plot-type button and its caption are centred over the picture, but on a narrow plot they
    // move right of the tool strip together.
    const int fixLeft = dp(family_.PicLeft + 2);
    // Example: fixLeft 10, picture width 400, label width 80 gives centred = 170; if the tool
    // strip ends at 200, cx moves to 200 plus dp(6).
    const int centred = fixLeft + pic_->width() / 2 - labelPlotType_->width() / 2;
    const int cx = std::max(centred, toolStripRight() + dp(4) + dp(2));
    // The caption is moved by the same offset as the button (cx − centred) and spans the picture's
    // width, so the two stay aligned.
    const QRect fix(fixLeft + cx - centred, labelPlotTypeFix_->y(), pic_->width(),
                    labelPlotTypeFix_->height());
    if (labelPlotTypeFix_->geometry() != fix)
        labelPlotTypeFix_->setGeometry(fix);
    moveIfDifferent(labelPlotType_, cx, labelPlotType_->y());
    moveIfDifferent(imagePlotType_, cx - dp(2), imagePlotType_->y());
    // Lowered so the plot-type label is drawn over its background image.
    imagePlotType_->lower();
    placeSelector();

    // Each side scale is 8/12 of the picture height and centred vertically; e.g. height 240 gives
    // 160 px starting at row 40. A scale still at x = 0 is treated as not yet placed and is put at
    // dp(2); otherwise its x is kept.
    for (PlotSideScale* scale : {scaleInternal_, scaleAeq_}) {
        if (!scale)
            continue;
        const int fh = pic_->height() * 8 / 12;
        const QRect want(scale->x() == 0 ? dp(2) : scale->x(), pic_->height() / 2 - fh / 2, dp(26), fh);
        if (scale->geometry() != want)
            scale->setGeometry(want);
    }
    // The optional LaidOut handle learns the new picture size before the redraw.
    if (handles_.LaidOut)
        handles_.LaidOut(pic_->width(), pic_->height());
    redrawPlot();
}

// QRect::right() is the last column inside the rectangle, so +1 gives the first free column. With
// no buttons or frames the result is 0.
int UCPlot::toolStripRight() const
{
    int right = 0;
    for (const PlotToolButton* b : tools_)
        right = std::max(right, b->geometry().right() + 1);
    for (const PlotToolButton* f : frames_)
        right = std::max(right, f->geometry().right() + 1);
    return right;
}

int UCPlot::visiblePictureWidth() const
{
    // Below the minimum size the picture runs past the control's edge; what sits at its right
    // edge keeps to the part the user sees.
    return std::max(0, std::min(pic_->width(), width() - pic_->x()));
}

void UCPlot::placeSelector()
{
    if (!selector_.Widget)
        return;
    // Keeps the selector dp(2) inside the top-right corner of the visible part of the picture.
    moveIfDifferent(selector_.Widget, visiblePictureWidth() - selector_.Widget->width() - dp(2), dp(2));
    // Over everything else on the picture (handles attached later included).
    selector_.Widget->raise();
}

void UCPlot::applyLabels(const GridResult& grid)
{
    // Every label is offset by half the size of the first label, so all labels are taken to share
    // that size.
    const double halfW = labelX_[0]->width() / 2.0;
    const double halfH = labelY_[0]->height() / 2.0;
    // The X labels sit dp(3) below the plotted height recorded in map_, which can differ from the
    // picture's own height.
    const int xTop = pic_->y() + static_cast<int>(map_.PlotHeightPx) + dp(3);
    for (int i = 0; i < XLabelCount; ++i) {
        QLabel* l = labelX_[static_cast<std::size_t>(i)];
        const GridLabel& g = grid.X[static_cast<std::size_t>(i)];
        // Text, position and visibility are applied only when the grid supplies them and they
        // differ, so unchanged labels are left untouched on every redraw.
        if (g.HasText && l->text() != QString::fromStdString(g.Text))
            l->setText(QString::fromStdString(g.Text));
        if (g.HasPos)
            moveIfDifferent(l, ClampPixel(pic_->x() + g.Pos - halfW), xTop);
        if (l->isVisibleTo(this) != g.Visible)
            l->setVisible(g.Visible);
    }
    for (int i = 0; i < YLabelCount; ++i) {
        QLabel* l = labelY_[static_cast<std::size_t>(i)];
        const GridLabel& g = grid.Y[static_cast<std::size_t>(i)];
        if (g.HasText && l->text() != QString::fromStdString(g.Text))
            l->setText(QString::fromStdString(g.Text));
        if (g.HasPos)
            moveIfDifferent(l, 0, ClampPixel(pic_->y() + g.Pos - halfH));
        if (l->isVisibleTo(this) != g.Visible)
            l->setVisible(g.Visible);
    }
}

// When enabled: computes the grid from the current type, range, shifts and picture size, paints it
// onto a black image, updates the labels, then draws the curves and side curves on top. When
// disabled, only the selector's visibility is updated and nothing is repainted.
void UCPlot::redrawPlot()
{
    if (enabled_) {
        ++redrawCount_;
        curvesDrawn_ = 0;
        pic_->fitImage();
        GridInput in;
        in.Type = plotType_;
        in.XMode = xAxisMode(plotType_);
        // With no range record, in.Range keeps its default value.
        if (const AxisRangeRecord* r = record(plotType_))
            in.Range = *r;
        in.TimeShift = timeShift_;
        in.MagnShift = magnShift_;
        in.UnwrapShift = unwrapShift_;
        in.GroupDelayShift = groupDelayShift_;
        in.Width = pic_->width();
        in.Height = pic_->height();
        in.TimeDb = family_.TimeDb;
        // map_ is passed to ComputeGrid; applyLabels and drawCurve read its fields afterwards.
        const GridResult grid = ComputeGrid(in, map_);

        QImage& img = pic_->image();
        img.fill(Qt::black);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(ControlStyle::bgrColour(0x404040), 1));
        for (const GridLine& l : grid.Lines)
            p.drawLine(QPointF(l.X1, l.Y1), QPointF(l.X2, l.Y2));
        p.end(); // the curves go straight into the image
        applyLabels(grid);

        // The range check guards the indexing of highest_ and slots_ by plotType_.
        if (plotType_ >= 0 && plotType_ < CurveTypeCount) {
            const int last = family_.DrawsSlotZeroOnly ? 0 : highest_[static_cast<std::size_t>(plotType_)];
            // Positions run from the highest down to 0, so the curve at position 0 is drawn last,
            // on top of the others, and topCurve_ marks it for drawCurve.
            for (int pos = last; pos >= 0; --pos) {
                topCurve_ = pos == 0;
                const int k = family_.DrawsSlotZeroOnly ? 0 : CurveAtPosition(pos);
                // A position that maps to no valid slot (negative or past the slot count) is
                // skipped.
                if (k < 0 || k >= static_cast<int>(slots_[static_cast<std::size_t>(plotType_)].size()))
                    continue;
                const auto kk = static_cast<std::size_t>(k);
                const auto t = static_cast<std::size_t>(plotType_);
                // Families that draw only slot 0 ignore the trace's Shown flag; the slot must
                // still be enabled.
                if (slots_[t][kk].Enabled && (family_.DrawsSlotZeroOnly || traces_[t][kk].Shown))
                    drawCurve(k, false);
            }
            if (family_.HasSideCurves) {
                if (plotType_ == Magnitude) {
                    updateEqScale();
                } else if (plotType_ == Time) {
                    scaleInternal_->hide();
                    scaleAeq_->hide();
                } else {
                    // Any other type hides the internal scale and draws side curve 1 only when
                    // phase is shown, with its scale at the left edge.
                    showIfDifferent(scaleInternal_, false);
                    if (ctx_.Show->Phase)
                        drawCurve(1, true);
                    showIfDifferent(scaleAeq_, ctx_.Show->Phase);
                    if (scaleAeq_->x() != dp(2))
                        scaleAeq_->move(dp(2), scaleAeq_->y());
                }
            }
        }
        if (handles_.AfterRedraw)
            handles_.AfterRedraw(plotType_);
    }
    // On the track plot of a family without a selector there, the selector's visibility is left as
    // it is.
    if (selector_.Widget && !(plotType_ == Track && !family_.SelectorOnTrack))
        showIfDifferent(selector_.Widget, enabled_);
    if (enabled_)
        pic_->update();
}

void UCPlot::updateEqScale()
{
    // Without the optional handle the mode is −1, which hides the internal scale. Modes 0 and 1
    // colour it with trace colour 8 or 9.
    const int mode = handles_.InternalScaleMode ? handles_.InternalScaleMode() : -1;
    if (mode == 0 || mode == 1)
        scaleInternal_->setColour(ctx_.traceColour(mode == 0 ? 8 : 9));
    showIfDifferent(scaleInternal_, mode >= 0);
    if (!ctx_.Show->Magn) {
        showIfDifferent(scaleAeq_, false);
        return;
    }
    drawCurve(0, true);
    showIfDifferent(scaleAeq_, true);
    // With the internal scale shown, the AEQ scale sits 4 px to its right; otherwise it sits at
    // dp(2).
    const int left = mode >= 0 ? scaleInternal_->x() + scaleInternal_->width() + 4 : dp(2);
    if (scaleAeq_->x() != left)
        scaleAeq_->move(left, scaleAeq_->y());
}

// Maps one curve's samples to pixels and draws them as a polyline straight into the image. Side
// curves use a fixed colour and their own vertical scale. For the time and level axes this also
// writes the scale, zero row and shift back into map_, leaving the values of the last drawn curve
// there. An invalid axis or fewer than two samples draws nothing.
void UCPlot::drawCurve(int curve, bool side)
{
    const CurveArrays* arrays = side ? ctx_.Curves.side(curve) : ctx_.Curves.get(plotType_, curve);
    if (!arrays)
        return;
    const Bgr colour = side ? Bgr(0x1CA0FA) : curveSlot(plotType_, curve).Colour;
    // When lower curves are dimmed, only side curves and the top curve are drawn 2 px wide in full
    // colour. Without dimming every curve is 1 px wide in its own colour.
    const bool wide = family_.DimsLowerCurves && (side || topCurve_);
    const Bgr pen = (!family_.DimsLowerCurves || wide) ? colour : DimColour(colour);

    const int mode = xAxisMode(plotType_);
    const double h = pic_->height();
    const double w = pic_->width();
    double yScale = map_.YPixelsPerValue;
    double yZero = map_.YZeroRowPx;
    double yShift = map_.YShiftInUse;
    double xScale = map_.XPixelsPerValue;
    std::span<const double> xs, ys;
    // Takes the first array if present, otherwise the second, otherwise an empty span.
    auto pick = [](const Samples& a, const Samples& b) -> std::span<const double> {
        const Samples& s = a ? a : b;
        return s ? std::span<const double>(*s) : std::span<const double>();
    };

    switch (plotType_) {
    case Time: {
        const AxisRangeRecord& r = *record(Time);
        const AxisMap::TimeAxis axis = AxisMap::TimeAxisOver(r.XMin, r.XMax, map_.PlotWidthPx);
        if (!axis.valid())
            return;
        // map_ keeps pixels per millisecond, while the local scale passed to MapCurve is in pixels
        // per second.
        map_.XPixelsPerValue = axis.PixelsPerSecond / 1000;
        xScale = axis.PixelsPerSecond;
        map_.YShiftInUse = yShift = 0;
        xs = pick(arrays->XLin, arrays->XLog);
        if (mode == Lin) {
            ys = pick(arrays->YLin, arrays->YLog);
        } else if (arrays->YLog) {
            ys = *arrays->YLog;
        } else if (arrays->YLin) {
            // With only linear samples in Log mode, they are converted to dB (20 × Log10Floor of
            // the absolute value) into the reused dbCopy_ buffer.
            dbCopy_.resize(arrays->YLin->size());
            for (std::size_t i = 0; i < dbCopy_.size(); ++i)
                dbCopy_[i] = 20 * Log10Floor(std::fabs((*arrays->YLin)[i]));
            ys = dbCopy_;
        }
        break;
    }
    case Magnitude:
    case Phase:
    case PhaseUnwrap:
    case GroupDelay: {
        // X prefers the array matching the axis mode and falls back to the other one; Y prefers
        // the log array.
        xs = mode == Lin ? pick(arrays->XLin, arrays->XLog) : pick(arrays->XLog, arrays->XLin);
        ys = pick(arrays->YLog, arrays->YLin);
        if (side) {
            map_.YShiftInUse = yShift = 0;
            // A side curve uses half the picture height per unit and a zero row at 9/12 of the
            // height; e.g. height 240 gives 120 px per unit with zero at row 180.
            yScale = h / 2;
            yZero = h * 9 / 12;
            break;
        }
        if (plotType_ == Magnitude) {
            const AxisRangeRecord& r = *record(Magnitude);
            const AxisMap::LevelAxis level{r.YMin, r.YMax, h};
            if (!level.valid())
                return;
            // Magnitude takes its zero row from the range over the full picture height and keeps
            // the scale already in map_.
            map_.YZeroRowPx = yZero = level.zeroRow();
        } else if (plotType_ == Phase) {
            map_.YZeroRowPx = yZero = AxisMap::PhaseAxis(h).zeroRow();
        } else {
            const AxisRangeRecord& r = *record(plotType_);
            const AxisMap::LevelAxis level{r.YMin, r.YMax, map_.PlotHeightPx};
            if (!level.valid())
                return;
            yScale = level.pixelsPerUnit();
            yZero = level.zeroRow();
            if (plotType_ == GroupDelay)
                map_.YShiftInUse = yShift = groupDelayShift_;
            // The scale is clamped to ±500000 px per unit, which bounds the pixel values on a very
            // narrow range.
            yScale = std::clamp(yScale, -500000.0, 500000.0);
            map_.YPixelsPerValue = yScale;
            map_.YZeroRowPx = yZero;
        }
        break;
    }
    default:
        return;
    }
    // A polyline needs two points, and only as many points as the shorter array can be paired.
    if (std::min(xs.size(), ys.size()) < 2)
        return;

    MapArgs a;
    a.Kind = plotType_;
    a.XMode = mode;
    a.X = xs;
    a.XScale = F32(xScale);
    a.XOrigin = plotType_ == Time ? record(Time)->XMin : 0;
    // timeShift_ is in milliseconds and the mapping works in seconds; e.g. 2.5 ms becomes 0.0025.
    a.XShift = plotType_ == Time ? timeShift_ * 0.001 : 0;
    a.Width = static_cast<int>(std::lround(w));
    a.Y = ys;
    a.YScale = F32(yScale);
    a.YZero = F32(yZero);
    a.YShift = yShift;
    a.FreqOrigin = map_.freqAxis(mode, w).Origin;
    // points_ is reused across curves; an empty result means nothing to draw.
    MapCurve(a, points_);
    if (points_.empty())
        return;
    DrawPolyline(pic_->image(), points_.data(), points_.size(), ControlStyle::bgrColour(pen).rgb(),
                 wide ? 2 : 1);
    ++curvesDrawn_;
}

void UCPlot::plotRefresh()
{
    // Repaints the existing image without recomputing the grid or the curves.
    pic_->update();
}

} // namespace CorrPlot

// The correction plot: hover read-out, rubber-band zoom, shift drag, step zoom and the plot-type menu.
#include "correction/plots/UCPlot.h"

#include "correction/plots/PlotMenus.h"
#include "correction/plots/PlotReadout.h"
#include "correction/plots/PlotWidgets.h"

#include <QLabel>
#include <QTimer>

#include <cmath>

namespace CorrPlot {

namespace {

QString num(double v, int digits = 15)
{
    // Formats with 15 digits unless told otherwise.
    return QString::fromStdString(NumText(v, digits));
}

const char* unitOf(int type)
{
    // Every type other than Magnitude and PhaseUnwrap, group delay and time included, reads in ms.
    return type == Magnitude ? "dB" : type == PhaseUnwrap ? "Deg" : "ms";
}

} // namespace

void UCPlot::showReadout(const QString& text)
{
    labelShowAxis_->setText(text);
    // adjustSize runs first so the label's width fits the new text before it is right-aligned to
    // the visible edge of the picture.
    labelShowAxis_->adjustSize();
    labelShowAxis_->move(pic_->x() + visiblePictureWidth() - labelShowAxis_->width(), labelShowAxis_->y());
    labelShowAxis_->show();
    labelShowAxis_->raise();
}

void UCPlot::hideLabelShowAxis()
{
    if (labelShowAxis_->isVisible())
        labelShowAxis_->hide();
}

void UCPlot::hover(double x, double y)
{
    // The optional HoverReadout gate can suppress the read-out entirely.
    if (ctx_.HoverReadout && !ctx_.HoverReadout())
        return;
    ReadoutInput in;
    in.Type = plotType_;
    in.XMode = xAxisMode(plotType_);
    in.X = x;
    in.Y = y;
    in.Width = pic_->width();
    in.Height = pic_->height();
    in.PlotHeightPx = map_.PlotHeightPx;
    in.Range = range(plotType_);
    in.Shift = shift(plotType_);
    in.Freq = map_.freqAxis(in.XMode, in.Width);
    in.TimeDb = family_.TimeDb;
    // HoverText also stores the value under the cursor in readoutValue_. When it returns no text,
    // the previous read-out stays.
    if (const auto text = HoverText(in, &readoutValue_))
        showReadout(QString::fromStdString(*text));
}

// Starts a drag only in zoom or shift mode on a zoomable type with a non-empty range. Zoom mode
// opens a band at the cursor and shows its value; shift mode only records the starting pixel.
void UCPlot::mousePress(double x, double y)
{
    if ((!zoomMode_ && !shiftMode_) || !IsZoomable(plotType_))
        return;
    const double w = pic_->width();
    const double h = pic_->height();
    const AxisPair r = range(plotType_);
    if (r.Hi - r.Lo == 0)
        return; // nothing to zoom or shift on an empty range
    if (zoomMode_) {
        dragActive_ = true;
        if (plotType_ == Time) {
            pic_->setBand(true, true, x, x);
            dragStartX_ = x;
            dragTime_ = AxisMap::TimeAxisOver(r.Lo, r.Hi, w);
            // Time is rounded to 5 decimals (seconds) and shown for both ends while the band is
            // still empty.
            dragValue_ = Round(dragTime_.toTime(x), 5);
            showReadout(QStringLiteral("x0=") + num(dragValue_) + QStringLiteral("s; x1=") + num(dragValue_) +
                        QStringLiteral("s"));
            return;
        }
        pic_->setBand(true, false, y, y);
        dragStartY_ = y;
        // MAGNITUDE over the picture, the others over the height their grid was drawn at.
        const AxisMap::LevelAxis level{r.Lo, r.Hi, plotType_ == Magnitude ? h : map_.PlotHeightPx};
        dragScale_ = level.pixelsPerUnit();
        dragZero_ = level.zeroRow();
        // Example: zero row 100, y = 60, no shift, 4 px per unit gives (100 − 60) / 4 = 10.
        dragValue_ = (dragZero_ - y - shift(plotType_) * dragScale_) / dragScale_;
        if (plotType_ != Magnitude)
            dragValue_ = Round(dragValue_, 1);
        const QString u = QString::fromLatin1(unitOf(plotType_));
        showReadout(QStringLiteral("y0=") + num(dragValue_) + u + QStringLiteral("; y1=") + num(dragValue_) +
                    u);
        return;
    }
    // In shift mode dragValue_ holds a pixel position that serves as the anchor for each step.
    dragValue_ = plotType_ == Time ? x : y;
    dragActive_ = true;
}

void UCPlot::mouseMove(double x, double y, int buttons, int modifiers)
{
    if (dragActive_) {
        // Drag moves are posted through drag_, and runDrag later handles them; without a drag,
        // movement drives the hover read-out.
        scheduleDrag({DragKind::AreaZoom, 0, buttons, modifiers, x, y});
        return;
    }
    hover(x, y);
}

void UCPlot::scheduleDrag(const ::DragStep& step)
{
    drag_->post(step);
}

void UCPlot::runDrag(const ::DragStep& step)
{
    if (step.kind == DragKind::AreaZoom)
        dragAreaSelect(step.x, step.y);
    else if (handles_.DragStep)
        handles_.DragStep(step);
}

void UCPlot::dragAreaSelect(double x, double y)
{
    if (!dragActive_)
        return;
    const AxisPair r = range(plotType_);
    if (r.Hi - r.Lo == 0)
        return;
    if (zoomMode_) {
        if (plotType_ == Time) {
            // The band ends are ordered so that a ≤ b whatever the drag direction.
            const double a = x - dragStartX_ >= 0 ? dragStartX_ : x;
            const double b = x - dragStartX_ >= 0 ? x : dragStartX_;
            pic_->setBand(true, true, a, b);
            dragValue_ = Round(dragTime_.toTime(a), 5);
            dragValue2_ = Round(dragTime_.toTime(b), 5);
            showReadout(QStringLiteral("x0=") + num(dragValue_) + QStringLiteral("s; x1=") +
                        num(dragValue2_) + QStringLiteral("s"));
            return;
        }
        const double a = y - dragStartY_ >= 0 ? dragStartY_ : y;
        const double b = y - dragStartY_ >= 0 ? y : dragStartY_;
        pic_->setBand(true, false, a, b);
        const double s = shift(plotType_);
        // While dragging, Y values are rounded to 1 decimal for every type, Magnitude included.
        dragValue_ = Round((dragZero_ - a - s * dragScale_) / dragScale_, 1);
        dragValue2_ = Round((dragZero_ - b - s * dragScale_) / dragScale_, 1);
        const QString u = QString::fromLatin1(unitOf(plotType_));
        showReadout(QStringLiteral("y0=") + num(dragValue_) + u + QStringLiteral("; y1=") + num(dragValue2_) +
                    u);
        return;
    }
    if (!shiftMode_)
        return;
    if (plotType_ == Time) {
        // The pixel movement is turned into milliseconds: e.g. 50 px on a 500 px plot over a 0.2 s
        // range gives 0.1 × 0.2 × 1000 = 20 ms.
        lastShiftStep_ = Round(((x - dragValue_) / map_.PlotWidthPx) * (r.Hi - r.Lo) * 1000, 2);
        timeShift_ += lastShiftStep_;
        showReadout(num(Round(timeShift_, 3)) + QStringLiteral("ms"));
        redrawPlot();
        // The anchor moves to the cursor, so each step adds only the new movement.
        dragValue_ = x;
        showAxisLimits();
        return;
    }
    const double scale = pic_->height() / (r.Hi - r.Lo);
    // Dragging up (smaller y) gives a positive step: e.g. height 300 over 60 dB is 5 px per dB, so
    // 10 px up gives +2 dB. Only the step is shown, not the total shift.
    lastShiftStep_ = Round(-(y - dragValue_) / scale, plotType_ == Magnitude ? 2 : 1);
    if (double* s = shiftOf(plotType_))
        *s += lastShiftStep_;
    showReadout(num(lastShiftStep_) + QString::fromLatin1(unitOf(plotType_)));
    redrawPlot();
    showAxisLimits();
    dragValue_ = y;
}

void UCPlot::mouseRelease()
{
    if (dragActive_) {
        dragActive_ = false;
        // The band is applied from the positions held by the picture, then deactivated while its
        // visible flag is kept. The read-out is hidden even when no drag was active.
        if (zoomMode_ && IsZoomable(plotType_))
            applyBand(pic_->bandPos(0), pic_->bandPos(1));
        pic_->setBand(false, pic_->bandVisible(), 0, 0);
    }
    labelShowAxis_->hide();
}

// Turns the band's pixel ends into a new range, records the old and the new range for undo, and
// redraws.
void UCPlot::applyBand(double p0, double p1)
{
    const AxisPair r = range(plotType_);
    if (r.Hi - r.Lo == 0)
        return;
    const double w = pic_->width();
    const double h = pic_->height();
    if (plotType_ == Time) {
        const AxisMap::TimeAxis axis = AxisMap::TimeAxisOver(r.Lo, r.Hi, w);
        const double t0 = axis.toTime(p0);
        const double t1 = axis.toTime(p1);
        // A time span under 0.0001 s is ignored.
        if (t1 - t0 < 0.0001)
            return;
        // beforeChange takes the old range before setRange, and pushUndo records the new one
        // afterwards.
        undo_[Time].beforeChange(r);
        setRange(Time, {t0, t1});
        pushUndo(Time);
        redrawPlot();
        return;
    }
    const AxisMap::LevelAxis level{r.Lo, r.Hi, h};
    const double scale = level.pixelsPerUnit();
    const double zero = level.zeroRow();
    const double s = shift(plotType_);
    // The top pixel p0 gives the larger value, so the new range is {v1, v0}. The values already
    // include the shift, which is therefore cleared.
    const double v0 = (zero - p0 - s * scale) / scale;
    const double v1 = (zero - p1 - s * scale) / scale;
    // An empty band zooms nothing and leaves the shift in force.
    if (v0 - v1 == 0)
        return;
    clearShift(plotType_);
    undo_[static_cast<std::size_t>(plotType_)].beforeChange(r);
    setRange(plotType_, {v1, v0});
    pushUndo(plotType_);
    redrawPlot();
}

void UCPlot::zoomStep(bool zoomIn)
{
    if (!IsZoomable(plotType_))
        return;
    const AxisPair r = range(plotType_);
    // No result from ZoomStep leaves the range and the undo history unchanged.
    const auto next = ZoomStep(plotType_, r, zoomIn, family_.TimeZoomMaxSpan);
    if (!next)
        return;
    undo_[static_cast<std::size_t>(plotType_)].beforeChange(r);
    setRange(plotType_, *next);
    pushUndo(plotType_);
    redrawPlot();
}

void UCPlot::openPlotTypeMenu()
{
    PlotMenus::Request req;
    for (std::size_t i = 0; i < CurveTypeCount; ++i)
        req.Captions << QString::fromLatin1(PlotTypeCaptions[i]);
    req.Checked = family_.MenuChecksCurrent ? plotType_ : -1;
    // The menu opens in global coordinates just below the plot-type label.
    req.GlobalPos = mapToGlobal(QPoint(labelPlotType_->x(), labelPlotType_->y() + labelPlotType_->height()));
    req.Owner = family_.PopupOwner;
    req.PlotIdx = plotIdx_;
    req.Opener = this;
    // PlotMenuIdx is set before the menu opens, so its handlers know which plot asked. Only
    // choices 0 to 4 are applied.
    ctx_.PlotMenuIdx = plotIdx_;
    const int choice = PlotMenus::Choose(req);
    if (choice >= 0 && choice <= 4)
        MenuPlotType(choice);
}

void UCPlot::MenuPlotType(int plotType)
{
    if (plotType == plotType_)
        return;
    setUcPlotType(plotType);
}

} // namespace CorrPlot

// The correction plot: tool bar per plot type, limit boxes, modes, Log/Lin, undo, auto-fit and reset.
#include "correction/plots/UCPlot.h"

#include "correction/plots/PlotWidgets.h"
#include "platform/Dialogs.h"

#include <algorithm>
#include <limits>

namespace CorrPlot {

namespace {

using K = PlotImages::Kind;

} // namespace

// Phase and any other type have no shift and give null, so callers check the pointer before
// writing.
double* UCPlot::shiftOf(int plotType)
{
    switch (plotType) {
    case Time:
        return &timeShift_;
    case Magnitude:
        return &magnShift_;
    case PhaseUnwrap:
        return &unwrapShift_;
    case GroupDelay:
        return &groupDelayShift_;
    default:
        return nullptr;
    }
}

void UCPlot::clearShift(int plotType)
{
    if (double* s = shiftOf(plotType))
        *s = 0;
}

void UCPlot::setRange(int plotType, AxisPair r)
{
    AxisRangeRecord* rec = record(plotType);
    // An empty or reversed pair (a full time range not known yet) would leave nothing to draw.
    if (!rec || !(r.Lo < r.Hi))
        return;
    if (plotType == Time) {
        rec->XMin = r.Lo;
        rec->XMax = r.Hi;
    } else {
        rec->YMin = r.Lo;
        rec->YMax = r.Hi;
    }
}

// Called after setRange to record the new range. The limit boxes are refreshed even for types that
// cannot zoom.
void UCPlot::pushUndo(int plotType)
{
    if (IsZoomable(plotType))
        undo_[static_cast<std::size_t>(plotType)].push(range(plotType));
    showAxisLimits();
}

// Replaces the type's history with the current range alone.
void UCPlot::resetUndo(int plotType)
{
    if (IsZoomable(plotType))
        undo_[static_cast<std::size_t>(plotType)].reset(range(plotType));
}

void UCPlot::ReInitUndo()
{
    for (int t : {Time, Magnitude, PhaseUnwrap, GroupDelay})
        resetUndo(t);
    showAxisLimits();
}

void UCPlot::showLinLogPictures()
{
    const int m = xAxisMode(plotType_);
    // State 1 marks the active axis mode.
    toolButton(Tool::Log)->setState(m == Log ? 1 : 0);
    toolButton(Tool::Lin)->setState(m == Lin ? 1 : 0);
}

void UCPlot::showModePictures()
{
    // The shift picture is horizontal for time and, if the family chooses, for track; otherwise it
    // is vertical.
    const bool horizontal = plotType_ == Time || (plotType_ == Track && family_.TrackShiftPictureHorizontal);
    PlotToolButton* shiftButton = toolButton(Tool::Shift);
    shiftButton->setKind(horizontal ? K::ShiftX : K::ShiftY);
    // Disabled buttons keep the state that setupToolbar gave them.
    if (shiftButton->isEnabled())
        shiftButton->setState(shiftMode_ ? 1 : 0);
    if (toolButton(Tool::Zoom)->isEnabled())
        toolButton(Tool::Zoom)->setState(zoomMode_ ? 1 : 0);
}

void UCPlot::setupToolbar()
{
    const int t = plotType_;
    toolButton(Tool::Log)->setToolTip(QStringLiteral("Y Log"));
    toolButton(Tool::Lin)->setToolTip(QStringLiteral("Y Lin"));
    // Track returns early, so the buttons keep whatever state the previous type left.
    if (t == Track) {
        showAxisLimits();
        return;
    }
    const bool phase = t == Phase;
    const std::array<Tool, 8> acting{Tool::ToOriginal, Tool::Zoom,  Tool::Shift, Tool::ZoomOut,
                                     Tool::ZoomIn,     Tool::Adapt, Tool::Undo,  Tool::Redo};
    // On the phase plot all eight acting tools are disabled with state 2, the frames get states 3
    // and 4, and the limit boxes are hidden.
    for (Tool tool : acting) {
        PlotToolButton* b = toolButton(tool);
        b->setEnabled(!phase);
        b->setState(phase ? 2 : 0);
    }
    for (int i = 0; i < 2; ++i) {
        frames_[static_cast<std::size_t>(i)]->setEnabled(!phase);
        frames_[static_cast<std::size_t>(i)]->setState(phase ? 3 + i : 0);
        boxes_[static_cast<std::size_t>(i)]->setVisible(!phase);
    }
    if (!phase) {
        const QString axis = t == Time ? QStringLiteral("X") : QStringLiteral("Y");
        toolButton(Tool::ToOriginal)->setToolTip(axis + " to original");
        toolButton(Tool::Zoom)->setToolTip(axis + " Zoom");
        toolButton(Tool::Shift)->setToolTip(axis + " Shift");
        toolButton(Tool::ZoomOut)->setToolTip(axis + " Zoom Out");
        toolButton(Tool::ZoomIn)->setToolTip(axis + " Zoom In");
        toolButton(Tool::Adapt)->setToolTip(axis + " Zoom All");
        toolButton(Tool::Undo)->setToolTip(QStringLiteral("Undo"));
        toolButton(Tool::Redo)->setToolTip(QStringLiteral("Redo"));
        const char* unit = t == Time ? "ms" : t == Magnitude ? "dB" : t == PhaseUnwrap ? "Deg" : "ms";
        boxes_[0]->setToolTip(axis + " Min [" + unit + "]");
        boxes_[1]->setToolTip(axis + " Max [" + unit + "]");
        showModePictures();
    }
    showAxisLimits();
}

void UCPlot::showAxisLimits()
{
    const auto texts = LimitTexts(plotType_, range(plotType_), shift(plotType_));
    // No texts from LimitTexts leaves the boxes showing their old values.
    if (!texts)
        return;
    boxes_[0]->setText(QString::fromStdString(texts->first));
    boxes_[1]->setText(QString::fromStdString(texts->second));
}

void UCPlot::toggleZoom()
{
    // The two modes exclude each other; switching one off leaves both off.
    zoomMode_ = !zoomMode_;
    if (zoomMode_)
        shiftMode_ = false;
    showModePictures();
}

void UCPlot::toggleShift()
{
    shiftMode_ = !shiftMode_;
    if (shiftMode_)
        zoomMode_ = false;
    showModePictures();
}

void UCPlot::linLogClick(int mode)
{
    // Types 0 to 5 are accepted; the mode is stored per type.
    if (plotType_ < 0 || plotType_ > 5)
        return;
    xMode_[static_cast<std::size_t>(plotType_)] = mode;
    showLinLogPictures();
    redrawPlot();
    if (handles_.XModeChanged)
        handles_.XModeChanged();
}

void UCPlot::refuse()
{
    Dialogs::message(QString::fromStdString(family_.RefusalText), QStringLiteral("PLOT"),
                     Dialogs::Buttons::Ok,
                     family_.RefusalIcon ? Dialogs::Icon::Warning : Dialogs::Icon::None);
    // Puts the current limits back into the boxes, discarding the rejected text.
    showAxisLimits();
}

// Reads the typed limit from one box, checks it against the opposite limit with ApplyTypedLimit,
// and stores it with an undo entry. Phase only restores the boxes. Rejected input shows the
// family's refusal message.
void UCPlot::limitEnter(int box)
{
    if (plotType_ == Phase) {
        showAxisLimits();
        return;
    }
    if (!IsZoomable(plotType_))
        return;
    const auto typed = ParseNumText(boxes_[static_cast<std::size_t>(box)]->text().toStdString());
    if (!typed) {
        refuse();
        return;
    }
    const AxisPair now = range(plotType_);
    // Time boxes are in ms while the range is in seconds, hence k; e.g. 50 typed into the max box
    // becomes Hi = 0.05 s.
    const double k = plotType_ == Time ? 1000.0 : 1.0;
    const double other = (box == 0 ? now.Hi : now.Lo) * k;
    const auto value = ApplyTypedLimit(plotType_, box, *typed, other);
    if (!value) {
        refuse();
        return;
    }
    undo_[static_cast<std::size_t>(plotType_)].beforeChange(now);
    AxisPair next = now;
    (box == 0 ? next.Lo : next.Hi) = *value / k;
    setRange(plotType_, next);
    clearShift(plotType_);
    pushUndo(plotType_);
    redrawPlot();
}

void UCPlot::undoRedo(bool redo)
{
    if (!IsZoomable(plotType_))
        return;
    auto& stack = undo_[static_cast<std::size_t>(plotType_)];
    // With nothing to undo or redo, the range is left as it is.
    const auto r = redo ? stack.redo() : stack.undo();
    if (!r)
        return;
    setRange(plotType_, *r);
    redrawPlot();
    showAxisLimits();
}

// Fits the range to the data: the full time range, stored or scanned gain extremes for magnitude,
// and a callback or curve scan for unwrap and group delay. Shift and undo history are then reset
// and rangesChanged is emitted.
void UCPlot::autoFit()
{
    const int t = plotType_;
    if (!IsZoomable(t))
        return;
    // Scans curves 0 to the highest index, preferring log samples, into Extremes seeded with start
    // values such as {−30, 30} for group delay.
    const auto scan = [&](Extremes e) {
        for (int c = 0; c <= highest_[static_cast<std::size_t>(t)]; ++c)
            if (const CurveArrays* a = ctx_.Curves.get(t, c)) {
                const Samples& y = a->YLog ? a->YLog : a->YLin;
                if (y)
                    e.take(*y);
            }
        return e;
    };
    switch (t) {
    case Time:
        setRange(Time, {ctx_.Ranges.FullTimeRange[0], ctx_.Ranges.FullTimeRange[1]});
        break;
    case Magnitude: {
        Extremes e{family_.MagnFitStartHigh, family_.MagnFitStartLow};
        if (!family_.AutoFitScansCurves && ctx_.StoredGainRange) {
            const auto [hi, lo] = ctx_.StoredGainRange();
            e = {hi, lo};
        } else {
            e = scan(e);
        }
        setRange(Magnitude, FitMagnitude(e.Highest, e.Lowest));
        break;
    }
    case PhaseUnwrap:
        // With the callback in use, the range is set by the callback rather than here.
        if (!family_.AutoFitScansCurves && ctx_.CheckMinMaxUnwrap) {
            ctx_.CheckMinMaxUnwrap();
        } else {
            const Extremes e = scan({0, 0});
            setRange(PhaseUnwrap, FitUnwrap(e.Highest, e.Lowest));
        }
        break;
    case GroupDelay:
        if (!family_.AutoFitScansCurves && ctx_.CheckMinMaxGroupDelay) {
            ctx_.CheckMinMaxGroupDelay();
        } else {
            const Extremes e = scan({-30, 30});
            setRange(GroupDelay, FitGroupDelay(e.Highest, e.Lowest));
        }
        break;
    }
    clearShift(t);
    // The undo history for the type is dropped in favour of the fitted range.
    resetUndo(t);
    redrawPlot();
    showAxisLimits();
    emit rangesChanged(t);
}

void UCPlot::resetRange()
{
    // Time returns to the full range, magnitude to the family's defaults, and other types to the
    // reset values in their records. The mode pictures are refreshed even for types that cannot
    // zoom.
    const int t = plotType_;
    if (IsZoomable(t)) {
        AxisRangeRecord* rec = record(t);
        switch (t) {
        case Time:
            setRange(Time, {ctx_.Ranges.FullTimeRange[0], ctx_.Ranges.FullTimeRange[1]});
            break;
        case Magnitude:
            setRange(Magnitude, {family_.MagnResetMin, family_.MagnResetMax});
            break;
        default:
            setRange(t, {rec->ResetYMin, rec->ResetYMax});
            break;
        }
        clearShift(t);
        resetUndo(t);
        redrawPlot();
        showAxisLimits();
    }
    showModePictures();
}

} // namespace CorrPlot

// Lays the editing handles over a calculation plot's picture and keeps them in step with the plot.
#include "correction/plots/HandleAttach.h"

#include "correction/plots/DragMarkers.h"
#include "correction/plots/HandleFrame.h"
#include "correction/plots/UCPlot.h"
#include "correction/plots/UCTraceSel.h"

namespace HandleAttach {

namespace {

bool ShownByName(const std::vector<TraceEntry>& list, const char* name)
{
    for (const auto& e : list)
        if (e.Name == name)
            return e.Shown;
    return false;
}

bool AnySelected(const GridRowTable& rows)
{
    for (const auto& r : rows.Rows)
        if (r.Selected)
            return true;
    return false;
}

bool Serves(const GridRowTable& rows)
{
    const GridRow* first = rows.row(0);
    return rows.LastRow >= 0 && first && first->Enabled && AnySelected(rows);
}

} // namespace

HandlePlotView ViewOf(const CorrPlot::UCPlot& plot)
{
    using namespace CorrPlot;
    HandlePlotView v;
    const PlotMapping& m = plot.mapping();
    v.plotType = plot.ucPlotType();
    v.fmin = m.FreqMin;
    v.fmax = m.FreqMax;
    v.xMode = plot.xAxisMode(v.plotType);
    v.gridWidth = m.PlotWidthPx;
    v.magnHeight = m.GainScale > 0 ? m.GainScale * 600 : m.PlotHeightPx;
    const AxisPair magn = plot.range(Magnitude);
    v.magnYmin = magn.Lo;
    v.magnYmax = magn.Hi;
    v.shiftMagn = plot.shift(Magnitude);
    const AxisPair time = plot.range(Time);
    v.timeX0 = time.Lo;
    v.timeX1 = time.Hi;
    v.shiftTimeMs = plot.shift(Time);
    v.targetShown = ShownByName(plot.traceList(Magnitude), "Target");
    v.postShown = ShownByName(plot.traceList(Magnitude), "PostEQ");
    v.windowShown = ShownByName(plot.traceList(Time), "IR-C Win");
    return v;
}

int InternalScaleMode(const CorrPlot::UCPlot& plot, const HandleContext& context)
{
    using namespace CorrPlot;
    if (plot.ucPlotType() != Magnitude)
        return -1;
    if (ShownByName(plot.traceList(Magnitude), "Target") && Serves(context.rows->TargetPeqRows))
        return 0;
    if (ShownByName(plot.traceList(Magnitude), "PostEQ") && Serves(context.rows->PostPeqRows))
        return 1;
    return -1;
}

CalcEditFrame* Attach(CorrPlot::UCPlot& plot, HandleContext& context)
{
    using namespace CorrPlot;
    QWidget* pic = plot.picture();
    auto* frame = new CalcEditFrame(&context, plot.dragDispatcher(), pic);
    frame->setGeometry(pic->rect());
    frame->setReadoutLabel(plot.readoutLabel());
    // The handles pass under the trace selector: its names and marks stay readable and clickable.
    if (auto* selector = pic->findChild<UCSelTrace*>(QString(), Qt::FindDirectChildrenOnly)) {
        frame->stackUnder(selector);
        // A line that passes under it keeps its grip below it.
        for (UCverticalLine* line : frame->findChildren<UCverticalLine*>())
            line->setCoveredBy(selector);
    }
    frame->show();

    const auto sync = [&plot, frame] {
        // New trace colours (the settings dialog) recolour the band handles with the side scale.
        const PlotFamilyContext& ctx = plot.context();
        if (frame->peqColour(0) != ctx.traceColour(8) || frame->peqColour(1) != ctx.traceColour(9))
            frame->setPeqColours(ctx.traceColour(8), ctx.traceColour(9));
        frame->ucShowCursor = plot.ucShowCursor();
        frame->ucShowCursorPost = plot.ucShowCursorPost();
        frame->ucShowCursorSmooth = plot.ucShowCursorSmooth();
        frame->setView(ViewOf(plot));
    };
    PlotHandleHooks& h = plot.handles();
    h.LaidOut = [frame, sync](int w, int hgt) {
        frame->setGeometry(0, 0, w, hgt);
        sync();
    };
    h.AfterRedraw = [frame, sync](int type) {
        sync();
        if (type == Time)
            frame->PlaceWindowLines();
        frame->RefreshHandles();
    };
    h.TypeSwitched = [frame, sync](int) {
        sync();
        frame->ApplyPlotType();
    };
    h.XModeChanged = [frame, sync, &context] {
        sync();
        const int type = frame->view().plotType;
        if (type == Time)
            return;
        if (context.show->Magn && type == Magnitude) {
            frame->SetFocusCorrMagn();
            frame->ShowCorrCursors(0);
        } else if (context.show->Phase) {
            frame->SetFocusCorrPhase();
            frame->ShowCorrCursors(1);
        }
    };
    h.InternalScaleMode = [&plot, &context] { return InternalScaleMode(plot, context); };
    h.DragStep = [frame](const DragStep& s) { frame->runStep(s); };
    sync();
    return frame;
}

} // namespace HandleAttach

// Lays the editing handles over a calculation plot's picture and keeps them in step with the plot.
#include "correction/plots/HandleAttach.h"

#include "correction/plots/DragMarkers.h"
#include "correction/plots/HandleFrame.h"
#include "correction/plots/UCPlot.h"
#include "correction/plots/UCTraceSel.h"

namespace HandleAttach {

namespace {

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

int InternalScaleMode(const CorrPlot::UCPlot& plot, const HandleContext& context)
{
    using namespace CorrPlot;
    if (plot.ucPlotType() != Magnitude)
        return -1;
    if (plot.traceShown(Magnitude, "Target") && Serves(context.rows->TargetPeqRows))
        return 0;
    if (plot.traceShown(Magnitude, "PostEQ") && Serves(context.rows->PostPeqRows))
        return 1;
    return -1;
}

CalcEditFrame* Attach(CorrPlot::UCPlot& plot, HandleContext& context)
{
    using namespace CorrPlot;
    QWidget* pic = plot.picture();
    auto* frame = new CalcEditFrame(&context, plot, pic);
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

    // Each hook may come with a new mapping: the handles stand again on the plot's axes.
    const auto sync = [&plot, frame] {
        // New trace colours (the settings dialog) recolour the band handles with the side scale.
        const PlotFamilyContext& ctx = plot.context();
        if (frame->peqColour(0) != ctx.traceColour(8) || frame->peqColour(1) != ctx.traceColour(9))
            frame->setPeqColours(ctx.traceColour(8), ctx.traceColour(9));
        frame->MappingChanged();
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
    h.XModeChanged = [frame, sync, &plot, &context] {
        sync();
        const int type = plot.ucPlotType();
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

// Puts a trace selector on a correction plot: the plot hands it its list, the selector's clicks come back.
#include "correction/plots/PlotSelectorLink.h"

#include "correction/plots/UCPlot.h"
#include "correction/plots/UCTraceSel.h"

namespace CorrPlot {

UCSelTrace* AttachTraceSelector(UCPlot& plot)
{
    // The calculation family keeps this default selector kind.
    TraceSel::Family family = TraceSel::Family::Calc;
    switch (plot.family().Id) {
    case Family::Calculation:
        break;
    case Family::Listen:
        family = TraceSel::Family::Listen;
        break;
    case Family::Verify:
        family = TraceSel::Family::Verify;
        break;
    case Family::Measurement:
        // The measurement family gets no selector: nothing is created or wired, and null is
        // returned.
        return nullptr;
    }
    // The selector is a child of the plot's picture and shares the plot's hand-over area.
    auto* sel = new UCSelTrace(family, &plot.context().HandOver, plot.picture());
    PlotSelectorHooks hooks;
    hooks.Widget = sel;
    hooks.Initialize = [sel](int plotIdx, int plotType) { sel->InizializeTraceSelector(plotIdx, plotType); };
    hooks.SetCheckbox = [sel](const std::vector<bool>& shown) { sel->setCheckbox(shown); };
    // The plot is the connection's context, so the link ends with the plot. The first argument is
    // ignored, and the order is updated for the plot's current type.
    QObject::connect(sel, &UCSelTrace::UpdateTraceList, &plot,
                     [&plot](int, int selected) { plot.UpdateTraceOrder(plot.ucPlotType(), selected); });
    plot.attachSelector(std::move(hooks));
    return sel;
}

} // namespace CorrPlot

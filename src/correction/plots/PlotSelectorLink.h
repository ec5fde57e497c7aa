// Puts a trace selector on a correction plot: the plot hands it its list, the selector's clicks come back.
#pragma once

class UCSelTrace;

namespace CorrPlot {

class UCPlot;

// Creates the selector of the plot's family (none for the measurement family), places it in the
// top right corner of the plot's picture and wires it both ways. Returns it (owned by the plot).
UCSelTrace* AttachTraceSelector(UCPlot& plot);

} // namespace CorrPlot

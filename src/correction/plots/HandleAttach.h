// Lays the editing handles over a calculation plot's picture and keeps them in step with the plot:
// its layout, redraws, type switches, Log/Lin changes, its PEQ side scale and its drag timer.
#pragma once

#include "correction/plots/HandleContext.h"

namespace CorrPlot {
class UCPlot;
}
class CalcEditFrame;

namespace HandleAttach {

// Which handles the plot's +-15 dB side scale serves on MAGNITUDE: 0 target PEQ, 1 post EQ, -1 none.
int InternalScaleMode(const CorrPlot::UCPlot& plot, const HandleContext& context);

// Creates the frame as a child of the plot's picture, fills the plot's handle hooks and routes the
// frame's drags through the plot's drag timer. The plot owns the frame.
CalcEditFrame* Attach(CorrPlot::UCPlot& plot, HandleContext& context);

} // namespace HandleAttach

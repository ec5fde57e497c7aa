// The wizard's four pages, in the order of their tool bar buttons, and the stack of three plots a
// page shows.
#pragma once

#include <array>

namespace CorrPlot {
class UCPlot;
}

namespace WizardPages {
enum Page : int { PageInfo = 0, PageIr = 1, PageAeq = 2, PageListen = 3 };
}

// One family's plots, top to bottom.
using PlotFamily = std::array<CorrPlot::UCPlot*, 3>;

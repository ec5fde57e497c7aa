// The three plots of a plot family, top to bottom: TIME, MAGNITUDE, PHASE.
#pragma once

#include <array>

class QWidget;

namespace CorrPlot {
class UCPlot;
struct PlotFamilyContext;
} // namespace CorrPlot

// One family's plots, top to bottom.
using PlotFamily = std::array<CorrPlot::UCPlot*, 3>;

// Creates plot index (0 TIME, 1 MAGNITUDE, 2 PHASE) of the family as a child of parent, with its
// trace selector and the curve slots of its family.
CorrPlot::UCPlot* MakeFamilyPlot(CorrPlot::PlotFamilyContext& ctx, QWidget* parent, int index);
// The family's three plots, hidden until the layout shows them.
PlotFamily MakeHiddenFamilyPlots(CorrPlot::PlotFamilyContext& ctx, QWidget* parent);
// Draws every curve the plot's family context holds, in one repaint.
void DrawContextCurves(CorrPlot::UCPlot& plot);

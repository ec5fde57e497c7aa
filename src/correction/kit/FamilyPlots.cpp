// The plots of a family, made alike for every page that shows one.
#include "correction/kit/FamilyPlots.h"

#include "correction/plots/PlotFamilies.h"
#include "correction/plots/PlotSelectorLink.h"
#include "correction/plots/UCPlot.h"

// The index picks the plot kind: 0 gives Time, 1 gives Magnitude and any other value gives Phase.
// The five HighestCurve entries of the family's description become the curve slots.
CorrPlot::UCPlot* MakeFamilyPlot(CorrPlot::PlotFamilyContext& ctx, QWidget* parent, int index)
{
    using namespace CorrPlot;
    const FamilyDescription& f = Describe(ctx.Id);
    auto* plot = new UCPlot(ctx, parent);
    AttachTraceSelector(*plot);
    plot->setUcPlotIdx(index);
    plot->InitCurve(f.HighestCurve[0], f.HighestCurve[1], f.HighestCurve[2], f.HighestCurve[3],
                    f.HighestCurve[4]);
    plot->InitPlot(index, index == 0 ? Time : (index == 1 ? Magnitude : Phase), false);
    return plot;
}

PlotFamily MakeHiddenFamilyPlots(CorrPlot::PlotFamilyContext& ctx, QWidget* parent)
{
    // Value-initialised, so every slot is null until the loop fills it; the loop then fills all
    // three.
    PlotFamily plots{};
    for (int i = 0; i < 3; ++i) {
        CorrPlot::UCPlot* plot = MakeFamilyPlot(ctx, parent, i);
        plot->hide();
        plots[static_cast<std::size_t>(i)] = plot;
    }
    return plots;
}

void DrawContextCurves(CorrPlot::UCPlot& plot)
{
    const CorrPlot::FamilyDescription& d = plot.family();
    const CorrPlot::PlotCurveStore& curves = plot.context().Curves;
    // Plotting stays disabled while the curves are added, so the whole set goes in with one
    // repaint. For each curve type, indices run up to HighestCurve including it, and only the
    // curves the store holds are added.
    plot.setUcPlotEnabled(false);
    for (int t = 0; t < CorrPlot::CurveTypeCount; ++t)
        for (int c = 0; c <= d.HighestCurve[static_cast<std::size_t>(t)]; ++c)
            if (curves.get(t, c))
                plot.AddCurve(c, t);
    plot.setUcPlotEnabled(true);
}

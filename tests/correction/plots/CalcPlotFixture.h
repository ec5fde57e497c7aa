// A calculation plot of its own for handle tests: its layouts in a temporary folder, magnitude
// ranges 10 Hz to 22 kHz and -30 to +30 dB, the MAGNITUDE view and its trace selector.
#pragma once

#include "correction/plots/PlotSelectorLink.h"
#include "correction/plots/UCPlot.h"

#include <QTemporaryDir>

#include <string>

struct CalcPlotFixture
{
    QTemporaryDir dir;
    CorrPlot::PlotFamilyContext context = Context(dir);
    CorrPlot::UCPlot plot{context};
    UCSelTrace* selector = nullptr;

    CalcPlotFixture()
    {
        const CorrPlot::FamilyDescription& d = CorrPlot::Describe(CorrPlot::Family::Calculation);
        plot.setUcPlotIdx(0);
        plot.InitCurve(d.HighestCurve[0], d.HighestCurve[1], d.HighestCurve[2], d.HighestCurve[3],
                       d.HighestCurve[4]);
        plot.InitPlot(0, CorrPlot::Magnitude, false);
        selector = AttachTraceSelector(plot);
    }

  private:
    static CorrPlot::PlotFamilyContext Context(const QTemporaryDir& dir)
    {
        CorrPlot::PlotFamilyContext c{CorrPlot::Family::Calculation};
        c.LayoutFolder = dir.path().toStdString();
        for (int i = 0; i < 3; ++i)
            c.Ranges.Magn[std::size_t(i)] = {10, 22000, 0, 0, -30, 30, 0};
        return c;
    }
};

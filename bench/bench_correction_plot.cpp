// One redraw of a correction plot with 12 curves of 32769 points, offscreen: grid, mapping, thinning and
// polylines into the picture. The budget is 8 ms, half a 60 Hz frame, so a shift drag stays smooth.
#include "correction/plots/PlotNumbers.h"
#include "correction/plots/UCPlot.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {

using namespace CorrPlot;

void BM_CorrectionPlotRedraw(benchmark::State& state)
{
    // The plot keeps its trace layout files in this folder: one of the benchmark's own.
    const QTemporaryDir layouts;
    PlotFamilyContext ctx(Family::Calculation);
    ctx.LayoutFolder = layouts.path().toStdString();
    const int n = 32769;
    std::vector<double> hz(n), logHz(n);
    for (int i = 0; i < n; ++i) {
        hz[static_cast<std::size_t>(i)] = 24000.0 * i / (n - 1);
        logHz[static_cast<std::size_t>(i)] = Log10Floor(hz[static_cast<std::size_t>(i)]);
    }
    const Samples xs = MakeSamples(hz), xl = MakeSamples(logHz);
    for (int c = 0; c < 12; ++c) {
        std::vector<double> y(n);
        for (int i = 0; i < n; ++i)
            y[static_cast<std::size_t>(i)] = 10 * std::sin(i * 0.001 * (c + 1)) + std::sin(i * 0.7) - c;
        const Samples ys = MakeSamples(std::move(y));
        ctx.Curves.set(Magnitude, c, {xl, xs, ys, ys});
    }
    ctx.Ranges.Magn[0] = {10, 22000, 0, 0, -30, 15, 0};
    UCPlot plot(ctx);
    // Twelve curves of one type: the calculation tables with room for them.
    plot.InitCurve(4, 11, 6, 6, 6);
    plot.InitPlot(0, Magnitude, false);
    plot.resize(1084, 341);
    for (int c = 0; c < 12; ++c)
        plot.AddCurve(c, Magnitude, 0x00FF00 + c);
    // Every curve shown, as a user who ticks them all would have it.
    for (TraceEntry& e : ctx.HandOver.List)
        e.Shown = true;
    plot.UpdateTraceOrder(Magnitude, 0);
    for (auto _ : state) {
        plot.setUcPlotEnabled(true);
        benchmark::DoNotOptimize(plot.image().constBits());
    }
    state.counters["curves"] = plot.curvesDrawn();
}
BENCHMARK(BM_CorrectionPlotRedraw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

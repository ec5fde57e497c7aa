// One PEQ drag step on the edit window's plot, offscreen: band design, channel total, curve points and
// redraw. The budget is one 60 Hz frame (16.7 ms); s_per_step gives the time of one step.
#include "core/DeviceImage.h"
#include "core/DeviceTable.h"
#include "dsp/ChannelCurves.h"
#include "dsp/ChannelResponse.h"
#include "dsp/CurveBuffers.h"
#include "plots/PeqPoints.h"
#include "plots/UCPlot.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int Device = 1;
constexpr int Channel = 8;

void SetBand(int band, int hz, int gainCode)
{
    DeviceImage& im = ModVar::ImageOf(Device);
    im.setPeqType(Channel, band, 0);
    im.setPeqFrequency(Channel, band, hz);
    im.setPeqQByte(Channel, band, 20);
    im.setPeqGainByte(Channel, band, gainCode);
}

void BM_PeqDragStep(benchmark::State& state)
{
    deviceTable()[Device].ModelType = 7; // 8 x 8
    deviceTable().SelectedTab[Device] = Channel;
    ModVar::ImageOf(Device)[ImageOffset::OutputEqBypass] = 0;
    for (int b = 0; b < 8; ++b)
        SetBand(b, 100 << (b % 7), 30 + b);
    for (int b = 12; b < 20; ++b)
        ModGraph::ComputePeqBandCurve(Device, b, Channel);
    UCPlot plot;
    plot.resize(1120, 318);
    plot.Inizialize(Device);
    plot.connectCurveHooks();
    PeqPoints::SetCursorFlag(Device, Channel, true);
    plot.SetAllPosCursor(Device, Channel);
    int step = 0;
    for (auto _ : state) {
        // What the edit window does for one ReceivePEQFromPlot: band, total, redraw, point.
        SetBand(0, 800 + (step % 50) * 10, 20 + step % 20);
        ModGraph::ComputePeqBandCurve(Device, 12, Channel);
        ModGraph::UpdateChannelPlot(Device, Channel);
        plot.SetPosCursor(Device, 12);
        ++step;
    }
    state.counters["s_per_step"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PeqDragStep)->Unit(benchmark::kMillisecond);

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

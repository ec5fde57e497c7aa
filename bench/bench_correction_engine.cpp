// Correction engine timings: a full design from a loaded response, and the redesign after a target
// change (the drag case).
#include "correction/engine/Design.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// A room-like raw response long enough for a 65537-point IR file.
std::shared_ptr<const aeq::IrArrays> RoomIr()
{
    std::vector<double> raw(131072, 0.0);
    const int start = 4000;
    raw[start] = 1.0;
    raw[start + 170] = 0.6;
    raw[start + 900] = -0.35;
    unsigned seed = 7;
    for (int i = 0; i < 60000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double noise = ((seed >> 8) & 0xffff) / 65536.0 - 0.5;
        raw[start + 1200 + i] += 0.25 * noise * std::exp(-i / 6000.0);
    }
    return std::make_shared<const aeq::IrArrays>(aeq::AnalyseRawIr(raw, 48000).Ir);
}

aeq::DesignInput Input()
{
    aeq::DesignInput in;
    in.Ir = RoomIr();
    in.Settings.SmoothMagn.Octaves = {1.0 / 6.0};
    in.Settings.SmoothPhase.Octaves = {1.0 / 3.0};
    in.Settings.CorrectionType = 2; // FIR (automatic latency) and the bell fit
    in.Settings.Iir.FilterCount = 12;
    return in;
}

void BM_FullDesign(benchmark::State& state)
{
    const aeq::DesignInput in = Input();
    for (auto _ : state) {
        aeq::DesignCache cache; // nothing reused: the design right after a load
        benchmark::DoNotOptimize(aeq::ComputeDesign(in, cache));
    }
}
BENCHMARK(BM_FullDesign)->Unit(benchmark::kMillisecond);

void BM_TargetChange(benchmark::State& state)
{
    aeq::DesignInput in = Input();
    aeq::DesignCache cache;
    aeq::ComputeDesign(in, cache);
    int step = 0;
    for (auto _ : state) {
        in.Settings.Target.Level = (++step % 10) * 0.5;
        benchmark::DoNotOptimize(aeq::ComputeDesign(in, cache));
    }
}
BENCHMARK(BM_TargetChange)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Costs of the FIR analysis, the two FIR designers, the grid build and the response smoothing.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dsp/FirAnalyzer.h"
#include "dsp/FirDesigner.h"
#include "dsp/FrequencyGrid.h"
#include "dsp/MathLib.h"
#include "dsp/SysData.h"
#include "dsp/XoverFirDesigner.h"

static void BM_AnalyseFir512(benchmark::State& state)
{
    // A fixed seed gives the same 512 random taps on every run, so timings stay comparable between
    // runs.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> d(-1, 1);
    std::vector<double> taps(512);
    for (double& t : taps)
        t = d(rng);
    FirAnalyzer a;
    // The analyser is built once outside the loop, so only analyse() is timed.
    for (auto _ : state) {
        a.analyse(taps);
        // Passing the phase buffer to DoNotOptimize keeps the compiler from dropping the analysis
        // as unused.
        benchmark::DoNotOptimize(a.phase().data());
    }
}
BENCHMARK(BM_AnalyseFir512)->Unit(benchmark::kMicrosecond);

static void BM_WindowDesign512(benchmark::State& state)
{
    FirDesigner f(48000);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.design(512, FirDesign::BandPass, 250, 4000, FirDesign::Kaiser, 80));
}
BENCHMARK(BM_WindowDesign512)->Unit(benchmark::kMicrosecond);

static void BM_XoverFirDesign(benchmark::State& state)
{
    XoverFirDesigner x(48000);
    // System data is attached once before the loop, so the timed design calls don't pay for it.
    x.setSystemData(SysData::builtIn());
    for (auto _ : state)
        benchmark::DoNotOptimize(x.design(256, 11, 80, 1, 12, 2000, 1, 0, 48000));
}
BENCHMARK(BM_XoverFirDesign)->Unit(benchmark::kMicrosecond);

static void BM_BuildFrequencyGrid(benchmark::State& state)
{
    // The tables live on the heap and are rebuilt in place each iteration, keeping allocation out
    // of the timing.
    auto t = std::make_unique<FrequencyGridTables>();
    for (auto _ : state) {
        buildFrequencyGridTables(*t);
        benchmark::DoNotOptimize(t->LowPassPairCurve.data());
    }
}
BENCHMARK(BM_BuildFrequencyGrid)->Unit(benchmark::kMicrosecond);

static void BM_SmoothThirdOctave(benchmark::State& state)
{
    // Flat magnitude and a phase falling by 0.001 per bin; the outputs are sized in advance, so
    // the timed call only writes into them.
    std::vector<double> mag(32770, 1.0), ph(32770, 0.0), mo(32770), po(32770);
    for (std::size_t k = 0; k < mag.size(); ++k)
        ph[k] = -0.001 * static_cast<double>(k);
    for (auto _ : state) {
        MathLib::fdSmoothing(mag, ph, mo, po, 0.33, -1, 20.0, 20000.0, 48000, 65536);
        benchmark::DoNotOptimize(mo.data());
    }
}
BENCHMARK(BM_SmoothThirdOctave)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

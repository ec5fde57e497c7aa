// Costs of the correction design and, after the rows, how flat it leaves each synthetic measurement.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "correction/engine/IirFit.h"
#include "tests/correction/support/SyntheticIr.h"

namespace {

constexpr int kDesignPoints = 8193; // the engine's design axis, 0..24000 Hz

std::vector<double> DesignAxis()
{
    std::vector<double> f(kDesignPoints);
    for (int k = 0; k < kDesignPoints; ++k)
        f[k] = 24000.0 * k / (kDesignPoints - 1);
    return f;
}

// The bell request a room design makes: the 1/6-octave response brought to its 200..2000 Hz level
// (boosts up to 20 dB), weighted over 30..500 Hz where the FIR cannot reach.
aeq::IirFitRequest RoomRequest(const std::vector<double>& ir, int bands)
{
    aeq::IirFitRequest rq;
    rq.FreqHz = DesignAxis();
    std::vector<double> f(rq.FreqHz.begin() + 1, rq.FreqHz.end());
    const std::vector<double> s = synth::SmoothedDb(synth::SpectrumDb(ir), f, 1.0 / 6);
    double ref = 0;
    int n = 0;
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i] >= 200 && f[i] <= 2000) {
            ref += s[i];
            ++n;
        }
    ref /= n;
    rq.DesiredDb.push_back(0);
    rq.Weight.push_back(0);
    for (size_t i = 0; i < f.size(); ++i) {
        rq.DesiredDb.push_back(std::min(20.0, ref - s[i]));
        rq.Weight.push_back(f[i] >= 30 && f[i] <= 500 ? 1.0 : 0.01);
    }
    rq.FilterCount = bands;
    return rq;
}

void BM_IirFit(benchmark::State& state)
{
    const auto set = synth::MeasurementSet();
    const aeq::IirFitRequest rq = RoomRequest(set[1].Ir, static_cast<int>(state.range(0)));
    size_t bands = 0;
    for (auto _ : state) {
        const auto got = aeq::FitIirBands(rq);
        bands = got.size();
        benchmark::DoNotOptimize(got.data());
    }
    state.counters["bands"] = static_cast<double>(bands);
}
BENCHMARK(BM_IirFit)->Arg(4)->Arg(12)->Unit(benchmark::kMillisecond);

void PrintFlatness()
{
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    std::printf("\nDeviation from flat at 1/6 octave, band mean removed (dB, RMS / max)\n");
    std::printf("%-18s | %-21s | %-21s\n", "case", "none 50 Hz-16 kHz", "IIR 50 Hz-16 kHz");
    for (const auto& c : synth::MeasurementSet()) {
        const std::vector<double> s = synth::SmoothedDb(synth::SpectrumDb(c.Ir), f, 1.0 / 6);
        std::vector<double> mag, phase, iir(f.size());
        aeq::IirBandsResponse(aeq::FitIirBands(RoomRequest(c.Ir, 12)), f, mag, phase);
        for (size_t i = 0; i < f.size(); ++i)
            iir[i] = s[i] + mag[i];
        const auto none = synth::FlatDeviation(f, s, 50, 16000),
                   bells = synth::FlatDeviation(f, iir, 50, 16000);
        std::printf("%-18s | %8.2f / %8.2f   | %8.2f / %8.2f\n", c.Name.c_str(), none.Rms, none.Max,
                    bells.Rms, bells.Max);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintFlatness();
    return 0;
}

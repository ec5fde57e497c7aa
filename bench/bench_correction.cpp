// Costs of the correction design and, after the rows, how flat it leaves each synthetic measurement.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "correction/engine/Design.h"
#include "correction/engine/Fft.h"
#include "correction/engine/FirDesign.h"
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
aeq::IirFitRequest RoomRequest(const std::vector<double>& ir, int bands, double fullUpTo = 500)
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
        rq.Weight.push_back(f[i] >= 30 && f[i] <= fullUpTo ? 1.0 : 0.01);
    }
    rq.FilterCount = bands;
    return rq;
}

void BM_IirFit(benchmark::State& state)
{
    const auto set = synth::MeasurementSet();
    // Second argument 0: bells below 500 Hz under a FIR; 1: bells alone over the whole band.
    const aeq::IirFitRequest rq =
        RoomRequest(set[1].Ir, static_cast<int>(state.range(0)), state.range(1) ? 16000 : 500);
    size_t bands = 0;
    for (auto _ : state) {
        const auto got = aeq::FitIirBands(rq);
        bands = got.size();
        benchmark::DoNotOptimize(got.data());
    }
    state.counters["bands"] = static_cast<double>(bands);
}
BENCHMARK(BM_IirFit)->Args({4, 0})->Args({12, 0})->Args({12, 1})->Unit(benchmark::kMillisecond);

// What the wizard hands over after a measurement: the analysed response, 1/6-octave magnitude
// smoothing, automatic window and range, a 512-tap FIR with the automatic latency search.
aeq::DesignInput EngineInput(const std::vector<double>& ir, int type, bool phase = false)
{
    aeq::DesignInput in;
    in.Ir = std::make_shared<const aeq::IrArrays>(aeq::AnalyseRawIr(ir, 48000).Ir);
    in.Settings.SmoothMagn.Octaves = {1.0 / 6};
    in.Settings.SmoothPhase.Octaves = {1.0 / 3};
    in.Settings.CorrectionType = type;
    in.Settings.CorrPhase.Enabled = phase;
    in.Settings.Iir.FilterCount = 12;
    return in;
}

// A whole design right after a load (nothing cached): FIR, IIR (12 bands) or both.
void BM_FullDesign(benchmark::State& state)
{
    const aeq::DesignInput in = EngineInput(synth::MeasurementSet()[1].Ir, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        aeq::DesignCache cache;
        benchmark::DoNotOptimize(aeq::ComputeDesign(in, cache));
    }
}
BENCHMARK(BM_FullDesign)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The redesign after a target level change, as a drag hands it over.
void BM_TargetChange(benchmark::State& state)
{
    aeq::DesignInput in = EngineInput(synth::MeasurementSet()[1].Ir, static_cast<int>(state.range(0)));
    aeq::DesignCache cache;
    aeq::ComputeDesign(in, cache);
    int step = 0;
    for (auto _ : state) {
        in.Settings.Target.Level = (++step % 10) * 0.5;
        benchmark::DoNotOptimize(aeq::ComputeDesign(in, cache));
    }
}
BENCHMARK(BM_TargetChange)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// The measured response through the designed FIR, steady state.
std::vector<double> Corrected(const std::vector<double>& ir, const std::vector<double>& taps)
{
    const int n = 131072;
    const auto a = aeq::RealFft(ir, n), b = aeq::RealFft(taps, n);
    std::vector<aeq::cplx> y(a.size());
    for (size_t k = 0; k < y.size(); ++k)
        y[k] = a[k] * b[k];
    return aeq::InverseRealFft(y, n);
}

void PrintFirFlatness(bool phase)
{
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    std::printf("\nFIR 512 taps, automatic latency, phase correction %s: corrected response at 1/6 octave "
                "vs flat, 200 Hz-16 kHz\n",
                phase ? "on" : "off");
    std::printf("%-18s | %-17s | %-9s | %-10s | %-9s\n", "case", "RMS / max dB", "latency", "pre-ring",
                "max boost");
    for (const auto& c : synth::MeasurementSet()) {
        const auto r = aeq::ComputeDesign(EngineInput(c.Ir, 0, phase));
        if (!r->Correction) {
            std::printf("%-18s | %s\n", c.Name.c_str(), r->Error.c_str());
            continue;
        }
        const std::vector<double> s =
            synth::SmoothedDb(synth::SpectrumDb(Corrected(c.Ir, r->Correction->FirTaps)), f, 1.0 / 6);
        const auto d = synth::FlatDeviation(f, s, 200, 16000);
        double boost = -100;
        for (double v : r->Correction->Aeq.Magn)
            boost = std::max(boost, v);
        std::printf("%-18s | %6.2f / %6.2f   | %6.2f ms | %7.1f dB | %6.2f dB\n", c.Name.c_str(), d.Rms,
                    d.Max, r->Correction->FirLatencyMs, aeq::PreRingingDb(r->Correction->FirTaps), boost);
    }
}

void PrintFlatness()
{
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    std::printf("\nDeviation from flat at 1/6 octave, band mean removed (dB, RMS / max)\n");
    std::printf("%-18s | %-21s | %-21s\n", "case", "none 50 Hz-16 kHz", "IIR 50 Hz-16 kHz");
    for (const auto& c : synth::MeasurementSet()) {
        const std::vector<double> s = synth::SmoothedDb(synth::SpectrumDb(c.Ir), f, 1.0 / 6);
        std::vector<double> mag, phase, iir(f.size());
        aeq::IirBandsResponse(aeq::FitIirBands(RoomRequest(c.Ir, 12, 16000)), f, mag, phase);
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
    PrintFirFlatness(false);
    PrintFirFlatness(true);
    return 0;
}

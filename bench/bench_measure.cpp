// Deconvolution of a sweep recording into the impulse response (budget: 50 ms, the wait after the sweep
// ends).
#include "correction/audio/KnownRoom.h"
#include "correction/audio/MeasureEngine.h"
#include "correction/audio/Sweep.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The recording of the 2^18-sample sweep with one second of tail, through the known room.
std::vector<float> Recording(const std::vector<double>& sweep, std::size_t total)
{
    const auto room = audio::LoudspeakerRoomIr();
    std::vector<double> y(total, 0.0);
    for (std::size_t j = 0; j < room.size(); j += 37) // a sparse room keeps the set-up quick
        for (std::size_t n = 0; n < sweep.size() && n + j + 1000 < total; ++n)
            y[n + j + 1000] += room[j] * sweep[n];
    return {y.begin(), y.end()};
}

void BM_DeconvolveSweepRecording(benchmark::State& state)
{
    const auto sweep = audio::MakeSweep();
    const std::size_t total = sweep.size() + audio::kSampleRate;
    const auto recording = Recording(sweep, total);
    audio::Deconvolver deconvolver(sweep, total);
    for (auto _ : state) {
        const auto sequence = deconvolver.Run(recording.data(), recording.size());
        const auto ir = audio::ExtractIr(sequence, 9600, 72000, sequence.size() - audio::kSampleRate);
        benchmark::DoNotOptimize(ir.ir.data());
    }
}
BENCHMARK(BM_DeconvolveSweepRecording)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Exchange times of the frame sender over loopback TCP against the simulator: meter poll, poll round, record
// reads.
#include "bench/ConnectedAmps.h"
#include "core/DeviceTable.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int RoundSize = 32; // a full device table

// 32 simulated amplifiers, and the 32 slots connected to them.
bool Ready(benchmark::State& state)
{
    static ConnectedAmps amps(RoundSize);
    return amps.ready(state);
}

void StillOnline(benchmark::State& state, int device)
{
    if (!deviceTable()[device].Connected)
        state.SkipWithError("device went off-line");
}

// One meter-poll exchange: 13-byte request, 105-byte reply.
void BM_MeterPoll(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(ModRxTx::Exchange(1, ModRxTx::CmdMeterPoll));
    StillOnline(state, 1);
}
BENCHMARK(BM_MeterPoll)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A poll round over a full table: one meter poll to each of 32 amplifiers (goal: well under
// the 100 ms poll period).
void BM_MeterPollRound32(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state)
        for (int d = 1; d <= RoundSize; ++d)
            benchmark::DoNotOptimize(ModRxTx::Exchange(d, ModRxTx::CmdMeterPoll));
    for (int d = 1; d <= RoundSize; ++d)
        StillOnline(state, d);
    // Seconds per exchange (shown with an SI prefix: "150u" = 150 microseconds).
    state.counters["per_exchange"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * RoundSize,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MeterPollRound32)->Unit(benchmark::kMillisecond)->UseRealTime();

// The records of one amplifier: one 192-byte settings read and five 384-byte image reads.
void BM_SettingsAndImageRead(benchmark::State& state)
{
    if (!Ready(state))
        return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ModVar::ReadDeviceSettings(2, true));
        benchmark::DoNotOptimize(ModVar::ReadDeviceImage(2, true));
    }
    StillOnline(state, 2);
}
BENCHMARK(BM_SettingsAndImageRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

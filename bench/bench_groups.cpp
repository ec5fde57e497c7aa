// A group gain change over 32 members on 8 simulated amplifiers: time until the last frame has
// been answered (goal: well under the 100 ms a user would notice as lag).
#include "bench/ConnectedAmps.h"
#include "core/DeviceTable.h"
#include "core/GroupTable.h"
#include "groups/ModEditGroup.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int Amps = 8;
constexpr int InputsPerAmp = 4;

// Eight amplifiers with their first four inputs members of group 0.
struct GroupedAmps
{
    GroupedAmps()
    {
        channelGroupTable().reset();
        ChannelGroup& g = channelGroupTable()[0];
        g.InUse = true;
        for (int d = 1; d <= Amps; ++d)
            for (int c = 0; c < InputsPerAmp; ++c)
                g.setMember(ToMemberSlot(d, c), true);
    }
    ConnectedAmps amps{Amps};
};

bool Ready(benchmark::State& state)
{
    static GroupedAmps world;
    return world.amps.ready(state);
}

// Every iteration changes the gain, so each of the 32 members gets its frame.
void BM_GroupGain32Members8Amps(benchmark::State& state)
{
    if (!Ready(state))
        return;
    int code = 120;
    for (auto _ : state) {
        code = code == 120 ? 121 : 120;
        ModEditGroup::ApplyGroupGain(0, code);
    }
    for (int d = 1; d <= Amps; ++d)
        if (!deviceTable()[d].Connected)
            state.SkipWithError("an amplifier went off-line");
    state.counters["per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * Amps * InputsPerAmp,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GroupGain32Members8Amps)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// One status poll round of 32 simulated amplifiers over loopback, with the meter decode and the
// monitor window's painters; and the same round with every amplifier answering 3 ms late.
#include "app/FrmMonitorMeter.h"
#include "app/ModPoll.h"
#include "core/DeviceRecord.h"
#include "core/DeviceTable.h"
#include "core/WorkspaceTables.h"
#include "link/ModRxTx.h"
#include "platform/TcpLink.h"
#include "sim/lib/Simulator.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int Amps = 32;

// 32 amplifiers answering `delayMs` late, every slot connected to one of them.
struct PollRig
{
    explicit PollRig(int delayMs)
    {
        Sim::SimOptions options;
        options.port = 0;
        options.discoveryPort = 0;
        options.replyDelayMs = delayMs;
        for (int i = 0; i < Amps; ++i) {
            Sim::AmpConfig c;
            c.announce = false;
            options.amps.push_back(c);
        }
        sim = std::make_unique<Sim::Simulator>(options);
        std::string error;
        ok = sim->Start(&error);
        if (!ok)
            return;
        qputenv("XRA_TCP_PORT", QByteArray::number(sim->Port()));
        tcp.Init();
        ModRxTx::state().reset();
        ModRxTx::links() = {&tcp, nullptr};
        ModPoll::state().reset();
        for (int d = 1; d <= Amps; ++d) {
            DeviceListEntry& e = deviceTable()[d];
            e.Used = true;
            e.ModelType = 12;
            e.LinkKind = LinkKindLan;
            e.Address = sim->Amp(static_cast<size_t>(d - 1)).Address();
            e.MonitorCell = NotPlaced;
            ModDevice::InitNewDevice(d);
            // Eight inputs and outputs each: the most painting a round can ask for.
            deviceTable().InputCount[static_cast<size_t>(d)] = 8;
            deviceTable().OutputCount[static_cast<size_t>(d)] = 8;
            ok = ok && tcp.Connect(d, e.Address, TcpLink::DefaultPort, 2000) == 0;
            e.Connected = true;
            ModRxTx::state().DeviceAddress[d] = 1;
        }
        monitor = std::make_unique<FrmMonitorMeter>();
        monitor->show();
    }
    ~PollRig()
    {
        monitor.reset();
        ModRxTx::links() = {};
        sim->Stop();
        deviceTable().reset();
    }

    std::unique_ptr<Sim::Simulator> sim;
    TcpLink tcp;
    std::unique_ptr<FrmMonitorMeter> monitor;
    bool ok = false;
};

void Round(benchmark::State& state, int delayMs)
{
    PollRig rig(delayMs);
    if (!rig.ok) {
        state.SkipWithError("simulator did not start");
        return;
    }
    for (auto _ : state) {
        ModPoll::Tick();
        // The painters' repaints are part of the round's cost.
        QApplication::processEvents();
        if (!deviceTable()[Amps].Connected) {
            state.SkipWithError("an amplifier stopped answering");
            break;
        }
    }
    // Seconds per amplifier (shown with its own unit prefix, "u" for microseconds).
    state.counters["per_amp"] =
        benchmark::Counter(Amps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PollRound32(benchmark::State& state)
{
    Round(state, 0);
}

void BM_PollRound32Late3ms(benchmark::State& state)
{
    Round(state, 3);
}

} // namespace

BENCHMARK(BM_PollRound32)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PollRound32Late3ms)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

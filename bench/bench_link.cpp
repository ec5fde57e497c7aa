// Exchange times of the frame sender over loopback TCP against the simulator: meter poll, poll round, record
// reads.
#include "core/DeviceTable.h"
#include "link/ModRxTx.h"
#include "link/ModVarMemory.h"
#include "platform/TcpLink.h"
#include "sim/lib/Simulator.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int RoundSize = 32; // a full device table

// 32 simulated amplifiers, each on its own loopback address, and the 32 slots connected to them.
class Bench
{
  public:
    static Bench& get()
    {
        static Bench instance;
        return instance;
    }

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

  private:
    Bench()
    {
        Sim::SimOptions options;
        options.port = 0;
        options.discoveryPort = 0;
        for (int i = 0; i < RoundSize; ++i) {
            Sim::AmpConfig c;
            c.announce = false;
            c.name = "BENCH-" + std::to_string(i + 1);
            options.amps.push_back(c);
        }
        sim_ = std::make_unique<Sim::Simulator>(std::move(options));
        if (!sim_->Start(&error_))
            return;
        setenv("XRA_TCP_PORT", std::to_string(sim_->Port()).c_str(), 1);

        deviceTable().reset();
        ModRxTx::state().reset();
        tcp_.Init();
        ModRxTx::links() = {&tcp_, nullptr};
        for (int d = 1; d <= RoundSize; ++d) {
            DeviceListEntry& e = deviceTable()[d];
            e.Used = true;
            e.LinkKind = LinkKindLan;
            e.Address = sim_->Amp(static_cast<std::size_t>(d - 1)).Address();
            e.ModelType = 12;
            if (tcp_.Connect(d, e.Address, TcpLink::DefaultPort, 2000) != 0) {
                error_ = "cannot connect to " + e.Address;
                return;
            }
            e.Connected = true;
            if (ModRxTx::SendCommand(d, ModRxTx::CmdIdentify) != 0) {
                error_ = "no identify reply from " + e.Address;
                return;
            }
        }
        ok_ = true;
    }

    std::unique_ptr<Sim::Simulator> sim_;
    TcpLink tcp_;
    bool ok_ = false;
    std::string error_;
};

bool Ready(benchmark::State& state)
{
    if (Bench::get().ok())
        return true;
    state.SkipWithError(Bench::get().error().c_str());
    return false;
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

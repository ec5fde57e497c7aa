// A group gain change over 32 members on 8 simulated amplifiers: time until the last frame has
// been answered (goal: well under the 100 ms a user would notice as lag).
#include "core/DeviceTable.h"
#include "core/GroupTable.h"
#include "groups/ModEditGroup.h"
#include "link/ModRxTx.h"
#include "platform/TcpLink.h"
#include "sim/lib/Simulator.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int Amps = 8;
constexpr int InputsPerAmp = 4;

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
        for (int i = 0; i < Amps; ++i) {
            Sim::AmpConfig c;
            c.announce = false;
            options.amps.push_back(c);
        }
        sim_ = std::make_unique<Sim::Simulator>(std::move(options));
        if (!sim_->Start(&error_))
            return;
        setenv("XRA_TCP_PORT", std::to_string(sim_->Port()).c_str(), 1);
        deviceTable().reset();
        ModRxTx::state().reset();
        channelGroupTable().reset();
        tcp_.Init();
        ModRxTx::links() = {&tcp_, nullptr};
        ChannelGroup& g = channelGroupTable()[0];
        g.InUse = true;
        for (int d = 1; d <= Amps; ++d) {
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
            for (int c = 0; c < InputsPerAmp; ++c)
                g.setMember(ToMemberSlot(d, c), true);
        }
        ok_ = true;
    }

    std::unique_ptr<Sim::Simulator> sim_;
    TcpLink tcp_;
    bool ok_ = false;
    std::string error_;
};

// Every iteration changes the gain, so each of the 32 members gets its frame.
void BM_GroupGain32Members8Amps(benchmark::State& state)
{
    if (!Bench::get().ok()) {
        state.SkipWithError(Bench::get().error().c_str());
        return;
    }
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

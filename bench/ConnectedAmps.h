// Simulated amplifiers on loopback TCP, each on its own address, with slots 1..n connected to them
// and identified: the set-up of the benchmarks that time exchanges.
#pragma once

#include "core/DeviceTable.h"
#include "link/ModRxTx.h"
#include "platform/TcpLink.h"
#include "sim/lib/Simulator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

class ConnectedAmps
{
  public:
    explicit ConnectedAmps(int count)
    {
        Sim::SimOptions options;
        options.port = 0;
        options.discoveryPort = 0;
        for (int i = 0; i < count; ++i) {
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
        for (int d = 1; d <= count; ++d) {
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
    ConnectedAmps(const ConnectedAmps&) = delete;
    ConnectedAmps& operator=(const ConnectedAmps&) = delete;

    // False, with the set-up's error on the row, when the amplifiers are not all there.
    bool ready(benchmark::State& state) const
    {
        if (!ok_)
            state.SkipWithError(error_.c_str());
        return ok_;
    }

  private:
    std::unique_ptr<Sim::Simulator> sim_;
    TcpLink tcp_;
    bool ok_ = false;
    std::string error_;
};

// Test support: starts simulated amplifiers in-process on free loopback ports.
#pragma once

#include "sim/lib/Simulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Runs a simulator for as long as it lives. While it runs, XRA_TCP_PORT names its TCP port and
// XRA_DISCOVERY_PORT its announcement port (both free ports picked at start); the previous
// values come back when it stops. Amplifiers whose config asks for it announce themselves to
// 127.0.0.1 on that discovery port once a second.
class SimRunner
{
  public:
    // count amplifiers, all like `config` (names "SIM-AMP-1", "SIM-AMP-2", ... unless set);
    // amplifier i listens on 127.0.0.(10 + i).
    explicit SimRunner(int count = 1, const Sim::AmpConfig& config = {});
    explicit SimRunner(std::vector<Sim::AmpConfig> amps);
    ~SimRunner();
    SimRunner(const SimRunner&) = delete;
    SimRunner& operator=(const SimRunner&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    Sim::Simulator& sim() { return *sim_; }
    Sim::SimAmp& amp(size_t i = 0) { return sim_->Amp(i); }
    size_t count() const { return sim_->AmpCount(); }
    std::string address(size_t i = 0) const { return sim_->Amp(i).Address(); }
    int port() const { return sim_->Port(); }
    int discoveryPort() const { return sim_->DiscoveryPort(); }

    void stop();

    // A UDP port free on 127.0.0.1 at the moment of the call.
    static int FreeUdpPort();

  private:
    void start(std::vector<Sim::AmpConfig> amps);

    std::unique_ptr<Sim::Simulator> sim_;
    bool ok_ = false;
    std::string error_;
    std::optional<std::string> oldTcpPort_;
    std::optional<std::string> oldDiscoveryPort_;
    bool envSet_ = false;
};

// GoogleTest fixture: StartSim in the test (or in a derived SetUp), stopped in TearDown.
class SimFixture : public ::testing::Test
{
  protected:
    void TearDown() override;

    // Starts count amplifiers like config; a simulator that cannot start fails the test.
    SimRunner& StartSim(int count = 1, const Sim::AmpConfig& config = {});
    SimRunner& StartSim(std::vector<Sim::AmpConfig> amps);
    void StopSim();

    Sim::SimAmp& Amp(size_t i = 0) { return runner_->amp(i); }
    std::string AmpAddress(size_t i = 0) const { return runner_->address(i); }
    SimRunner& Runner() { return *runner_; }

    std::unique_ptr<SimRunner> runner_;
};

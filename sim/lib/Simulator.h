// The amplifier simulator: amplifiers on loopback TCP and pseudo-terminals, served by one thread.
#pragma once

#include "sim/lib/SimAmp.h"
#include "sim/lib/SimTypes.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Sim {

struct SimOptions
{
    std::vector<AmpConfig> amps; // one entry per amplifier
    // TCP port of every amplifier: -1 = XRA_TCP_PORT or 1001, 0 = a port free on every
    // amplifier's address (see Simulator::Port after Start).
    int port = -1;
    int firstHost = 10; // amplifier i listens on 127.0.0.(firstHost + i)
    // Where announcements go: -1 = XRA_DISCOVERY_PORT or 1001; 0 = no announcements.
    int discoveryPort = -1;
    std::string discoveryHost = "127.0.0.1";
    int announceIntervalMs = 1000;
    // Every reply is held back this long (a slow network or a busy amplifier); 0 = at once.
    // A fault's own delay, when longer, still wins.
    int replyDelayMs = 0;
};

class Simulator
{
  public:
    explicit Simulator(SimOptions options);
    ~Simulator(); // stops
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Binds every amplifier, opens the pseudo-terminals and starts the thread.
    // false (with a reason in *error) when something could not be set up; nothing then runs.
    bool Start(std::string* error = nullptr);
    void Stop();
    bool IsRunning() const { return running_; }

    int Port() const { return port_; }
    int DiscoveryPort() const { return discoveryPort_; }
    size_t AmpCount() const { return amps_.size(); }
    SimAmp& Amp(size_t i) { return *amps_.at(i); }
    const SimAmp& Amp(size_t i) const { return *amps_.at(i); }

    // Sends every announcing amplifier's announcement now (besides the periodic ones).
    void AnnounceNow();
    // Closes every open TCP connection of amplifier i (as a power cut would).
    void DropConnections(size_t i);
    // Accepts that failed for want of descriptors or memory (each followed by a short rest).
    uint64_t AcceptFailures() const;

    // Stops the simulator's clock where it is: late replies, announcements and a listener's rest
    // then wait for AdvanceClock instead of for time to pass, so a test of them waits for nothing.
    void HoldClock();
    // Moves a held clock on and returns once the thread has done what fell due meanwhile: late
    // replies are in the client's receive queue, a resting listener has tried again.
    void AdvanceClock(std::chrono::milliseconds by);

  private:
    struct Impl;
    void run();

    SimOptions options_;
    std::vector<std::unique_ptr<SimAmp>> amps_;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    int port_ = 0;
    int discoveryPort_ = 0;
};

} // namespace Sim

// Test support: simulated amplifiers on free loopback ports for the life of a test.
#include "tests/support/SimFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Starts a Sim::Simulator in-process with TCP port 0 and a discovery port found free on loopback,
// then publishes the ports it got in XRA_TCP_PORT and XRA_DISCOVERY_PORT. The previous values are
// saved before they are overwritten. They are put back when the runner stops or is destroyed, and
// a variable that was unset before is unset again. SimFixture owns one runner at a time, and
// starting again destroys the old one first.
std::optional<std::string> GetEnv(const char* name)
{
    if (const char* value = std::getenv(name))
        return std::string(value);
    return std::nullopt;
}

void RestoreEnv(const char* name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

} // namespace

SimRunner::SimRunner(int count, const Sim::AmpConfig& config)
{
    std::vector<Sim::AmpConfig> amps;
    for (int i = 0; i < count; ++i) {
        Sim::AmpConfig c = config;
        // Only configs without a name get a generated one, numbered from 1, so the third amplifier
        // becomes SIM-AMP-3.
        if (c.name.empty())
            c.name = "SIM-AMP-" + std::to_string(i + 1);
        amps.push_back(c);
    }
    start(std::move(amps));
}

SimRunner::SimRunner(std::vector<Sim::AmpConfig> amps)
{
    start(std::move(amps));
}

SimRunner::~SimRunner()
{
    stop();
}

int SimRunner::FreeUdpPort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back. The socket is
    // closed at once, so the port is only known to be free at that moment.
    address.sin_port = 0;
    int port = -1;
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

void SimRunner::start(std::vector<Sim::AmpConfig> amps)
{
    Sim::SimOptions options;
    options.amps = std::move(amps);
    options.port = 0;
    // FreeUdpPort returns -1 on failure, which is clamped to 0.
    options.discoveryPort = std::max(FreeUdpPort(), 0); // 0: no announcements
    sim_ = std::make_unique<Sim::Simulator>(std::move(options));
    ok_ = sim_->Start(&error_);
    // After a failed start the environment is left alone and envSet_ stays false, so stop restores
    // nothing.
    if (!ok_)
        return;
    oldTcpPort_ = GetEnv("XRA_TCP_PORT");
    oldDiscoveryPort_ = GetEnv("XRA_DISCOVERY_PORT");
    if (sim_->Port() > 0) // 0 when no amplifier listens on TCP
        setenv("XRA_TCP_PORT", std::to_string(sim_->Port()).c_str(), 1);
    if (sim_->DiscoveryPort() > 0)
        setenv("XRA_DISCOVERY_PORT", std::to_string(sim_->DiscoveryPort()).c_str(), 1);
    envSet_ = true;
}

void SimRunner::stop()
{
    if (sim_)
        sim_->Stop();
    if (envSet_) {
        RestoreEnv("XRA_TCP_PORT", oldTcpPort_);
        RestoreEnv("XRA_DISCOVERY_PORT", oldDiscoveryPort_);
        envSet_ = false;
    }
}

void SimFixture::TearDown()
{
    StopSim();
}

SimRunner& SimFixture::StartSim(int count, const Sim::AmpConfig& config)
{
    // The old runner is destroyed first, so its environment values are restored before the new
    // runner saves them. Otherwise, the new runner would save the old runner's ports and restore
    // those later.
    runner_.reset();
    runner_ = std::make_unique<SimRunner>(count, config);
    // A failed start adds a test failure but still returns the runner, whose ok() is then false.
    if (!runner_->ok())
        ADD_FAILURE() << "simulator did not start: " << runner_->error();
    return *runner_;
}

SimRunner& SimFixture::StartSim(std::vector<Sim::AmpConfig> amps)
{
    runner_.reset();
    runner_ = std::make_unique<SimRunner>(std::move(amps));
    if (!runner_->ok())
        ADD_FAILURE() << "simulator did not start: " << runner_->error();
    return *runner_;
}

void SimFixture::StopSim()
{
    runner_.reset();
}

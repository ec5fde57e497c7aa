// Listing the sound cards leaves the terminal to the program: what the audio libraries report while
// the audio host probes for cards and servers it does not find never reaches stderr, and what the
// program itself writes meanwhile does.
#include "correction/audio/AsioHost.h"
#include "correction/audio/PortAudioBackend.h"
#include "correction/audio/SimAudioDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace audio;

namespace {

// A back end whose listing lasts until the test lets it end, so the test can write meanwhile.
class HeldBackend : public AudioBackend
{
  public:
    std::promise<void> listing;
    std::shared_future<void> release;

    std::vector<AudioDevice> Devices() override
    {
        listing.set_value();
        release.wait();
        return {AudioDevice{"Held", {"In 1"}, {"Out 1"}}};
    }
    bool CanOpen(std::size_t) override { return false; }
    std::unique_ptr<AudioStream> Open(std::size_t, int, int, std::shared_ptr<Take>,
                                      std::string& error) override
    {
        error = "no stream";
        return nullptr;
    }
};

// What the process writes to stderr while f runs.
template <typename F> std::string StderrOf(F f)
{
    const std::string path = ::testing::TempDir() + "quiet-probe-" + std::to_string(::getpid());
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    f();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return text;
}

// Names a JACK server that is not running for as long as it lives: JACK then reports on stderr
// that it found none, wherever the test runs.
class MissingJackServer
{
  public:
    MissingJackServer()
    {
        if (const char* old = std::getenv(Variable))
            old_ = old;
        setenv(Variable, ("xra-none-" + std::to_string(::getpid())).c_str(), 1);
    }
    ~MissingJackServer()
    {
        if (old_)
            setenv(Variable, old_->c_str(), 1);
        else
            unsetenv(Variable);
    }

  private:
    static constexpr const char* Variable = "JACK_DEFAULT_SERVER";
    std::optional<std::string> old_;
};

} // namespace

TEST(QuietProbe, ListingTheCardsWritesNothingToStderrAndTheProgramsOwnLinesGetThrough)
{
    const MissingJackServer noServer;
    std::vector<std::unique_ptr<AudioBackend>> backends;
    backends.push_back(std::make_unique<SimAudioDevice>());
    backends.push_back(std::make_unique<PortAudioBackend>());
    auto held = std::make_unique<HeldBackend>();
    std::promise<void> release;
    held->release = release.get_future().share();
    std::future<void> listing = held->listing.get_future();
    backends.push_back(std::move(held));
    AsioHost host(std::move(backends));

    std::vector<std::string> names;
    const std::string written = StderrOf([&] {
        std::thread lister([&] { names = host.DriverNames(); });
        // The audio host has listed its cards by now; the listing is not over yet.
        listing.wait();
        std::fprintf(stderr, "meanwhile\n");
        std::fflush(stderr);
        release.set_value();
        lister.join();
        std::fprintf(stderr, "after\n");
    });
    EXPECT_EQ(written, "meanwhile\nafter\n");
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), "SIM");
    EXPECT_EQ(names.back(), "Held");
}

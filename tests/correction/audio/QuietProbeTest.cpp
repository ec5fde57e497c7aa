// Listing the sound cards leaves the terminal alone: what the audio libraries report while they probe
// for cards and servers they do not find never reaches stderr.
#include "correction/audio/AsioHost.h"
#include "correction/audio/PortAudioBackend.h"
#include "correction/audio/SimAudioDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <unistd.h>

using namespace audio;

namespace {

// A back end that talks while it probes, as ALSA and JACK do, through both the C stream and the
// descriptor.
class TalkativeBackend : public AudioBackend
{
  public:
    std::vector<AudioDevice> Devices() override
    {
        std::fprintf(stderr, "ALSA lib pcm.c:2664:(snd_pcm_open_noupdate) Unknown PCM cards.pcm.rear\n");
        const char line[] = "Cannot connect to server socket err = No such file or directory\n";
        (void)!::write(STDERR_FILENO, line, sizeof line - 1);
        return {AudioDevice{"Talkative", {"In 1"}, {"Out 1"}}};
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

} // namespace

TEST(QuietProbe, ListingTheCardsWritesNothingToStderr)
{
    std::vector<std::unique_ptr<AudioBackend>> backends;
    backends.push_back(std::make_unique<SimAudioDevice>());
    backends.push_back(std::make_unique<TalkativeBackend>());
    backends.push_back(std::make_unique<PortAudioBackend>());
    AsioHost host(std::move(backends));
    std::vector<std::string> names;
    EXPECT_EQ(StderrOf([&] { names = host.DriverNames(); }), "");
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[1], "Talkative");
    // What follows the listing is written again.
    EXPECT_EQ(StderrOf([] { std::fprintf(stderr, "after\n"); }), "after\n");
}

// Sound cards through PortAudio (ASIO devices on Windows), reached through the audio host process.
#include "correction/audio/PortAudioBackend.h"

#include "correction/audio/AudioHostProtocol.h"
#include "correction/audio/HostProcess.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace audio {

namespace hp = hostprotocol;

namespace {

std::string HostProgramPath()
{
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = self.parent_path() / hp::Program;
        if (access(beside.c_str(), X_OK) == 0)
            return beside.string();
    }
#ifdef XRA_AUDIO_HOST_PATH
    return XRA_AUDIO_HOST_PATH;
#else
    return hp::Program;
#endif
}

// One run in an audio host process: it plays and records in the shared memory, and a thread here
// copies the recording into the take as it grows.
class HostStream final : public AudioStream
{
  public:
    HostStream(HostProcess process, hp::SharedRun* shared, std::size_t bytes, std::shared_ptr<Take> take)
        : process_(std::move(process)), shared_(shared), bytes_(bytes), take_(std::move(take)),
          pump_([this] { pump(); })
    {
    }

    ~HostStream() override
    {
        stop_ = true;
        pump_.join();
        // A run cut short was stopped by its user or lost its server, whose host may never return
        // from its close: it is not waited for. One that ran to its end closes its card in order.
        const bool whole = take_->frames.load() >= take_->recording.size();
        process_.stop(whole ? PortAudioBackend::StopWithinMs : 0);
        munmap(shared_, bytes_);
    }

  private:
    void pump()
    {
        const std::size_t total = take_->recording.size();
        std::size_t copied = 0;
        const auto copy = [&] {
            const std::size_t n =
                std::min<std::size_t>(shared_->frames.load(std::memory_order_acquire), total);
            if (n <= copied)
                return;
            std::copy(shared_->recording() + copied, shared_->recording() + n,
                      take_->recording.begin() + static_cast<std::ptrdiff_t>(copied));
            copied = n;
            take_->frames.store(n, std::memory_order_release);
        };
        while (!stop_ && copied < total) {
            copy();
            if (process_.ended()) {
                copy();
                take_->lost = copied < total;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    HostProcess process_;
    hp::SharedRun* shared_;
    std::size_t bytes_;
    std::shared_ptr<Take> take_;
    std::atomic<bool> stop_{false};
    std::thread pump_;
};

} // namespace

PortAudioBackend::PortAudioBackend(std::string hostProgram)
    : program_(hostProgram.empty() ? HostProgramPath() : std::move(hostProgram))
{
}

std::vector<AudioDevice> PortAudioBackend::Devices()
{
    names_.clear();
    opens_.clear();
    HostProcess host;
    std::string error;
    if (!host.start({program_, "list"}, -1, -1, error))
        return {};
    const auto text = host.readAll(AnswerWithinMs);
    host.stop(StopWithinMs);
    const auto cards = text ? hp::ParseCards(*text) : std::nullopt;
    if (!cards)
        return {};
    std::vector<AudioDevice> out;
    for (const hp::Card& c : *cards) {
        names_.push_back(c.device.name);
        opens_.push_back(c.opens);
        out.push_back(c.device);
    }
    return out;
}

bool PortAudioBackend::CanOpen(std::size_t device)
{
    return device < opens_.size() && opens_[device];
}

std::unique_ptr<AudioStream> PortAudioBackend::Open(std::size_t device, int input, int output,
                                                    std::shared_ptr<Take> take, std::string& error)
{
    if (device >= names_.size()) {
        error = "The sound card is not available";
        return nullptr;
    }
    const std::size_t bytes = hp::SharedRun::Bytes(take->play.size(), take->recording.size());
    const int fd = memfd_create("xra-audio-run", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        error = std::string("No memory for the sound card's run: ") + std::strerror(errno);
        if (fd >= 0)
            close(fd);
        return nullptr;
    }
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        error = std::string("No memory for the sound card's run: ") + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    auto* shared = new (memory) hp::SharedRun{take->play.size(), take->recording.size(), {0}};
    std::copy(take->play.begin(), take->play.end(), shared->play());

    HostProcess host;
    const bool started =
        host.start({program_, "run", names_[device], std::to_string(input), std::to_string(output)}, fd,
                   hp::RunFd, error);
    close(fd);
    std::optional<std::string> line;
    if (started)
        line = host.readLine(AnswerWithinMs);
    if (!line || *line != hp::StartedLine) {
        if (!started)
            error = "The sound system could not be reached (" + error + ")";
        else if (line && line->rfind(hp::ErrorPrefix, 0) == 0)
            error = line->substr(std::strlen(hp::ErrorPrefix));
        else
            error =
                "The sound card " + names_[device] + " did not answer (its audio server may have stopped)";
        host.stop(StopWithinMs);
        munmap(memory, bytes);
        return nullptr;
    }
    return std::make_unique<HostStream>(std::move(host), shared, bytes, std::move(take));
}

} // namespace audio

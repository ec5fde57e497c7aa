// Sound cards through PortAudio (ASIO devices on Windows), reached through the audio host process.
#include "correction/audio/PortAudioBackend.h"

#include "correction/audio/AudioHostProtocol.h"
#include "correction/audio/HostProcess.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

namespace audio {

namespace hp = hostprotocol;

namespace {

// Where the audio host program is looked for: beside this program, then where the build put it.
std::vector<std::string> HostProgramPlaces()
{
    std::vector<std::string> places;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        places.push_back((self.parent_path() / hp::Program).string());
#ifdef XRA_AUDIO_HOST_PATH
    places.emplace_back(XRA_AUDIO_HOST_PATH);
#else
    places.emplace_back(hp::Program);
#endif
    return places;
}

// The same place named twice (the program run from its build folder, where the build puts the
// host too; a folder reached through a link) is looked at, and named, once: the first spelling
// stays, in its place.
std::vector<std::string> EachOnce(const std::vector<std::string>& places)
{
    std::vector<std::string> once, keys;
    for (const std::string& place : places) {
        std::string key = place;
        if (place.find('/') != std::string::npos) {
            std::error_code ec;
            const auto resolved = std::filesystem::weakly_canonical(place, ec);
            key = (ec ? std::filesystem::path(place).lexically_normal() : resolved).string();
        }
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            continue;
        keys.push_back(std::move(key));
        once.push_back(place);
    }
    return once;
}

std::string Seconds(int ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g s", ms / 1000.0);
    return text;
}

// One run in an audio host process: it plays and records in the shared memory, and a thread here
// copies the recording into the take as it grows.
class HostStream final : public AudioStream
{
  public:
    // `head` maps `bytes` of shared memory set up for the take's play and recording lengths.
    HostStream(HostProcess process, hp::SharedRun* head, std::size_t bytes, std::shared_ptr<Take> take,
               int stopWithinMs)
        : process_(std::move(process)), head_(head), bytes_(bytes), take_(std::move(take)),
          recording_(hp::SharedRun::Recording(head, take_->play.size())), stopWithinMs_(stopWithinMs),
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
        process_.stop(whole ? stopWithinMs_ : 0);
        munmap(head_, bytes_);
    }

  private:
    void pump()
    {
        // The lengths are this side's own: the host may change what it finds in the head, never
        // where this side reads.
        const std::size_t play = take_->play.size(), total = take_->recording.size();
        std::size_t copied = 0;
        std::string fault;
        const auto copy = [&] {
            const auto n = hp::RecordedFrames(*head_, play, total, fault);
            if (!n)
                return false;
            if (*n > copied) {
                std::copy(recording_ + copied, recording_ + *n,
                          take_->recording.begin() + static_cast<std::ptrdiff_t>(copied));
                copied = *n;
                take_->frames.store(copied, std::memory_order_release);
            }
            return true;
        };
        bool ended = false;
        while (!stop_ && copied < total && !ended) {
            ended = process_.ended(); // what it recorded before it ended is copied below
            if (!copy()) {
                take_->failure = fault; // said before the loss is seen
                take_->lost = true;
                return;
            }
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (ended && copied < total)
            take_->lost = true;
    }

    HostProcess process_;
    hp::SharedRun* head_;
    std::size_t bytes_;
    std::shared_ptr<Take> take_;
    const float* recording_;
    int stopWithinMs_;
    std::atomic<bool> stop_{false};
    std::thread pump_;
};

} // namespace

PortAudioBackend::PortAudioBackend(std::string hostProgram, HostLimits limits)
    : PortAudioBackend(hostProgram.empty() ? HostProgramPlaces()
                                           : std::vector<std::string>{std::move(hostProgram)},
                       limits)
{
}

PortAudioBackend::PortAudioBackend(std::vector<std::string> places, HostLimits limits)
    : places_(EachOnce(places)), limits_(limits)
{
}

std::string PortAudioBackend::program(std::string& error) const
{
    std::string notRunnable;
    for (const std::string& place : places_) {
        if (place.find('/') == std::string::npos)
            return place; // a name, looked up in PATH when started
        std::error_code ec;
        if (!std::filesystem::is_regular_file(place, ec))
            continue;
        if (access(place.c_str(), X_OK) == 0)
            return place;
        if (notRunnable.empty())
            notRunnable = place;
    }
    if (!notRunnable.empty()) {
        error = "The audio host program " + notRunnable + " cannot be run (it is not executable)";
    } else {
        error = "The audio host program is missing: it was looked for at ";
        for (std::size_t i = 0; i < places_.size(); ++i)
            error += (i == 0 ? "" : i + 1 == places_.size() ? " and at " : ", ") + places_[i];
    }
    return {};
}

std::vector<AudioDevice> PortAudioBackend::Devices()
{
    names_.clear();
    opens_.clear();
    failure_.clear();
    const std::string path = program(failure_);
    if (path.empty())
        return {};
    HostProcess host;
    std::string error;
    if (!host.start({path, "list"}, -1, -1, error)) {
        failure_ = "The audio host program could not be started (" + error + ")";
        return {};
    }
    const auto text = host.readAll(limits_.listWithinMs, limits_.listMaxBytes);
    const HostProcess::Fault fault = host.fault();
    // One that wrote its list has ended; one that did not is not waited for.
    host.stop(text ? limits_.stopWithinMs : 0);
    if (!text) {
        failure_ = fault == HostProcess::Fault::TooLong
                       ? "The audio host program wrote a card list longer than " +
                             std::to_string(limits_.listMaxBytes >> 10) + " KiB, which is not read"
                       : "The audio host program did not list the sound cards within " +
                             Seconds(limits_.listWithinMs) + " (a sound driver or audio server may hang)";
        return {};
    }
    const auto cards = hp::ParseCards(*text);
    if (!cards) {
        failure_ = "The audio host program's card list is incomplete or garbled, and is not read";
        return {};
    }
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
    const std::string path = program(error);
    if (path.empty())
        return nullptr;
    const std::size_t play = take->play.size(), record = take->recording.size();
    const std::size_t bytes = hp::SharedRun::Bytes(play, record);
    // Sealed at its size: a host that shrank it would make every read here beyond its new end fail.
    const int fd = memfd_create("xra-audio-run", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(bytes)) != 0 ||
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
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
    auto* head = new (memory) hp::SharedRun{play, record, 0};
    std::copy(take->play.begin(), take->play.end(), hp::SharedRun::Play(head));

    HostProcess host;
    const bool started = host.start(
        {path, "run", names_[device], std::to_string(input), std::to_string(output)}, fd, hp::RunFd, error);
    close(fd);
    std::optional<std::string> line;
    if (started)
        line = host.readLine(limits_.startWithinMs, limits_.lineMaxBytes);
    if (!line || *line != hp::StartedLine) {
        if (!started)
            error = "The sound system could not be reached (" + error + ")";
        else if (line && line->rfind(hp::ErrorPrefix, 0) == 0)
            error = line->substr(std::strlen(hp::ErrorPrefix));
        else if (line)
            error = "The audio host answered what this program does not know at the start of the run";
        else if (host.fault() == HostProcess::Fault::TooLong)
            error = "The audio host's answer at the start of the run is longer than " +
                    std::to_string(limits_.lineMaxBytes) + " bytes, and is not read";
        else
            error =
                "The sound card " + names_[device] + " did not answer (its audio server may have stopped)";
        // One that said why has ended or is ending; one that did not is not waited for.
        host.stop(line ? limits_.stopWithinMs : 0);
        munmap(memory, bytes);
        return nullptr;
    }
    return std::make_unique<HostStream>(std::move(host), head, bytes, std::move(take), limits_.stopWithinMs);
}

} // namespace audio

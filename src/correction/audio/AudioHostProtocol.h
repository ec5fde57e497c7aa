// What the program and its audio host process (xra-audio-host) exchange: the card list as text lines,
// and the shared memory of one run.
#pragma once

#include "correction/audio/AudioBackend.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace audio::hostprotocol {

// The program name of the audio host, and its two commands:
//   xra-audio-host list                          -> the card list on standard output
//   xra-audio-host run CARD INPUT OUTPUT         -> runs the take in the shared memory at RunFd;
//        prints StartedLine, or ErrorPrefix and the reason; stops when its standard input closes
inline constexpr const char* Program = "xra-audio-host";
inline constexpr int RunFd = 3;
inline constexpr const char* StartedLine = "started";
inline constexpr const char* ErrorPrefix = "error\t";

struct Card
{
    AudioDevice device;
    bool opens = false; // takes a full-duplex 48 kHz float32 stream
};

// One line per card ("card", opens, name), per input and per output, then "end": a list without its
// end line is incomplete (the host died while listing) and is not read.
std::string FormatCards(const std::vector<Card>& cards);
std::optional<std::vector<Card>> ParseCards(const std::string& text);

// The head of the shared memory of a run; the play samples follow it, then the recording. The
// program sets the counts and the host only moves `frames`; neither side takes the other's word for
// where the samples lie: each places them by the counts it holds itself.
struct SharedRun
{
    std::atomic<std::uint64_t> playFrames;
    std::atomic<std::uint64_t> recordFrames;
    std::atomic<std::uint64_t> frames; // played and recorded so far, written by the host
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "shared between processes");

    static std::size_t Bytes(std::size_t play, std::size_t record)
    {
        return sizeof(SharedRun) + (play + record) * sizeof(float);
    }
    // The samples of a run of `play` frames in the memory at `head`.
    static float* Play(SharedRun* head) { return reinterpret_cast<float*>(head + 1); }
    static float* Recording(SharedRun* head, std::size_t play) { return Play(head) + play; }
};

// One look at a running run's head by the program, which set it up for `play` and `record` frames:
// the frames recorded so far (at most `record`), or nothing with `fault` saying why when the host
// changed the counts the program wrote (a host of another build, or a fault in it).
std::optional<std::size_t> RecordedFrames(const SharedRun& head, std::size_t play, std::size_t record,
                                          std::string& fault);

} // namespace audio::hostprotocol

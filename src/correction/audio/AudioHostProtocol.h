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

// The head of the shared memory of a run; the play samples follow it, then the recording.
struct SharedRun
{
    std::uint64_t playFrames;
    std::uint64_t recordFrames;
    std::atomic<std::uint64_t> frames; // played and recorded so far, written by the host
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "shared between processes");

    float* play() { return reinterpret_cast<float*>(this + 1); }
    float* recording() { return play() + playFrames; }
    static std::size_t Bytes(std::size_t play, std::size_t record)
    {
        return sizeof(SharedRun) + (play + record) * sizeof(float);
    }
};

} // namespace audio::hostprotocol

// libFuzzer target: the head of a run's shared memory as a host may write it, in the steps of
// tests/correction/audio/standin/RunSteps.h, read at every step as the program's back end reads it.
// The memory is exactly as large as the program makes it, so a read the program did not place is
// caught by the address sanitiser; a head that no longer says what the program wrote is refused.
// Its finds go into tests/fixtures/audio-host/runs/ (with the ending the replay test checks).
#include "correction/audio/AudioHostProtocol.h"
#include "tests/correction/audio/standin/RunSteps.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace hp = audio::hostprotocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t Play = 64, Record = 256;
    const std::size_t bytes = hp::SharedRun::Bytes(Play, Record);
    auto memory = std::make_unique<unsigned char[]>(bytes);
    auto* head = new (memory.get()) hp::SharedRun{Play, Record, 0};
    float* recording = hp::SharedRun::Recording(head, Play);
    std::vector<float> take(Record, 0.0f);
    std::size_t copied = 0;

    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    while (std::getline(lines, line)) {
        const auto step = runsteps::Parse(line, Play, Record);
        if (!step)
            continue;
        std::fill(recording, recording + std::min<std::uint64_t>(step->frames, Record), 0.25f);
        head->playFrames.store(step->play);
        head->recordFrames.store(step->record);
        head->frames.store(step->frames);
        std::string fault;
        const auto n = hp::RecordedFrames(*head, Play, Record, fault);
        const bool asSet = step->play == Play && step->record == Record;
        if (n.has_value() != asSet || (!n && fault.empty()) || (n && *n > Record))
            std::abort();
        if (!n)
            return 0; // the run fails here
        if (*n > copied) {
            std::copy(recording + copied, recording + *n, take.begin() + static_cast<std::ptrdiff_t>(copied));
            copied = *n;
        }
    }
    return 0;
}

// The audio host interface: the block callback of a take, shared by the streams that run in this process.
#include "correction/audio/AudioBackend.h"

#include <algorithm>

namespace audio {

DuplexCallback TakeCallback(std::shared_ptr<Take> take)
{
    return [take = std::move(take)](const float* in, float* out, std::size_t frames) {
        const std::size_t pos = take->frames.load(std::memory_order_relaxed);
        const std::size_t total = take->recording.size();
        for (std::size_t i = 0; i < frames; ++i) {
            const std::size_t n = pos + i;
            out[i] = n < take->play.size() ? take->play[n] : 0.0f;
            if (n < total)
                take->recording[n] = in[i];
        }
        take->frames.store(std::min(pos + frames, total), std::memory_order_release);
    };
}

} // namespace audio

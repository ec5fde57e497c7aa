// The simulated sound card "SIM": a loudspeaker in a room between its outputs and inputs.
#include "correction/audio/SimAudioDevice.h"

#include "correction/audio/ChannelChain.h"
#include "correction/audio/Sweep.h"
#include "dsp/Fft.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

namespace audio {

// One instance for the whole process, made on first use; Open copies it, and each stream keeps its
// own const copy, so a change made here reaches only streams opened after it.
SimSettings& simSettings()
{
    static SimSettings s;
    return s;
}

// Once released the gate stays open: the wait predicate stays true, so every waiter wakes and any
// later wait returns at once.
void SimCloseGate::release()
{
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

bool SimCloseGate::holding() const
{
    std::lock_guard lock(mutex_);
    return waiting_ > 0;
}

// The count lets holding() tell a test that a stream's close is blocked here.
void SimCloseGate::wait()
{
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.wait(lock, [this] { return released_; });
    --waiting_;
}

namespace {

// The loudspeaker's response heard through the amplifier ahead of it.
std::vector<double> ThroughAmplifier(std::vector<double> room, const std::vector<double>& amp)
{
    // No amplifier response means the loudspeaker's response is used unchanged.
    if (amp.empty())
        return room;
    std::vector<double> out = Convolved(room, amp);
    // The amplifier's time zero stands ChannelChainLead samples into its response; what it plays
    // before falls within the sound's travel to the microphone.
    out.erase(out.begin(),
              out.begin() + static_cast<std::ptrdiff_t>(std::min(ChannelChainLead, out.size() - 1)));
    return out;
}

class SimStream final : public AudioStream
{
  public:
    // The FFT length is the next power of two at or above room length plus one block, e.g. 10000 +
    // 256 gives 16384, so one frame holds a whole block with the room's full tail ahead of it. The
    // room's spectrum is computed once, and the thread starts last, when every member it reads is
    // ready.
    SimStream(const SimSettings& s, bool hears, const std::vector<double>& amplifier, DuplexCallback cb)
        : s_(s), hears_(hears), callback_(std::move(cb)),
          room_(ThroughAmplifier(LoudspeakerRoomIr(s.room), amplifier)),
          fft_(Fft::NextPow2(room_.size() + s.block)), noise_(s.noiseSeed)
    {
        fft_.Forward(room_.data(), room_.size(), roomSpectrum_);
        thread_ = std::thread([this] { run(); });
    }

    ~SimStream() override
    {
        // A stream that was lost and has a gate blocks here until the gate is released, as a close
        // whose device went away would.
        if (lost_ && s_.closeGate)
            s_.closeGate->wait();
        stop_ = true;
        thread_.join();
    }

  private:
    // The played signal at absolute frame t (silence before the start).
    double played(std::int64_t t) const
    {
        t -= base_;
        return t >= 0 && t < static_cast<std::int64_t>(played_.size()) ? played_[static_cast<std::size_t>(t)]
                                                                       : 0.0;
    }

    // What the microphone hears during the block starting at t0: the room's answer to what was
    // played `latency` frames earlier, by overlap-save over one FFT frame.
    void hear(std::int64_t t0, std::vector<float>& in)
    {
        const std::size_t n = fft_.size(), b = s_.block;
        // Example with n 16384, block 256, latency 256 and t0 1024: from is -15360, so the frame
        // spans frames -15360 to 1023. After the circular convolution only its last 256 samples,
        // the room's answer to frames 768 to 1023, are free of wrap-around, and only those are
        // kept.
        const std::int64_t from =
            t0 - static_cast<std::int64_t>(s_.latency) - static_cast<std::int64_t>(n - b);
        for (std::size_t i = 0; i < n; ++i)
            frame_[i] = played(from + static_cast<std::int64_t>(i));
        fft_.Forward(frame_.data(), n, spectrum_);
        for (std::size_t k = 0; k < spectrum_.size(); ++k)
            spectrum_[k] *= roomSpectrum_[k];
        fft_.Inverse(spectrum_, frame_);
        for (std::size_t i = 0; i < b; ++i)
            in[i] = static_cast<float>(frame_[n - b + i]);
    }

    void run()
    {
        const std::size_t b = s_.block;
        std::vector<float> in(b), out(b);
        frame_.resize(fft_.size());
        std::normal_distribution<double> gauss(0.0, s_.noise);
        auto next = std::chrono::steady_clock::now();
        // Real time per block divided by speed; with speed 0 no wait is made and blocks run as
        // fast as they are computed.
        const auto blockTime = std::chrono::duration<double>(
            s_.speed > 0 ? static_cast<double>(b) / kSampleRate / s_.speed : 0.0);
        std::int64_t t0 = 0;
        while (!stop_) {
            // Once t0 reaches loseAfter the stream stays lost: lost_ is never cleared, and no
            // frames are delivered from then on.
            if (s_.loseAfter > 0 && t0 >= static_cast<std::int64_t>(s_.loseAfter))
                lost_ = true;
            // A stalled or lost stream does not advance t0, so no time passes in the recording
            // while it waits.
            if (s_.stalled || lost_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            std::fill(in.begin(), in.end(), 0.0f);
            if (!s_.silent) {
                if (hears_)
                    hear(t0, in);
                if (s_.noise > 0)
                    for (float& v : in)
                        v += static_cast<float>(gauss(noise_));
            }
            std::fill(out.begin(), out.end(), 0.0f);
            callback_(in.data(), out.data(), b);
            played_.insert(played_.end(), out.begin(), out.end());
            // Keep only what the room can still answer to.
            const std::size_t keep = fft_.size() + s_.latency + b;
            // Trimming happens only past four times keep, then back down to keep; base_ moves
            // forward so played() still maps absolute frames.
            if (played_.size() > 4 * keep) {
                const std::size_t drop = played_.size() - keep;
                played_.erase(played_.begin(), played_.begin() + static_cast<std::ptrdiff_t>(drop));
                base_ += static_cast<std::int64_t>(drop);
            }
            t0 += static_cast<std::int64_t>(b);
            if (s_.speed > 0) {
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(blockTime);
                // Sleeping until an absolute time stops lateness in one block from adding up over
                // the run.
                std::this_thread::sleep_until(next);
            }
        }
    }

    const SimSettings s_;
    const bool hears_;
    DuplexCallback callback_;
    std::vector<double> room_;
    Fft::RealTransform fft_;
    std::vector<std::complex<double>> roomSpectrum_, spectrum_;
    std::vector<double> frame_;
    std::vector<double> played_;
    std::int64_t base_ = 0; // absolute frame of played_[0]
    std::mt19937 noise_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> lost_{false};
    std::thread thread_;
};

} // namespace

std::vector<AudioDevice> SimAudioDevice::Devices()
{
    return {AudioDevice{Name, {"SIM In 1", "SIM In 2"}, {"SIM Out 1", "SIM Out 2"}}};
}

bool SimAudioDevice::CanOpen(std::size_t device)
{
    return device == 0;
}

std::unique_ptr<AudioStream> SimAudioDevice::Open(std::size_t device, int input, int output,
                                                  std::shared_ptr<Take> take, std::string& error)
{
    // Only device 0 with channels 0 and 1 exists.
    if (device != 0 || input < 0 || input > 1 || output < 0 || output > 1) {
        error = "No such channel on SIM";
        return nullptr;
    }
    SimSettings s = simSettings();
    s.block = std::max<std::size_t>(s.block, 16);
    // Latency of at least one block makes hear() read only frames already played: the last frame
    // it reads is t0 minus latency plus block minus one, which is at most t0 minus one.
    s.latency = std::max(s.latency, s.block);
    std::vector<double> amplifier;
    if (s.amplifier) {
        const auto chain = s.amplifier();
        if (!chain) {
            error =
                "SIM measures through the amplifier channel and could not read it back from the amplifier: "
                "check that the amplifier is on-line.";
            return nullptr;
        }
        if (!chain->passesUnchanged())
            amplifier = ChannelChainIr(*chain);
    }
    // Only an input whose number matches the output hears the room; any other hears noise alone.
    return std::make_unique<SimStream>(s, input == output, amplifier, TakeCallback(std::move(take)));
}

} // namespace audio

// Sound cards through PortAudio: full-duplex devices (ASIO devices on Windows).
#include "correction/audio/PortAudioBackend.h"

#include "correction/audio/Sweep.h"

#include <portaudio.h>
#ifdef _WIN32
#include <pa_asio.h>
#endif

#include <algorithm>
#include <atomic>

namespace audio {

namespace {

std::atomic<int> openStreams{0};

class PaStreamHolder final : public AudioStream
{
  public:
    PaStreamHolder(int inChannels, int input, int outChannels, int output, DuplexCallback cb)
        : inChannels_(inChannels), input_(input), outChannels_(outChannels), output_(output),
          callback_(std::move(cb)), in_(MaxBlock), out_(MaxBlock)
    {
    }

    ~PaStreamHolder() override
    {
        if (stream_) {
            Pa_StopStream(stream_);
            Pa_CloseStream(stream_);
            --openStreams;
        }
    }

    static int OnAudio(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                       PaStreamCallbackFlags, void* user)
    {
        static_cast<PaStreamHolder*>(user)->process(static_cast<const float*>(input),
                                                    static_cast<float*>(output), frames);
        return paContinue;
    }

    PaStream* stream_ = nullptr;

  private:
    static constexpr std::size_t MaxBlock = 8192;

    // Interleaved device frames to the one chosen channel each way, in pieces the buffers hold.
    void process(const float* in, float* out, unsigned long frames)
    {
        std::fill(out, out + frames * static_cast<unsigned long>(outChannels_), 0.0f);
        for (unsigned long done = 0; done < frames;) {
            const std::size_t n = std::min<std::size_t>(MaxBlock, frames - done);
            for (std::size_t i = 0; i < n; ++i)
                in_[i] = in ? in[(done + i) * static_cast<std::size_t>(inChannels_) +
                                 static_cast<std::size_t>(input_)]
                            : 0.0f;
            callback_(in_.data(), out_.data(), n);
            for (std::size_t i = 0; i < n; ++i)
                out[(done + i) * static_cast<std::size_t>(outChannels_) + static_cast<std::size_t>(output_)] =
                    out_[i];
            done += n;
        }
    }

    int inChannels_, input_, outChannels_, output_;
    DuplexCallback callback_;
    std::vector<float> in_, out_;
};

bool Listed(const PaDeviceInfo* info)
{
    if (!info || info->maxInputChannels < 1 || info->maxOutputChannels < 1)
        return false;
#ifdef _WIN32
    const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi);
    return api && api->type == paASIO;
#else
    return true;
#endif
}

PaStreamParameters Params(int device, int channels, bool input)
{
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    PaStreamParameters p{};
    p.device = device;
    p.channelCount = channels;
    p.sampleFormat = paFloat32;
    p.suggestedLatency = input ? info->defaultLowInputLatency : info->defaultLowOutputLatency;
    return p;
}

} // namespace

PortAudioBackend::PortAudioBackend() = default;

PortAudioBackend::~PortAudioBackend()
{
    // A stream still open here was abandoned because its close did not return (a dead server);
    // terminating would close it again and hang the same way, so PortAudio is left as it is.
    if (initialised_ && openStreams == 0)
        Pa_Terminate();
}

std::vector<AudioDevice> PortAudioBackend::Devices()
{
    if (initialised_ && openStreams == 0) {
        Pa_Terminate();
        initialised_ = false;
    }
    if (!initialised_)
        initialised_ = Pa_Initialize() == paNoError;
    indexes_.clear();
    std::vector<AudioDevice> out;
    if (!initialised_)
        return out;
    const int count = Pa_GetDeviceCount();
    for (int i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!Listed(info))
            continue;
        AudioDevice d;
        const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi);
        d.name = std::string(info->name) + (api ? " (" + std::string(api->name) + ")" : std::string());
        for (int c = 0; c < info->maxInputChannels; ++c) {
            const char* name = nullptr;
#ifdef _WIN32
            PaAsio_GetInputChannelName(i, c, &name);
#endif
            d.inputs.push_back(name ? name : "In " + std::to_string(c + 1));
        }
        for (int c = 0; c < info->maxOutputChannels; ++c) {
            const char* name = nullptr;
#ifdef _WIN32
            PaAsio_GetOutputChannelName(i, c, &name);
#endif
            d.outputs.push_back(name ? name : "Out " + std::to_string(c + 1));
        }
        indexes_.push_back(i);
        out.push_back(std::move(d));
    }
    return out;
}

bool PortAudioBackend::CanOpen(std::size_t device)
{
    if (!initialised_ || device >= indexes_.size())
        return false;
    const int i = indexes_[device];
    const PaStreamParameters in = Params(i, 1, true), out = Params(i, 1, false);
    return Pa_IsFormatSupported(&in, &out, kSampleRate) == paFormatIsSupported;
}

std::unique_ptr<AudioStream> PortAudioBackend::Open(std::size_t device, int input, int output,
                                                    DuplexCallback callback, std::string& error)
{
    if (!initialised_ || device >= indexes_.size()) {
        error = "The sound card is not available";
        return nullptr;
    }
    const int i = indexes_[device];
    const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
    if (!info || input < 0 || output < 0 || input >= info->maxInputChannels ||
        output >= info->maxOutputChannels) {
        error = "The chosen input or output is not on this sound card";
        return nullptr;
    }
    const PaStreamParameters in = Params(i, input + 1, true), out = Params(i, output + 1, false);
    auto holder = std::make_unique<PaStreamHolder>(input + 1, input, output + 1, output, std::move(callback));
    // Frames per buffer are left to the host: it knows what the card and driver run best.
    PaError e = Pa_OpenStream(&holder->stream_, &in, &out, kSampleRate, paFramesPerBufferUnspecified,
                              paClipOff, &PaStreamHolder::OnAudio, holder.get());
    if (e != paNoError) {
        holder->stream_ = nullptr;
        error = Pa_GetErrorText(e);
        return nullptr;
    }
    ++openStreams;
    e = Pa_StartStream(holder->stream_);
    if (e != paNoError) {
        error = Pa_GetErrorText(e);
        return nullptr; // the holder closes the stream
    }
    return holder;
}

bool PortAudioBackend::ControlPanel(std::size_t device)
{
#ifdef _WIN32
    return initialised_ && device < indexes_.size() &&
           PaAsio_ShowControlPanel(indexes_[device], nullptr) == paNoError;
#else
    (void)device;
    return false;
#endif
}

} // namespace audio

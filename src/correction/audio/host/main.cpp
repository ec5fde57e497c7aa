// xra-audio-host: the program's sound cards through PortAudio, in a process of their own.
//
// An audio server that goes away (a JACK server stopped or killed) leaves PortAudio unable to end
// or start afresh in the process that used it: its termination aborts the process, and the dead
// server's client stays in its tables. So the program never loads PortAudio itself: it lists the
// cards and runs each measurement through a short-lived process of this program, which it stops
// (or kills, when a lost server holds it) when done.
#include "correction/audio/AudioHostProtocol.h"
#include "correction/audio/Sweep.h"
#include "correction/audio/host/QuietStderr.h"

#include <portaudio.h>
#ifdef _WIN32
#include <pa_asio.h>
#endif

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace audio;
namespace hp = audio::hostprotocol;

namespace {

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

std::string CardName(const PaDeviceInfo* info)
{
    const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi);
    return std::string(info->name) + (api ? " (" + std::string(api->name) + ")" : std::string());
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

bool Opens(int device)
{
    const PaStreamParameters in = Params(device, 1, true), out = Params(device, 1, false);
    return Pa_IsFormatSupported(&in, &out, kSampleRate) == paFormatIsSupported;
}

// The driver's channel names where it has them (ASIO), else numbered ones.
std::vector<std::string> ChannelNames(int device, int count, bool input)
{
    std::vector<std::string> names;
    for (int ch = 0; ch < count; ++ch) {
        const char* name = nullptr;
#ifdef _WIN32
        (input ? PaAsio_GetInputChannelName : PaAsio_GetOutputChannelName)(device, ch, &name);
#else
        (void)device;
#endif
        names.push_back(name ? std::string(name) : (input ? "In " : "Out ") + std::to_string(ch + 1));
    }
    return names;
}

int List()
{
    std::vector<hp::Card> cards;
    if (Pa_Initialize() == paNoError) {
        const int count = Pa_GetDeviceCount();
        for (int i = 0; i < count; ++i) {
            const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
            if (!Listed(info))
                continue;
            hp::Card c{{CardName(info), {}, {}}, Opens(i)};
            c.device.inputs = ChannelNames(i, info->maxInputChannels, true);
            c.device.outputs = ChannelNames(i, info->maxOutputChannels, false);
            cards.push_back(std::move(c));
        }
    }
    const std::string text = hp::FormatCards(cards);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    // A server lost since the start makes the termination abort; the list is out by then.
    Pa_Terminate();
    return 0;
}

// A run as the program set it up; the counts are read once, at the start.
struct Run
{
    hp::SharedRun* shared;
    std::uint64_t playFrames, recordFrames;
    const float* play;
    float* recording;
    int inChannels, input, outChannels, output;
};

// Interleaved device frames to and from the one chosen channel each way.
int OnAudio(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
            PaStreamCallbackFlags, void* user)
{
    const Run& r = *static_cast<const Run*>(user);
    const auto* in = static_cast<const float*>(input);
    auto* out = static_cast<float*>(output);
    std::fill(out, out + frames * static_cast<unsigned long>(r.outChannels), 0.0f);
    const std::uint64_t pos = r.shared->frames.load(std::memory_order_relaxed);
    const std::uint64_t total = r.recordFrames;
    for (unsigned long i = 0; i < frames; ++i) {
        const std::uint64_t n = pos + i;
        if (n < r.playFrames)
            out[i * static_cast<unsigned long>(r.outChannels) + static_cast<unsigned long>(r.output)] =
                r.play[n];
        if (n < total)
            r.recording[n] =
                in ? in[i * static_cast<unsigned long>(r.inChannels) + static_cast<unsigned long>(r.input)]
                   : 0.0f;
    }
    r.shared->frames.store(std::min<std::uint64_t>(pos + frames, total), std::memory_order_release);
    return paContinue;
}

int Fail(const std::string& why)
{
    std::printf("%s%s\n", hp::ErrorPrefix, why.c_str());
    std::fflush(stdout);
    return 1;
}

int RunTake(const std::string& card, int input, int output)
{
    struct stat st
    {
    };
    if (fstat(hp::RunFd, &st) != 0 || static_cast<std::size_t>(st.st_size) < sizeof(hp::SharedRun))
        return Fail("The sound card's run was not handed over");
    void* memory =
        mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, hp::RunFd, 0);
    if (memory == MAP_FAILED)
        return Fail("The sound card's run was not handed over");
    auto* shared = static_cast<hp::SharedRun*>(memory);
    const std::uint64_t playFrames = shared->playFrames.load(), recordFrames = shared->recordFrames.load();
    const std::uint64_t room =
        (static_cast<std::uint64_t>(st.st_size) - sizeof(hp::SharedRun)) / sizeof(float);
    if (playFrames > room || recordFrames > room - playFrames)
        return Fail("The sound card's run was not handed over");

    // Starting the sound system probes every card and server, as a listing does.
    int device = -1;
    if (Pa_Initialize() != paNoError)
        return Fail("The sound system could not be started");
    for (int i = 0; i < Pa_GetDeviceCount() && device < 0; ++i)
        if (Listed(Pa_GetDeviceInfo(i)) && CardName(Pa_GetDeviceInfo(i)) == card)
            device = i;
    if (device < 0)
        return Fail("The sound card " + card + " is no longer there");
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (input < 0 || output < 0 || input >= info->maxInputChannels || output >= info->maxOutputChannels)
        return Fail("The chosen input or output is not on this sound card");
    Run run{shared,
            playFrames,
            recordFrames,
            hp::SharedRun::Play(shared),
            hp::SharedRun::Recording(shared, static_cast<std::size_t>(playFrames)),
            input + 1,
            input,
            output + 1,
            output};
    const PaStreamParameters in = Params(device, input + 1, true), out = Params(device, output + 1, false);
    PaStream* stream = nullptr;
    // Frames per buffer are left to the host: it knows what the card and driver run best.
    PaError e = Pa_OpenStream(&stream, &in, &out, kSampleRate, paFramesPerBufferUnspecified, paClipOff,
                              &OnAudio, &run);
    if (e == paNoError)
        e = Pa_StartStream(stream);
    if (e != paNoError)
        return Fail(Pa_GetErrorText(e));
    std::printf("%s\n", hp::StartedLine);
    std::fflush(stdout);

    // Runs until the program closes our standard input (or ends itself).
    char c;
    while (read(STDIN_FILENO, &c, 1) > 0) {
    }
    Pa_StopStream(stream);
    Pa_CloseStream(stream);
    Pa_Terminate();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    int status = 2;
    if ((command == "list" && argc == 2) || (command == "run" && argc == 5)) {
        // The libraries' reports of every card and server they do not find, and of a server lost
        // mid-run, are not the user's news; what this program has to say goes to its output.
        const QuietStderr quiet;
        status = command == "list" ? List() : RunTake(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    } else {
        std::fprintf(stderr, "usage: %s list | run CARD INPUT OUTPUT\n", hp::Program);
    }
    std::fflush(stdout);
    // A short-lived process: what PortAudio and its hosts still hold is the system's to reclaim.
    _exit(status);
}

// Test equipment: a JACK client that plays what reaches its input through a known room to its output.
//
//   jack_room [client-name]      (the server is the one JACK_DEFAULT_SERVER names)
//
// Prints "ready" once its ports "in" and "out" exist and it runs; stops on SIGTERM or SIGINT.
#include "dsp/Fft.h"
#include "tests/correction/audio/jack/JackRoomResponse.h"

#include <jack/jack.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// JACK servers make their sockets here; a server starting shows as a file created in it.
constexpr const char* JackSocketFolder = "/dev/shm";

// Overlap-save over one FFT frame per period: the output is the room's answer to the input of
// this period and of the room's length before it.
struct Room
{
    std::vector<double> h = JackRoomResponse();
    std::unique_ptr<Fft::RealTransform> fft;
    std::vector<std::complex<double>> roomSpectrum, spectrum;
    std::vector<double> history, frame;
    jack_port_t* in = nullptr;
    jack_port_t* out = nullptr;

    void prepare(std::size_t period)
    {
        fft = std::make_unique<Fft::RealTransform>(Fft::NextPow2(h.size() + period));
        fft->Forward(h.data(), h.size(), roomSpectrum);
        history.assign(fft->size(), 0.0);
    }

    void process(std::size_t frames)
    {
        const auto* x = static_cast<const jack_default_audio_sample_t*>(
            jack_port_get_buffer(in, static_cast<jack_nframes_t>(frames)));
        auto* y = static_cast<jack_default_audio_sample_t*>(
            jack_port_get_buffer(out, static_cast<jack_nframes_t>(frames)));
        const std::size_t n = history.size();
        if (frames > n - h.size() + 1) { // a period longer than planned: stay silent
            std::fill(y, y + frames, 0.0f);
            return;
        }
        std::move(history.begin() + static_cast<std::ptrdiff_t>(frames), history.end(), history.begin());
        for (std::size_t i = 0; i < frames; ++i)
            history[n - frames + i] = x[i];
        fft->Forward(history.data(), n, spectrum);
        for (std::size_t k = 0; k < spectrum.size(); ++k)
            spectrum[k] *= roomSpectrum[k];
        fft->Inverse(spectrum, frame);
        for (std::size_t i = 0; i < frames; ++i)
            y[i] = static_cast<float>(frame[n - frames + i]);
    }
};

int OnProcess(jack_nframes_t frames, void* arg)
{
    static_cast<Room*>(arg)->process(frames);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* name = argc > 1 ? argv[1] : "jack_room";
    // The stop signals are taken from a descriptor or by sigwait, never by a handler; blocked before JACK
    // starts its threads, so that they inherit the mask.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    const int stopped = signalfd(-1, &stops, SFD_CLOEXEC);

    // The server may still be starting: try again each time a file appears where servers make their
    // sockets, for a few seconds; a stop signal meanwhile ends it.
    const int created = inotify_init1(IN_CLOEXEC);
    if (created >= 0)
        inotify_add_watch(created, JackSocketFolder, IN_CREATE);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    jack_client_t* client = nullptr;
    while (!client) {
        jack_status_t status;
        client = jack_client_open(name, JackNoStartServer, &status);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        if (client || created < 0 || left.count() <= 0)
            break;
        pollfd p[2] = {{created, POLLIN, 0}, {stopped, POLLIN, 0}};
        if (poll(p, 2, static_cast<int>(left.count())) <= 0)
            continue;
        if (p[1].revents & POLLIN)
            return 0;
        char events[4096];
        [[maybe_unused]] const ssize_t n = read(created, events, sizeof events);
    }
    if (created >= 0)
        close(created);
    if (!client) {
        std::fprintf(stderr, "jack_room: no JACK server\n");
        return 1;
    }
    Room room;
    room.prepare(jack_get_buffer_size(client));
    room.in = jack_port_register(client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    room.out = jack_port_register(client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client, OnProcess, &room);
    if (!room.in || !room.out || jack_activate(client) != 0) {
        std::fprintf(stderr, "jack_room: cannot activate\n");
        jack_client_close(client);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    int signal = 0;
    while (sigwait(&stops, &signal) != 0) {
    }
    jack_deactivate(client);
    jack_client_close(client);
    return 0;
}

// xra-sim: runs simulated XRA amplifiers until stopped.
#include "sim/lib/SimMemoryFile.h"
#include "sim/lib/SimMemoryLock.h"
#include "sim/lib/SimMemoryMap.h"
#include "sim/lib/Simulator.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const HelpText = R"(Usage: xra-sim [options]

Simulates XRA amplifiers for tests and demonstrations. Amplifier i (1, 2, ...) listens for
TCP connections on its own loopback address 127.0.0.(9 + i), announces itself once a second
on UDP to 127.0.0.1, and answers every command of the device protocol with the reply length
its clients expect. It runs until stopped with Ctrl+C (SIGINT) or SIGTERM.

Options:
  --amps N             number of amplifiers (default 1)
  --port P             TCP port of every amplifier (default: XRA_TCP_PORT, else 1001)
  --discovery-port P   UDP port the announcements go to (default: XRA_DISCOVERY_PORT, else 1001)
  --no-announce        send no announcements
  --reply-delay MS     answer every request MS milliseconds late (a slow network)
  --model T[,T...]     model type of the amplifiers, one per amplifier in order; the last
                       one given also serves the rest (default 12, XRA4-Kovo, which discovery
                       offers for connection)
  --name TEXT          device name prefix; amplifier i is named TEXT-i (default SIM-AMP)
  --firmware M.m       firmware version (default 8.3)
  --serial             also serve each amplifier on a pseudo-terminal (a USB amplifier); the
                       paths are printed, put them in XRA_SERIAL_PORTS to reach them as COM1...
  --memory DIR         keep each amplifier's memory (settings, channel parameters, FIR tables,
                       stored programs) in DIR/amp-I.bin: read at start when present, written
                       when stopped by SIGINT or SIGTERM, as a real amplifier keeps it when
                       switched off; a file of the wrong size, or anything but a regular file,
                       is refused and renamed to DIR/amp-I.bin.refused-N (never over an earlier
                       one), and that amplifier starts in its factory state; one simulator at a
                       time uses DIR (another is refused while it runs)
  --fault I:KIND[:CMD[:COUNT]]
                       misbehave on amplifier I (1-based): KIND is no-reply, short-reply,
                       late-reply, garbage, drop-connection or bad-identify; CMD limits it to one
                       command code; COUNT to that many requests (default: every request)
  -h, --help           show this text
)";

// Reads base 10 and needs the whole text to be consumed. "12" gives 12, while "" (end == text) and
// "12x" (*end is 'x') give false. On false, out keeps its earlier value.
bool ParseInt(const char* text, int& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0')
        return false;
    out = static_cast<int>(value);
    return true;
}

// Exact, case-sensitive match against the six names listed in the help text. On no match, kind is
// left untouched and false is returned.
bool ParseFaultKind(const std::string& text, Sim::FaultKind& kind)
{
    static const std::pair<const char*, Sim::FaultKind> kinds[] = {
        {"no-reply", Sim::FaultKind::NoReply},
        {"short-reply", Sim::FaultKind::ShortReply},
        {"late-reply", Sim::FaultKind::LateReply},
        {"garbage", Sim::FaultKind::Garbage},
        {"drop-connection", Sim::FaultKind::DropConnection},
        {"bad-identify", Sim::FaultKind::BadIdentify}};
    for (const auto& [name, value] : kinds)
        if (text == name) {
            kind = value;
            return true;
        }
    return false;
}

// amp is 1-based, as typed on the command line. It becomes an index only when the fault is applied
// after Start.
struct FaultOption
{
    int amp = 0;
    Sim::Fault fault;
};

// Splits at every colon, then checks the parts. "2:late-reply:5" gives {"2", "late-reply", "5"}:
// amplifier 2, LateReply, command 5, and Fault's own default count. "2:garbage:" gives an empty
// third part, which ParseInt refuses. Text with no colon gives a single part and fails.
bool ParseFault(const std::string& text, FaultOption& out)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t colon = text.find(':', start);
        // On the last part colon is npos, so colon - start is huge and substr takes the rest of
        // the text.
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    // Only the lower bound of the amplifier number is checked here. --amps may come later on the
    // command line, so the upper bound is checked after the loop.
    if (parts.size() < 2 || parts.size() > 4 || !ParseInt(parts[0].c_str(), out.amp) || out.amp < 1 ||
        !ParseFaultKind(parts[1], out.fault.kind))
        return false;
    if (parts.size() >= 3 && !ParseInt(parts[2].c_str(), out.fault.command))
        return false;
    if (parts.size() == 4 && !ParseInt(parts[3].c_str(), out.fault.count))
        return false;
    return true;
}

// Prints to stderr and returns 2, which main returns as the exit status for any bad option.
int Usage(const char* problem)
{
    std::fprintf(stderr, "xra-sim: %s\nTry 'xra-sim --help'.\n", problem);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int amps = 1;
    Sim::SimOptions options;
    // A template copied into every amplifier. Options such as --no-announce, --firmware and
    // --serial set it for all amplifiers; model and name are then set per amplifier.
    Sim::AmpConfig config;
    std::string namePrefix = "SIM-AMP";
    // Left empty unless --model is given, so AmpConfig's own model default stays.
    std::vector<uint8_t> models;
    std::vector<FaultOption> faults;
    std::string memoryFolder;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advances i past the option's argument so the loop does not read it as an option. Gives
        // nullptr when the option is the last word.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        int number = 0;
        if (arg == "-h" || arg == "--help") {
            std::fputs(HelpText, stdout);
            return 0;
        } else if (arg == "--amps") {
            const char* v = value();
            if (!v || !ParseInt(v, amps) || amps < 1 || amps > 32)
                return Usage("--amps needs a number from 1 to 32");
        } else if (arg == "--port") {
            const char* v = value();
            if (!v || !ParseInt(v, number) || number < 1 || number > 65535)
                return Usage("--port needs a port number");
            options.port = number;
        } else if (arg == "--discovery-port") {
            const char* v = value();
            if (!v || !ParseInt(v, number) || number < 1 || number > 65535)
                return Usage("--discovery-port needs a port number");
            options.discoveryPort = number;
        } else if (arg == "--no-announce") {
            config.announce = false;
        } else if (arg == "--reply-delay") {
            const char* v = value();
            if (!v || !ParseInt(v, number) || number < 0 || number > 60000)
                return Usage("--reply-delay needs milliseconds from 0 to 60000");
            options.replyDelayMs = number;
        } else if (arg == "--model") {
            const char* v = value();
            if (!v)
                return Usage("--model needs model types from 0 to 255");
            // A later --model replaces an earlier list instead of adding to it.
            models.clear();
            std::string list = v;
            size_t start = 0;
            while (true) {
                const size_t comma = list.find(',', start);
                const std::string item = list.substr(start, comma - start);
                // Each comma-separated item must be a whole number from 0 to 255, because it is
                // stored as a byte. "12,,3" fails on its empty middle item.
                if (!ParseInt(item.c_str(), number) || number < 0 || number > 255)
                    return Usage("--model needs model types from 0 to 255");
                models.push_back(static_cast<uint8_t>(number));
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        } else if (arg == "--name") {
            const char* v = value();
            if (!v)
                return Usage("--name needs a text");
            namePrefix = v;
        } else if (arg == "--firmware") {
            const char* v = value();
            int major = 0, minor = 0;
            // Both numbers must be read, and each must lie in 0..255 because each is stored as a
            // byte.
            if (!v || std::sscanf(v, "%d.%d", &major, &minor) != 2 || major < 0 || major > 255 || minor < 0 ||
                minor > 255)
                return Usage("--firmware needs a version such as 8.3");
            config.firmwareMajor = static_cast<uint8_t>(major);
            config.firmwareMinor = static_cast<uint8_t>(minor);
        } else if (arg == "--serial") {
            config.serial = true;
        } else if (arg == "--memory") {
            const char* v = value();
            if (!v || *v == '\0')
                return Usage("--memory needs a folder");
            memoryFolder = v;
        } else if (arg == "--fault") {
            const char* v = value();
            FaultOption fault;
            if (!v || !ParseFault(v, fault))
                return Usage("--fault needs AMP:KIND[:CMD[:COUNT]]");
            faults.push_back(fault);
        } else {
            // Any word not matched above, including a bare argument without an option, ends the
            // run with status 2.
            return Usage(("unknown option " + arg).c_str());
        }
    }

    // Builds one AmpConfig per amplifier from the template.
    for (int i = 0; i < amps; ++i) {
        Sim::AmpConfig c = config;
        if (!models.empty())
            c.modelType = models[std::min(static_cast<size_t>(i), models.size() - 1)];
        // The name is cut to 16 characters. With the default prefix, amplifier 1 is "SIM-AMP-1".
        c.name = (namePrefix + "-" + std::to_string(i + 1)).substr(0, 16);
        options.amps.push_back(c);
    }

    // Checked after the loop because --fault may come before --amps. For example, "--fault
    // 3:garbage --amps 2" is refused here with status 2.
    for (const FaultOption& f : faults)
        if (f.amp > amps) {
            std::fprintf(stderr, "xra-sim: --fault names amplifier %d of %d\n", f.amp, amps);
            return 2;
        }

    // Signals are taken by sigwait below; block them before the simulator thread starts so
    // that thread never receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Constructed before the memory is loaded because loading needs the SimAmp objects. Nothing is
    // served until Start.
    Sim::Simulator simulator(options);
    std::string error;
    // Held until the memory is written at the stop (and by the system until this process ends).
    Sim::MemoryFolderLock memoryLock;
    // The amplifiers whose memory is written at the stop: not one whose refused file is still at
    // its name.
    std::vector<bool> keepMemory(simulator.AmpCount(), true);
    if (!memoryFolder.empty()) {
        // Made now, not at the stop, so a folder that cannot be made is told before any memory
        // is at stake.
        std::error_code ec;
        // Succeeds without error when the folder already exists.
        std::filesystem::create_directories(memoryFolder, ec);
        if (ec) {
            std::fprintf(stderr, "xra-sim: %s: %s\n", memoryFolder.c_str(), ec.message().c_str());
            return 1;
        }
        // On failure the process ends with status 1 before any memory file is read.
        if (!memoryLock.Take(memoryFolder, &error)) {
            std::fprintf(stderr, "xra-sim: %s\n", error.c_str());
            return 1;
        }
        // Before Start, so no client ever sees the factory memory of an amplifier that has its own.
        for (size_t i = 0; i < simulator.AmpCount(); ++i) {
            const std::string path = Sim::MemoryFilePath(memoryFolder, static_cast<int>(i));
            // Only a Refused result needs handling. Every other result moves on to the next
            // amplifier, with the error text left unused.
            if (Sim::LoadMemoryFile(simulator.Amp(i), path, &error) != Sim::MemoryLoad::Refused)
                continue;
            // Out of the way of the stop's write, so what it held is still there to look into.
            std::string why;
            // KeepAside gives the new path, or an empty string with the reason in why.
            const std::string aside = Sim::KeepAside(path, &why);
            if (!aside.empty()) {
                std::fprintf(
                    stderr,
                    "xra-sim: %s; amplifier %zu starts in its factory state, and the file is kept as %s\n",
                    error.c_str(), i + 1, aside.c_str());
            } else {
                // The refused file is still at its own name, so writing memory at the stop would
                // replace it. That amplifier's memory is therefore not written.
                keepMemory[i] = false;
                std::fprintf(
                    stderr,
                    "xra-sim: %s; amplifier %zu starts in its factory state, and its memory will not be "
                    "written at the stop, since the file cannot be kept aside (%s)\n",
                    error.c_str(), i + 1, why.c_str());
            }
        }
    }
    if (!simulator.Start(&error)) {
        std::fprintf(stderr, "xra-sim: %s\n", error.c_str());
        return 1;
    }
    // f.amp was checked to lie in 1..amps, so f.amp - 1 is a valid index.
    for (const FaultOption& f : faults)
        simulator.Amp(static_cast<size_t>(f.amp - 1)).SetFault(f.fault);

    for (size_t i = 0; i < simulator.AmpCount(); ++i) {
        const Sim::SimAmp& amp = simulator.Amp(i);
        // Port() is read after Start, so it is the port actually bound.
        std::printf("amp %zu: %s \"%s\" at %s:%d, unique id %s", i + 1,
                    Sim::ModelName(amp.ModelType()).c_str(), amp.Name().c_str(), amp.Address().c_str(),
                    simulator.Port(), amp.UniqueIdText().c_str());
        if (!amp.PtyPath().empty())
            std::printf(", serial %s", amp.PtyPath().c_str());
        std::printf("\n");
    }
    // config.announce is the template flag, so it speaks for every amplifier.
    if (simulator.DiscoveryPort() > 0 && config.announce)
        std::printf("announcing to 127.0.0.1:%d\n", simulator.DiscoveryPort());
    // Flushed so a reader of stdout through a pipe gets the addresses before the process waits.
    std::fflush(stdout);

    int received = 0;
    // Blocks until SIGINT or SIGTERM, which are blocked above so they arrive here and not at a
    // handler.
    sigwait(&stopSignals, &received);
    // The thread is stopped first, so no client request changes an amplifier's memory while it is
    // being written.
    simulator.Stop();
    int status = 0;
    // Every amplifier is still tried when one fails. Any failure makes the exit status 1.
    if (!memoryFolder.empty())
        for (size_t i = 0; i < simulator.AmpCount(); ++i) {
            const std::string path = Sim::MemoryFilePath(memoryFolder, static_cast<int>(i));
            if (!keepMemory[i]) {
                std::fprintf(stderr,
                             "xra-sim: amplifier %zu's memory not kept: %s was refused at the start\n", i + 1,
                             path.c_str());
                status = 1;
            } else if (!Sim::SaveMemoryFile(simulator.Amp(i), path, &error)) {
                std::fprintf(stderr, "xra-sim: amplifier %zu's memory not kept: %s\n", i + 1, error.c_str());
                status = 1;
            }
        }
    std::printf("stopped\n");
    return status;
}

// The test-signal files: the sweep played ("SW.wav") and its inverse filter ("ISW.wav"), mono 32-bit
// float WAV at 48 kHz.
#include "correction/audio/SweepFiles.h"

#include "core/FileBytes.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace audio {

namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t FormatFloat = 3;
constexpr std::size_t MaxSamples = std::size_t{1} << 22; // far above any sweep or inverse written here

void Put16(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

void PutTag(std::vector<std::uint8_t>& b, const char* tag)
{
    b.insert(b.end(), tag, tag + 4);
}

std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t Get16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

bool IsPowerOfTwo(std::size_t n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

std::string Named(const fs::path& path, const std::string& why)
{
    return "The test signal file " + path.string() + " " + why;
}

} // namespace

bool WriteWav(const fs::path& path, const std::vector<double>& samples, std::string& error)
{
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 4);
    std::vector<std::uint8_t> b;
    b.reserve(44 + dataBytes);
    PutTag(b, "RIFF");
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, FormatFloat);
    Put16(b, 1);
    Put32(b, kSampleRate);
    Put32(b, kSampleRate * 4);
    Put16(b, 4);
    Put16(b, 32);
    PutTag(b, "data");
    Put32(b, dataBytes);
    for (const double v : samples) {
        const float f = static_cast<float>(v);
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Put32(b, bits);
    }
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::string why;
    if (!FileBytes::WriteAtomically(path, b, &why)) {
        error = Named(path, "could not be written: " + why);
        return false;
    }
    return true;
}

std::optional<std::vector<double>> ReadWav(const fs::path& path, std::string& error)
{
    const auto bytes = FileBytes::ReadWhole(path, 44 + 4 * MaxSamples);
    if (!bytes) {
        error = Named(path, "cannot be read (missing, unreadable or too large)");
        return std::nullopt;
    }
    const std::vector<std::uint8_t>& b = *bytes;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = Named(path, "is not a WAV file");
        return std::nullopt;
    }
    bool formatOk = false, haveFormat = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = Get32(b, at + 4);
        const std::size_t body = at + 8;
        if (size > b.size() - body) {
            error = Named(path, "is cut short");
            return std::nullopt;
        }
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            haveFormat = true;
            formatOk = Get16(b, body) == FormatFloat && Get16(b, body + 2) == 1 &&
                       Get32(b, body + 4) == static_cast<std::uint32_t>(kSampleRate) &&
                       Get16(b, body + 14) == 32;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (!haveFormat || !formatOk) {
                error = Named(path, "is not mono 32-bit float at 48000 Hz");
                return std::nullopt;
            }
            std::vector<double> out(size / 4);
            for (std::size_t i = 0; i < out.size(); ++i) {
                const std::uint32_t bits = Get32(b, body + 4 * i);
                float f;
                std::memcpy(&f, &bits, 4);
                if (!std::isfinite(f)) {
                    error = Named(path, "holds a value that is not a number");
                    return std::nullopt;
                }
                out[i] = f;
            }
            return out;
        }
        at = body + size + (size & 1);
    }
    error = Named(path, "has no sound data");
    return std::nullopt;
}

std::size_t InverseLengthFor(std::size_t sweepLength)
{
    return Fft::NextPow2(2 * sweepLength);
}

std::optional<SweepPair> LoadSweepFiles(const fs::path& sweepFile, const fs::path& inverseFile,
                                        const SweepParams& params, std::size_t tailSamples,
                                        std::string& error)
{
    std::error_code ec;
    const bool sweepMissing = !fs::exists(sweepFile, ec);
    if (sweepMissing && !WriteWav(sweepFile, MakeSweep(params), error))
        return std::nullopt;
    SweepPair out;
    auto sweep = ReadWav(sweepFile, error);
    if (!sweep)
        return std::nullopt;
    if (sweep->empty()) {
        error = Named(sweepFile, "holds no samples");
        return std::nullopt;
    }
    out.sweep = std::move(*sweep);
    if (inverseFile.empty())
        return out;
    // A sweep written anew gets its own inverse, whatever an older inverse file says.
    if ((sweepMissing || !fs::exists(inverseFile, ec)) &&
        !WriteWav(inverseFile, InverseSweep(out.sweep, InverseLengthFor(out.sweep.size())), error))
        return std::nullopt;
    auto inverse = ReadWav(inverseFile, error);
    if (!inverse)
        return std::nullopt;
    const std::size_t length = out.sweep.size() + tailSamples;
    if (!IsPowerOfTwo(inverse->size()) || inverse->size() < length) {
        error = Named(inverseFile, "does not fit the sweep (" + std::to_string(inverse->size()) +
                                       " samples for a recording of " + std::to_string(length) +
                                       "); delete both test signal files to have them written again");
        return std::nullopt;
    }
    out.inverse = std::move(*inverse);
    return out;
}

} // namespace audio

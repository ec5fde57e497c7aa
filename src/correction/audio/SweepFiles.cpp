// The test-signal files: the sweep played ("SW.wav") and its inverse filter ("ISW.wav"), mono 32-bit
// float WAV at 48 kHz.
#include "correction/audio/SweepFiles.h"

#include "core/ByteStream.h"
#include "core/FileBytes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace audio {

namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t FormatFloat = 3;
// This caps a read at 44 + 4·2^22 bytes, about 16 MiB of samples.
constexpr std::size_t MaxSamples = std::size_t{1} << 22; // far above any sweep or inverse written here

bool IsPowerOfTwo(std::size_t n)
{
    // n & (n − 1) clears the lowest set bit, so only a single set bit leaves zero; 0 itself is
    // excluded.
    return n > 0 && (n & (n - 1)) == 0;
}

std::string Named(const fs::path& path, const std::string& why)
{
    return "The test signal file " + path.string() + " " + why;
}

double Dbfs(double linear)
{
    // For example 0.5 gives about −6.0 dBFS.
    return 20.0 * std::log10(linear);
}

// Why a sweep read from its file must not be played: it is louder than the program's own level, or
// it is another signal (a speaker takes whatever the file holds). Empty when it is the program's.
std::string WhyNotPlayed(const std::vector<double>& read, const std::vector<double>& own, double level)
{
    double peak = 0.0;
    for (const double v : read)
        peak = std::max(peak, std::abs(v));
    // The file holds single-precision samples: a float's rounding of the program's sweep still fits.
    constexpr double Rounding = 1e-6;
    char text[160];
    // Loudness is checked first, so a louder file reports its peak: a full-scale file against the
    // default 0.5 reads "peaks at 0.0 dBFS, above the measurement's own -6.0 dBFS".
    if (peak > level + Rounding) {
        std::snprintf(text, sizeof text, "peaks at %.1f dBFS, above the measurement's own %.1f dBFS",
                      Dbfs(peak), Dbfs(level));
        return text;
    }
    // The length must match exactly and every sample must lie within the float rounding of the
    // program's own.
    bool same = read.size() == own.size();
    for (std::size_t i = 0; same && i < read.size(); ++i)
        same = std::abs(read[i] - own[i]) <= Rounding;
    return same ? std::string() : std::string("is not the measurement sweep this program writes");
}

} // namespace

// This writes the 44-byte header of a single-format, single-data-chunk file: the RIFF size is 36
// plus the data bytes (the file size minus 8), with a byte rate of 48000 × 4, a block align of 4
// and 32 bits per sample. Samples are narrowed to float.
bool WriteWav(const fs::path& path, const std::vector<double>& samples, std::string& error)
{
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 4);
    ByteWriter w;
    w.reserve(44 + dataBytes);
    const auto tag = [&w](const char* t) { w.raw(reinterpret_cast<const std::uint8_t*>(t), 4); };
    tag("RIFF");
    w.uint32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    w.uint32(16);
    w.uint16(FormatFloat);
    w.uint16(1);
    w.uint32(kSampleRate);
    w.uint32(kSampleRate * 4);
    w.uint16(4);
    w.uint16(32);
    tag("data");
    w.uint32(dataBytes);
    for (const double v : samples)
        w.single(static_cast<float>(v));
    std::error_code ec;
    // A directory that cannot be made is not reported here; the atomic write below then fails and
    // reports it.
    fs::create_directories(path.parent_path(), ec);
    std::string why;
    if (!FileBytes::WriteAtomically(path, w.bytes(), &why)) {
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
    // The 12-byte RIFF header is checked first; the chunks follow it, each a 4-byte tag, a 32-bit
    // size and its body.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = Named(path, "is not a WAV file");
        return std::nullopt;
    }
    bool formatOk = false, haveFormat = false;
    ByteReader r(b);
    r.skip(12);
    while (r.remaining() >= 8) {
        char tag[4];
        r.raw(reinterpret_cast<std::uint8_t*>(tag), 4);
        const std::uint32_t size = r.uint32();
        if (size > r.remaining()) {
            error = Named(path, "is cut short");
            return std::nullopt;
        }
        ByteReader body(b.data() + r.position(), size);
        // A format chunk shorter than 16 bytes is skipped as if unknown, so a data chunk after it
        // is refused.
        if (std::memcmp(tag, "fmt ", 4) == 0 && size >= 16) {
            haveFormat = true;
            const std::uint16_t format = body.uint16();
            const std::uint16_t channels = body.uint16();
            const std::uint32_t rate = body.uint32();
            body.skip(6); // byte rate and block align
            // The uint16 read after the skip is the bits per sample.
            formatOk = format == FormatFloat && channels == 1 &&
                       rate == static_cast<std::uint32_t>(kSampleRate) && body.uint16() == 32;
        } else if (std::memcmp(tag, "data", 4) == 0) {
            // The format chunk must come before the data chunk.
            if (!haveFormat || !formatOk) {
                error = Named(path, "is not mono 32-bit float at 48000 Hz");
                return std::nullopt;
            }
            // Trailing bytes of a data size that is not a multiple of 4 are ignored.
            std::vector<double> out(size / 4);
            for (double& v : out) {
                const float f = body.single();
                if (!std::isfinite(f)) {
                    error = Named(path, "holds a value that is not a number");
                    return std::nullopt;
                }
                v = f;
            }
            return out;
        }
        // Chunk bodies are padded to an even length, so an odd size skips one more byte.
        r.skip(size + (size & 1));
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
    // The sweep the program itself would write is made on every call; both the missing-file write
    // and the check against the read file use it.
    const std::vector<double> own = MakeSweep(params);
    // exists with an error code returns false on failure, so an unreadable state counts as missing
    // and the sweep is written.
    const bool sweepMissing = !fs::exists(sweepFile, ec);
    if (sweepMissing && !WriteWav(sweepFile, own, error))
        return std::nullopt;
    std::string refusal; // naming the file
    // A failed read leaves its own message, which already names the file, in refusal.
    auto sweep = ReadWav(sweepFile, refusal);
    if (sweep)
        if (const std::string why = WhyNotPlayed(*sweep, own, params.amplitude); !why.empty())
            refusal = Named(sweepFile, why);
    // Even when it has been replaced, the call fails, so the signal that was refused is never
    // played in this run.
    if (!refusal.empty()) {
        // Refused, and replaced (with the inverse that belongs to it) so that the next start plays
        // the program's own sweep.
        std::string rewriteError;
        const bool replaced =
            WriteWav(sweepFile, own, rewriteError) &&
            (inverseFile.empty() ||
             WriteWav(inverseFile, InverseSweep(own, InverseLengthFor(own.size())), rewriteError));
        error = refusal + (replaced ? "; it was not played and has been written again: start once more"
                                    : "; it could not be replaced: " + rewriteError);
        return std::nullopt;
    }
    SweepPair out;
    // refusal is empty here only when ReadWav succeeded, so sweep holds a value.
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
    // With the defaults, a 2^18-sample sweep and a one-second tail need 262144 + 48000 = 310144
    // samples, which a 2^19 inverse covers.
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

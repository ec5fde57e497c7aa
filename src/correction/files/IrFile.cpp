// The impulse-response file (version 2): three value arrays of one length and the response's name.
#include "correction/files/IrFile.h"

#include "core/ByteStream.h"
#include "core/FileBytes.h"
#include "correction/engine/ImpulseResponse.h"
#include "correction/files/ProblemText.h"

#include <cmath>

namespace IrFiles {

namespace {

using ProblemText::Num;
using ProblemText::Set;

} // namespace

std::string ValueProblem(int column, double value)
{
    struct Bound
    {
        const char* what;
        const char* unit;
        double lo, hi;
    };
    static constexpr Bound bounds[3] = {{"frequency", " Hz", 0.0, MaxFrequencyHz},
                                        {"level", " dB", -MaxLevelDb, MaxLevelDb},
                                        {"phase", " degrees", -MaxPhaseDeg, MaxPhaseDeg}};
    // A column outside 0..2 is judged by the frequency bounds.
    const Bound& b = bounds[column < 0 || column > 2 ? 0 : column];
    // Checked first because a NaN compares false with both bounds and would otherwise pass the
    // range test.
    if (!std::isfinite(value))
        return std::string(b.what) + " " + Num(value) + " is not a finite number";
    // The bounds are inclusive: 0 Hz, 1e6 Hz and exactly -300 or 300 dB are accepted.
    if (value < b.lo || value > b.hi)
        return std::string(b.what) + " " + Num(value) + b.unit + " is outside " + Num(b.lo) + ".." +
               Num(b.hi) + b.unit;
    return {};
}

std::string ResponseProblem(const IrResponse& ir)
{
    // Checks run from cheap to costly and the first problem found is returned: lengths, then each
    // point's values and rising frequency, then the engine.
    const std::size_t n = ir.freqAxis.size();
    if (n < 2 || ir.valuesA.size() != n || ir.valuesB.size() != n)
        return "the response needs at least two points, each with a frequency, a level and a phase";
    for (std::size_t i = 0; i < n; ++i) {
        const double row[3] = {ir.freqAxis[i], ir.valuesA[i], ir.valuesB[i]};
        for (int c = 0; c < 3; ++c)
            if (auto p = ValueProblem(c, row[c]); !p.empty())
                return "point " + std::to_string(i + 1) + ": " + p;
        // Written as a negated greater-than so an equal frequency is refused too; e.g. 20 Hz after
        // 20 Hz fails.
        if (i > 0 && !(ir.freqAxis[i] > ir.freqAxis[i - 1]))
            return "point " + std::to_string(i + 1) + ": frequency " + Num(ir.freqAxis[i]) +
                   " Hz is not above the previous point's " + Num(ir.freqAxis[i - 1]) + " Hz";
    }
    // The engine's own rules decide last, so what is taken here is what it designs from.
    const aeq::IrData d = aeq::ReconstructIr({ir.freqAxis, ir.valuesA, ir.valuesB});
    // An empty error means the engine accepted the response; the reconstructed data itself is
    // thrown away.
    return d.Error;
}

std::vector<std::uint8_t> EncodeIrFile(const IrResponse& ir)
{
    const std::size_t count = ir.freqAxis.size();
    ByteWriter w;
    // Size estimate: 6 header bytes, 24 bytes per point for the three float64 arrays, and a 2-byte
    // length plus 2 bytes per name character.
    w.reserve(8 + 24 * count + 2 * ir.name.size());
    w.int16(IrFileVersion);
    // The count is stored as N = count - 1. An empty response would write -1, which DecodeIrFile
    // refuses, so WriteIrFile checks the lengths before encoding.
    w.int32(static_cast<std::int32_t>(count) - 1);
    // Each array is written whole before the next, in the same order DecodeIrFile reads them back.
    for (const auto* a : {&ir.freqAxis, &ir.valuesA, &ir.valuesB})
        for (std::size_t i = 0; i < count; ++i)
            w.float64(i < a->size() ? (*a)[i] : 0.0);
    // The length goes into an int16, so a name longer than 32767 characters is cut there.
    const std::size_t length = ir.name.size() > 32767 ? 32767 : ir.name.size();
    w.int16(static_cast<std::int16_t>(length));
    for (std::size_t i = 0; i < length; ++i)
        w.int16(static_cast<std::int16_t>(static_cast<unsigned char>(ir.name[i])));
    return w.take();
}

std::optional<IrResponse> DecodeIrFile(std::span<const std::uint8_t> bytes, VersionCheck check,
                                       std::string* why)
{
    if (bytes.empty()) {
        Set(why, ProblemText::EmptyFile);
        return std::nullopt;
    }
    ByteReader r(bytes.data(), bytes.size());
    // Both header fields are read before ok() is asked, since the reader flags any read past the
    // end.
    const std::int16_t version = r.int16();
    const std::int32_t last = r.int32();
    if (!r.ok()) {
        Set(why, "the file is shorter than its header");
        return std::nullopt;
    }
    // With Ignored, any version word is taken and the rest is read by the version-2 layout.
    if (check == VersionCheck::Required && version != IrFileVersion) {
        Set(why, "version " + std::to_string(version) + " is not 2");
        return std::nullopt;
    }
    if (last < 0) {
        Set(why, "the point count " + std::to_string(static_cast<std::int64_t>(last) + 1) + " is negative");
        return std::nullopt;
    }
    // Three arrays of N + 1 values and the name length must fit in what is left.
    const std::uint64_t count = static_cast<std::uint64_t>(last) + 1;
    // Checked before any resize so a damaged count allocates nothing; e.g. N = 5 needs 6 × 24 + 2
    // = 146 bytes after the 6-byte header. count is at most 2^31, so the product cannot overflow
    // 64 bits.
    if (count * 24 + 2 > r.remaining()) {
        Set(why, "the file announces " + std::to_string(count) + " points but is too short to hold them");
        return std::nullopt;
    }
    IrResponse ir;
    int column = 0;
    // column follows the array being filled, so each value is judged by its own bounds. Rising
    // frequency is not checked here; ResponseProblem checks it.
    for (auto* a : {&ir.freqAxis, &ir.valuesA, &ir.valuesB}) {
        a->resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            (*a)[i] = r.float64();
            if (auto p = ValueProblem(column, (*a)[i]); !p.empty()) {
                Set(why, "point " + std::to_string(i + 1) + ": " + p);
                return std::nullopt;
            }
        }
        ++column;
    }
    const std::int16_t length = r.int16();
    // A negative length, or one needing more than the bytes left, is refused before anything is
    // reserved.
    if (length < 0 || static_cast<std::size_t>(length) * 2 > r.remaining()) {
        Set(why, "the name runs past the end of the file");
        return std::nullopt;
    }
    ir.name.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        ir.name.push_back(static_cast<char>(static_cast<std::uint8_t>(r.int16())));
    if (!r.ok())
        return std::nullopt;
    return ir;
}

bool WriteIrFile(const std::filesystem::path& path, const IrResponse& ir, std::string* error)
{
    if (ir.freqAxis.empty() || ir.valuesA.size() != ir.freqAxis.size() ||
        ir.valuesB.size() != ir.freqAxis.size()) {
        if (error)
            *error = "The response's arrays differ in length";
        return false;
    }
    std::error_code ec;
    // Creates the parent folder when it is missing; the error code is not checked here.
    std::filesystem::create_directories(path.parent_path(), ec);
    return FileBytes::WriteAtomically(path, EncodeIrFile(ir), error);
}

std::optional<IrResponse> ReadIrFile(const std::filesystem::path& path, VersionCheck check, std::string* why)
{
    const auto bytes = FileBytes::ReadWhole(path);
    if (!bytes) {
        Set(why, "the file cannot be read");
        return std::nullopt;
    }
    return DecodeIrFile(*bytes, check, why);
}

std::filesystem::path IrTmpPath(const std::filesystem::path& aeqFolder)
{
    return aeqFolder / "Tmp" / "Ir.tmp";
}

std::filesystem::path IrVerifyTmpPath(const std::filesystem::path& aeqFolder)
{
    return aeqFolder / "Tmp" / "IrVerify.tmp";
}

IrResponse DefaultIr()
{
    IrResponse ir;
    // 6001 points at 24000 / 6000 = 4 Hz steps, so the last point, i = 6000, lands exactly on
    // 24000 Hz.
    ir.freqAxis.resize(6001);
    for (std::size_t i = 0; i < ir.freqAxis.size(); ++i)
        ir.freqAxis[i] = 24000.0 * static_cast<double>(i) / 6000.0;
    ir.valuesA.assign(6001, 0.0);
    ir.valuesB.assign(6001, 0.0);
    ir.name = "Default";
    return ir;
}

} // namespace IrFiles

// Writing and reading correction files.
#include "correction/files/AeqCorrectionFile.h"

#include "core/ByteStream.h"
#include "core/FileBytes.h"

#include <algorithm>

namespace AeqCorrectionFile {

using namespace AeqRecords;

namespace {

constexpr std::size_t kMaxCurvePoints = 1u << 24;
constexpr std::size_t kMaxFileSize = 1u << 30;

void writeIr(ByteWriter& w, const IrBlock& ir)
{
    const std::size_t n = std::min({ir.FreqAxis.size(), ir.ValuesA.size(), ir.ValuesB.size()});
    w.int32(static_cast<std::int32_t>(n) - 1);
    for (const auto* v : {&ir.FreqAxis, &ir.ValuesA, &ir.ValuesB})
        for (std::size_t i = 0; i < n; ++i)
            w.float64((*v)[i]);
    WriteCodeName(w, ir.Name);
}

void readIr(ByteReader& r, IrBlock& ir)
{
    ReadArrays(r, ir.FreqAxis, ir.ValuesA, ir.ValuesB, true, kMaxCurvePoints);
    ReadCodeName(r, ir.Name);
}

// The single value that follows array entry i, if any.
double CurveBlock::*singleAfter(int arrayIndex)
{
    switch (arrayIndex) {
    case CurveBlock::IrCLin:
        return &CurveBlock::IrCTimeStart;
    case CurveBlock::AeqLin:
        return &CurveBlock::AeqTimeStart;
    case CurveBlock::IrCEqLin:
        return &CurveBlock::IrCEqTimeStart;
    default:
        return nullptr;
    }
}

// The design records: every state group in the state files' layout, the reset flag last.
constexpr std::array<AeqStateFiles::File, 11> kDesignGroups = {
    AeqStateFiles::File::Device,     AeqStateFiles::File::Param,      AeqStateFiles::File::IrCutParam,
    AeqStateFiles::File::AeqFir,     AeqStateFiles::File::AeqIir,     AeqStateFiles::File::Peq,
    AeqStateFiles::File::PostPeq,    AeqStateFiles::File::MagnCorr,   AeqStateFiles::File::PhaseCorr,
    AeqStateFiles::File::SmoothMagn, AeqStateFiles::File::SmoothPhase};

void writeDesign(ByteWriter& w, const AeqStateFiles::StateData& d)
{
    for (AeqStateFiles::File f : kDesignGroups)
        AeqStateFiles::WriteGroup(w, f, d, AeqStateFiles::GroupLayout::CorrectionFile);
    w.int16(d.ResetUnusedFilters ? 1 : 0);
}

void readDesign(ByteReader& r, AeqStateFiles::StateData& d)
{
    for (AeqStateFiles::File f : kDesignGroups)
        AeqStateFiles::ReadGroup(r, f, d, AeqStateFiles::GroupLayout::CorrectionFile);
    d.ResetUnusedFilters = r.int16() != 0;
}

} // namespace

std::vector<std::uint8_t> Encode(const Contents& c)
{
    ByteWriter w;
    w.int16(Version);
    w.int32(static_cast<std::int32_t>(c.EncodedImage.size()) - 1);
    w.raw(c.EncodedImage.data(), c.EncodedImage.size());
    writeIr(w, c.Ir);
    for (int i = 0; i < CurveBlock::ArrayCount; ++i) {
        WriteArray(w, c.Curves.Arrays[static_cast<std::size_t>(i)]);
        if (const auto single = singleAfter(i))
            w.float64(c.Curves.*single);
    }
    for (double v : c.Curves.Ranges)
        w.float64(v);
    writeDesign(w, c.Design);
    return w.take();
}

ReadResult Decode(const std::vector<std::uint8_t>& bytes, Contents& out)
{
    ByteReader r(bytes);
    if (r.int16() != Version || !r.ok())
        return ReadResult::WrongVersion;
    Contents c;
    c.Design = out.Design;
    const std::int32_t upper = r.int32();
    if (!r.ok() || upper < 0 || static_cast<std::size_t>(upper) + 1 > r.remaining())
        return ReadResult::Broken;
    c.EncodedImage.resize(static_cast<std::size_t>(upper) + 1);
    r.raw(c.EncodedImage.data(), c.EncodedImage.size());
    readIr(r, c.Ir);
    for (int i = 0; i < CurveBlock::ArrayCount; ++i) {
        ReadArray(r, c.Curves.Arrays[static_cast<std::size_t>(i)], kMaxCurvePoints);
        if (const auto single = singleAfter(i))
            c.Curves.*single = r.float64();
    }
    for (double& v : c.Curves.Ranges)
        v = r.float64();
    readDesign(r, c.Design);
    if (!r.ok())
        return ReadResult::Broken;
    out = std::move(c);
    return ReadResult::Ok;
}

bool Write(const std::filesystem::path& path, const Contents& c, std::string* error)
{
    return FileBytes::WriteAtomically(path, Encode(c), error);
}

ReadResult Read(const std::filesystem::path& path, Contents& out)
{
    const auto bytes = FileBytes::ReadWhole(path, kMaxFileSize);
    return bytes ? Decode(*bytes, out) : ReadResult::Broken;
}

} // namespace AeqCorrectionFile

// Writing and reading correction files.
#include "correction/files/AeqCorrectionFile.h"

#include "core/ByteStream.h"
#include "core/FileBytes.h"
#include "correction/files/IrFile.h"

#include <algorithm>

namespace AeqCorrectionFile {

using namespace AeqRecords;

namespace {

// Upper bounds handed to the array readers and to the whole-file read.
constexpr std::size_t kMaxCurvePoints = 1u << 24;
constexpr std::size_t kMaxFileSize = 1u << 30;
// Byte length of the CRC-32 that follows ChecksumTag.
constexpr std::size_t CrcSize = 4;

void writeIr(ByteWriter& w, const IrBlock& ir)
{
    // Only as many rows as the shortest of the three arrays are written. The count is stored as
    // the last index, so 3 rows are stored as 2.
    const std::size_t n = std::min({ir.FreqAxis.size(), ir.ValuesA.size(), ir.ValuesB.size()});
    w.int32(static_cast<std::int32_t>(n) - 1);
    for (const auto* v : {&ir.FreqAxis, &ir.ValuesA, &ir.ValuesB})
        for (std::size_t i = 0; i < n; ++i)
            w.float64((*v)[i]);
    WriteCodeName(w, ir.Name);
}

void readIr(ByteReader& r, IrBlock& ir)
{
    // Reads the three arrays and then the name, in the order writeIr stores them.
    ReadArrays(r, ir.FreqAxis, ir.ValuesA, ir.ValuesB, true, kMaxCurvePoints);
    ReadCodeName(r, ir.Name);
}

// The single value that follows array entry i, if any.
double CurveBlock::*singleAfter(int arrayIndex)
{
    // Encode and decodeRecords both call this after each array, so this one table places the three
    // time starts for both writing and reading. Every other index has no value after it.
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
    // The groups go out in kDesignGroups order, and readDesign reads them back in that same order,
    // so reordering the table changes the layout on both sides. The reset flag follows as a 16-bit
    // 0 or 1.
    for (AeqStateFiles::File f : kDesignGroups)
        AeqStateFiles::WriteGroup(w, f, d, AeqStateFiles::GroupLayout::CorrectionFile);
    w.int16(d.ResetUnusedFilters ? 1 : 0);
}

void readDesign(ByteReader& r, AeqStateFiles::StateData& d)
{
    for (AeqStateFiles::File f : kDesignGroups)
        AeqStateFiles::ReadGroup(r, f, d, AeqStateFiles::GroupLayout::CorrectionFile);
    // Any nonzero word reads as true.
    d.ResetUnusedFilters = r.int16() != 0;
}

std::string irProblem(const IrBlock& ir)
{
    // Returns the first value out of bounds, scanning row by row and then column by column. The i
    // + 1 makes the reported point 1-based.
    for (std::size_t i = 0; i < ir.FreqAxis.size(); ++i) {
        const double row[3] = {ir.FreqAxis[i], ir.ValuesA[i], ir.ValuesB[i]};
        for (int c = 0; c < 3; ++c)
            if (auto p = IrFiles::ValueProblem(c, row[c]); !p.empty())
                return "response point " + std::to_string(i + 1) + ": " + p;
    }
    return {};
}

std::string designProblem(const AeqStateFiles::StateData& d)
{
    // Stops at the first group that reports a problem, in kDesignGroups order.
    for (AeqStateFiles::File f : kDesignGroups)
        if (auto p = AeqStateFiles::GroupProblem(f, d); !p.empty())
            return p;
    return {};
}

// The records of a correction file; the reader's position afterwards tells where they end. Empty
// when they decode.
std::string decodeRecords(ByteReader& r, Contents& c)
{
    r.int16(); // the version word, checked by the caller
    // The image length is stored as its last index. For example, an upper of 13311 requires 13312
    // bytes still unread.
    const std::int32_t upper = r.int32();
    if (!r.ok() || upper < 0 || static_cast<std::size_t>(upper) + 1 > r.remaining())
        return "the image's length does not fit the file";
    c.EncodedImage.resize(static_cast<std::size_t>(upper) + 1);
    r.raw(c.EncodedImage.data(), c.EncodedImage.size());
    readIr(r, c.Ir);
    // Arrays and the three single values are read interleaved, in the same order Encode writes
    // them.
    for (int i = 0; i < CurveBlock::ArrayCount; ++i) {
        ReadArray(r, c.Curves.Arrays[static_cast<std::size_t>(i)], kMaxCurvePoints);
        if (const auto single = singleAfter(i))
            c.Curves.*single = r.float64();
    }
    for (double& v : c.Curves.Ranges)
        v = r.float64();
    readDesign(r, c.Design);
    // The reader's state is checked only here. A read past the end anywhere above turns into this
    // one message.
    return r.ok() ? std::string() : "a count or length disagrees with the file's size";
}

// After the records: the check sum when this program wrote the file, anything else when it is
// an uncut file that another writer left longer than its records. Empty when the file may be used.
std::string checksumProblem(std::span<const std::uint8_t> bytes, std::size_t recordsEnd)
{
    // Without the tag right after the records, whatever follows (or nothing) is left unread and
    // accepted.
    const auto after = bytes.subspan(recordsEnd);
    if (after.size() < ChecksumTag.size() ||
        !std::equal(ChecksumTag.begin(), ChecksumTag.end(), after.begin()))
        return {};
    const std::size_t crcAt = recordsEnd + ChecksumTag.size();
    if (bytes.size() < crcAt + CrcSize)
        return "the check sum is cut short: the file is damaged";
    // The CRC covers every byte up to and including the tag, as in Encode. For example, if the
    // records end at 1000, the tag occupies 1000..1003, the CRC is computed over the first 1004
    // bytes and is read from 1004..1007.
    if (FileBytes::Crc32(bytes.first(crcAt)) != ByteReader(bytes.data() + crcAt, CrcSize).uint32())
        return "the check sum does not match the contents: the file is damaged";
    return {};
}

} // namespace

std::vector<std::uint8_t> Encode(const Contents& c)
{
    ByteWriter w;
    // The write order is the layout decodeRecords reads: version, image length as last index,
    // image bytes, response, arrays with their single values, six ranges, then the design groups.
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
    w.raw(ChecksumTag.data(), ChecksumTag.size());
    // At this point w.bytes() already holds the tag, so the CRC covers the tag as well.
    w.uint32(FileBytes::Crc32(w.bytes()));
    return w.take();
}

ReadResult Decode(const std::vector<std::uint8_t>& bytes, Contents& out, std::string* why)
{
    // Every refusal fills why when it is given. out is assigned only after every check has passed,
    // so any failure leaves it as it was.
    auto refuse = [why](ReadResult result, std::string text) {
        if (why)
            *why = std::move(text);
        return result;
    };
    ByteReader r(bytes);
    // The version is read on its own reader first, so a wrong version is reported before any
    // record is decoded.
    const int version = r.int16();
    if (!r.ok())
        return refuse(ReadResult::WrongVersion, "the file is shorter than its version word");
    if (version != Version)
        return refuse(ReadResult::WrongVersion, "version " + std::to_string(version) + " is not 20");
    Contents c;
    // c.Design starts as a copy of out.Design. Any field the design groups do not read therefore
    // keeps the caller's value.
    c.Design = out.Design;
    // A second reader from the start is used because decodeRecords skips the version word itself.
    // Its final position marks where the records end.
    ByteReader records(bytes);
    if (auto problem = decodeRecords(records, c); !problem.empty()) {
        // A file this program wrote ends in its marked check sum: damage that moved a count is
        // named as damage.
        const std::size_t n = bytes.size();
        // When decoding fails, the last 8 bytes are checked for the tag; a 20000-byte file gives
        // tagAt 19992. If the tag is there and the CRC after it does not match, the message
        // reports damage instead of a decoding problem.
        const std::size_t tagAt = n - std::min(n, ChecksumTag.size() + CrcSize);
        const bool marked = n >= ChecksumTag.size() + CrcSize &&
                            std::equal(ChecksumTag.begin(), ChecksumTag.end(),
                                       bytes.begin() + static_cast<std::ptrdiff_t>(tagAt));
        if (marked && !checksumProblem(bytes, tagAt).empty())
            problem = checksumProblem(bytes, tagAt);
        return refuse(ReadResult::Broken, problem);
    }
    // bytes.size() minus what the records reader left unread is the offset where the records
    // ended.
    if (auto problem = checksumProblem(bytes, bytes.size() - records.remaining()); !problem.empty())
        return refuse(ReadResult::Broken, problem);
    // Value bounds are checked only after the structure and the check sum have passed.
    if (auto p = irProblem(c.Ir); !p.empty())
        return refuse(ReadResult::Broken, p);
    if (auto p = designProblem(c.Design); !p.empty())
        return refuse(ReadResult::Broken, p);
    out = std::move(c);
    return ReadResult::Ok;
}

bool Write(const std::filesystem::path& path, const Contents& c, std::string* error)
{
    return FileBytes::WriteAtomically(path, Encode(c), error);
}

ReadResult Read(const std::filesystem::path& path, Contents& out, std::string* why)
{
    // A read that yields no bytes is reported as Broken without attempting to decode.
    const auto bytes = FileBytes::ReadWhole(path, kMaxFileSize);
    if (!bytes) {
        if (why)
            *why = "the file cannot be read";
        return ReadResult::Broken;
    }
    return Decode(*bytes, out, why);
}

} // namespace AeqCorrectionFile

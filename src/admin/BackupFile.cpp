// Backup file writer and checking reader.
#include "admin/BackupFile.h"

#include "core/ByteStream.h"
#include "core/FileBytes.h"
#include "platform/ParameterCodec.h"

#include <algorithm>

namespace BackupFile {

namespace {

// Writes the encoded length minus 1 and the plain length minus 1, then the encoded bytes. A
// 1920-byte program image gives 1919 as its second word.
void PutBlock(ByteWriter& w, std::span<const std::uint8_t> plain)
{
    const std::vector<std::uint8_t> encoded = ParameterCodec::Encode(plain);
    w.int32(static_cast<std::int32_t>(encoded.size()) - 1);
    w.int32(static_cast<std::int32_t>(plain.size()) - 1);
    w.raw(encoded.data(), encoded.size());
}

// A block of exactly `size` plain bytes, or false.
bool GetBlock(ByteReader& r, std::span<std::uint8_t> out)
{
    // The two words mirror PutBlock. The plain bound must equal out.size() - 1, which is 4095 for
    // the head block and 1919 for a program image.
    const std::int32_t encodedBound = r.int32();
    const std::int32_t plainBound = r.int32();
    if (!r.ok() || encodedBound < 0 || plainBound != static_cast<std::int32_t>(out.size()) - 1)
        return false;
    const std::size_t length = static_cast<std::size_t>(encodedBound) + 1;
    // The encoded length is bounded by what remains, so Decode is given only bytes that exist.
    if (length > r.remaining())
        return false;
    const auto decoded = ParameterCodec::Decode(std::span(r.data() + r.position(), length));
    r.skip(length);
    // The decoded size is checked again, so a block that decodes to any other length than
    // out.size() is refused.
    if (!decoded || decoded->size() != out.size())
        return false;
    std::copy(decoded->begin(), decoded->end(), out.begin());
    return true;
}

bool GetRecord(ByteReader& r, DeviceRecord& out)
{
    // ReadDeviceRecord reads from the whole buffer at pos and moves pos on. The reader is then
    // skipped by the same distance.
    std::size_t pos = r.position();
    auto record = ModVar::ReadDeviceRecord(std::span(r.data(), r.size()), pos);
    if (!record)
        return false;
    r.skip(pos - r.position());
    out = std::move(*record);
    return r.ok();
}

} // namespace

std::vector<std::uint8_t> Serialize(const Contents& c)
{
    ByteWriter w;
    w.int16(c.modelValue);
    w.byte(c.currentFlag);
    PutBlock(w, c.head);
    ModVar::AppendDeviceRecord(c.headRecord, w);
    for (const ProgramEntry& p : c.programs) {
        w.byte(p.flag);
        PutBlock(w, p.image);
        ModVar::AppendDeviceRecord(p.record, w);
    }
    // The CRC-32 covers every byte written so far and is appended as the file's last 4 bytes.
    // Parse checks it against the same span.
    w.uint32(FileBytes::Crc32(w.bytes()));
    return w.take();
}

std::optional<std::int16_t> PeekModelValue(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    ByteReader r(bytes.data(), bytes.size());
    return r.int16();
}

std::unique_ptr<Contents> Parse(std::span<const std::uint8_t> bytes, int expectedModelValue, ReadError* error)
{
    auto refuse = [&](ReadError why) -> std::unique_ptr<Contents> {
        if (error)
            *error = why;
        return nullptr;
    };
    // The smallest file with a model word and a CRC is 2 + 4 = 6 bytes.
    if (bytes.size() < 2 + CrcSize)
        return refuse(ReadError::Damaged);
    const std::span<const std::uint8_t> body = bytes.first(bytes.size() - CrcSize);
    if (FileBytes::Crc32(body) != ByteReader(bytes.data() + body.size(), CrcSize).uint32())
        return refuse(ReadError::Damaged);
    // The peek has a value here because body holds at least two bytes after the size check.
    if (*PeekModelValue(body) != expectedModelValue)
        return refuse(ReadError::WrongModel);

    auto c = std::make_unique<Contents>();
    ByteReader r(body.data(), body.size());
    c->modelValue = r.int16();
    c->currentFlag = r.byte();
    if (!GetBlock(r, c->head) || !GetRecord(r, c->headRecord))
        return refuse(ReadError::Damaged);
    // The number of programs is fixed by the array, so exactly StoredProgramCount entries are read
    // in order.
    for (ProgramEntry& p : c->programs) {
        p.flag = r.byte();
        if (!r.ok() || !GetBlock(r, p.image) || !GetRecord(r, p.record))
            return refuse(ReadError::Damaged);
    }
    // Bytes left after the last record mark the file as Damaged, even when the CRC matched.
    if (!r.atEnd())
        return refuse(ReadError::Damaged);
    if (error)
        *error = ReadError::None;
    return c;
}

} // namespace BackupFile

// The program file "*.xra": writer and fully checked reader.
#include "programs/ProgramFile.h"

#include "core/ByteStream.h"
#include "platform/ParameterCodec.h"

#include <algorithm>

namespace ProgramFile {

// The plain block starts as PlainSize zero bytes, and only the packed image is copied in after the
// settings part, so the settings region stays zero. The whole 4096-byte block then goes through
// the codec.
std::vector<std::uint8_t> Build(std::int16_t modelType, const DeviceImage& image, const DeviceRecord& record)
{
    std::vector<std::uint8_t> plain(PlainSize, 0);
    const auto packed = ModVar::PackDeviceImage(image);
    std::copy(packed.begin(), packed.end(), plain.begin() + DeviceSettings::Size);
    const std::vector<std::uint8_t> encoded = ParameterCodec::Encode(plain);

    ByteWriter w;
    w.reserve(HeaderSize + encoded.size() + ModVar::DeviceRecordFixedBytes + 2048);
    w.int16(Tag);
    w.int16(modelType);
    // The header holds upper bounds (size minus one), not lengths. For example, PlainSize 4096 is
    // written as 4095.
    w.int16(static_cast<std::int16_t>(encoded.size() - 1));
    w.int16(PlainSize - 1);
    w.raw(encoded.data(), encoded.size());
    ModVar::AppendDeviceRecord(record, w);
    return w.take();
}

// Refusals are checked in order: the tag first, then the model, and anything found after that is
// reported as Damaged.
ParseResult Parse(std::span<const std::uint8_t> file, int expectedModel)
{
    ParseResult r;
    ByteReader in(file.data(), file.size());
    const std::int16_t tag = in.int16();
    const std::int16_t model = in.int16();
    // A file shorter than the two leading words leaves the reader not ok, so it counts as
    // WrongTag.
    if (!in.ok() || tag != Tag) {
        r.refusal = Refusal::WrongTag;
        return r;
    }
    if (expectedModel >= 0 && model != expectedModel) {
        r.refusal = Refusal::WrongModel;
        return r;
    }
    // This is set before the length checks so that each early return below reports Damaged, and it
    // is cleared only once everything has passed.
    r.refusal = Refusal::Damaged;
    const std::int16_t upper = in.int16();
    in.int16(); // plain upper bound: the codec knows the length
    // in.ok() is tested first, so the subtraction only runs on files at least HeaderSize long. An
    // upper bound of 99 needs 100 bytes after the 8-byte header.
    if (!in.ok() || upper < 0 || file.size() - HeaderSize < static_cast<std::size_t>(upper) + 1)
        return r;
    const auto encoded = file.subspan(HeaderSize, static_cast<std::size_t>(upper) + 1);
    const auto plain = ParameterCodec::Decode(encoded);
    // Decoded bytes past PlainUsed are ignored, but fewer than PlainUsed refuse the file.
    if (!plain || plain->size() < static_cast<std::size_t>(PlainUsed))
        return r;

    std::size_t pos = HeaderSize + encoded.size();
    auto record = ModVar::ReadDeviceRecord(file, pos);
    // The record must end exactly at the file's last byte, so a trailing byte refuses the file.
    if (!record || pos != file.size())
        return r;

    Contents c;
    c.modelType = model;
    std::array<std::uint8_t, DeviceImage::Size> packed{};
    // The settings part of the plain block is skipped, so a file never sets passwords or network
    // data.
    std::copy_n(plain->begin() + DeviceSettings::Size, DeviceImage::Size, packed.begin());
    c.image = ModVar::UnpackDeviceImage(packed);
    c.record = std::move(*record);
    r.refusal = Refusal::None;
    r.contents = std::move(c);
    return r;
}

} // namespace ProgramFile

// Reading and writing the record of what was stored into each channel; taken whole or not at all.
#include "correction/files/StoredRecordFile.h"

#include "core/ByteStream.h"
#include "core/DeviceTable.h"
#include "core/FileBytes.h"
#include "correction/files/AeqCorrectionFile.h"

#include <algorithm>
#include <system_error>

namespace StoredRecordFile {

namespace {

constexpr std::size_t kMaxFileSize = 256u << 20;
constexpr std::size_t kMaxIdLength = 64;
constexpr int kMaxEntries = DeviceSlotCount * 16;

bool refuse(std::string* why, const std::string& text)
{
    if (why)
        *why = text;
    return false;
}

} // namespace

std::filesystem::path PathOf(const std::filesystem::path& aeqFolder)
{
    return aeqFolder / "Tmp" / "Stored.tmp";
}

std::vector<std::uint8_t> Encode(const std::vector<Entry>& entries)
{
    ByteWriter w;
    w.int16(static_cast<std::int16_t>(Version));
    w.int32(static_cast<std::int32_t>(entries.size()));
    for (const Entry& e : entries) {
        w.int16(static_cast<std::int16_t>(e.Device));
        w.int16(static_cast<std::int16_t>(e.Channel));
        w.string(e.UniqueId);
        w.int16(static_cast<std::int16_t>(e.ModelType));
        w.uint32(e.ChannelPrint);
        w.int32(static_cast<std::int32_t>(e.Correction.size()));
        w.raw(e.Correction.data(), e.Correction.size());
    }
    const std::uint32_t crc = FileBytes::Crc32(w.bytes());
    w.uint32(crc);
    return w.take();
}

bool Decode(const std::vector<std::uint8_t>& bytes, std::vector<Entry>& entries, std::string* why)
{
    if (bytes.size() < 10)
        return refuse(why, "the file is too short");
    ByteReader r(bytes.data(), bytes.size() - 4);
    ByteReader tail(bytes.data() + bytes.size() - 4, 4);
    if (FileBytes::Crc32({bytes.data(), bytes.size() - 4}) != tail.uint32())
        return refuse(why, "its check sum does not match: the file is damaged");
    const int version = r.int16();
    if (version != Version)
        return refuse(why, "version " + std::to_string(version) + " is not " + std::to_string(Version));
    const std::int32_t count = r.int32();
    if (count < 0 || count > kMaxEntries)
        return refuse(why, "it lists " + std::to_string(count) + " channels");
    std::vector<Entry> read;
    for (std::int32_t i = 0; i < count && r.ok(); ++i) {
        Entry e;
        e.Device = r.int16();
        e.Channel = r.int16();
        const std::int16_t idLength = r.int16();
        if (idLength < 0 || static_cast<std::size_t>(idLength) > kMaxIdLength)
            return refuse(why, "an amplifier's id is " + std::to_string(idLength) + " characters long");
        e.UniqueId.resize(static_cast<std::size_t>(idLength));
        r.raw(reinterpret_cast<std::uint8_t*>(e.UniqueId.data()), e.UniqueId.size());
        e.ModelType = r.int16();
        e.ChannelPrint = r.uint32();
        const std::int32_t size = r.int32();
        if (!r.ok() || size < 0 || static_cast<std::size_t>(size) > r.remaining())
            return refuse(why, "an entry runs past the end of the file");
        e.Correction.resize(static_cast<std::size_t>(size));
        r.raw(e.Correction.data(), e.Correction.size());
        if (e.Device < 0 || e.Device >= DeviceSlotCount || e.Channel < 0 || e.Channel > 15)
            return refuse(why, "slot " + std::to_string(e.Device) + ", channel " + std::to_string(e.Channel) +
                                   " is no amplifier channel");
        if (std::any_of(read.begin(), read.end(),
                        [&](const Entry& o) { return o.Device == e.Device && o.Channel == e.Channel; }))
            return refuse(why, "slot " + std::to_string(e.Device) + ", channel " + std::to_string(e.Channel) +
                                   " is listed twice");
        AeqCorrectionFile::Contents contents;
        std::string problem;
        if (AeqCorrectionFile::Decode(e.Correction, contents, &problem) != AeqCorrectionFile::ReadResult::Ok)
            return refuse(why, "the correction of slot " + std::to_string(e.Device) + ", channel " +
                                   std::to_string(e.Channel) + " is refused: " + problem);
        read.push_back(std::move(e));
    }
    if (!r.atEnd())
        return refuse(why, "its length does not match its entries");
    entries = std::move(read);
    return true;
}

ReadResult Read(const std::filesystem::path& aeqFolder, std::vector<Entry>& entries, std::string* why)
{
    const std::filesystem::path path = PathOf(aeqFolder);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return ReadResult::Missing;
    const auto bytes = FileBytes::ReadWhole(path, kMaxFileSize);
    if (!bytes)
        return refuse(why, "the file cannot be read"), ReadResult::Broken;
    return Decode(*bytes, entries, why) ? ReadResult::Ok : ReadResult::Broken;
}

bool Write(const std::filesystem::path& aeqFolder, const std::vector<Entry>& entries, std::string* error)
{
    const std::filesystem::path path = PathOf(aeqFolder);
    std::error_code ec;
    if (entries.empty()) {
        std::filesystem::remove(path, ec);
        if (ec && error)
            *error = ec.message();
        return !ec;
    }
    std::filesystem::create_directories(path.parent_path(), ec);
    return FileBytes::WriteAtomically(path, Encode(entries), error);
}

} // namespace StoredRecordFile

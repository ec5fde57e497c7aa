// Reading and writing one channel's record of what was stored into it; taken whole or not at all.
#include "correction/files/StoredRecordFile.h"

#include "core/ByteStream.h"
#include "core/DeviceTable.h"
#include "core/FileBytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace StoredRecordFile {

namespace {

// Bounds the id length read from a file before the string is sized, so a damaged length cannot
// cause a large allocation.
constexpr std::size_t kMaxIdLength = 64;
// A channel and the fifteen others its bands may be repeated on, twelve bands each at most.
constexpr int kMaxOwnBands = 16 * 12;

// Always returns false so a decoder can return it directly. Read pairs it with a ReadResult
// through the comma operator.
bool refuse(std::string* why, const std::string& text)
{
    if (why)
        *why = text;
    return false;
}

std::string slotChannel(int device, int channel)
{
    return "slot " + std::to_string(device) + ", channel " + std::to_string(channel);
}

std::string fileName(int device, int channel)
{
    char name[32];
    // The numbers are two digits and zero-padded; e.g. device 3, channel 12 gives "03-12.tmp".
    std::snprintf(name, sizeof name, "%02d-%02d.tmp", device, channel);
    return name;
}

} // namespace

std::filesystem::path FolderOf(const std::filesystem::path& aeqFolder)
{
    return aeqFolder / "Tmp" / "Stored";
}

std::filesystem::path PathOf(const std::filesystem::path& aeqFolder, int device, int channel)
{
    return FolderOf(aeqFolder) / fileName(device, channel);
}

std::string ShownName(int device, int channel)
{
    // The name as the user is shown it, with backslashes whatever the platform's separator.
    return "Tmp\\Stored\\" + fileName(device, channel);
}

std::vector<std::uint8_t> Encode(const Entry& e)
{
    ByteWriter w;
    // An estimate only; the writer grows as needed.
    w.reserve(64 + 14 * e.OwnBands.size() + e.Correction.size());
    // Fields are written in the order Decode reads them: version, device, channel, id, model type,
    // channel print, bands, correction, check sum. The int16 casts keep only the low 16 bits of
    // wider values.
    w.int16(static_cast<std::int16_t>(Version));
    w.int16(static_cast<std::int16_t>(e.Device));
    w.int16(static_cast<std::int16_t>(e.Channel));
    w.string(e.UniqueId);
    w.int16(static_cast<std::int16_t>(e.ModelType));
    w.uint32(e.ChannelPrint);
    w.int16(static_cast<std::int16_t>(e.OwnBands.size()));
    for (const OwnBand& b : e.OwnBands) {
        w.int16(static_cast<std::int16_t>(b.Channel));
        w.int16(static_cast<std::int16_t>(b.Band));
        w.int16(static_cast<std::int16_t>(b.Type));
        w.int32(b.Frequency);
        w.int16(static_cast<std::int16_t>(b.Q));
        w.int16(static_cast<std::int16_t>(b.Gain));
    }
    w.int32(static_cast<std::int32_t>(e.Correction.size()));
    w.raw(e.Correction.data(), e.Correction.size());
    // The check sum covers every byte written so far and becomes the last four bytes. Decode
    // checks it before reading any field.
    const std::uint32_t crc = FileBytes::Crc32(w.bytes());
    w.uint32(crc);
    return w.take();
}

bool Decode(const std::vector<std::uint8_t>& bytes, Entry& entry, std::string* why)
{
    // Guarantees at least four bytes, so the size - 4 splits below are valid.
    if (bytes.size() < 16)
        return refuse(why, "the file is too short");
    // The body reader stops before the check sum, so atEnd below means the body ends exactly where
    // the check sum starts.
    ByteReader r(bytes.data(), bytes.size() - 4);
    ByteReader tail(bytes.data() + bytes.size() - 4, 4);
    if (FileBytes::Crc32({bytes.data(), bytes.size() - 4}) != tail.uint32())
        return refuse(why, "its check sum does not match: the file is damaged");
    const int version = r.int16();
    if (version != Version)
        return refuse(why, "version " + std::to_string(version) + " is not " + std::to_string(Version));
    Entry e;
    e.Device = r.int16();
    e.Channel = r.int16();
    // Channels run 0..15 on any device slot below DeviceSlotCount.
    if (e.Device < 0 || e.Device >= DeviceSlotCount || e.Channel < 0 || e.Channel > 15)
        return refuse(why, slotChannel(e.Device, e.Channel) + " is no amplifier channel");
    const std::int16_t idLength = r.int16();
    if (idLength < 0 || static_cast<std::size_t>(idLength) > kMaxIdLength)
        return refuse(why, "the amplifier's id is " + std::to_string(idLength) + " characters long");
    e.UniqueId.resize(static_cast<std::size_t>(idLength));
    r.raw(reinterpret_cast<std::uint8_t*>(e.UniqueId.data()), e.UniqueId.size());
    e.ModelType = r.int16();
    e.ChannelPrint = r.uint32();
    const std::int16_t bandCount = r.int16();
    // The count is bounded before the loop, and the loop also stops once a read runs short.
    if (bandCount < 0 || bandCount > kMaxOwnBands)
        return refuse(why, "it lists " + std::to_string(bandCount) + " bands");
    for (int i = 0; i < bandCount && r.ok(); ++i) {
        OwnBand b;
        b.Channel = r.int16();
        b.Band = r.int16();
        b.Type = r.int16();
        b.Frequency = r.int32();
        b.Q = r.int16();
        b.Gain = r.int16();
        // Channels 0..7 have twelve PEQ bands and channels 8..15 have eight; e.g. band 8 of
        // channel 9 is refused.
        const int bands = b.Channel < 8 ? 12 : 8;
        // A band read past the end is not judged here; the size check after the loop reports the
        // short read.
        if (r.ok() && (b.Channel < 0 || b.Channel > 15 || b.Band < 0 || b.Band >= bands))
            return refuse(why, "band " + std::to_string(b.Band) + " of channel " + std::to_string(b.Channel) +
                                   " is no PEQ band");
        e.OwnBands.push_back(b);
    }
    const std::int32_t size = r.int32();
    // The size is checked against the bytes left before the buffer is sized, so a damaged size
    // allocates nothing.
    if (!r.ok() || size < 0 || static_cast<std::size_t>(size) > r.remaining())
        return refuse(why, "its correction runs past the end of the file");
    e.Correction.resize(static_cast<std::size_t>(size));
    r.raw(e.Correction.data(), e.Correction.size());
    // Any bytes between the correction and the check sum make the record broken.
    if (!r.atEnd())
        return refuse(why, "its length does not match what it holds");
    // entry changes only here, after every check has passed.
    entry = std::move(e);
    return true;
}

ReadResult Read(const std::filesystem::path& aeqFolder, int device, int channel, Entry& entry,
                std::string* why)
{
    const std::filesystem::path path = PathOf(aeqFolder, device, channel);
    std::error_code ec;
    // symlink_status does not follow a link, so a symbolic link at the path is refused as not a
    // regular file.
    const auto status = std::filesystem::symlink_status(path, ec);
    if (!std::filesystem::exists(status))
        return ReadResult::Missing;
    if (!std::filesystem::is_regular_file(status))
        return refuse(why, "it is not a regular file"), ReadResult::Broken;
    // If the size cannot be read, this check is skipped and ReadWhole, with the same limit,
    // decides.
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > MaxFileSize)
        return refuse(why, "it is " + std::to_string(size) + " bytes long, more than the " +
                               std::to_string(MaxFileSize) + " a record holds"),
               ReadResult::Broken;
    const auto bytes = FileBytes::ReadWhole(path, MaxFileSize);
    if (!bytes)
        return refuse(why, "it cannot be read"), ReadResult::Broken;
    Entry read;
    if (!Decode(*bytes, read, why))
        return ReadResult::Broken;
    // The slot and channel stored inside must match the file's name, so a record copied under
    // another channel's name is broken.
    if (read.Device != device || read.Channel != channel)
        return refuse(why, "it holds the record of " + slotChannel(read.Device, read.Channel)),
               ReadResult::Broken;
    entry = std::move(read);
    return ReadResult::Ok;
}

bool Write(const std::filesystem::path& aeqFolder, const Entry& entry, std::string* error)
{
    const std::vector<std::uint8_t> bytes = Encode(entry);
    // The read limit is kept on write too, so a record written here is never refused for its size
    // when it is read back.
    if (bytes.size() > MaxFileSize) {
        if (error)
            *error = "the record would be " + std::to_string(bytes.size()) + " bytes long, more than the " +
                     std::to_string(MaxFileSize) + " a record holds";
        return false;
    }
    const std::filesystem::path path = PathOf(aeqFolder, entry.Device, entry.Channel);
    std::error_code ec;
    // Creates Tmp/Stored when it is missing; the error code is not checked here.
    std::filesystem::create_directories(path.parent_path(), ec);
    return FileBytes::WriteAtomically(path, bytes, error);
}

bool Remove(const std::filesystem::path& aeqFolder, int device, int channel, std::string* error)
{
    std::error_code ec;
    // Removing a file that is not there sets no error, so a missing record counts as removed.
    std::filesystem::remove(PathOf(aeqFolder, device, channel), ec);
    if (ec && error)
        *error = ec.message();
    return !ec;
}

std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file, std::string* error)
{
    // For "03-12.tmp" the names tried are "03-12.damaged", then "03-12-2.damaged", up to
    // "03-12-999.damaged".
    const std::string stem = file.stem().string();
    for (int n = 1; n <= 999; ++n) {
        std::filesystem::path aside =
            file.parent_path() / (n == 1 ? stem + ".damaged" : stem + "-" + std::to_string(n) + ".damaged");
        // A new link fails on any name already there, so an earlier copy is never replaced.
        if (::link(file.c_str(), aside.c_str()) == 0) {
            ::unlink(file.c_str());
            // Once the second name exists, the first is dropped, so the file lives on only under
            // its .damaged name.
            return aside;
        }
        // Only a name clash moves on to the next number; any other failure stops at once.
        if (errno != EEXIST) {
            if (error)
                *error = "it could not be kept aside as " + aside.filename().string() + ": " +
                         std::strerror(errno);
            return std::nullopt;
        }
    }
    // Reached when all 999 names are taken.
    if (error)
        *error = "it could not be kept aside: 999 earlier copies are there";
    return std::nullopt;
}

} // namespace StoredRecordFile

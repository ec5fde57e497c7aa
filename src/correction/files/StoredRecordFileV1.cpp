// Reading the last version's record of every stored channel, one record at a time.
#include "correction/files/StoredRecordFileV1.h"

#include "core/DeviceTable.h"
#include "core/FileBytes.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>
#include <vector>

namespace StoredRecordFileV1 {

namespace {

// Longest amplifier id a record may carry; a longer or negative length is refused before any of
// the id's bytes are read.
constexpr std::size_t kMaxIdLength = 64;
// One record for each of the channels 0..15 of every slot. This is the most a file can list
// without naming some slot and channel twice.
constexpr int kMaxEntries = DeviceSlotCount * 16;

// Sets why when one is asked for and gives false, so each refusal in this file is a single return
// statement.
bool refuse(std::string* why, const std::string& text)
{
    if (why)
        *why = text;
    return false;
}

// Little-endian fields from a stream that knows where the records end; a read past that end, or a
// failed read, leaves it failed.
class StreamReader
{
  public:
    StreamReader(std::ifstream& in, std::uint64_t end) : in_(in), end_(end) {}

    bool ok() const { return ok_; }
    std::uint64_t position() const { return pos_; }
    // Zero once the reader has failed, so any length checked against it after a failed read is
    // refused.
    std::uint64_t remaining() const { return ok_ ? end_ - pos_ : 0; }

    // The stream's state is cleared first because a failed or end-reached earlier read would keep
    // seekg from moving. A target beyond end leaves this reader failed.
    void seek(std::uint64_t to)
    {
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(to));
        pos_ = to;
        ok_ = to <= end_ && static_cast<bool>(in_);
    }
    // The length is checked against end before the stream is read, so a length taken from the file
    // never reads into the check sum or past the records. A zero-length read, such as an empty id
    // or correction, succeeds without touching the stream.
    bool raw(std::uint8_t* out, std::size_t n)
    {
        if (!ok_ || end_ - pos_ < n)
            return ok_ = false;
        if (n && !in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n)))
            return ok_ = false;
        pos_ += n;
        return true;
    }
    // Checked against end like raw, then moved by seek, so a correction's bytes are passed over
    // without being read.
    void skip(std::uint64_t n)
    {
        if (!ok_ || end_ - pos_ < n) {
            ok_ = false;
            return;
        }
        seek(pos_ + n);
    }
    // Assembles n bytes, lowest first: 0x34 0x12 with n = 2 gives 0x1234. A failed read gives 0
    // and leaves the reader failed.
    std::uint32_t get(int n)
    {
        std::array<std::uint8_t, 4> b{};
        if (!raw(b.data(), static_cast<std::size_t>(n)))
            return 0;
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<std::uint32_t>(b[static_cast<std::size_t>(i)]) << (8 * i);
        return v;
    }
    // The cast keeps the sign, so 0xFFFF read as a length comes out as -1, which readHead refuses.
    std::int16_t int16() { return static_cast<std::int16_t>(get(2)); }
    std::int32_t int32() { return static_cast<std::int32_t>(get(4)); }
    std::uint32_t uint32() { return get(4); }

  private:
    // Both readers in ReadEach share one stream, but each keeps its own pos_ and seeks before it
    // reads, so neither depends on where the other left the stream.
    std::ifstream& in_;
    std::uint64_t end_;
    std::uint64_t pos_ = 0;
    bool ok_ = true;
};

// A record's fields before its correction; false (why set) when one is out of its range.
bool readHead(StreamReader& r, StoredRecordFile::Entry& e, std::int32_t& size, std::string* why)
{
    e.Device = r.int16();
    e.Channel = r.int16();
    const std::int16_t idLength = r.int16();
    // This check runs only while the reader is good. After a failed read, idLength is 0 and the
    // failure is reported below as running past the end.
    if (r.ok() && (idLength < 0 || static_cast<std::size_t>(idLength) > kMaxIdLength))
        return refuse(why, "an amplifier's id is " + std::to_string(idLength) + " characters long");
    e.UniqueId.assign(static_cast<std::size_t>(std::max<std::int16_t>(idLength, 0)), '\0');
    r.raw(reinterpret_cast<std::uint8_t*>(e.UniqueId.data()), e.UniqueId.size());
    e.ModelType = r.int16();
    e.ChannelPrint = r.uint32();
    size = r.int32();
    // The correction's size is checked against what is left before the check sum, so a damaged
    // length can neither size a buffer nor skip beyond the records.
    if (!r.ok() || size < 0 || static_cast<std::uint64_t>(size) > r.remaining())
        return refuse(why, "an entry runs past the end of the file");
    const std::string where = "slot " + std::to_string(e.Device) + ", channel " + std::to_string(e.Channel);
    // Slot and channel are judged only after the whole head was read, so a short file is reported
    // as running past the end rather than as a bad slot.
    if (e.Device < 0 || e.Device >= DeviceSlotCount || e.Channel < 0 || e.Channel > 15)
        return refuse(why, where + " is no amplifier channel");
    // A record holding more than MaxCorrectionSize could not be written again as one file a
    // channel, so it is refused here.
    if (static_cast<std::size_t>(size) > StoredRecordFile::MaxCorrectionSize)
        return refuse(why, "the correction of " + where + " is " + std::to_string(size) +
                               " bytes long, more than a record holds");
    return true;
}

} // namespace

std::filesystem::path PathOf(const std::filesystem::path& aeqFolder)
{
    return aeqFolder / "Tmp" / "Stored.tmp";
}

bool ReadEach(const std::filesystem::path& file,
              const std::function<bool(StoredRecordFile::Entry&&, std::string&)>& take, std::string* why)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return refuse(why, "it is not a regular file");
    const std::uint64_t size = std::filesystem::file_size(file, ec);
    if (ec)
        return refuse(why, "it cannot be read: " + ec.message());
    // Ten bytes is the least a file can hold: a 2-byte version, a 4-byte count and the 4-byte
    // check sum, with no records.
    if (size < 10)
        return refuse(why, "the file is too short");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return refuse(why, "it cannot be read");
    // The records end where the trailing 4-byte check sum begins.
    const std::uint64_t end = size - 4;

    // The check sum first, over the file in parts.
    std::vector<std::uint8_t> part(1u << 20);
    std::uint32_t crc = 0;
    // The file is summed in 1 MiB pieces, each chained through Crc32's running value, so memory
    // holds one piece whatever the file's size.
    for (std::uint64_t done = 0; done < end;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(part.size(), end - done));
        if (!in.read(reinterpret_cast<char*>(part.data()), static_cast<std::streamsize>(n)))
            return refuse(why, "it cannot be read");
        crc = FileBytes::Crc32({part.data(), n}, crc);
        done += n;
    }
    // This reader is bounded by the whole size, because the main reader stops at end and could not
    // reach the sum.
    StreamReader tail(in, size);
    tail.seek(end);
    // A failed read of the sum gives 0, so ok() is asked as well as comparing the value.
    if (tail.uint32() != crc || !tail.ok())
        return refuse(why, "its check sum does not match: the file is damaged");

    // Then the layout, the corrections skipped.
    StreamReader r(in, end);
    // The check-sum pass left the stream at the end of the records, so both the stream and the
    // reader's position go back to the start.
    r.seek(0);
    const int version = r.int16();
    if (version != Version)
        return refuse(why, "version " + std::to_string(version) + " is not " + std::to_string(Version));
    const std::int32_t count = r.int32();
    if (count < 0 || count > kMaxEntries)
        return refuse(why, "it lists " + std::to_string(count) + " channels");
    // Kept so the second pass starts at the first record without reading the version and count
    // again.
    const std::uint64_t first = r.position();
    std::array<bool, DeviceSlotCount * 16> listed{};
    for (std::int32_t i = 0; i < count; ++i) {
        StoredRecordFile::Entry e;
        std::int32_t length = 0;
        if (!readHead(r, e, length, why))
            return false;
        // Slot and channel index one flat table: slot 2, channel 3 is 2 * 16 + 3 = 35. readHead
        // has already kept both values in range.
        bool& seen = listed[static_cast<std::size_t>(e.Device * 16 + e.Channel)];
        if (seen)
            return refuse(why, "slot " + std::to_string(e.Device) + ", channel " + std::to_string(e.Channel) +
                                   " is listed twice");
        seen = true;
        // Only each record's head is read in this pass; its correction is passed over.
        r.skip(static_cast<std::uint64_t>(length));
    }
    // Refuses a count that runs out before the check sum as well as one that leaves unlisted bytes
    // in front of it.
    if (!r.ok() || r.position() != end)
        return refuse(why, "its length does not match its entries");

    // Then each record, whole.
    r.seek(first);
    // In the second pass the heads are read again so each record is rebuilt whole, one correction
    // at a time, and handed to take before the next one is read.
    for (std::int32_t i = 0; i < count; ++i) {
        StoredRecordFile::Entry e;
        std::int32_t length = 0;
        if (!readHead(r, e, length, why))
            return false;
        e.Correction.resize(static_cast<std::size_t>(length));
        if (!r.raw(e.Correction.data(), e.Correction.size()))
            return refuse(why, "it cannot be read");
        std::string error;
        // take owns the entry after the move. Its error becomes why, and the records after it are
        // not read.
        if (!take(std::move(e), error))
            return refuse(why, error);
    }
    return true;
}

} // namespace StoredRecordFileV1

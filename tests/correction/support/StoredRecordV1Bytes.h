// The bytes of the program's last version's record file (every channel's record in one file), for
// the tests that read it or take it over: the version, the count, the records, a CRC-32. Header
// only, so that a test program reaches it without another library.
#pragma once

#include "core/ByteStream.h"
#include "core/FileBytes.h"
#include "correction/files/StoredRecordFile.h"
#include "correction/files/StoredRecordFileV1.h"

#include <cstdint>
#include <vector>

namespace synth {

inline std::vector<std::uint8_t> StoredRecordV1Bytes(const std::vector<StoredRecordFile::Entry>& entries)
{
    ByteWriter w;
    w.int16(StoredRecordFileV1::Version);
    w.int32(static_cast<std::int32_t>(entries.size()));
    for (const StoredRecordFile::Entry& e : entries) {
        w.int16(static_cast<std::int16_t>(e.Device));
        w.int16(static_cast<std::int16_t>(e.Channel));
        w.string(e.UniqueId);
        w.int16(static_cast<std::int16_t>(e.ModelType));
        w.uint32(e.ChannelPrint);
        w.int32(static_cast<std::int32_t>(e.Correction.size()));
        w.raw(e.Correction.data(), e.Correction.size());
    }
    w.uint32(FileBytes::Crc32(w.bytes()));
    return w.take();
}

} // namespace synth

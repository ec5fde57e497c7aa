// The record of each channel's stored correction between the model and its file.
#include "correction/session/StoredRecords.h"

#include "core/DeviceTable.h"
#include "correction/files/StoredRecordFile.h"
#include "correction/store/ModAEQDevice.h"

#include <algorithm>
#include <system_error>

namespace StoredRecords {

namespace {

using StoredRecordFile::Entry;

bool sameChannel(const Entry& e, int device, int channel)
{
    return e.Device == device && e.Channel == channel;
}

// The kept records, or none when there are none; a damaged file counts as none (it was refused,
// with its reason, when the wizard opened).
std::vector<Entry> kept(const std::filesystem::path& aeqFolder)
{
    std::vector<Entry> entries;
    if (StoredRecordFile::Read(aeqFolder, entries) != StoredRecordFile::ReadResult::Ok)
        entries.clear();
    return entries;
}

} // namespace

std::optional<StoredCorrection> Restore(const std::filesystem::path& aeqFolder, int device, int channel,
                                        std::string* problem)
{
    std::vector<Entry> entries;
    std::string why;
    const auto read = StoredRecordFile::Read(aeqFolder, entries, &why);
    if (read == StoredRecordFile::ReadResult::Broken) {
        if (problem)
            *problem = why;
        return std::nullopt;
    }
    if (read != StoredRecordFile::ReadResult::Ok || !ModDevice::IsDeviceSlot(device))
        return std::nullopt;
    const DeviceListEntry& slot = deviceTable()[device];
    for (const Entry& e : entries) {
        if (!sameChannel(e, device, channel))
            continue;
        // Another amplifier behind the slot holds none of it, and a channel whose FIR or bands were
        // changed since (another program, the edit window, another user) no longer plays it.
        if (e.ModelType != slot.ModelType ||
            (!e.UniqueId.empty() && !slot.UniqueId.empty() && e.UniqueId != slot.UniqueId) ||
            e.ChannelPrint != ModAEQDevice::CorrectionPrint(device, channel))
            return std::nullopt;
        StoredCorrection s;
        s.Device = device;
        s.Channel = channel;
        s.File = e.Correction;
        return s;
    }
    return std::nullopt;
}

bool Keep(const std::filesystem::path& aeqFolder, const StoredCorrection& record, std::string* error)
{
    if (record.File.empty() || !ModDevice::IsDeviceSlot(record.Device)) {
        if (error)
            *error = "there is no correction file to keep";
        return false;
    }
    std::vector<Entry> entries;
    if (StoredRecordFile::Read(aeqFolder, entries) == StoredRecordFile::ReadResult::Broken) {
        // The damaged file's bytes stay beside the new one, for whoever wants to look into them.
        const std::filesystem::path path = StoredRecordFile::PathOf(aeqFolder);
        std::error_code ec;
        std::filesystem::rename(path, std::filesystem::path(path).replace_extension(".damaged"), ec);
        entries.clear();
    }
    std::erase_if(entries, [&](const Entry& e) { return sameChannel(e, record.Device, record.Channel); });
    const DeviceListEntry& slot = deviceTable()[record.Device];
    entries.push_back({record.Device, record.Channel, slot.UniqueId, slot.ModelType,
                       ModAEQDevice::CorrectionPrint(record.Device, record.Channel), record.File});
    return StoredRecordFile::Write(aeqFolder, entries, error);
}

bool Forget(const std::filesystem::path& aeqFolder, int device, int channel, std::string* error)
{
    std::vector<Entry> entries = kept(aeqFolder);
    const std::size_t before = entries.size();
    std::erase_if(entries, [&](const Entry& e) { return sameChannel(e, device, channel); });
    if (entries.size() == before)
        return true;
    return StoredRecordFile::Write(aeqFolder, entries, error);
}

} // namespace StoredRecords

// The record of each channel's stored correction between the model and its files.
#include "correction/session/StoredRecords.h"

#include "core/DeviceImage.h"
#include "core/DeviceTable.h"
#include "correction/files/AeqCorrectionFile.h"
#include "correction/files/StoredRecordFile.h"
#include "correction/files/StoredRecordFileV1.h"
#include "correction/session/ModAEQSession.h"
#include "correction/store/AeqChannel.h"

#include <algorithm>
#include <system_error>

namespace StoredRecords {

namespace {

namespace fs = std::filesystem;
using StoredRecordFile::Entry;
using StoredRecordFile::OwnBand;

bool validChannel(int device, int channel)
{
    return ModDevice::IsDeviceSlot(device) && channel >= 0 && channel < 16;
}

void append(std::string& text, const std::string& more)
{
    if (!text.empty())
        text += "\r\n\r\n";
    text += more;
}

// The last version's record of every channel, taken over into one file a channel. A channel that
// has its own file already was stored into since: that file stays. Whatever happens, no record is
// lost: the old file goes only once every record of it is in its channel's file, and a refused one
// is kept aside. Empty, or what the user is told.
std::string takeOverOldRecord(const fs::path& aeqFolder)
{
    const fs::path old = StoredRecordFileV1::PathOf(aeqFolder);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(old, ec)))
        return {};
    bool writeFailed = false;
    std::string why;
    const auto take = [&](Entry&& e, std::string& error) {
        std::error_code exists;
        if (fs::exists(fs::symlink_status(StoredRecordFile::PathOf(aeqFolder, e.Device, e.Channel), exists)))
            return true;
        writeFailed = !StoredRecordFile::Write(aeqFolder, e, &error);
        return !writeFailed;
    };
    const std::string shown =
        "The record of the corrections stored into the amplifier channels (Tmp\\Stored.tmp)";
    if (StoredRecordFileV1::ReadEach(old, take, &why)) {
        fs::remove(old, ec);
        return {};
    }
    if (writeFailed)
        return shown + " could not be taken over into one file a channel: " + why +
               ".\r\nIt stays as it is, and is taken over when the wizard opens next.";
    std::string asideError;
    const auto aside = StoredRecordFile::SetAside(old, &asideError);
    return shown + " is refused: " + why + ".\r\n" +
           (aside ? "It is kept as Tmp\\" + aside->filename().string() + "; t"
                  : "It stays as it is (" + asideError + "); t") +
           "he LISTEN page does not know what a channel holds until the next STORE into it.";
}

// A channel's refused record goes aside before a new one takes its name; false (error set) when it
// cannot, so that it is never lost.
bool setAsideRefused(const fs::path& aeqFolder, int device, int channel, std::string* error)
{
    Entry existing;
    std::string why;
    if (StoredRecordFile::Read(aeqFolder, device, channel, existing, &why) !=
        StoredRecordFile::ReadResult::Broken)
        return true;
    std::string asideError;
    if (StoredRecordFile::SetAside(StoredRecordFile::PathOf(aeqFolder, device, channel), &asideError))
        return true;
    if (error)
        *error = "the earlier record (" + StoredRecordFile::ShownName(device, channel) + ") is refused (" +
                 why + ") and " + asideError;
    return false;
}

// The bands the stores wrote into the channel and the channels its bands are repeated on, as this
// run knows them.
std::vector<OwnBand> ownBandsNow(int device, int channel)
{
    std::vector<OwnBand> out;
    for (int ch : ModAEQDevice::BandChannels(device, channel)) {
        if (ch < 0 || ch > 15)
            continue;
        const auto& row =
            ModAEQDevice::storedBands().band[static_cast<std::size_t>(device)][static_cast<std::size_t>(ch)];
        for (int b = 0; b < DeviceImage::PeqBandCount(ch); ++b) {
            const ModAEQDevice::StoredBand& s = row[static_cast<std::size_t>(b)];
            if (s.known && std::none_of(out.begin(), out.end(),
                                        [&](const OwnBand& o) { return o.Channel == ch && o.Band == b; }))
                out.push_back({ch, b, s.type, s.frequency, s.q, s.gain});
        }
    }
    return out;
}

// A band this run has stored into already knows better than the disk.
void bringBackOwnBands(int device, const std::vector<OwnBand>& bands)
{
    auto& table = ModAEQDevice::storedBands().band[static_cast<std::size_t>(device)];
    for (const OwnBand& b : bands) {
        ModAEQDevice::StoredBand& row =
            table[static_cast<std::size_t>(b.Channel)][static_cast<std::size_t>(b.Band)];
        if (!row.known)
            row = {true, b.Type, b.Frequency, b.Q, b.Gain};
    }
}

// The store the LISTEN page makes of the record's correction into its channel, or nothing (why set)
// when the correction is refused.
std::optional<ModAEQDevice::StoreRequest> storeOf(const Entry& e, const ModAEQDevice::ChannelAccess& access,
                                                  std::string& why)
{
    AeqCorrectionFile::Contents contents;
    if (AeqCorrectionFile::Decode(e.Correction, contents, &why) != AeqCorrectionFile::ReadResult::Ok)
        return std::nullopt;
    const auto image = ModAEQSession::ImageOf(contents, why);
    if (!image)
        return std::nullopt;
    ModAEQDevice::StoreRequest r;
    r.device = e.Device;
    r.channel = e.Channel;
    r.correctionType = contents.Design.Settings.CorrectionType;
    r.listenPage = true;
    r.resetUnused = contents.Design.ResetUnusedFilters;
    r.access = access;
    r.listenWords = image->tapWords;
    r.iir = {image->bands.Frequency, image->bands.Gain, image->bands.Q};
    return r;
}

// Whether the channel holds what a store of the record's correction writes, worked out from the
// correction's own taps and bands as the LISTEN page stores such a file.
bool holdsItsCorrection(const ModAEQDevice::StoreRequest& r, int device, int channel)
{
    const auto print = ModAEQDevice::PrintAfterStore(r);
    return print && *print == ModAEQDevice::CorrectionPrint(device, channel);
}

// The bands a store of the request writes (its bells, and the bands it switches off as unused), as
// the upload sets them, on the channel and on the channels its bands are repeated on.
std::vector<OwnBand> bandsItWrites(const ModAEQDevice::StoreRequest& r)
{
    std::vector<OwnBand> out;
    if (!ModAEQDevice::PartsOf(r).iir)
        return out;
    const ModAEQDevice::IirBands& b = r.iir;
    if (b.Frequency.size() != b.Gain.size() || b.Frequency.size() != b.Q.size())
        return out;
    DeviceImage image = ModVar::ImageOf(r.device);
    const std::vector<int> targets = ModAEQDevice::IirTargetBands(r.device, r.channel, r.access);
    const std::size_t filters = std::min(b.Frequency.size(), targets.size());
    const std::size_t written = r.resetUnused ? targets.size() : filters;
    for (std::size_t k = 0; k < written; ++k) {
        if (k < filters)
            ModAEQDevice::SetIirBand(image, r.channel, targets[k], b, k);
        else
            ModAEQDevice::SwitchOffBand(image, r.channel, targets[k]);
    }
    for (int ch : ModAEQDevice::BandChannels(r.device, r.channel)) {
        if (ch < 0 || ch > 15)
            continue;
        for (std::size_t k = 0; k < written; ++k) {
            const int band = targets[k];
            if (band < 0 || band >= DeviceImage::PeqBandCount(ch))
                continue;
            if (std::any_of(out.begin(), out.end(),
                            [&](const OwnBand& o) { return o.Channel == ch && o.Band == band; }))
                continue;
            out.push_back({ch, band, image.peqType(r.channel, band), image.peqFrequency(r.channel, band),
                           image.peqQByte(r.channel, band), image.peqGainByte(r.channel, band)});
        }
    }
    return out;
}

std::string refusedText(int device, int channel, const std::string& why)
{
    return "The record of what was stored into " + AeqChannel::ChannelName(channel) + " (" +
           StoredRecordFile::ShownName(device, channel) + ") is refused: " + why +
           ".\r\nThe LISTEN page does not know what this channel holds; the next STORE into it keeps the "
           "refused file aside and starts a new record.";
}

} // namespace

std::optional<StoredCorrection> Restore(const fs::path& aeqFolder, int device, int channel,
                                        const ModAEQDevice::ChannelAccess& access, std::string* problem)
{
    std::string told = takeOverOldRecord(aeqFolder);
    const auto done = [&](std::optional<StoredCorrection> s) {
        if (problem)
            *problem = told;
        return s;
    };
    if (!validChannel(device, channel))
        return done(std::nullopt);
    Entry e;
    std::string why;
    const auto read = StoredRecordFile::Read(aeqFolder, device, channel, e, &why);
    if (read == StoredRecordFile::ReadResult::Broken)
        append(told, refusedText(device, channel, why));
    if (read != StoredRecordFile::ReadResult::Ok)
        return done(std::nullopt);
    // Another amplifier behind the slot holds none of it; an id is what tells amplifiers of one
    // model apart, so a record without one belongs to none.
    const DeviceListEntry& slot = deviceTable()[device];
    if (e.ModelType != slot.ModelType || e.UniqueId.empty() || e.UniqueId != slot.UniqueId)
        return done(std::nullopt);
    bringBackOwnBands(device, e.OwnBands);
    // A channel whose FIR or bands were changed since (another program, the edit window, another
    // user) no longer plays it, nor does one that never held the record's own taps and bands.
    if (e.Correction.empty() || e.ChannelPrint != ModAEQDevice::CorrectionPrint(device, channel))
        return done(std::nullopt);
    const auto store = storeOf(e, access, why);
    if (!store) {
        append(told, refusedText(device, channel, "the correction it keeps is refused: " + why));
        return done(std::nullopt);
    }
    if (!holdsItsCorrection(*store, device, channel))
        return done(std::nullopt);
    // The channel plays the record's own correction: its bands are what the store wrote, also where
    // the record keeps none (one the last version kept), unless this run or the record knows better.
    bringBackOwnBands(device, bandsItWrites(*store));
    StoredCorrection s;
    s.Device = device;
    s.Channel = channel;
    s.File = std::move(e.Correction);
    return done(std::move(s));
}

bool Keep(const fs::path& aeqFolder, const StoredCorrection& record, std::string* error)
{
    // A record of the last version that cannot be taken over now is said at the next opening.
    takeOverOldRecord(aeqFolder);
    if (record.File.empty() || !validChannel(record.Device, record.Channel)) {
        if (error)
            *error = "there is no correction file to keep";
        return false;
    }
    if (!setAsideRefused(aeqFolder, record.Device, record.Channel, error))
        return false;
    const DeviceListEntry& slot = deviceTable()[record.Device];
    const Entry e{record.Device,
                  record.Channel,
                  slot.UniqueId,
                  slot.ModelType,
                  ModAEQDevice::CorrectionPrint(record.Device, record.Channel),
                  ownBandsNow(record.Device, record.Channel),
                  record.File};
    return StoredRecordFile::Write(aeqFolder, e, error);
}

bool Forget(const fs::path& aeqFolder, int device, int channel, std::string* error)
{
    takeOverOldRecord(aeqFolder);
    if (!validChannel(device, channel))
        return true;
    if (!setAsideRefused(aeqFolder, device, channel, error))
        return false;
    std::vector<OwnBand> bands = ownBandsNow(device, channel);
    if (bands.empty())
        return StoredRecordFile::Remove(aeqFolder, device, channel, error);
    const DeviceListEntry& slot = deviceTable()[device];
    const Entry e{device,
                  channel,
                  slot.UniqueId,
                  slot.ModelType,
                  ModAEQDevice::CorrectionPrint(device, channel),
                  std::move(bands),
                  {}};
    return StoredRecordFile::Write(aeqFolder, e, error);
}

std::string NotWrittenText(int channel, const std::string& error)
{
    return "The record of what was stored into " + AeqChannel::ChannelName(channel) +
           " could not be written: " + error +
           "\r\nAfter the wizard closes, its LISTEN page no longer knows what the channel plays.";
}

} // namespace StoredRecords

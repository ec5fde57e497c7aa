// What the wizard stored into a channel, kept on disk beside the wizard's state files, one file a
// channel: brought back when the wizard opens again on that channel, replaced by the next store,
// its correction dropped when the channel takes another one.
#pragma once

#include "correction/model/WizardModel.h"
#include "correction/store/ModAEQDevice.h"

#include <filesystem>
#include <optional>
#include <string>

namespace StoredRecords {

// The record of (device, channel), when one is kept, the amplifier in the slot is the one it went
// into (the same model and unique id; a record without an id belongs to no amplifier) and the
// channel still holds what a store of the record's own taps and bands writes into it, as it did
// right after the store (its switches may have changed).
// The bands the stores wrote into the channel and into the channels its bands are repeated on go
// back to ModAEQDevice::storedBands() wherever this run has stored nothing into them yet, so that
// after a restart, as within one run, only bands a user set count as the user's. While the channel
// holds the record's own correction, the bands that correction's store writes count as well where
// neither this run nor the record says otherwise (a record the last version kept has no bands).
// A record the last version kept for every channel in one file is first taken over, once.
// problem (when given) gets the whole text of what could not be read, for the user: a channel's
// refused record is left as it is until the next store into the channel keeps it aside.
std::optional<StoredCorrection> Restore(const std::filesystem::path& aeqFolder, int device, int channel,
                                        const ModAEQDevice::ChannelAccess& access,
                                        std::string* problem = nullptr);
// Keeps the record (its File) for its channel in place of the channel's earlier one, with the bands
// the stores wrote; the records of the other channels are not touched. A refused earlier record is
// first kept aside under a name of its own.
bool Keep(const std::filesystem::path& aeqFolder, const StoredCorrection& record,
          std::string* error = nullptr);
// The channel no longer plays what the wizard stored: its correction goes, the bands the stores
// wrote stay.
bool Forget(const std::filesystem::path& aeqFolder, int device, int channel, std::string* error = nullptr);

// What a user is told when Keep or Forget failed for the channel.
std::string NotWrittenText(int channel, const std::string& error);

} // namespace StoredRecords

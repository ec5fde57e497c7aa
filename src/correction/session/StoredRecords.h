// What the wizard stored into a channel, kept on disk beside the wizard's state files: brought back
// when the wizard opens again on that channel, replaced by the next store, dropped when the channel
// takes another correction.
#pragma once

#include "correction/model/WizardModel.h"

#include <filesystem>
#include <optional>
#include <string>

namespace StoredRecords {

// The record of (device, channel), when one is kept, the amplifier in the slot is the one it went
// into (same model, same unique id where both are known) and the channel's FIR taps and PEQ bands
// are still those the store left (its switches may have changed). A record file that cannot be read gives
// nothing, with problem saying why; it is left as it is until the next store, which moves it aside
// to "Stored.damaged" and starts a new one.
std::optional<StoredCorrection> Restore(const std::filesystem::path& aeqFolder, int device, int channel,
                                        std::string* problem = nullptr);
// Keeps the record (its File) for its channel in place of the channel's earlier one; the records of
// the other channels stay as they were.
bool Keep(const std::filesystem::path& aeqFolder, const StoredCorrection& record,
          std::string* error = nullptr);
// The channel no longer plays what the wizard stored: its record goes.
bool Forget(const std::filesystem::path& aeqFolder, int device, int channel, std::string* error = nullptr);

} // namespace StoredRecords

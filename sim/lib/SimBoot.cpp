// The simulated amplifier's boot loader: hello, erase, chunked writes and the finishing check.
#include "sim/lib/SimAmp.h"

#include "core/FileBytes.h"
#include "core/FirmwareImage.h"

namespace Sim {

namespace {

// Little-endian read of b[at..at+3] with no bounds check, so callers check the payload length
// first; bytes 10 00 01 00 give 0x00010010.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

} // namespace

bool SimAmp::InBootloader() const
{
    std::lock_guard lock(mutex_);
    return inBootloader_;
}

void SimAmp::SetBootFault(BootFault fault)
{
    std::lock_guard lock(mutex_);
    bootFault_ = fault;
}

int SimAmp::EraseCount() const
{
    std::lock_guard lock(mutex_);
    return eraseCount_;
}

std::vector<uint8_t> SimAmp::FlashImage() const
{
    std::lock_guard lock(mutex_);
    return flash_;
}

std::vector<uint8_t> SimAmp::HandleBoot(const std::vector<uint8_t>& request, bool& drop)
{
    using namespace BootProtocol;
    std::lock_guard lock(mutex_);
    drop = false;
    // Injected faults act before the check byte is looked at, so a Drop or NoReply fault hides
    // every other outcome.
    if (bootFault_ == BootFault::Drop) {
        drop = true;
        return {};
    }
    if (bootFault_ == BootFault::NoReply)
        return {};
    // A request holds the op at byte 1, the payload from byte 4, and a final check byte over
    // everything before it; hence payload = size - 5.
    const uint8_t op = request[1];
    const std::span<const uint8_t> body(request.data(), request.size() - 1);
    if (CheckByte(body) != request.back())
        return Reply(op, StatusChecksum);
    const size_t payload = request.size() - 5;
    const auto at = [&](size_t i) { return 4 + i; };

    switch (op) {
    case OpHello:
        if (payload < 1)
            return Reply(op, StatusChecksum);
        // The hello is compared with the config's model type, not with one changed later by
        // SetModelType.
        if (request[at(0)] != config_.modelType)
            return Reply(op, StatusWrongImage);
        inBootloader_ = true;
        return Reply(op, StatusOk);
    case OpErase:
        if (!inBootloader_)
            return Reply(op, StatusNotAvailable);
        if (bootFault_ == BootFault::Protected)
            return Reply(op, StatusProtected);
        if (bootFault_ == BootFault::EraseFails)
            return Reply(op, StatusEraseFailed);
        if (payload < 4)
            return Reply(op, StatusChecksum);
        // The length comes off the wire: an image that cannot fit is refused before any erase.
        if (const uint32_t length = Le32(request, at(0)); length == 0 || length > config_.flashSize)
            return Reply(op, StatusWrongImage);
        // Unwritten flash stays 0xFF, and the finishing CRC covers the whole erased length, so
        // bytes never written count as 0xFF there.
        ++eraseCount_;
        flashLength_ = Le32(request, at(0));
        flash_.assign(flashLength_, 0xFF);
        return Reply(op, StatusOk);
    case OpWrite: {
        // An empty flash_ means no erase has been accepted yet, so writes wait for one.
        if (!inBootloader_ || flash_.empty())
            return Reply(op, StatusNotAvailable);
        if (bootFault_ == BootFault::WriteFails)
            return Reply(op, StatusWriteFailed);
        if (payload < 4)
            return Reply(op, StatusChecksum);
        const uint32_t offset = Le32(request, at(0));
        const size_t count = payload - 4;
        // Checked in this order so offset + count cannot overflow: with 1000 bytes, offset 996 and
        // 8 data bytes fail because 8 > 1000 - 996.
        if (offset > flash_.size() || count > flash_.size() - offset)
            return Reply(op, StatusWriteFailed);
        std::copy(request.begin() + static_cast<long>(at(4)),
                  request.begin() + static_cast<long>(at(4) + count), flash_.begin() + offset);
        return Reply(op, StatusOk);
    }
    case OpFinish: {
        // The finish payload is 4 CRC bytes, then the new firmware's major and minor.
        if (!inBootloader_ || payload < 6)
            return Reply(op, StatusNotAvailable);
        // On a mismatch the amplifier stays in the boot loader, so the image can be erased and
        // written again.
        if (FileBytes::Crc32(flash_) != Le32(request, at(0)))
            return Reply(op, StatusChecksum);
        // The new firmware starts: out of the boot loader, with the image's version.
        put(1, request[at(4)]);
        put(2, request[at(5)]);
        // From here announcements show the model type again instead of 255.
        inBootloader_ = false;
        return Reply(op, StatusOk);
    }
    default:
        return Reply(op, StatusNotAvailable);
    }
}

} // namespace Sim

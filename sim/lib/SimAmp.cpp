// One simulated amplifier: memory, identity, faults, frame log and status flags.
#include "sim/lib/SimAmp.h"

#include "sim/lib/SimMemoryMap.h"
#include "sim/lib/SimReplyTable.h"
#include "sim/lib/SimWire.h"

#include <algorithm>
#include <cstdio>

namespace Sim {

namespace {

// Fallback identity when the config gives none: three fixed bytes, a zero, then index + 1 as a
// big-endian 16-bit number, so index 299 ends in 0x01, 0x2C and each index below 65535 gets its
// own id.
std::array<uint8_t, 6> DefaultUniqueId(int index)
{
    return {0x5A,
            0x52,
            0x41,
            0x00,
            static_cast<uint8_t>((index + 1) >> 8),
            static_cast<uint8_t>((index + 1) & 0xFF)};
}

} // namespace

// Members are built in declaration order, so ipAddress_ is already set when InitialMemory reads
// it; model type, unique id, device address, announce and boot-loader state are copied out of the
// config so the setters can change them while config_ stays as given.
SimAmp::SimAmp(int index, const AmpConfig& config, std::string ipAddress)
    : index_(index), config_(config), ipAddress_(std::move(ipAddress)),
      started_(std::chrono::steady_clock::now()), timeoutScale_(TimeoutScaleFromEnvironment()),
      memory_(InitialMemory(config, ipAddress_)), modelType_(config.modelType),
      uniqueId_(config.uniqueId ? *config.uniqueId : DefaultUniqueId(index)),
      deviceAddress_(config.deviceAddress), announce_(config.announce), inBootloader_(config.bootloader)
{
    // -1 is the not-held mark, so every meter byte starts out following the simulated movement.
    meterHold_.fill(-1);
}

std::string SimAmp::PtyPath() const
{
    std::lock_guard lock(mutex_);
    return ptyPath_;
}

void SimAmp::SetPtyPath(std::string path)
{
    std::lock_guard lock(mutex_);
    ptyPath_ = std::move(path);
}

// --- memory ---

uint8_t SimAmp::get(uint32_t address) const
{
    // get and put take no lock; every caller holds mutex_. Out-of-range reads give 0 and
    // out-of-range writes are dropped, which gives the public memory calls their past-the-end
    // behaviour.
    return address < memory_.size() ? memory_[address] : 0;
}

void SimAmp::put(uint32_t address, uint8_t value)
{
    if (address < memory_.size())
        memory_[address] = value;
}

void SimAmp::setBit(uint32_t address, int bit, bool on)
{
    if (bit < 0 || bit > 7)
        return;
    // Bits outside 0..7 were refused above; the read-modify-write goes through get and put, so an
    // address past the end changes nothing.
    const uint8_t mask = static_cast<uint8_t>(1u << bit);
    put(address, on ? static_cast<uint8_t>(get(address) | mask) : static_cast<uint8_t>(get(address) & ~mask));
}

std::vector<uint8_t> SimAmp::ReadMemory(uint32_t address, uint32_t length) const
{
    std::lock_guard lock(mutex_);
    // Zero-filled first, so bytes past the end of memory stay 0; a length of 0 gives an empty
    // vector.
    std::vector<uint8_t> out(length, 0);
    for (uint32_t i = 0; i < length; ++i)
        out[i] = get(address + i);
    return out;
}

uint8_t SimAmp::MemoryByte(uint32_t address) const
{
    std::lock_guard lock(mutex_);
    return get(address);
}

void SimAmp::WriteMemory(uint32_t address, std::span<const uint8_t> bytes)
{
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < bytes.size(); ++i)
        put(address + static_cast<uint32_t>(i), bytes[i]);
}

void SimAmp::WriteMemoryByte(uint32_t address, uint8_t value)
{
    std::lock_guard lock(mutex_);
    put(address, value);
}

std::vector<uint8_t> SimAmp::Settings() const
{
    // No lock here: ReadMemory takes mutex_ itself, and taking the non-recursive mutex twice would
    // deadlock.
    return ReadMemory(SettingsAddress, SettingsSize);
}

std::vector<uint8_t> SimAmp::Image() const
{
    return ReadMemory(ImageAddress, ImageSize);
}

void SimAmp::ResetMemory()
{
    // config_ is const and is read without the lock; modelType_ is read under it, so a model set
    // by SetModelType survives the reset.
    AmpConfig config = config_;
    std::lock_guard lock(mutex_);
    config.modelType = modelType_;
    memory_ = InitialMemory(config, ipAddress_);
}

// --- frame log ---

std::vector<ReceivedFrame> SimAmp::Frames() const
{
    std::lock_guard lock(mutex_);
    return frames_;
}

std::vector<ReceivedFrame> SimAmp::Frames(int command) const
{
    std::lock_guard lock(mutex_);
    std::vector<ReceivedFrame> out;
    for (const auto& f : frames_)
        if (f.command == command)
            out.push_back(f);
    return out;
}

std::optional<ReceivedFrame> SimAmp::LastFrame(int command) const
{
    std::lock_guard lock(mutex_);
    // Searches newest first; a negative command matches any frame, so LastFrame() is the newest
    // frame, or nullopt on an empty log.
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it)
        if (command < 0 || it->command == command)
            return *it;
    return std::nullopt;
}

size_t SimAmp::FrameCount(int command) const
{
    std::lock_guard lock(mutex_);
    if (command < 0)
        return frames_.size();
    return static_cast<size_t>(std::count_if(frames_.begin(), frames_.end(),
                                             [command](const auto& f) { return f.command == command; }));
}

void SimAmp::ClearFrames()
{
    std::lock_guard lock(mutex_);
    frames_.clear();
    // The malformed count restarts with the log, so both count from the same point.
    malformed_ = 0;
}

size_t SimAmp::MalformedCount() const
{
    std::lock_guard lock(mutex_);
    return malformed_;
}

void SimAmp::NoteMalformed()
{
    std::lock_guard lock(mutex_);
    ++malformed_;
}

// --- faults and identity ---

void SimAmp::SetFault(const Fault& fault)
{
    std::lock_guard lock(mutex_);
    fault_ = fault;
}

Fault SimAmp::CurrentFault() const
{
    std::lock_guard lock(mutex_);
    return fault_;
}

void SimAmp::SetModelType(uint8_t modelType)
{
    std::lock_guard lock(mutex_);
    modelType_ = modelType;
}

void SimAmp::SetFirmwareVersion(uint8_t major, uint8_t minor)
{
    std::lock_guard lock(mutex_);
    put(SettingsAddress + 1, major);
    put(SettingsAddress + 2, minor);
}

void SimAmp::SetUniqueId(const std::array<uint8_t, 6>& id)
{
    std::lock_guard lock(mutex_);
    uniqueId_ = id;
}

void SimAmp::SetName(const std::string& name)
{
    std::lock_guard lock(mutex_);
    // Exactly 16 bytes at settings byte 3: longer names are cut, shorter ones padded with blanks,
    // so "Amp" is stored with 13 blanks after it.
    for (size_t i = 0; i < 16; ++i)
        put(SettingsAddress + 3 + static_cast<uint32_t>(i),
            i < name.size() ? static_cast<uint8_t>(name[i]) : uint8_t(' '));
}

void SimAmp::SetDeviceAddress(uint8_t address)
{
    std::lock_guard lock(mutex_);
    deviceAddress_ = address;
}

uint8_t SimAmp::ModelType() const
{
    std::lock_guard lock(mutex_);
    return modelType_;
}

std::array<uint8_t, 6> SimAmp::UniqueId() const
{
    std::lock_guard lock(mutex_);
    return uniqueId_;
}

std::string SimAmp::UniqueIdText() const
{
    // Calls UniqueId() for its lock instead of locking here; buf holds two hex digits and the
    // terminator, so byte 0x0C becomes "0C".
    const auto id = UniqueId();
    std::string text;
    char buf[3];
    for (uint8_t b : id) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        text += buf;
    }
    return text;
}

std::string SimAmp::Name() const
{
    std::lock_guard lock(mutex_);
    std::string name;
    for (uint32_t i = 0; i < 16; ++i)
        name += static_cast<char>(get(SettingsAddress + 3 + i));
    // Only trailing blanks go, so a name set with trailing blanks reads back without them.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

uint8_t SimAmp::DeviceAddress() const
{
    std::lock_guard lock(mutex_);
    return deviceAddress_;
}

// --- status ---

void SimAmp::ReportRemoteChange(uint8_t flags, uint8_t firInputs, uint8_t firOutputs)
{
    std::lock_guard lock(mutex_);
    // ORed in, not assigned: reports made before a poll accumulate, so flags 2 then 4 wait as 6.
    pendingAll_[0] |= flags;
    pendingAll_[1] |= firInputs;
    pendingAll_[2] |= firOutputs;
}

void SimAmp::SetAnnounce(bool on)
{
    std::lock_guard lock(mutex_);
    announce_ = on;
}

bool SimAmp::Announces() const
{
    std::lock_guard lock(mutex_);
    return announce_;
}

std::vector<uint8_t> SimAmp::Announcement() const
{
    std::lock_guard lock(mutex_);
    // Layout: [0] FrameId, [1] stays 0, [2] model type or 255 in the boot loader, [3..8] unique
    // id, [9..24] the 16 name bytes, [25] check byte.
    std::vector<uint8_t> m(26, 0);
    m[0] = FrameId;
    m[2] = inBootloader_ ? uint8_t(255) : modelType_;
    std::copy(uniqueId_.begin(), uniqueId_.end(), m.begin() + 3);
    for (uint32_t i = 0; i < 16; ++i)
        m[9 + i] = get(SettingsAddress + 3 + i);
    unsigned sum = 0;
    // The check byte is the low 8 bits of the sum of bytes 0..24; a sum of 0x1234 gives 0x34.
    for (int i = 0; i < 25; ++i)
        sum += m[static_cast<size_t>(i)];
    m[25] = static_cast<uint8_t>(sum & 0xFF);
    return m;
}

} // namespace Sim

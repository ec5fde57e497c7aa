// One simulated amplifier: its memory, identity, faults, status flags and received-frame log.
#pragma once

#include "sim/lib/SimTypes.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Sim {

// Every public member is safe to call from a test thread while the simulator thread serves
// requests.
class SimAmp
{
  public:
    SimAmp(int index, const AmpConfig& config, std::string ipAddress);

    int Index() const { return index_; }
    const AmpConfig& Config() const { return config_; }
    // Loopback address the amplifier listens on ("127.0.0.10", ...).
    std::string Address() const { return ipAddress_; }
    // Path of its pseudo-terminal ("" when it has none or the simulator is not running).
    std::string PtyPath() const;

    // Memory (device order). Reads past the end give zeros; writes past the end are dropped.
    std::vector<uint8_t> ReadMemory(uint32_t address, uint32_t length) const;
    uint8_t MemoryByte(uint32_t address) const;
    void WriteMemory(uint32_t address, std::span<const uint8_t> bytes);
    void WriteMemoryByte(uint32_t address, uint8_t value);
    std::vector<uint8_t> Settings() const; // 192 bytes at 0
    std::vector<uint8_t> Image() const;    // 1920 bytes at 192
    // Back to the power-on contents.
    void ResetMemory();

    // Received frames, oldest first. The oldest half is dropped when MaxLoggedFrames is reached.
    static constexpr size_t MaxLoggedFrames = 200000;
    std::vector<ReceivedFrame> Frames() const;
    std::vector<ReceivedFrame> Frames(int command) const;
    std::optional<ReceivedFrame> LastFrame(int command = -1) const;
    size_t FrameCount(int command = -1) const;
    void ClearFrames();
    // Byte runs that could not be taken as frames (noise, a wrong end byte, an over-long write).
    size_t MalformedCount() const;

    // Faults.
    void SetFault(const Fault& fault);
    void SetFault(FaultKind kind, int command = -1, int count = -1)
    {
        SetFault(Fault{kind, command, count, 0, 0});
    }
    void ClearFault() { SetFault(Fault{}); }
    Fault CurrentFault() const;

    // Identity, for connect-road tests. Model type and unique id show in identify replies and
    // announcements; the firmware version and name live in the settings record.
    void SetModelType(uint8_t modelType);
    void SetFirmwareVersion(uint8_t major, uint8_t minor);
    void SetUniqueId(const std::array<uint8_t, 6>& id);
    void SetName(const std::string& name);
    void SetDeviceAddress(uint8_t address);
    uint8_t ModelType() const;
    std::array<uint8_t, 6> UniqueId() const;
    std::string UniqueIdText() const; // 12 upper-case hex digits
    std::string Name() const;         // settings bytes 3..18, trailing blanks cut
    uint8_t DeviceAddress() const;

    // Tells the next meter poll that someone else changed the amplifier: flags go to byte 97
    // (bit 1 = re-read the records, bit 2 = refresh only), the masks to bytes 98 and 99.
    // They are reported once, to the next poll on any link, then cleared.
    void ReportRemoteChange(uint8_t flags = 2, uint8_t firInputs = 0, uint8_t firOutputs = 0);

    // Announcements on or off (the simulator sends one a second while on).
    void SetAnnounce(bool on);
    bool Announces() const;
    // The 26-byte LAN announcement of the amplifier as it stands.
    std::vector<uint8_t> Announcement() const;

    // Boot loader. An amplifier enters it with the loader's hello (or starts in it, by its
    // config); it then announces model type 255 until a finished image brings it back with the
    // image's firmware version.
    bool InBootloader() const;
    void SetBootFault(BootFault fault);
    int EraseCount() const;                  // erases done since start
    std::vector<uint8_t> FlashImage() const; // the last image written
    // One boot-loader request (a whole frame); the reply, empty for none. drop: close instead.
    std::vector<uint8_t> HandleBoot(const std::vector<uint8_t>& request, bool& drop);

    // Holds meter block byte i (0..99) at value; -1 returns it to the simulated movement.
    void SetMeterByte(int i, int value);
    // The meter block the next poll would get (without its change flags).
    std::vector<uint8_t> MeterBlock() const;

    // --- used by the simulator thread ---

    // What to do with one well-formed request.
    struct Response
    {
        std::vector<uint8_t> bytes; // reply bytes to send (may be short or noise by a fault)
        bool drop = false;          // close the connection instead of replying
        int delayMs = 0;            // send after this delay
    };
    Response Handle(const std::vector<uint8_t>& frame, int connection, LinkSide side);

    // Length of the frame at the start of bytes (which begin with 0xF0): 0 = more bytes are
    // needed, -1 = not a frame this amplifier takes (the caller skips the start byte).
    int FrameLength(std::span<const uint8_t> bytes) const;

    void ConnectionClosed(int connection);
    void SetPtyPath(std::string path);
    void NoteMalformed();

  private:
    std::vector<uint8_t> reply(uint8_t command, std::span<const uint8_t> data) const;
    std::vector<uint8_t> execute(const std::vector<uint8_t>& frame, int connection);
    std::vector<uint8_t> identifyReply() const;
    std::vector<uint8_t> meterReply(int connection);
    std::vector<uint8_t> meterBlockLocked() const;
    bool applyParameter(const std::vector<uint8_t>& frame); // false: nothing to store
    void storeProgram(int n);
    void recallProgram(int n);
    void factoryRecall();
    void markChanged(int connection, uint32_t address, uint32_t length);
    void setBit(uint32_t address, int bit, bool on);
    void put(uint32_t address, uint8_t value);
    uint8_t get(uint32_t address) const;

    const int index_;
    const AmpConfig config_;
    const std::string ipAddress_;
    const std::chrono::steady_clock::time_point started_;
    const double timeoutScale_; // read once: the environment is not read from the simulator thread

    mutable std::mutex mutex_;
    std::vector<uint8_t> memory_;
    uint8_t modelType_;
    std::array<uint8_t, 6> uniqueId_;
    uint8_t deviceAddress_;
    bool announce_;
    Fault fault_;
    std::vector<ReceivedFrame> frames_;
    size_t malformed_ = 0;
    std::string ptyPath_;
    std::array<int, 100> meterHold_;
    // Change flags waiting for a poll: [0] byte 97, [1] byte 98, [2] byte 99.
    std::array<uint8_t, 3> pendingAll_{};
    std::map<int, std::array<uint8_t, 3>> pendingFor_; // per connection, from other links' edits
    std::vector<int> connections_;                     // links that have sent a frame
    bool inBootloader_ = false;
    BootFault bootFault_ = BootFault::None;
    int eraseCount_ = 0;
    uint32_t flashLength_ = 0;
    std::vector<uint8_t> flash_;
};

} // namespace Sim

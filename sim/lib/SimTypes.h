// Plain types of the amplifier simulator: amplifier set-up, faults and the received-frame log.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Sim {

// What one simulated amplifier is, as the caller chooses it.
struct AmpConfig
{
    uint8_t modelType = 12;    // 12 (XRA4-Kovo) is the model that discovery accepts
    std::string name;          // device name, at most 16 characters; "" = model name
    uint8_t firmwareMajor = 8; // firmware 8.3: accepted by both connect modes
    uint8_t firmwareMinor = 3;
    std::optional<std::array<uint8_t, 6>> uniqueId; // unset: 0x5A 0x52 0x41 0x00 0x00 index+1
    uint8_t deviceAddress = 1;                      // the address the identify reply reports
    bool tcp = true;                                // listen on its own loopback address
    bool serial = false;                            // also serve a pseudo-terminal (a USB amplifier)
    bool announce = true;                           // send LAN announcements
    bool bootloader = false;                        // starts in its boot loader (announces type 255)
    uint32_t flashSize = 1u << 20;                  // bytes the boot loader can erase and write
};

// Boot-loader misbehaviour a test can switch on.
enum class BootFault {
    None,
    Protected,  // the flash is write-protected: erase is refused
    EraseFails, // erase reports a failure
    WriteFails, // the first write reports a failure
    NoReply,    // requests are taken but never answered
    Drop,       // the connection is closed instead of answering
};

// Kinds of misbehaviour a test can switch on per amplifier. The request is carried out in every
// case (memory written, parameter stored, frame logged); only the answer misbehaves.
enum class FaultKind {
    None,
    NoReply,        // the request is taken but never answered
    ShortReply,     // only the first half of the reply is sent
    LateReply,      // the whole reply is sent after the sender's time-out has passed
    Garbage,        // a reply of the right length whose bytes are noise (byte 4 never 0x70)
    DropConnection, // the TCP connection is closed instead of answering (serial: no reply)
    BadIdentify,    // identify replies carry a byte 4 other than 0x70; other commands normal
};

struct Fault
{
    FaultKind kind = FaultKind::None;
    int command = -1; // only frames of this command code are affected; -1 = every command
    int count = -1;   // how many affected frames before the fault clears itself; -1 = until cleared
    int lateMs = 0;   // delay of LateReply; 0 = twice the command's time-out under XRA_TIMEOUT_SCALE
                      // (as read when the simulator was made) + 100 ms
    int skip = 0;     // affected frames answered normally before the fault begins
};

enum class LinkSide { Tcp, Serial };

// One well-formed request frame as the amplifier received it.
struct ReceivedFrame
{
    std::vector<uint8_t> bytes; // the whole frame, 0xF0 .. 0xF7
    int command = -1;           // frame byte 3
    int address = -1;           // frame byte 2
    int connection = 0;         // id of the TCP connection (a new id per accept) or 0 for serial
    LinkSide side = LinkSide::Tcp;

    // Parameter byte d1..d8 (n = 1..8), 0 when the frame has none there.
    uint8_t d(int n) const
    {
        const size_t i = static_cast<size_t>(3 + n);
        return n >= 1 && n <= 8 && i + 1 < bytes.size() ? bytes[i] : 0;
    }
};

} // namespace Sim

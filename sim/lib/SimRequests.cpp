// Request handling of a simulated amplifier: frame lengths, replies, faults, change tracking.
#include "sim/lib/SimAmp.h"

#include "sim/lib/SimReplyTable.h"
#include "sim/lib/SimWire.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace Sim {

// Returns -1 when the bytes cannot begin a frame, 0 when more bytes are needed to decide, and
// otherwise the whole frame length.
int SimAmp::FrameLength(std::span<const uint8_t> bytes) const
{
    if (bytes.empty() || bytes[0] != FrameStart)
        return -1;
    // The id byte is checked only once it has arrived, so a lone start byte gives 0 and the caller
    // waits.
    if (bytes.size() >= 2 && bytes[1] != FrameId)
        return -1;
    if (bytes.size() < 4)
        return 0;
    const uint8_t command = bytes[3];
    // A memory write carries its data count big-endian in bytes 7 and 8. For example, 0x01 0x90
    // gives 400 and a 410-byte frame of 9 header bytes, the data and the end byte. An oversized
    // count is refused before its data is awaited.
    if (command == 21) {
        if (bytes.size() < 9)
            return 0;
        const int n = bytes[7] * 256 + bytes[8];
        if (n > MaxWriteLength)
            return -1;
        return n + 10;
    }
    // Command 10 frames are one byte longer for models 8 and 9.
    if (command == 10) {
        const uint8_t model = ModelType();
        return model == 8 || model == 9 ? 14 : 13;
    }
    return 13;
}

std::vector<uint8_t> SimAmp::reply(uint8_t command, std::span<const uint8_t> data) const
{
    std::vector<uint8_t> r;
    // Start, id, address and command come before the data and the end byte after it, so five
    // framing bytes surround the data.
    r.reserve(data.size() + 5);
    r.push_back(FrameStart);
    r.push_back(FrameId);
    r.push_back(deviceAddress_);
    r.push_back(command);
    r.insert(r.end(), data.begin(), data.end());
    r.push_back(FrameEnd);
    return r;
}

std::vector<uint8_t> SimAmp::identifyReply() const
{
    // The id byte sits at payload 0 (reply byte 4). The unique id starts at payload 2, the model
    // is at 8, and settings bytes 3..18 fill payload 9..24.
    std::vector<uint8_t> data(25, 0);
    data[0] = FrameId; // reply byte 4
    std::copy(uniqueId_.begin(), uniqueId_.end(), data.begin() + 2);
    data[8] = modelType_;
    for (uint32_t i = 0; i < 16; ++i)
        data[9 + i] = get(SettingsAddress + 3 + i);
    return reply(0, data);
}

// Records the change for every other known connection. Bit 1 of pending[0] flags the running
// state. Each FIR channel whose range overlaps the half-open range [address, end) sets bit c of
// pending[1] for channels 0–7, or bit c-8 of pending[2] for later ones. The writing connection is
// never flagged.
void SimAmp::markChanged(int connection, uint32_t address, uint32_t length)
{
    if (address >= ProgramStride)
        return; // stored programs are not the running state
    uint8_t firIn = 0;
    uint8_t firOut = 0;
    const uint32_t end = address + length;
    for (int c = 0; c < FirChannels; ++c) {
        const uint32_t from = FirChannelAddress(c);
        if (address < from + FirChannelSize && end > from) {
            if (c < 8)
                firIn |= static_cast<uint8_t>(1u << c);
            else
                firOut |= static_cast<uint8_t>(1u << (c - 8));
        }
    }
    // A connection joins connections_ only when Handle sees its first frame, so silent connections
    // get no flags.
    for (int other : connections_) {
        if (other == connection)
            continue;
        auto& pending = pendingFor_[other];
        pending[0] |= 2;
        pending[1] |= firIn;
        pending[2] |= firOut;
    }
}

void SimAmp::ConnectionClosed(int connection)
{
    std::lock_guard lock(mutex_);
    connections_.erase(std::remove(connections_.begin(), connections_.end(), connection), connections_.end());
    pendingFor_.erase(connection);
}

SimAmp::Response SimAmp::Handle(const std::vector<uint8_t>& frame, int connection, LinkSide side)
{
    std::lock_guard lock(mutex_);
    // Command 0 and address -1 stand for frames too short to hold those bytes.
    const uint8_t command = frame.size() > 3 ? frame[3] : 0;
    // A long demonstration run polls ten times a second; keep the log from growing without end.
    if (frames_.size() >= MaxLoggedFrames)
        frames_.erase(frames_.begin(), frames_.begin() + MaxLoggedFrames / 2);
    frames_.push_back(ReceivedFrame{frame, command, frame.size() > 2 ? frame[2] : -1, connection, side});
    if (std::find(connections_.begin(), connections_.end(), connection) == connections_.end())
        connections_.push_back(connection);

    // The request is carried out whatever fault is switched on; only the answer misbehaves.
    Response response;
    response.bytes = execute(frame, connection);

    // BadIdentify applies only to command 0, whatever fault_.command says.
    const bool applies = fault_.kind != FaultKind::None &&
                         (fault_.command < 0 || fault_.command == command) &&
                         (fault_.kind != FaultKind::BadIdentify || command == 0);
    if (!applies)
        return response;
    // Skipped frames still count as affected but are answered normally until skip reaches 0.
    if (fault_.skip > 0) {
        --fault_.skip;
        return response;
    }
    const FaultKind kind = fault_.kind;
    const int lateMs = fault_.lateMs;
    // With count -1 the fault never clears itself. With count 2 the fault acts twice and then
    // resets to a fault of kind None.
    if (fault_.count > 0 && --fault_.count == 0)
        fault_ = Fault{};

    switch (kind) {
    case FaultKind::None:
        break;
    case FaultKind::NoReply:
        response.bytes.clear();
        break;
    case FaultKind::ShortReply:
        response.bytes.resize(response.bytes.size() / 2);
        break;
    case FaultKind::LateReply:
        // With no explicit delay, a 3000 ms command at scale 1 is delayed 2 × 3000 + 100 = 6100
        // ms.
        response.delayMs = lateMs > 0 ? lateMs : 2 * ScaledReplyTimeoutMs(command, timeoutScale_) + 100;
        break;
    case FaultKind::Garbage: {
        // The generator is static with a fixed seed, so the noise sequence continues across calls
        // and across amplifiers.
        static std::mt19937 noise(12345);
        for (auto& b : response.bytes)
            b = static_cast<uint8_t>(noise());
        // The overwrite keeps noise from starting like a frame or carrying the id byte at position
        // 4.
        if (!response.bytes.empty() && response.bytes[0] == FrameStart)
            response.bytes[0] = 0x55;
        if (response.bytes.size() > 4 && response.bytes[4] == FrameId)
            response.bytes[4] = 0x07;
        break;
    }
    case FaultKind::DropConnection:
        response.bytes.clear();
        // A serial link cannot be closed, so it only goes silent.
        response.drop = side == LinkSide::Tcp;
        break;
    case FaultKind::BadIdentify:
        if (response.bytes.size() > 4)
            response.bytes[4] = 0x00;
        break;
    }
    return response;
}

std::vector<uint8_t> SimAmp::execute(const std::vector<uint8_t>& frame, int connection)
{
    const uint8_t command = frame[3];
    // Reads parameter byte n at frame index 3+n. The final end byte and anything past it read as
    // 0.
    auto d = [&](int n) -> uint8_t {
        const size_t i = static_cast<size_t>(3 + n);
        return i + 1 < frame.size() ? frame[i] : 0;
    };
    switch (command) {
    case 0:
        return identifyReply();
    case 15:
        return reply(15, std::vector<uint8_t>(8, 0));
    case 20: {
        // A 24-bit big-endian address comes from d1..d3 and a 16-bit length from d4..d5.
        const uint32_t address = (uint32_t(d(1)) << 16) | (uint32_t(d(2)) << 8) | d(3);
        const uint32_t length = uint32_t(d(4)) * 256 + d(5);
        std::vector<uint8_t> data(length);
        for (uint32_t i = 0; i < length; ++i)
            data[i] = get(address + i);
        return reply(20, data);
    }
    case 21: {
        const uint32_t address = (uint32_t(d(1)) << 16) | (uint32_t(d(2)) << 8) | d(3);
        const uint32_t length = uint32_t(d(4)) * 256 + d(5);
        // Writing stops before the end byte even if the length claims more. markChanged still
        // receives the claimed length.
        for (uint32_t i = 0; i < length && 9 + i < frame.size() - 1; ++i)
            put(address + i, frame[9 + i]);
        markChanged(connection, address, length);
        return reply(21, {});
    }
    case 22: {
        std::vector<uint8_t> data(12, 0);
        unsigned a = 0, b = 0, c = 0, e = 0;
        // If the address text does not parse as four numbers, the first four bytes stay 0.
        if (std::sscanf(ipAddress_.c_str(), "%u.%u.%u.%u", &a, &b, &c, &e) == 4) {
            data[0] = static_cast<uint8_t>(a);
            data[1] = static_cast<uint8_t>(b);
            data[2] = static_cast<uint8_t>(c);
            data[3] = static_cast<uint8_t>(e);
        }
        for (uint32_t i = 0; i < 8; ++i)
            data[4 + i] = get(SettingsAddress + 30 + i);
        return reply(22, data);
    }
    case 27:
        return meterReply(connection);
    case 29:
        // An out-of-range program number still replies and still flags the running state.
        if (d(1) < ProgramCount) {
            // A recall replaces the FIR tables too: other users are told which channels differ.
            const auto firBegin = memory_.begin() + FirAddress;
            // A snapshot of every FIR table is taken before the recall, so only channels that
            // really changed are flagged.
            const std::vector<uint8_t> firBefore(firBegin, firBegin + FirChannelSize * FirChannels);
            recallProgram(d(1));
            for (int c = 0; c < FirChannels; ++c) {
                const auto offset = static_cast<std::ptrdiff_t>(FirChannelSize) * c;
                if (!std::equal(firBefore.begin() + offset, firBefore.begin() + offset + FirChannelSize,
                                firBegin + offset))
                    markChanged(connection, FirChannelAddress(c), FirChannelSize);
            }
        }
        // Flags the whole range from 0 to the end of the parameter image.
        markChanged(connection, 0, ImageAddress + ImageSize);
        return reply(29, {});
    case 31:
        if (d(1) < ProgramCount)
            storeProgram(d(1));
        return reply(31, {});
    case 32:
        factoryRecall();
        // Flags everything from 0 to the end of the last FIR table.
        markChanged(connection, 0, FirAddress + FirChannelSize * FirChannels);
        return reply(32, {});
    case 41:
        return reply(41, std::vector<uint8_t>(13, 0));
    case 64:
        return reply(64, std::vector<uint8_t>(8, 0));
    default:
        // A command that applyParameter accepts flags a one-byte range at address 0 for the other
        // connections.
        if (applyParameter(frame))
            markChanged(connection, 0, 1);
        return reply(command, {});
    }
}

} // namespace Sim

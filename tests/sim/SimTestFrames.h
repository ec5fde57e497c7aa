// Request frames and a TCP client for the simulator tests.
#pragma once

#include "platform/TcpLink.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace SimTest {

// Standard 13-byte request: F0 70 address command d1..d8 F7.
inline std::vector<uint8_t> Frame(uint8_t command, std::initializer_list<uint8_t> d = {}, uint8_t address = 1)
{
    std::vector<uint8_t> f{0xF0, 0x70, address, command};
    for (uint8_t b : d)
        f.push_back(b);
    f.resize(12, 0);
    f.push_back(0xF7);
    return f;
}

inline std::vector<uint8_t> ReadFrame(uint32_t address, uint16_t length)
{
    return Frame(20, {uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address), uint8_t(length >> 8),
                      uint8_t(length)});
}

inline std::vector<uint8_t> WriteFrame(uint32_t address, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> f(data.size() + 10);
    const uint8_t head[9] = {0xF0,
                             0x70,
                             1,
                             21,
                             uint8_t(address >> 16),
                             uint8_t(address >> 8),
                             uint8_t(address),
                             uint8_t(data.size() >> 8),
                             uint8_t(data.size())};
    for (size_t i = 0; i < 9; ++i)
        f[i] = head[i];
    for (size_t i = 0; i < data.size(); ++i)
        f[9 + i] = data[i];
    f.back() = 0xF7;
    return f;
}

// The 5-byte acknowledgement of `command` starts at `at`.
inline bool AckAt(const std::vector<uint8_t>& bytes, size_t at, uint8_t command)
{
    return bytes.size() >= at + 5 && bytes[at] == 0xF0 && bytes[at + 1] == 0x70 && bytes[at + 3] == command &&
           bytes[at + 4] == 0xF7;
}

// A whole, valid identify reply (30 bytes) starts at `at`.
inline bool IdentifyAt(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes.size() >= at + 30 && bytes[at] == 0xF0 && bytes[at + 1] == 0x70 && bytes[at + 3] == 0 &&
           bytes[at + 4] == 0x70 && bytes[at + 29] == 0xF7;
}

// Generous wait for replies that must come. A reply that must not come is shown by a frame sent
// after it: the simulator answers in order, so the later frame's reply would come second.
constexpr int ReplyWaitMs = 3000;

// One request, one reply of `length` bytes; empty when the reply did not come whole.
inline std::vector<uint8_t> Exchange(TcpLink& link, int index, const std::vector<uint8_t>& frame,
                                     size_t length, int waitMs = ReplyWaitMs)
{
    if (link.Send(index, frame) != TcpLink::Ok)
        return {};
    std::vector<uint8_t> reply(length);
    if (link.Receive(index, reply, waitMs) != TcpLink::Ok)
        return {};
    return reply;
}

} // namespace SimTest

// Parameter commands and stored programs of a simulated amplifier.
#include "sim/lib/SimAmp.h"

#include "sim/lib/SimWire.h"

#include <algorithm>
#include <array>

namespace Sim {

// Returns true for every listed command, even where a range check left memory unchanged, and false
// only for codes it merely acknowledges. d(n) is frame[3 + n] unless that byte is the frame's last
// or past its end, where it is 0: in an 8-byte frame d(3) is frame[6] and d(4) is 0.
bool SimAmp::applyParameter(const std::vector<uint8_t>& frame)
{
    const uint8_t command = frame[3];
    auto d = [&](int n) -> uint8_t {
        const size_t i = static_cast<size_t>(3 + n);
        return i + 1 < frame.size() ? frame[i] : 0;
    };
    const uint8_t ch = d(2); // channel within its side for most commands
    const auto S = [](int offset) { return SettingsAddress + static_cast<uint32_t>(offset); };
    switch (command) {
    case 1: // standby
        put(S(105), d(1));
        break;
    case 2: // input source
        if (d(1) < 8)
            put(Img(17 + d(1)), d(2));
        break;
    // Side 2 sets the whole master mute byte; side 0 sets an input bit, and any other side an
    // output bit.
    case 3: // mute
        if (d(1) == 2)
            put(S(104), d(3));
        else if (ch < 8)
            setBit(Img(d(1) == 0 ? 74 : 935), ch, d(3) != 0);
        break;
    // d1 picks the target: 0 and 1 per-channel image bytes at 75 and 936, 2 and 3 the single bytes
    // 73 and 934, 4 settings 106 + channel, 5 settings 156 + channel for channels up to 23.
    case 4: { // gain
        const uint8_t step = d(3);
        switch (d(1)) {
        case 0:
            if (ch < 8)
                put(Img(75 + ch), step);
            break;
        case 1:
            if (ch < 8)
                put(Img(936 + ch), step);
            break;
        case 2:
            put(Img(73), step);
            break;
        case 3:
            put(Img(934), step);
            break;
        case 4:
            if (ch < 8)
                put(S(106 + ch), step);
            break;
        case 5:
            if (ch < 24)
                put(S(156 + ch), step);
            break;
        default:
            break;
        }
        break;
    }
    case 5: // polarity
        if (ch < 8)
            setBit(Img(d(1) == 0 ? 107 : 968), ch, d(3) != 0);
        break;
    // Each delay is split over arrays 8 bytes apart, one byte per array, so input channel 3 uses
    // 86, 94 and 102.
    case 6: { // delay
        if (ch >= 8)
            break;
        switch (d(1)) {
        case 0:
            put(Img(83 + ch), d(3));
            put(Img(91 + ch), d(4));
            put(Img(99 + ch), d(5));
            break;
        case 1:
            put(Img(944 + ch), d(3));
            put(Img(952 + ch), d(4));
            put(Img(960 + ch), d(5));
            break;
        case 2:
            put(S(114 + ch), d(3));
            put(S(122 + ch), d(4));
            put(S(130 + ch), d(5));
            break;
        case 3:
            put(Img(1728 + ch), d(3));
            put(Img(1736 + ch), d(4));
            break;
        case 4:
            put(Img(1744 + ch), d(3));
            put(Img(1752 + ch), d(4));
            break;
        default:
            break;
        }
        break;
    }
    // Output 3 with input 5 lands at 822 + 40 + 3 = 865.
    case 7: // routing crossing: d1 output, d2 input; stored input by input
        if (d(1) < 8 && d(2) < 8)
            put(Img(822 + 8 * d(2) + d(1)), d(3));
        break;
    case 8: // EQ bypass
        if (ch < 8)
            setBit(Img(d(1) == 0 ? 132 : 969), ch, d(3) != 0);
        break;
    // Offsets follow device order, bands x channel + band: input channel 2, band 5 puts d4..d8 at
    // 162, 258, 354, 450 and 546.
    case 9: { // PEQ band: stored channel by channel, bands of a channel together
        const uint8_t band = d(3);
        const bool input = d(1) == 0;
        const int bands = input ? 12 : 8;
        if (ch >= 8 || band >= bands)
            break;
        const std::array<int, 5> bases = input ? std::array<int, 5>{133, 229, 325, 421, 517}
                                               : std::array<int, 5>{970, 1034, 1098, 1162, 1226};
        for (int i = 0; i < 5; ++i)
            put(Img(bases[static_cast<size_t>(i)] + bands * ch + band), d(4 + i));
        break;
    }
    // Reads frame bytes directly rather than through d(). Data byte i goes to compressor byte
    // byteOf[i]: for input channel 3, frame[6] goes to 624, frame[7] to 632 and frame[8] to 616.
    case 10: { // compressor: side, channel, bytes 2, 3, 1, 4, 5, 6 [, byte 9]
        const uint8_t side = frame[4];
        const uint8_t c = frame[5];
        if (c >= 8 || side > 1)
            break;
        const std::array<int, 6> bases = side == 0 ? std::array<int, 6>{613, 621, 629, 637, 645, 653}
                                                   : std::array<int, 6>{1290, 1298, 1306, 1314, 1322, 1330};
        const std::array<int, 6> byteOf{1, 2, 0, 3, 4, 5}; // data byte 2.. -> compressor byte index
        for (int i = 0; i < 6; ++i)
            put(Img(bases[static_cast<size_t>(byteOf[static_cast<size_t>(i)])] + c),
                frame[static_cast<size_t>(6 + i)]);
        // Only a 14-byte frame carries the extra byte, stored at 1612 + 8 x side + channel.
        if (frame.size() == 14)
            put(Img(1612 + side * 8 + c), frame[12]);
        break;
    }
    case 11: // peak limiter
        if (d(1) < 8) {
            put(Img(1346 + d(1)), d(2));
            put(Img(1354 + d(1)), d(3));
            put(Img(1338 + d(1)), d(4));
        }
        break;
    case 12: { // high-pass / low-pass
        if (d(1) >= 8)
            break;
        // Bit 0 of d2 selects the low-pass arrays 1394, 1402 and 1386; otherwise the high-pass
        // arrays 1370, 1378 and 1362.
        const bool lowPass = (d(2) & 1) != 0;
        put(Img((lowPass ? 1394 : 1370) + d(1)), d(3));
        put(Img((lowPass ? 1402 : 1378) + d(1)), d(4));
        put(Img((lowPass ? 1386 : 1362) + d(1)), d(5));
        break;
    }
    case 13: // noise gate
        if (d(1) < 8) {
            put(Img(116 + d(1)), d(2));
            put(Img(124 + d(1)), d(3));
            put(Img(108 + d(1)), d(4));
        }
        break;
    case 14: // noise generator
        put(S(63), d(1));
        put(S(64), d(2));
        put(S(65), d(3));
        break;
    case 17: // bridge mode
        if (d(1) < 4)
            setBit(S(62), d(1), d(2) != 0);
        break;
    case 18: { // speaker drive: two bits per output
        if (d(1) >= 8)
            break;
        // Outputs 0 to 3 share byte 67 and 4 to 7 byte 68: output 5 uses bits 2 and 3 of byte 68,
        // so d2 = 3 on a zero byte gives 0x0C while the other outputs' bits are kept.
        const uint32_t at = S(67 + d(1) / 4);
        const int shift = 2 * (d(1) % 4);
        const uint8_t value = static_cast<uint8_t>((get(at) & ~(3u << shift)) | ((d(2) & 3u) << shift));
        put(at, value);
        break;
    }
    case 19: // external pot
        if (d(1) < 8) {
            setBit(S(94), d(1), d(2) != 0);
            put(S(96 + d(1)), d(4));
        }
        break;
    case 23: // IP address and address mode
        // Same bytes as InitialSettings' address (26..29), mask (30..33, command 24) and gateway
        // (34..37, command 25).
        for (int i = 0; i < 4; ++i)
            put(S(26 + i), d(1 + i));
        put(S(25), d(5));
        break;
    case 24:
        for (int i = 0; i < 4; ++i)
            put(S(30 + i), d(1 + i));
        break;
    case 25:
        for (int i = 0; i < 4; ++i)
            put(S(34 + i), d(1 + i));
        break;
    case 33: // FIR switch: d3 is the bypass bit (1 = FIR off)
        if (ch < 8)
            setBit(Img(d(1) == 0 ? 677 : 1410), ch, d(3) != 0);
        break;
    case 34: // LF boost
        if (d(1) < 8) {
            put(Img(661 + d(1)), d(2));
            put(Img(669 + d(1)), d(3));
        }
        break;
    case 36:
        put(Img(1611), d(1));
        break;
    case 37:
        if (d(1) < 8)
            put(Img(1628 + d(1)), d(2));
        break;
    case 38:
        if (d(1) < 8)
            put(Img(1636 + d(1)), d(2));
        break;
    case 39:
        put(S(155), d(1));
        break;
    case 42:
        put(S(69), d(1));
        break;
    default: // 16 latency apply, 30 program loaded, 35 identify signal and unknown codes: acknowledged
        return false;
    }
    return true;
}

// Copies the live image and all 16 FIR tables into slot n; settings are not part of a program.
// Callers keep n within 0..49, the range ProgramBase covers.
void SimAmp::storeProgram(int n)
{
    const uint32_t base = ProgramBase(n);
    std::copy_n(memory_.begin() + ImageAddress, ImageSize, memory_.begin() + base + ImageAddress);
    std::copy_n(memory_.begin() + FirAddress, FirChannelSize * FirChannels,
                memory_.begin() + base + FirAddress);
}

// Mutes and sources are read before the copy overwrites them; recall-mode bit 0 puts the mutes
// back and bit 1 the sources.
void SimAmp::recallProgram(int n)
{
    const uint32_t base = ProgramBase(n);
    const uint8_t recallMode = get(SettingsAddress + 56);
    const uint8_t inMutes = get(Img(74));
    const uint8_t outMutes = get(Img(935));
    std::array<uint8_t, 8> sources{};
    for (int c = 0; c < 8; ++c)
        sources[static_cast<size_t>(c)] = get(Img(17 + c));

    std::copy_n(memory_.begin() + base + ImageAddress, ImageSize, memory_.begin() + ImageAddress);
    std::copy_n(memory_.begin() + base + FirAddress, FirChannelSize * FirChannels,
                memory_.begin() + FirAddress);
    if (recallMode & 1) {
        put(Img(74), inMutes);
        put(Img(935), outMutes);
    }
    if (recallMode & 2)
        for (int c = 0; c < 8; ++c)
            put(Img(17 + c), sources[static_cast<size_t>(c)]);
    // Keeps bit 7 of byte 38 and stores n in the rest: 0x85 with n = 12 gives 0x8C.
    put(SettingsAddress + 38, static_cast<uint8_t>((get(SettingsAddress + 38) & 0x80) | n));
}

// Resets the live image and FIR tables as InitialMemory does, but leaves settings, stored programs
// and byte 38 untouched and keeps no mutes or sources, so those become the factory ones.
void SimAmp::factoryRecall()
{
    const std::vector<uint8_t> image = FactoryImage();
    std::copy(image.begin(), image.end(), memory_.begin() + ImageAddress);
    for (int c = 0; c < FirChannels; ++c) {
        const uint32_t at = FirChannelAddress(c);
        std::fill_n(memory_.begin() + at, FirChannelSize, 0);
        memory_[at] = 0x20;
    }
}

} // namespace Sim

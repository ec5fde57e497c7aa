// Power-on contents of a simulated amplifier: settings, factory program and FIR tables.
#include "sim/lib/SimMemoryMap.h"

#include <algorithm>
#include <array>
#include <sstream>

namespace Sim {

namespace {

// Per-channel arrays of the image that the amplifier stores channel by channel:
// base and bytes per channel.
constexpr std::array<std::pair<int, int>, 17> ChannelArrays{{{25, 6},
                                                             {133, 12},
                                                             {229, 12},
                                                             {325, 12},
                                                             {421, 12},
                                                             {517, 12},
                                                             {694, 16},
                                                             {822, 8},
                                                             {886, 6},
                                                             {970, 8},
                                                             {1034, 8},
                                                             {1098, 8},
                                                             {1162, 8},
                                                             {1226, 8},
                                                             {1427, 16},
                                                             {1563, 2},
                                                             {1579, 2}}};

// The factory program with the per-channel arrays interleaved by channel (byte k of channel c
// at base + 8k + c), which is how the factory table is written down.
std::vector<uint8_t> FactoryImageInterleaved()
{
    std::vector<uint8_t> h(ImageSize, 0);
    // Sets one value for all eight channels at base..base+7, the first byte of each channel in
    // interleaved order; a caller passes base + 8k for byte k, so perChannel(229 + 8 * 3, v) fills
    // 253..260.
    auto perChannel = [&](int base, uint8_t value) {
        for (int c = 0; c < 8; ++c)
            h[static_cast<size_t>(base + c)] = value;
    };
    // Character i of channel c goes to base + 8i + c; for base 25, channel 2, character 2 that is
    // 25 + 16 + 2 = 43.
    auto text = [&](int base, int width, auto charAt) {
        for (int c = 0; c < 8; ++c)
            for (int i = 0; i < width; ++i)
                h[static_cast<size_t>(base + 8 * i + c)] = static_cast<uint8_t>(charAt(c, i));
    };
    const char* programName = "FACTORY PRESET  ";
    for (int i = 0; i < 16; ++i)
        h[static_cast<size_t>(i)] = static_cast<uint8_t>(programName[i]);

    text(25, 6, [](int c, int i) { return i == 0 ? 'I' : i == 1 ? 'n' : i == 2 ? 'A' + c : ' '; });
    h[73] = 120;
    perChannel(75, 120);
    perChannel(108, 0);
    perChannel(116, 19);
    perChannel(124, 137);

    // Each band's frequency is split into a high byte at 229 + 8k and a low byte at 325 + 8k:
    // 12800 gives 50 and 0, 4000 gives 15 and 160, and 250 gives 0 and 250.
    const std::array<int, 12> inFreq{250, 25, 50, 100, 200, 400, 800, 1600, 3200, 6400, 12800, 4000};
    for (int k = 0; k < 12; ++k) {
        const uint8_t type = k == 0 ? 6 : k == 11 ? 3 : 0;
        perChannel(133 + 8 * k, type);
        perChannel(229 + 8 * k, static_cast<uint8_t>(inFreq[static_cast<size_t>(k)] >> 8));
        perChannel(325 + 8 * k, static_cast<uint8_t>(inFreq[static_cast<size_t>(k)] & 0xFF));
        perChannel(421 + 8 * k, 21);
        perChannel(517 + 8 * k, 158);
    }
    // The compressor arrays at 613..660 are not in ChannelArrays, so they keep this interleaved
    // order in the device image too, which matches applyParameter writing them at Img(base +
    // channel).
    const std::array<uint8_t, 6> inComp{165, 12, 128, 30, 0, 0};
    for (int b = 0; b < 6; ++b)
        perChannel(613 + 8 * b, inComp[static_cast<size_t>(b)]);
    perChannel(661, 228);
    perChannel(669, 100);
    h[677] = 255; // FIR bypass bits of the inputs: every FIR off
    perChannel(678, 0);
    perChannel(686, 1);
    text(694, 16, [](int, int i) { return i < 4 ? "FLAT"[i] : ' '; });
    // An 8 x 8 matrix with byte 822 + 8b + a; being symmetric, it reads the same after
    // FactoryImage transposes it.
    for (int b = 0; b < 8; ++b)
        for (int a = 0; a < 8; ++a)
            h[static_cast<size_t>(822 + 8 * b + a)] = a == b ? 158 : 30;
    text(886, 6, [](int c, int i) { return i < 3 ? "Out"[i] : i == 3 ? '1' + c : ' '; });
    h[934] = 100;
    perChannel(936, 120);
    h[969] = 255;
    const std::array<int, 8> outFreq{250, 100, 200, 400, 800, 1600, 3200, 4000};
    for (int k = 0; k < 8; ++k) {
        const uint8_t type = k == 0 ? 6 : k == 7 ? 3 : 0;
        perChannel(970 + 8 * k, type);
        perChannel(1034 + 8 * k, static_cast<uint8_t>(outFreq[static_cast<size_t>(k)] >> 8));
        perChannel(1098 + 8 * k, static_cast<uint8_t>(outFreq[static_cast<size_t>(k)] & 0xFF));
        perChannel(1162 + 8 * k, 21);
        perChannel(1226 + 8 * k, 30);
    }
    const std::array<uint8_t, 6> outComp{170, 12, 128, 30, 0, 0};
    for (int b = 0; b < 6; ++b)
        perChannel(1290 + 8 * b, outComp[static_cast<size_t>(b)]);
    // Bytes 1338 to 1409 are the per-channel arrays that the limiter command (1338, 1346, 1354)
    // and the high-pass and low-pass command (1362 to 1402) write in applyParameter.
    perChannel(1338, 170);
    perChannel(1346, 9);
    perChannel(1354, 137);
    perChannel(1362, 0);
    perChannel(1370, 0);
    perChannel(1378, 20);
    perChannel(1386, 0);
    perChannel(1394, 78);
    perChannel(1402, 32);
    h[1410] = 255; // FIR bypass bits of the outputs: every FIR off
    perChannel(1411, 0);
    perChannel(1419, 1);
    text(1427, 16, [](int, int i) { return i < 4 ? "FLAT"[i] : ' '; });
    // 1563 with 1571, and 1579 with 1587, form two-byte arrays that FactoryImage regroups, so
    // channel 3 ends up with 11 and 184 at 1569 and 1570.
    perChannel(1555, 4);
    perChannel(1563, 11);
    perChannel(1571, 184);
    perChannel(1579, 3);
    perChannel(1587, 232);
    perChannel(1595, 59);
    perChannel(1603, 1);
    h[1692] = 255;
    h[1693] = 255;
    perChannel(1695, 8);
    perChannel(1703, 2);
    perChannel(1711, 40);
    return h;
}

void PutFirImpulses(std::vector<uint8_t>& memory, uint32_t base)
{
    // Sixteen tables of 1536 bytes fill 24576 bytes, so from FirAddress 8192 they end exactly at
    // 0x8000, the next program's base.
    for (int c = 0; c < FirChannels; ++c) {
        const uint32_t at = base + FirChannelSize * static_cast<uint32_t>(c);
        std::fill(memory.begin() + at, memory.begin() + at + FirChannelSize, 0);
        memory[at] = 0x20; // tap 0 = 1.0 (0x200000)
    }
}

} // namespace

// Uses the type as an index into the 14 names; any type from 14 to 255 gives the empty string.
std::string ModelName(uint8_t modelType)
{
    static const std::array<const char*, 14> names{
        "XRA4-Elix", "XRA2-Cazo", "XRA3-Elix", "XRA4-Ferv", "XRA4-Lusk", "XRA2-Dorn", "XRA2-Alvo",
        "XRA8-Lusk", "XRA2-Brix", "XRA4-Golm", "XRA4-Hask", "XRA4-Jelm", "XRA4-Kovo", "XRA4-Ivor"};
    return modelType < names.size() ? names[modelType] : "";
}

// Moves byte k of channel c from base + 8k + c to base + width * c + k for each ChannelArrays
// entry; both spans cover the same 8 x width bytes, and bytes outside these arrays keep their
// place. For {25, 6}, channel 2's byte 2 moves from 43 to 39.
std::vector<uint8_t> FactoryImage()
{
    const std::vector<uint8_t> host = FactoryImageInterleaved();
    std::vector<uint8_t> device = host;
    for (const auto& [base, width] : ChannelArrays) {
        for (int c = 0; c < 8; ++c)
            for (int k = 0; k < width; ++k)
                device[static_cast<size_t>(base + width * c + k)] =
                    host[static_cast<size_t>(base + 8 * k + c)];
    }
    return device;
}

std::vector<uint8_t> InitialSettings(const AmpConfig& config, const std::string& ipAddress)
{
    std::vector<uint8_t> s(SettingsSize, 0);
    s[1] = config.firmwareMajor;
    s[2] = config.firmwareMinor;
    // An empty configured name falls back to the model name, then resize cuts longer names to 16
    // bytes and pads shorter ones with spaces, so an unknown model with no name gives 16 spaces.
    std::string name = config.name.empty() ? ModelName(config.modelType) : config.name;
    name.resize(16, ' ');
    for (int i = 0; i < 16; ++i)
        s[static_cast<size_t>(3 + i)] = static_cast<uint8_t>(name[static_cast<size_t>(i)]);

    std::array<int, 4> ip{127, 0, 0, 1};
    std::istringstream in(ipAddress);
    char dot = 0;
    in >> ip[0] >> dot >> ip[1] >> dot >> ip[2] >> dot >> ip[3];
    for (int i = 0; i < 4; ++i)
        s[static_cast<size_t>(26 + i)] = static_cast<uint8_t>(ip[static_cast<size_t>(i)]);
    // Bytes 26..29, 30..33 and 34..37 are the address, mask and gateway that commands 23, 24 and
    // 25 later rewrite; mask and gateway here never depend on ipAddress.
    const std::array<uint8_t, 4> mask{255, 0, 0, 0};
    const std::array<uint8_t, 4> gateway{127, 0, 0, 1};
    std::copy(mask.begin(), mask.end(), s.begin() + 30);
    std::copy(gateway.begin(), gateway.end(), s.begin() + 34);

    s[64] = 1; // pink noise
    s[66] = 1; // optional sources offered
    std::fill(s.begin() + 70, s.begin() + 94, 15);
    std::fill(s.begin() + 106, s.begin() + 114, 131); // group gains 0 dB
    // Bytes 67 and 68 hold two speaker-drive bits per output (see command 18), so 255 sets outputs
    // 0 to 3 to 3 and 0 clears outputs 4 to 7.
    if (config.modelType == 13) {
        s[67] = 255;
        s[68] = 0;
    }
    return s;
}

// Slot 0 is the live state; the fifty program slots after it get image and FIR tables but no
// settings, and bytes 2112 to 8191 of every slot stay zero, in 51 x 0x8000 = 1671168 bytes.
std::vector<uint8_t> InitialMemory(const AmpConfig& config, const std::string& ipAddress)
{
    std::vector<uint8_t> memory(MemorySize, 0);
    const std::vector<uint8_t> settings = InitialSettings(config, ipAddress);
    std::copy(settings.begin(), settings.end(), memory.begin() + SettingsAddress);
    const std::vector<uint8_t> image = FactoryImage();
    std::copy(image.begin(), image.end(), memory.begin() + ImageAddress);
    PutFirImpulses(memory, FirAddress);
    for (int n = 0; n < ProgramCount; ++n) {
        std::copy(image.begin(), image.end(), memory.begin() + ProgramBase(n) + ImageAddress);
        PutFirImpulses(memory, ProgramBase(n) + FirAddress);
    }
    return memory;
}

} // namespace Sim

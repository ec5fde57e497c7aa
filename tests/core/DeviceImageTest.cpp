// Image record: transposed arrays, peak-limiter clamp, round trips, address map and name helpers.
#include "core/DeviceImage.h"
#include "tests/core/RecordBytes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Buffer = std::array<std::uint8_t, DeviceImage::Size>;

// Each byte holds the low eight bits of its own offset, which lets
// BytesOutsideTheArraysKeepTheirOffset check host[i] == (i & 0xFF).
Buffer IndexBuffer()
{
    return IndexBytes<DeviceImage::Size>();
}

Buffer RandomBuffer(unsigned seed)
{
    return RandomBytes<DeviceImage::Size>(seed);
}

// Describes an array of eight channels by its start offset and per-channel width. The packed
// record stores channel c element k at base + width*c + k. The host copy stores it at base + 8*k +
// c.
struct Interleaved
{
    int base;
    int width;
};

// Each entry spans 8*width bytes. For example, {25, 6} covers offsets 25 to 72 and {1427, 16}
// covers 1427 to 1554.
const std::array<Interleaved, 17> InterleavedArrays{{{25, 6},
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

// True when offset i lies inside any of the 17 array spans. These are the only offsets that Unpack
// moves.
bool InInterleavedArray(int i)
{
    for (const auto& a : InterleavedArrays)
        if (i >= a.base && i < a.base + 8 * a.width)
            return true;
    return false;
}

// Offsets 1354 to 1361 are the eight bytes that Unpack clamps. Outside the clamp they keep their
// offset like any plain field.
bool IsPeakLimiter2(int i)
{
    return i >= 1354 && i < 1362;
}

} // namespace

struct TransposeCase
{
    int deviceByte;
    int hostByte;
};

class DeviceImageTranspose : public ::testing::TestWithParam<TransposeCase>
{
};

// Sets a single 0x5A byte in an otherwise zero device buffer. The test then checks that it lands
// at exactly one host offset and that Pack puts it back where it started.
TEST_P(DeviceImageTranspose, DeviceByteLandsAtHostByte)
{
    const TransposeCase tc = GetParam();
    Buffer b{};
    b[static_cast<std::size_t>(tc.deviceByte)] = 0x5A;
    const DeviceImage host = ModVar::UnpackDeviceImage(b);
    EXPECT_EQ(host[tc.hostByte], 0x5A);
    int set = 0;
    for (auto x : host.bytes)
        set += x != 0;
    EXPECT_EQ(set, 1);
    EXPECT_EQ(ModVar::PackDeviceImage(host), b);
}

// Worked cases from the {25, 6} name array. Offset 26 = 25 + 6*0 + 1 is channel 0, element 1, so
// it goes to 25 + 8*1 + 0 = 33. Offset 72 is channel 7, element 5, so it goes to 25 + 40 + 7 = 72,
// its own offset.
INSTANTIATE_TEST_SUITE_P(
    Arrays, DeviceImageTranspose,
    ::testing::Values(TransposeCase{26, 33},   // input names: input 0, character 1
                      TransposeCase{31, 26},   // input names: input 1, character 0
                      TransposeCase{72, 72},   // input names: last byte
                      TransposeCase{134, 141}, // input PEQ type: input 0, band 1
                      TransposeCase{133 + 12 * 7 + 11, 133 + 8 * 11 + 7},
                      TransposeCase{229 + 12 * 3 + 5, 229 + 8 * 5 + 3},   // input PEQ frequency high
                      TransposeCase{517 + 12 * 2 + 10, 517 + 8 * 10 + 2}, // input PEQ gain
                      TransposeCase{694 + 16 * 1 + 15, 694 + 8 * 15 + 1}, // input FIR names
                      TransposeCase{823, 830},                            // routing: input 0 into output 1
                      TransposeCase{822 + 8 * 3 + 4, 822 + 8 * 4 + 3},
                      TransposeCase{887, 894}, // output names
                      TransposeCase{971, 978}, // output PEQ type: output 0, band 1
                      TransposeCase{1226 + 8 * 6 + 7, 1226 + 8 * 7 + 6},
                      TransposeCase{1427 + 16 * 7 + 3, 1427 + 8 * 3 + 7}, // output FIR names
                      TransposeCase{1564, 1571}, // FIR low-pass frequency: output 0 low byte
                      TransposeCase{1565, 1564}, // output 1 high byte
                      TransposeCase{1580, 1587}, // FIR high-pass frequency
                      TransposeCase{1611, 1611}, // plain fields stay
                      TransposeCase{1612 + 15, 1612 + 15}));

// Plain fields and the clamp range are skipped by the array check. Every other offset must keep
// its value at the same place after Unpack.
TEST(DeviceImageOrder, BytesOutsideTheArraysKeepTheirOffset)
{
    const DeviceImage host = ModVar::UnpackDeviceImage(IndexBuffer());
    for (int i = 0; i < DeviceImage::Size; ++i)
        if (!InInterleavedArray(i) && !IsPeakLimiter2(i)) {
            EXPECT_EQ(host[i], i & 0xFF) << "offset " << i;
        }
}

// Pack(Unpack(x)) returns x except in the clamp range. There, a byte whose low seven bits exceed
// 20 comes back as its top bit plus 20. For example, 0x95 (0x80 + 21) comes back as 0x94.
TEST(DeviceImageOrder, PackAfterUnpackGivesBackAllButClampedBytes)
{
    for (unsigned seed : {0u, 1u, 2u, 3u, 4u, 5u}) {
        const Buffer in = seed == 0 ? IndexBuffer() : RandomBuffer(seed);
        const Buffer out = ModVar::PackDeviceImage(ModVar::UnpackDeviceImage(in));
        for (int i = 0; i < DeviceImage::Size; ++i) {
            const auto u = static_cast<std::size_t>(i);
            if (IsPeakLimiter2(i) && (in[u] & 0x7F) > 20)
                EXPECT_EQ(out[u], (in[u] & 0x80) + 20) << "seed " << seed << " offset " << i;
            else
                EXPECT_EQ(out[u], in[u]) << "seed " << seed << " offset " << i;
        }
    }
}

TEST(DeviceImageOrder, UnpackAfterPackGivesBackTheHostCopy)
{
    // A host copy whose peak-limiter bytes are already in range survives both ways unchanged.
    DeviceImage host = ModVar::UnpackDeviceImage(RandomBuffer(11));
    EXPECT_EQ(ModVar::UnpackDeviceImage(ModVar::PackDeviceImage(host)), host);
}

// Only the low seven bits are limited to 20, and bit 7 is kept. So 0x7F (127, flag clear) becomes
// 0x14, while values of 20 or less pass unchanged.
TEST(DeviceImageOrder, PeakLimiterByteTwoIsClampedOnUnpackOnly)
{
    Buffer b{};
    b[1354] = 0x95; // flag set, value 21
    b[1355] = 0x14; // value 20
    b[1356] = 0x94; // flag set, value 20
    b[1357] = 0x7F; // value 127
    b[1358] = 0x00;
    const DeviceImage host = ModVar::UnpackDeviceImage(b);
    EXPECT_EQ(host[1354], 0x94);
    EXPECT_EQ(host[1355], 0x14);
    EXPECT_EQ(host[1356], 0x94);
    EXPECT_EQ(host[1357], 0x14);
    EXPECT_EQ(host[1358], 0x00);

    // Pack does not clamp. A host copy holding an out-of-range 0x95 at 1354 is written to the
    // device unchanged.
    DeviceImage raw;
    raw[1354] = 0x95;
    EXPECT_EQ(ModVar::PackDeviceImage(raw)[1354], 0x95);
}

// Map entries are read from index 1 to 27, so entry 0 is not checked. The layout widths must add
// up to exactly DeviceImage::Size.
TEST(DeviceImageLayout, AddressMapHoldsTheFieldOffsets)
{
    const std::array<int, 27> expected{25,   886,  678,  694,  1410, 1411, 1427, 1362, 1370,
                                       1555, 1563, 1579, 1595, 1603, 1644, 1660, 1676, 1692,
                                       1693, 1694, 1719, 1725, 1727, 1728, 1744, 1760, 1761};
    const auto& map = ModVar::ImageAddressMap();
    for (std::size_t e = 1; e <= 27; ++e)
        EXPECT_EQ(map[e], expected[e - 1]) << "entry " << e;
    int total = 0;
    for (const RecordField& f : ModVar::ImageLayout())
        total += f.width;
    EXPECT_EQ(total, DeviceImage::Size);
}

// ChannelArrayBytes reads the transposed host copy but returns one channel's bytes in packed
// order, in[base + width*c + k]. It returns empty for an offset that does not start an array (73)
// and for channel 8.
TEST(DeviceImageLayout, ChannelArrayBytesMatchThePackedRecord)
{
    const Buffer in = RandomBuffer(21);
    const DeviceImage host = ModVar::UnpackDeviceImage(in);
    for (const auto& a : InterleavedArrays)
        for (int c = 0; c < 8; ++c) {
            const auto bytes = ModVar::ChannelArrayBytes(host, a.base, c);
            ASSERT_EQ(static_cast<int>(bytes.size()), a.width) << a.base;
            for (int k = 0; k < a.width; ++k)
                EXPECT_EQ(bytes[static_cast<std::size_t>(k)],
                          in[static_cast<std::size_t>(a.base + a.width * c + k)]);
        }
    EXPECT_TRUE(ModVar::ChannelArrayBytes(host, 73, 0).empty());
    EXPECT_TRUE(ModVar::ChannelArrayBytes(host, 25, 8).empty());
}

// Channels 0 to 7 are inputs and 8 to 15 are outputs. Channel 9 is output 1 in the name array at
// 886, so its characters sit at 886 + 8*k + 1. Spaces are trimmed on read, and indexes 16 and −1
// give an empty string.
TEST(DeviceImageNames, ChannelNameOfAnOutputReadsItsSixBytes)
{
    DeviceImage im;
    const std::string text = " Sub1 ";
    const std::array<int, 6> at{887, 895, 903, 911, 919, 927};
    for (std::size_t i = 0; i < 6; ++i)
        im[at[i]] = static_cast<std::uint8_t>(text[i]);
    EXPECT_EQ(ModVar::GetChannelName(im, 9), "Sub1");
    EXPECT_EQ(ModVar::GetChannelName(im, 16), "");
    EXPECT_EQ(ModVar::GetChannelName(im, -1), "");
}

// Input 2 of the array at 25 uses bytes 25 + 8*k + 2, and unused positions get space (32). For
// input 7, the sixth character lands on 72, so the cut at six characters keeps 73 untouched.
// Channel 16 writes nothing at all.
TEST(DeviceImageNames, SetChannelNamePadsWithSpacesAndNeverSpills)
{
    DeviceImage im;
    ModVar::SetChannelName(im, "AB", 2);
    const std::array<int, 6> at{27, 35, 43, 51, 59, 67};
    const std::array<int, 6> want{65, 66, 32, 32, 32, 32};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(im[at[i]], want[i]);

    DeviceImage longName;
    ModVar::SetChannelName(longName, "ABCDEFGHIJ", 7); // input 7: last byte of the array is 72
    EXPECT_EQ(ModVar::GetChannelName(longName, 7), "ABCDEF");
    EXPECT_EQ(longName[73], 0); // input master gain untouched

    DeviceImage untouched;
    ModVar::SetChannelName(untouched, "X", 16);
    EXPECT_EQ(untouched, DeviceImage{});
}

// Channel 12 is output 4, so its FIR name characters sit at 1427 + 8*k + 4. "Horn EQ" is padded
// with spaces to 16 characters. The program name is trimmed of leading spaces on read, and its
// last byte, 15, is space padding.
TEST(DeviceImageNames, FirAndProgramNames)
{
    DeviceImage im;
    ModVar::SetFirName(im, "Horn EQ", 12);
    EXPECT_EQ(im[1427 + 4], 'H');
    EXPECT_EQ(im[1427 + 8 + 4], 'o');
    EXPECT_EQ(im[1427 + 8 * 15 + 4], ' ');
    EXPECT_EQ(ModVar::GetFirName(im, 12), "Horn EQ");
    EXPECT_EQ(ModVar::GetFirName(im, 16), "");
    ModVar::SetProgramName(im, "  Live");
    EXPECT_EQ(ModVar::GetProgramName(im), "Live");
    EXPECT_EQ(im[15], ' ');
}

// Frequencies are split into a high byte and a low byte. 12800 = 50*256 + 0 goes to the 229 and
// 325 arrays, and 4000 = 15*256 + 160 goes to 1034 and 1098. Outputs have only 8 bands, so band 8
// reads 0 and writes to it are dropped. The lambda-built copy proves the setPeqType call changed
// nothing.
TEST(DeviceImageFields, AccessorsReadTheHostOffsets)
{
    DeviceImage im;
    im.setPeqFrequency(3, 11, 12800);
    EXPECT_EQ(im[229 + 8 * 11 + 3], 50);
    EXPECT_EQ(im[325 + 8 * 11 + 3], 0);
    im.setPeqFrequency(8 + 2, 7, 4000);
    EXPECT_EQ(im[1034 + 8 * 7 + 2], 15);
    EXPECT_EQ(im[1098 + 8 * 7 + 2], 160);
    EXPECT_EQ(im.peqFrequency(10, 7), 4000);
    EXPECT_EQ(im.peqFrequency(10, 8), 0); // outputs have 8 bands
    im.setPeqType(10, 8, 5);              // ignored
    EXPECT_EQ(im, [] {
        DeviceImage x;
        x.setPeqFrequency(3, 11, 12800);
        x.setPeqFrequency(10, 7, 4000);
        return x;
    }());

    im.routing(3, 4) = 158;
    // Routing and filter accessors throw std::out_of_range for a first index of 8. In contrast,
    // channelBit on channel 16 just returns false.
    EXPECT_THROW(im.routing(8, 0), std::out_of_range);
    EXPECT_THROW(im.highPassType(8), std::out_of_range);
    EXPECT_EQ(im[822 + 8 * 4 + 3], 158);
    // 3000 = 11*256 + 184, stored as high byte at 1563 + 5 and low byte at 1571 + 5. The FIR
    // length 512 = 2*256 + 0 of channel 9 goes to slot 1 of the 1411 and 1419 arrays.
    im.setFirLowPassFrequency(5, 3000);
    EXPECT_EQ(im[1563 + 5], 11);
    EXPECT_EQ(im[1571 + 5], 184);
    im.setFirLength(9, 512);
    EXPECT_EQ(im[1411 + 1], 2);
    EXPECT_EQ(im[1419 + 1], 0);
    EXPECT_EQ(im.firLength(9), 512);

    // Output mute bits live in byte 935. Channel 10 is output 2, so it sets bit 2, giving the
    // value 4.
    im.setChannelBit(ImageSide::Mutes, 10, true);
    EXPECT_EQ(im[935], 4);
    EXPECT_TRUE(im.channelBit(ImageSide::Mutes, 10));
    EXPECT_FALSE(im.channelBit(ImageSide::Mutes, 2));
    EXPECT_FALSE(im.channelBit(ImageSide::Mutes, 16));
    im.channelByte(ImageSide::Gain, 15) = 99;
    EXPECT_EQ(im[936 + 7], 99);
    EXPECT_THROW(im.channelByte(ImageSide::Gain, 16), std::out_of_range);
    // The 16-bit mask is stored high byte first. So 0x8001 gives 0x80 at 1725 and 0x01 at 1726.
    im.setProgramLockMask(0x8001);
    EXPECT_EQ(im[1725], 0x80);
    EXPECT_EQ(im[1726], 0x01);
}

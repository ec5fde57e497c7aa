// Addresses of the amplifier memory and chunk planning of block transfers.
#include "link/DeviceMemoryMap.h"

#include <gtest/gtest.h>

using namespace DeviceMemoryMap;

TEST(DeviceMemoryMap, Addresses)
{
    EXPECT_EQ(firAddress(0), 8192);
    EXPECT_EQ(firAddress(15), 8192 + 1536 * 15);
    EXPECT_EQ(programImageAddress(49), 0x8000 * 50 + 192);
    EXPECT_EQ(programImageAddress(0), 0x8000 + 192);
    EXPECT_EQ(programLockAddress(0), 0x8000 + 192 + 1719);
    EXPECT_EQ(programFirAddress(2, 8), 0x8000 * 3 + 8192 + 1536 * 8);
    // The last byte in use still fits the 24-bit address of the memory commands.
    EXPECT_LT(programFirAddress(49, 15) + FirChannelLength, 1 << 24);
}

TEST(DeviceMemoryMap, ImageWriteChunks)
{
    const auto usb = planChunks(ImageAddress, ImageLength, writeChunkFor(0));
    ASSERT_EQ(usb.size(), 40u);
    for (std::size_t i = 0; i < usb.size(); ++i) {
        EXPECT_EQ(usb[i].address, 192 + 48 * static_cast<int>(i));
        EXPECT_EQ(usb[i].length, 48);
    }
    EXPECT_EQ(usb.back().address, 2064);

    const auto tcp = planChunks(ImageAddress, ImageLength, writeChunkFor(2));
    ASSERT_EQ(tcp.size(), 5u);
    EXPECT_EQ(tcp[4].address, 192 + 1536);
    EXPECT_EQ(writeChunkFor(1), 384); // any non-zero link kind is TCP
}

TEST(DeviceMemoryMap, RestChunk)
{
    EXPECT_EQ(planChunks(0, 192, 384), (std::vector<Chunk>{{0, 0, 192}}));
    EXPECT_EQ(planChunks(1000, 400, 384), (std::vector<Chunk>{{1000, 0, 384}, {1384, 384, 16}}));
    EXPECT_EQ(planChunks(0, 192, 48).size(), 4u);
    EXPECT_TRUE(planChunks(0, 0, 48).empty());
    EXPECT_TRUE(planChunks(0, -5, 48).empty());
}

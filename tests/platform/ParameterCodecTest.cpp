// The data codec gives back exactly what it was given and refuses damaged blocks.
#include "platform/ParameterCodec.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::vector<uint8_t> RandomBlock(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> block(size);
    for (auto& b : block)
        b = static_cast<uint8_t>(random());
    return block;
}

TEST(ParameterCodec, BlocksOnDiskDecodeOrAreRefused)
{
    // A block written by an earlier build still decodes (the compressed bytes themselves may
    // differ between zlib versions, so only decoding is pinned).
    const auto image = ReadFixture("factory-image.bin");
    ASSERT_EQ(image.size(), 1920u);
    EXPECT_EQ(ParameterCodec::Decode(ReadFixture("codec-block.bin")), image);
    const auto broken = ReadFixture("codec-block-bad-crc.bin");
    ASSERT_FALSE(broken.empty());
    EXPECT_FALSE(ParameterCodec::Decode(broken).has_value());
}

TEST(ParameterCodec, RoundTripOfBlocksOfEverySizeInUse)
{
    // Empty, one byte, a settings record, a channel parameter record, a project data block,
    // a FIR table of 8192 bytes and the images of 50 programs.
    const std::vector<size_t> sizes{0, 1, 192, 1920, 4096, 8192, 50 * 1920, 50 * 32768};
    for (size_t size : sizes) {
        for (const bool random : {true, false}) {
            const std::vector<uint8_t> block =
                random ? RandomBlock(size, static_cast<unsigned>(size)) : std::vector<uint8_t>(size, 0x5A);
            const std::vector<uint8_t> encoded = ParameterCodec::Encode(block);
            const auto decoded = ParameterCodec::Decode(encoded);
            ASSERT_TRUE(decoded.has_value()) << "size " << size;
            EXPECT_EQ(*decoded, block) << "size " << size;
        }
    }
}

TEST(ParameterCodec, ProjectBlockFitsItsSixteenBitCountField)
{
    // The project file stores the encoded length of a 4096-byte block in a signed 16-bit field.
    const auto encoded = ParameterCodec::Encode(RandomBlock(4096, 7));
    EXPECT_LE(encoded.size(), 32767u);
}

TEST(ParameterCodec, EveryFlippedByteIsRefused)
{
    const std::vector<uint8_t> block = RandomBlock(192, 3);
    const std::vector<uint8_t> encoded = ParameterCodec::Encode(block);
    for (size_t i = 0; i < encoded.size(); ++i) {
        for (const uint8_t flip : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
            std::vector<uint8_t> damaged = encoded;
            damaged[i] ^= flip;
            EXPECT_FALSE(ParameterCodec::Decode(damaged).has_value()) << "byte " << i << " xor " << int(flip);
        }
    }
}

TEST(ParameterCodec, TruncatedOrExtendedBlocksAreRefused)
{
    const std::vector<uint8_t> encoded = ParameterCodec::Encode(RandomBlock(1920, 5));
    for (size_t length = 0; length < encoded.size(); ++length) {
        const std::vector<uint8_t> cut(encoded.begin(), encoded.begin() + static_cast<long>(length));
        EXPECT_FALSE(ParameterCodec::Decode(cut).has_value()) << "length " << length;
    }
    std::vector<uint8_t> longer = encoded;
    longer.push_back(0);
    EXPECT_FALSE(ParameterCodec::Decode(longer).has_value());
}

TEST(ParameterCodec, ForeignAndOversizedBlocksAreRefused)
{
    EXPECT_FALSE(ParameterCodec::Decode(RandomBlock(300, 9)).has_value());

    std::vector<uint8_t> encoded = ParameterCodec::Encode(std::vector<uint8_t>(16, 1));
    encoded[4] = ParameterCodec::Version + 1;
    EXPECT_FALSE(ParameterCodec::Decode(encoded).has_value());

    // A header that claims a gigantic original length is refused before anything is allocated.
    encoded = ParameterCodec::Encode(std::vector<uint8_t>(16, 1));
    encoded[5] = encoded[6] = encoded[7] = encoded[8] = 0xFF;
    EXPECT_FALSE(ParameterCodec::Decode(encoded).has_value());

    // A caller's own bound: a block longer than its reader's form is refused, one as long is not.
    encoded = ParameterCodec::Encode(std::vector<uint8_t>(4096, 0));
    EXPECT_TRUE(ParameterCodec::Decode(encoded, 4096).has_value());
    EXPECT_FALSE(ParameterCodec::Decode(encoded, 4095).has_value());
}

} // namespace

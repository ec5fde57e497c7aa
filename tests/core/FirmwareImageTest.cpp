// Firmware containers: round trip, and every kind of damage refused with its reason.
#include "core/FirmwareImage.h"

#include <gtest/gtest.h>

using namespace FirmwareImage;

namespace {

// The payload has 3000 bytes of i*7 cut to a byte, so its values change along the whole payload.
Image Sample()
{
    Image image;
    image.targetModel = 12;
    image.versionMajor = 9;
    image.versionMinor = 1;
    for (int i = 0; i < 3000; ++i)
        image.payload.push_back(static_cast<std::uint8_t>(i * 7));
    return image;
}

} // namespace

// The error is preset to a failure value so that the check shows Parse overwriting it with None on
// success.
TEST(FirmwareImage, PackThenParseGivesTheImage)
{
    const auto bytes = Pack(Sample());
    ASSERT_EQ(bytes.size(), HeaderSize + 3000);
    ParseError error = ParseError::BadMagic;
    const auto image = Parse(bytes, &error);
    ASSERT_TRUE(image);
    EXPECT_EQ(error, ParseError::None);
    EXPECT_EQ(image->targetModel, 12);
    EXPECT_EQ(image->versionMajor, 9);
    EXPECT_EQ(image->versionMinor, 1);
    EXPECT_EQ(image->payload, Sample().payload);
}

// Each case changes one thing in a good container, and Parse must refuse it and report the
// matching reason.
TEST(FirmwareImage, DamagedContainersAreRefused)
{
    const auto good = Pack(Sample());
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        ParseError expected;
    };
    // This copies the good bytes, applies the change and returns the copy, so each case starts
    // from an undamaged container.
    auto with = [&](auto change) {
        auto b = good;
        change(b);
        return b;
    };
    // Header byte 8 carries the container version and byte 17 is part of the length; bytes 10, 11
    // and 13 and the last header byte are all caught by the checksum.
    const Case cases[] = {
        {"empty", {}, ParseError::TooShort},
        {"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 10), ParseError::TooShort},
        {"magic", with([](auto& b) { b[0] = 'Y'; }), ParseError::BadMagic},
        {"older container version", with([](auto& b) { b[8] = 1; }), ParseError::BadVersion},
        {"payload cut", with([](auto& b) { b.pop_back(); }), ParseError::BadLength},
        {"trailing byte", with([](auto& b) { b.push_back(0); }), ParseError::BadLength},
        {"huge length", with([](auto& b) { b[17] = 0xFF; }), ParseError::BadLength},
        {"flipped payload byte", with([](auto& b) { b[HeaderSize + 100] ^= 0x10; }), ParseError::BadChecksum},
        {"target model", with([](auto& b) { b[10] = 5; }), ParseError::BadChecksum},
        {"firmware version", with([](auto& b) { b[11] ^= 0x01; }), ParseError::BadChecksum},
        {"reserved byte", with([](auto& b) { b[13] = 0x80; }), ParseError::BadChecksum},
        {"checksum itself", with([](auto& b) { b[HeaderSize - 1] ^= 0x01; }), ParseError::BadChecksum},
    };
    for (const Case& c : cases) {
        ParseError error = ParseError::None;
        EXPECT_FALSE(Parse(c.bytes, &error)) << c.what;
        EXPECT_EQ(error, c.expected) << c.what;
    }
}

// A 3-byte payload makes an 8-byte frame; RequestLength reads the length from a full frame and
// gives 0 for a 3-byte prefix, and the last byte is the check byte over the first 7.
TEST(BootProtocol, RequestCarriesLengthAndCheck)
{
    const std::vector<std::uint8_t> payload{1, 2, 3};
    const auto frame = BootProtocol::Request(BootProtocol::OpWrite, payload);
    ASSERT_EQ(frame.size(), 8u);
    EXPECT_EQ(BootProtocol::RequestLength(frame), 8u);
    EXPECT_EQ(BootProtocol::RequestLength(std::span(frame).first(3)), 0u);
    EXPECT_EQ(frame.back(), BootProtocol::CheckByte(std::span(frame).first(7)));
}

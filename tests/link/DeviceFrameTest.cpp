// Frame forms, reply table and buffer bounds of the amplifier protocol.
#include "link/DeviceFrame.h"
#include "core/DeviceCommands.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using namespace ModRxTx;
using DeviceFrame::Params;

namespace {

// Fills the whole TxDataBuffer with counting bytes from 100 upward, so any payload byte in a frame
// can be matched to its buffer index.
std::vector<std::uint8_t> txData()
{
    std::vector<std::uint8_t> data(DeviceFrame::TxDataBufferSize);
    std::iota(data.begin(), data.end(), std::uint8_t{100});
    return data;
}

} // namespace

TEST(DeviceFrame, StandardFrameCarriesAllEightParameterBytes)
{
    const Params d{1, 2, 3, 4, 5, 6, 7, 8};
    const auto frame = DeviceFrame::build(0x21, CmdGain, d, 0, txData());
    // The standard form is 13 bytes: 0xF0 and 0x70, the device address 0x21, the command byte (4
    // for CmdGain here), all eight parameters in order, then the 0xF7 terminator.
    const std::vector<std::uint8_t> expected{0xF0, 0x70, 0x21, 4, 1, 2, 3, 4, 5, 6, 7, 8, 0xF7};
    EXPECT_EQ(frame, expected);
}

TEST(DeviceFrame, CompressorFormTakesTxDataAndIgnoresParameters)
{
    const Params d{9, 9, 9, 9, 9, 9, 9, 9};
    const auto data = txData();
    // Models 8 and 9 carry nine TxDataBuffer bytes and every other model in 0..13 carries eight.
    // Five bytes wrap the payload: four in front (payload starts at frame[4]) and 0xF7 at the end.
    for (int model = 0; model <= 13; ++model) {
        const auto frame = DeviceFrame::build(3, CmdCompressor, d, model, data);
        const std::size_t count = (model == 8 || model == 9) ? 9 : 8;
        ASSERT_EQ(frame.size(), count + 5) << "model " << model;
        EXPECT_EQ(frame[3], CmdCompressor);
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(frame[4 + i], data[i]);
        EXPECT_EQ(frame.back(), 0xF7);
    }
}

TEST(DeviceFrame, MemoryWriteFormCarriesAddressLengthAndData)
{
    const auto data = txData();
    // d1..d3 form the 24-bit address 0x000102 and d4,d5 the length 0x0180 = 384. d6..d8 are not
    // sent. Size is 4 header bytes + 5 address/length bytes + 384 data bytes + 0xF7 = 394.
    const Params d{0x00, 0x01, 0x02, 0x01, 0x80, 0xAA, 0xBB, 0xCC}; // N = 384
    const auto frame = DeviceFrame::build(7, CmdMemoryWrite, d, 0, data);
    ASSERT_EQ(frame.size(), 394u);
    EXPECT_EQ(frame[4], 0x00);
    EXPECT_EQ(frame[5], 0x01);
    EXPECT_EQ(frame[6], 0x02);
    EXPECT_EQ(frame[7], 0x01);
    EXPECT_EQ(frame[8], 0x80);
    for (int i = 0; i < 384; ++i)
        ASSERT_EQ(frame[9 + i], data[i]);
    EXPECT_EQ(frame[393], 0xF7);

    const Params empty{0, 0, 0, 0, 0, 0, 0, 0};
    // A zero length still yields a frame with the fixed 10 bytes and no data.
    EXPECT_EQ(DeviceFrame::build(7, CmdMemoryWrite, empty, 0, data).size(), 10u);
}

TEST(DeviceFrame, LengthsBeyondTheBuffersAreRefused)
{
    const auto data = txData();
    // 0x0191 = 401 is the longest accepted write, giving 401 + 10 = 411 bytes. 0x0192 = 402 is
    // refused with an empty frame.
    const Params write401{0, 0, 0, 0x01, 0x91, 0, 0, 0};
    const Params write402{0, 0, 0, 0x01, 0x92, 0, 0, 0};
    EXPECT_EQ(DeviceFrame::build(1, CmdMemoryWrite, write401, 0, data).size(), 411u);
    EXPECT_TRUE(DeviceFrame::build(1, CmdMemoryWrite, write402, 0, data).empty());
    // Params listed with only five values leave the rest zero, so this asks about length 0xFFFF =
    // 65535.
    EXPECT_FALSE(DeviceFrame::fitsBuffers(CmdMemoryWrite, Params{0, 0, 0, 0xFF, 0xFF}));

    // For memory reads, 0x07FC = 2044 is the largest length accepted. 2045 fails fitsBuffers, and
    // build then returns an empty frame.
    const Params read2044{0, 0, 0, 0x07, 0xFC, 0, 0, 0};
    const Params read2045{0, 0, 0, 0x07, 0xFD, 0, 0, 0};
    EXPECT_TRUE(DeviceFrame::fitsBuffers(CmdMemoryRead, read2044));
    EXPECT_FALSE(DeviceFrame::fitsBuffers(CmdMemoryRead, read2045));
    EXPECT_TRUE(DeviceFrame::build(1, CmdMemoryRead, read2045, 0, data).empty());

    // A short TxDataBuffer never lets the builder read past it.
    const std::vector<std::uint8_t> shortData(8);
    // Model 8 needs nine bytes and a write of length 9 needs nine data bytes, but only eight are
    // given, so both builds return empty frames.
    EXPECT_TRUE(DeviceFrame::build(1, CmdCompressor, Params{}, 8, shortData).empty());
    EXPECT_TRUE(DeviceFrame::build(1, CmdMemoryWrite, Params{0, 0, 0, 0, 9}, 0, shortData).empty());
}

TEST(DeviceFrame, ReplyTable)
{
    struct Row
    {
        std::uint8_t command;
        int length;
        int timeoutMs;
    };
    // Each row holds a command, its expected reply length and its time-out in milliseconds. The
    // last row's commands, including the value 200, all get the common 5-byte, 3000 ms reply.
    const Row rows[] = {
        {0, 30, 300},   {15, 13, 6000}, {16, 5, 10000}, {21, 5, 10000},  {29, 5, 10000}, {30, 5, 10000},
        {31, 5, 10000}, {32, 5, 10000}, {22, 17, 5000}, {27, 105, 5000}, {41, 18, 5000}, {64, 13, 3000},
        {1, 5, 3000},   {4, 5, 3000},   {10, 5, 3000},  {26, 5, 3000},   {42, 5, 3000},  {200, 5, 3000},
    };
    for (const Row& row : rows) {
        const auto spec = DeviceFrame::replyFor(row.command, Params{});
        EXPECT_EQ(spec.length, row.length) << "command " << int(row.command);
        EXPECT_EQ(spec.timeoutMs, row.timeoutMs) << "command " << int(row.command);
    }
    // A memory read's reply length is the requested length plus 5. 192 gives 197, and 0x0180 = 384
    // gives 389, both with a 10000 ms time-out.
    const auto read192 = DeviceFrame::replyFor(CmdMemoryRead, Params{0, 0, 0, 0, 192});
    EXPECT_EQ(read192.length, 197);
    EXPECT_EQ(read192.timeoutMs, 10000);
    EXPECT_EQ(DeviceFrame::replyFor(CmdMemoryRead, Params{0, 0, 0, 1, 128}).length, 389);
}

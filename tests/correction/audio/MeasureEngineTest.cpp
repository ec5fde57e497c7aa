// Sweep measurement and microphone test over the simulated sound card.
#include "correction/audio/MeasureEngine.h"
#include "correction/audio/AsioHost.h"
#include "correction/audio/SimAudioDevice.h"
#include "dsp/ChannelCurves.h"
#include "tests/correction/audio/MeasureOracle.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace audio;

namespace {

std::vector<std::unique_ptr<AudioBackend>> SimOnly()
{
    std::vector<std::unique_ptr<AudioBackend>> b;
    b.push_back(std::make_unique<SimAudioDevice>());
    return b;
}

class MeasureEngineTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        simSettings().reset();
        host_.DriverNames();
    }
    void TearDown() override { simSettings().reset(); }

    AsioHost host_{SimOnly()};
};

TEST_F(MeasureEngineTest, SimListsTwoInputsAndTwoOutputsAndRefusesOtherChannels)
{
    ASSERT_EQ(host_.DriverNames(), std::vector<std::string>{"SIM"});
    EXPECT_TRUE(host_.OpenDriver(0));
    EXPECT_FALSE(host_.OpenDriver(1));
    EXPECT_EQ(host_.InputCount(0), 2);
    EXPECT_EQ(host_.OutputNames(0).size(), 2u);
    MeasureEngine engine(host_);
    int rate = 0;
    EXPECT_FALSE(engine.StartMeasurement(0, 2, 0, rate, 1000).empty());
    EXPECT_FALSE(engine.StartMeasurement(3, 0, 0, rate, 1000).empty());
    EXPECT_EQ(engine.MeasureState(), 0);
}

// The chain through the room (and an amplifier ahead of it when one is set): what comes out is the
// known response through the sweep's band window, at the round trip found in the recording.
TEST_F(MeasureEngineTest, MeasuredResponseIsTheKnownRoomThroughTheBandWindowAtTheFoundLatency)
{
    struct Case
    {
        std::size_t latency, block;
        std::vector<double> amplifier;
    };
    for (const Case& c :
         {Case{1234, 1024, {}}, Case{4801, 256, {}}, Case{1234, 512, {0, 0, 0.5, 0, -0.25}}}) {
        SCOPED_TRACE(c.latency);
        simSettings().latency = c.latency;
        simSettings().block = c.block;
        if (!c.amplifier.empty())
            simSettings().amplifier = [amp = c.amplifier] {
                ChannelChain chain;
                chain.fir = amp;
                return chain;
            };
        // What the microphone hears: the amplifier's response, then the room's.
        const std::vector<double> room = LoudspeakerRoomIr(simSettings().room);
        std::vector<double> heard = room;
        if (!c.amplifier.empty()) {
            heard.assign(room.size() + c.amplifier.size() - 1, 0.0);
            for (std::size_t i = 0; i < room.size(); ++i)
                for (std::size_t j = 0; j < c.amplifier.size(); ++j)
                    heard[i + j] += room[i] * c.amplifier[j];
        }
        MeasureEngine engine(host_);
        int rate = 0;
        ASSERT_EQ(engine.StartMeasurement(0, 1, 1, rate, 1000), "");
        EXPECT_EQ(rate, 48000);
        int lastState = 1;
        ASSERT_TRUE(WaitFor([&] {
            const int s = engine.MeasureState();
            EXPECT_GE(s, lastState); // 1, 2, 3 in this order
            lastState = s;
            return s == 3;
        }));
        const auto ir = engine.ImpulseResponse();
        ASSERT_EQ(ir.size(), static_cast<std::size_t>((0.2 + 1.5) * 48000));
        const auto reference = oracle::BandLimited(heard, engine.SequenceLength());
        EXPECT_EQ(engine.LatencySamples(), c.latency + oracle::PeakIndex(reference));
        const auto aligned = oracle::Aligned(reference, engine.IrStartIndex(), c.latency, ir.size());
        EXPECT_LT(oracle::ErrorDb(ir, aligned), -100.0);
        EXPECT_EQ(oracle::PeakIndex(ir), static_cast<std::size_t>(0.2 * 48000));
    }
}

// With PEQ bands on, the card plays the channel as the amplifier does: long after the peak, the
// measured response holds the room's dying tail (its RT60 is 0.25 s) and noise, and nothing of the
// bells' start comes back around.
TEST_F(MeasureEngineTest, PeqBandsAddNothingLongAfterThePeak)
{
    ChannelChain chain;
    struct Bell
    {
        int hz, qCode, gainCode; // gain code (dB + 15) * 2
    };
    for (const Bell b : {Bell{120, 21, 42}, Bell{1000, 30, 20}, Bell{6000, 10, 50}, Bell{15000, 16, 40}})
        chain.peq.push_back(ModGraph::DesignPeqSection(
            ModGraph::DecodePeqBand(PeqTypeBell, b.hz >> 8, b.hz & 0xFF, b.qCode, b.gainCode)));
    simSettings().amplifier = [chain] { return chain; };
    MeasureEngine engine(host_);
    int rate = 0;
    ASSERT_EQ(engine.StartMeasurement(0, 1, 1, rate, 1000), "");
    ASSERT_TRUE(WaitFor([&] { return engine.MeasureState() == 3; }));
    const std::vector<double> ir = engine.ImpulseResponse();
    const std::size_t peak = oracle::PeakIndex(ir);
    ASSERT_EQ(peak, static_cast<std::size_t>(0.2 * 48000));
    // From 0.3 s after the peak the room's tail lies below -95 dB and falls into the noise.
    double late = 0;
    for (std::size_t i = peak + static_cast<std::size_t>(0.3 * 48000); i < ir.size(); ++i)
        late = std::max(late, std::abs(ir[i]));
    EXPECT_LT(20 * std::log10(late / std::abs(ir[peak])), -90.0);
}

TEST_F(MeasureEngineTest, AbortStopsARunThatNeverEnds)
{
    simSettings().stalled = true;
    MeasureEngine engine(host_);
    int rate = 0;
    ASSERT_EQ(engine.StartMeasurement(0, 0, 0, rate, 1000), "");
    EXPECT_EQ(engine.MeasureState(), 1);
    EXPECT_FALSE(engine.StartMeasurement(0, 0, 0, rate, 1000).empty()); // one run at a time
    engine.Abort();
    EXPECT_EQ(engine.MeasureState(), 0);
    EXPECT_TRUE(engine.ImpulseResponse().empty());
    // A new run can start after the abort.
    simSettings().stalled = false;
    ASSERT_EQ(engine.StartMicTest(0, 0, 0, rate), "");
    EXPECT_TRUE(WaitFor([&] { return engine.MicTestBusy() == 0; }));
}

TEST_F(MeasureEngineTest, MicTestTracksThePeakOfTheLast100MsAndEnds)
{
    MeasureEngine engine(host_);
    int rate = 0;
    EXPECT_EQ(engine.PeakLevel(), 0.0f);
    ASSERT_EQ(engine.StartMicTest(0, 0, 0, rate), "");
    EXPECT_EQ(engine.MicTestBusy(), 1);
    ASSERT_TRUE(WaitFor([&] { return engine.MicTestBusy() == 0; }));
    EXPECT_EQ(engine.MeasureState(), 0);
    // The last 100 ms heard the sweep's top octave through the room, well above the noise.
    EXPECT_GT(engine.PeakLevel(), 0.05f);
    EXPECT_LT(engine.PeakLevel(), 1.0f);

    simSettings().silent = true;
    ASSERT_EQ(engine.StartMicTest(0, 0, 0, rate), "");
    ASSERT_TRUE(WaitFor([&] { return engine.MicTestBusy() == 0; }));
    EXPECT_EQ(engine.PeakLevel(), 0.0f);
}

} // namespace

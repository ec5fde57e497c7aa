// A channel's curves built side by side on the curve workers, and the worker pool itself.
#include "CurveFixture.h"

#include "dsp/ChannelCurveSet.h"
#include "dsp/ChannelCurves.h"
#include "dsp/ChannelFirResponse.h"
#include "dsp/CurveWorkers.h"

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace ModGraph;

namespace {

class ChannelCurveSetTest : public CurveFixture
{
  protected:
    void TearDown() override
    {
        CurveWorkers::ForceSerial(false);
        CurveFixture::TearDown();
    }

    // Every band active with a spread of types (bypassed, flat, all-pass and undefined ones
    // among them), every crossover kind (cascades, NXF pairs, bypass, FIR mode) and a mix of
    // long FIRs and unit impulses.
    static void LoadDevice(int device)
    {
        for (int c = 0; c < 16; ++c) {
            const int bands = c < 8 ? 12 : 8;
            const int first = c < 8 ? 0 : 12;
            for (int b = 0; b < bands; ++b) {
                const int type = (b * 5 + c * 3) % 19;
                const int gain = (b + c) % 7 == 0 ? 30 : (20 + 3 * b + c) | ((b + c) % 9 == 4 ? 0x80 : 0);
                SetBand(device, c, first + b, type, 40 + 1500 * b + 37 * c, 10 + 7 * b, gain);
            }
            Image(device).channelByte(ImageSide::Gain, c) = static_cast<std::uint8_t>(100 + c);
            DeviceRecord& r = ModVar::RecordOf(device);
            for (int t = 0; t < FirTapCount; ++t)
                r.firTap(t, c) = c % 3 == 0 ? (t == 0 ? FirUnitTap : 0) : (t * 7919 + c * 104729) & 0x3FFF;
            if (c % 3 != 0)
                r.firTap(64, c) = FirUnitTap;
        }
        const int slopes[8][2] = {{12, 12}, {7, 2}, {15, 22}, {18, 18}, {0, 9}, {11, 5}, {3, 20}, {7, 7}};
        const int modes[8] = {0, 0, 0, 0, 0, 0, 0, 1};
        for (int o = 0; o < 8; ++o)
            SetXover(device, 8 + o, modes[o], slopes[o][0], 80 + 40 * o, slopes[o][1], 3000 + 1000 * o);
    }

    struct Snapshot
    {
        std::vector<float> values;
        std::vector<bool> flat;
        std::vector<SectionCoefficients> designs;
    };

    static void Append(Snapshot& s, ConstCurve c) { s.values.insert(s.values.end(), c.begin(), c.end()); }

    static Snapshot Take(int device, int channel)
    {
        const CurveBuffers& cb = curveBuffers();
        Snapshot s;
        const int bands = channel < 8 ? 12 : 8;
        const int base = PeqBandSlot(channel, channel < 8 ? 0 : 12);
        for (int k = 0; k < bands; ++k) {
            Append(s, cb.PeqBandCurves.viewMagnitude(device, base + k));
            Append(s, cb.PeqBandCurves.viewPhase(device, base + k));
            s.flat.push_back(cb.PeqBandCurves.isFlat(device, base + k));
        }
        if (channel > 7) {
            for (int k : {2 * (channel - 8), 2 * (channel - 8) + 1}) {
                Append(s, cb.XoverCurves.viewMagnitude(device, k));
                Append(s, cb.XoverCurves.viewPhase(device, k));
            }
        }
        Append(s, cb.FirResponseCurves.viewMagnitude(device, channel));
        Append(s, cb.FirResponseCurves.viewPhase(device, channel));
        Append(s, cb.ChannelResponseCurves.viewMagnitude(device, channel));
        Append(s, cb.ChannelResponseCurves.viewPhase(device, channel));
        s.designs.push_back(PeqSection);
        if (channel > 7)
            s.designs.insert(s.designs.end(), XoverSections.begin(), XoverSections.end());
        return s;
    }

    // The components one by one, in the order a caller without the workers would take.
    static void ComputeOneByOne(int device, int channel)
    {
        const bool output = channel > 7;
        for (int b = 0; b < (output ? 8 : 12); ++b)
            ComputePeqBandCurve(device, (output ? 12 : 0) + b, channel);
        if (output) {
            ComputeXoverCurve(device, 0, channel);
            ComputeXoverCurve(device, 1, channel);
        }
        ModImportFdt::ComputeChannelFirResponse(device, channel);
        ComputeChannelResponse(device, channel);
    }

    static void ExpectSame(const Snapshot& a, const Snapshot& b, const char* what, int channel)
    {
        ASSERT_EQ(a.values.size(), b.values.size());
        // Bit for bit, so -0 against +0 or two NaNs with different payloads would show too.
        EXPECT_EQ(std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(float)), 0)
            << what << " channel " << channel;
        EXPECT_EQ(a.flat, b.flat) << what << " channel " << channel;
        ASSERT_EQ(a.designs.size(), b.designs.size());
        EXPECT_EQ(
            std::memcmp(a.designs.data(), b.designs.data(), a.designs.size() * sizeof(SectionCoefficients)),
            0)
            << what << " channel " << channel;
    }
};

TEST_F(ChannelCurveSetTest, SideBySideEqualsOneByOneBitForBit)
{
    LoadDevice(1);
    std::vector<Snapshot> reference;
    for (int c = 0; c < 16; ++c) {
        ComputeOneByOne(1, c);
        reference.push_back(Take(1, c));
    }
    // Serial mode, then the workers (several rounds, each from fresh curve blocks, so that the
    // blocks are allocated before the tasks start every time).
    CurveWorkers::ForceSerial(true);
    curveBuffers().reset();
    for (int c = 0; c < 16; ++c) {
        ComputeChannelCurves(1, c);
        ExpectSame(reference[static_cast<std::size_t>(c)], Take(1, c), "serial", c);
    }
    CurveWorkers::ForceSerial(false);
    for (int round = 0; round < 3; ++round) {
        curveBuffers().reset();
        PeqSection = PassThroughSection;
        for (int c = 0; c < 16; ++c) {
            ComputeChannelCurves(1, c);
            ExpectSame(reference[static_cast<std::size_t>(c)], Take(1, c), "parallel", c);
        }
    }
}

TEST_F(ChannelCurveSetTest, OutOfRangeArgumentsAreIgnored)
{
    ComputeChannelCurves(33, 0);
    ComputeChannelCurves(-1, 3);
    ComputeChannelCurves(1, 16);
    EXPECT_EQ(curveBuffers().bytesAllocated(), 0u);
}

TEST(CurveWorkersTest, EveryTaskRunsOnceAndTheCallReturnsAfterAll)
{
    for (bool firstOnCaller : {false, true}) {
        std::vector<std::atomic<int>> runs(200);
        std::thread::id firstThread;
        CurveWorkers::Run(
            runs.size(),
            [&](std::size_t i) {
                if (i == 0)
                    firstThread = std::this_thread::get_id();
                runs[i].fetch_add(1);
            },
            firstOnCaller);
        for (const std::atomic<int>& r : runs)
            ASSERT_EQ(r.load(), 1);
        if (firstOnCaller) {
            EXPECT_EQ(firstThread, std::this_thread::get_id());
        }
    }
}

TEST(CurveWorkersTest, SerialModeRunsInOrderOnTheCaller)
{
    CurveWorkers::ForceSerial(true);
    EXPECT_TRUE(CurveWorkers::SerialForced());
    std::vector<std::size_t> order;
    bool elsewhere = false;
    const std::thread::id caller = std::this_thread::get_id();
    CurveWorkers::Run(20, [&](std::size_t i) {
        order.push_back(i);
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
    });
    CurveWorkers::ForceSerial(false);
    ASSERT_EQ(order.size(), 20u);
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_FALSE(elsewhere);
}

TEST(CurveWorkersTest, NestedCallsAndThrowingTasks)
{
    // A task that starts a job of its own gets it run on its own thread, to the end.
    std::atomic<int> inner{0};
    CurveWorkers::Run(6,
                      [&](std::size_t) { CurveWorkers::Run(5, [&](std::size_t) { inner.fetch_add(1); }); });
    EXPECT_EQ(inner.load(), 30);

    // A throwing task: the others still run, the exception reaches the caller, and the pool
    // takes the next job as usual.
    std::atomic<int> ran{0};
    EXPECT_THROW(CurveWorkers::Run(12,
                                   [&](std::size_t i) {
                                       ran.fetch_add(1);
                                       if (i == 5)
                                           throw std::runtime_error("task failed");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 12);
    std::atomic<int> after{0};
    CurveWorkers::Run(8, [&](std::size_t) { after.fetch_add(1); });
    EXPECT_EQ(after.load(), 8);
}

} // namespace

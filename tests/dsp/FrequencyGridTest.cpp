// Frequency axes, the band-limit curve and the lazily allocated curve tables.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "core/DeviceTable.h"
#include "dsp/CurveBuffers.h"
#include "dsp/FirDesigner.h"
#include "dsp/FrequencyGrid.h"

// The step is 2.9296875 Hz (48000/16384). For example, point 7 is 20.5078125 Hz and point 6826 is
// 6826 × 2.9296875 = 19998.046875 Hz, the last one below 20 kHz.
TEST(FrequencyGrid, PointsAreTheAnalysisBinsUpTo20kHz)
{
    const auto& g = frequencyGrid();
    EXPECT_EQ(g.FrequencyGrid.size(), 6827u);
    EXPECT_EQ(FrequencyGridLast, 6826);
    EXPECT_EQ(g.FrequencyGrid[0], 0.0f);
    EXPECT_EQ(g.FrequencyGrid[1], 2.9296875f);
    EXPECT_EQ(g.FrequencyGrid[7], 20.5078125f);
    EXPECT_EQ(g.FrequencyGrid[6826], 19998.046875f);
    for (int k = 1; k <= FrequencyGridLast; ++k)
        ASSERT_FLOAT_EQ(g.FrequencyGrid[k] - g.FrequencyGrid[k - 1], 2.9296875f) << k;
}

TEST(FrequencyGrid, LogAxisIsLog10OfFOver20WithAFloorAtZeroHz)
{
    const auto& g = frequencyGrid();
    // log10(0/20) would be minus infinity, so point 0 holds a small positive floor instead.
    EXPECT_EQ(g.FrequencyGridLog[0], 1e-9f);
    // log10(20.5078125 / 20) ≈ 0.01089, and at point 6826, log10(999.9) ≈ 2.99996.
    EXPECT_NEAR(g.FrequencyGridLog[7], 0.01089, 1e-5);
    EXPECT_NEAR(g.FrequencyGridLog[6826], 2.99996, 1e-5);
    EXPECT_NEAR(g.FrequencyGridLog[1000], std::log10(1000 * 2.9296875 / 20.0), 1e-6);
}

TEST(FrequencyGrid, ImportAxisSpacing)
{
    const auto& g = frequencyGrid();
    // Point 32768 is 24 kHz, so the step is 24000/32768 = 0.732421875 Hz (48000/65536). One extra
    // point lies just past 24 kHz.
    EXPECT_EQ(g.ImportLinearAxis.size(), 32770u);
    EXPECT_EQ(g.ImportLinearAxis[0], 0.0);
    EXPECT_EQ(g.ImportLinearAxis[32768], 24000.0);
    EXPECT_EQ(g.ImportLinearAxis[32769], 24000.732421875);
}

// The designer's 96 kHz / 16384 bins (5.859375 Hz) are exactly two grid steps wide, so grid point
// 2b is designer bin b. Two identical filters in series add in dB, so the curve there is twice
// m[b]. An odd point is the mean of its two neighbours, doubled: m[b-1] + m[b].
TEST(FrequencyGrid, LowPassPairCurveDoublesTheFixedDesignAndInterpolatesOddPoints)
{
    FirDesigner d(96000);
    ASSERT_EQ(d.design(32, FirDesign::LowPass, 18000, 20000, FirDesign::Kaiser, 80, false), 0);
    const auto& m = d.magnitudeDb();
    const auto& lp = frequencyGrid().LowPassPairCurve;
    EXPECT_FLOAT_EQ(lp[0], 2.0f * static_cast<float>(m[0]));
    // Bin 3413 maps to grid point 6826, the last one.
    for (int b : {1, 2, 100, 1706, 3000, 3413}) {
        EXPECT_FLOAT_EQ(lp[2 * b], 2.0f * static_cast<float>(m[b])) << b;
        EXPECT_NEAR(lp[2 * b - 1], m[b - 1] + m[b], 1e-4) << b;
    }
    // Flat in the audio band, rolling off at the top.
    EXPECT_NEAR(lp[341], 0.0, 0.01);        // 1 kHz
    EXPECT_LT(lp[FrequencyGridLast], -6.0); // about 20 kHz
    for (int k = 1; k <= FrequencyGridLast; ++k)
        ASSERT_LE(lp[k], lp[k - 1] + 1e-3) << k; // monotone roll-off
}

TEST(CurveBuffers, NothingIsAllocatedUntilACurveIsWritten)
{
    CurveBuffers b;
    EXPECT_EQ(b.bytesAllocated(), 0u);
    // Reading gives zeros and allocates nothing.
    for (float v : b.PeqBandCurves.viewMagnitude(32, 159))
        ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(b.bytesAllocated(), 0u);

    // Asking for a writable curve allocates the whole pair, magnitude and phase together. The
    // Curve writes straight into the table's storage, as the next read shows.
    Curve mag = b.ChannelResponseCurves.magnitude(0, 15);
    EXPECT_EQ(mag.size(), 6827u);
    mag[6826] = -3.5f;
    EXPECT_EQ(b.ChannelResponseCurves.viewMagnitude(0, 15)[6826], -3.5f);
    EXPECT_EQ(b.ChannelResponseCurves.viewPhase(0, 15)[6826], 0.0f);
    // The single-index allocated reports whether any pair of that outer index exists. The
    // two-index form reports one pair.
    EXPECT_TRUE(b.ChannelResponseCurves.allocated(0));
    EXPECT_TRUE(b.ChannelResponseCurves.allocated(0, 15));
    EXPECT_FALSE(b.ChannelResponseCurves.allocated(0, 14));
    EXPECT_FALSE(b.ChannelResponseCurves.allocated(32));
    // That pair only: two curves of 6827 floats.
    EXPECT_EQ(b.bytesAllocated(), 2 * 6827 * sizeof(float));
}

TEST(CurveBuffers, EveryTableHasTheProgramsShapes)
{
    CurveBuffers b;
    struct Shape
    {
        const CurveTable* table;
        int outer, inner;
    };
    // Device tables have 33 outer indexes (devices 0..32). Group tables have 16 outer indexes.
    const Shape shapes[] = {
        {&b.ChannelResponseCurves, 33, 16}, {&b.XoverCurves, 33, 16},    {&b.FirResponseCurves, 33, 16},
        {&b.ExtIrCurves, 33, 16},           {&b.PeqBandCurves, 33, 160}, {&b.GroupResponseCurves, 16, 1},
        {&b.GroupBandCurves, 16, 12},
    };
    int pairs = 0;
    for (const Shape& s : shapes) {
        EXPECT_EQ(s.table->outerCount(), s.outer);
        EXPECT_EQ(s.table->innerCount(), s.inner);
        pairs += s.outer * s.inner;
        // Device 0 and device 32 (first and last outer index) exist.
        EXPECT_EQ(s.table->viewMagnitude(0, s.inner - 1).size(), 6827u);
        EXPECT_EQ(s.table->viewPhase(s.outer - 1, 0).size(), 6827u);
    }
    // 33 × 16 = 528 pairs for each of four tables, 33 × 160 = 5280, 16 × 1 = 16 and 16 × 12 = 192,
    // giving 7600 pairs.
    EXPECT_EQ(pairs, 528 * 4 + 5280 + 16 + 192);
}

TEST(CurveBuffers, PairsAreSeparateAndOutOfRangeIndexesThrow)
{
    CurveBuffers b;
    Curve m = b.PeqBandCurves.magnitude(5, 10);
    Curve p = b.PeqBandCurves.phase(5, 10);
    Curve next = b.PeqBandCurves.magnitude(5, 11);
    std::fill(m.begin(), m.end(), 1.0f);
    std::fill(p.begin(), p.end(), 2.0f);
    // Each pair has its own storage, so writing (5,10) leaves (5,11) and (5,9) at zero.
    EXPECT_EQ(next[0], 0.0f);
    EXPECT_EQ(b.PeqBandCurves.viewMagnitude(5, 9)[6826], 0.0f);

    // clearPair zeroes both curves of the pair.
    b.PeqBandCurves.clearPair(5, 10);
    EXPECT_EQ(b.PeqBandCurves.viewMagnitude(5, 10)[3], 0.0f);
    EXPECT_EQ(b.PeqBandCurves.viewPhase(5, 10)[3], 0.0f);

    // Each index is checked against its table's shape on every access, including release.
    EXPECT_THROW(b.PeqBandCurves.magnitude(33, 0), std::out_of_range);
    EXPECT_THROW(b.PeqBandCurves.viewPhase(0, 160), std::out_of_range);
    EXPECT_THROW(b.GroupBandCurves.magnitude(-1, 0), std::out_of_range);
    EXPECT_THROW(b.XoverCurves.release(40), std::out_of_range);

    b.PeqBandCurves.release(5);
    EXPECT_FALSE(b.PeqBandCurves.allocated(5));
    // Only outer index 5 held pairs, so releasing it frees everything.
    EXPECT_EQ(b.bytesAllocated(), 0u);
}

TEST(CurveBuffers, ClearedStorageIsReusedZeroFilledUpToOneOuterIndex)
{
    CurveBuffers b;
    CurveTable& t = b.GroupBandCurves; // 12 pairs an outer index
    for (int g = 0; g < 2; ++g)
        for (int k = 0; k < 12; ++k) {
            t.magnitude(g, k)[5] = 4.0f;
            t.phase(g, k)[5] = -1.0f;
        }
    t.release(0);
    t.release(1);
    EXPECT_EQ(b.bytesAllocated(), 0u);
    // Two outer indexes of 12 pairs were released, but only one outer index's worth is kept for
    // reuse: 12 pairs × 2 curves × 6827 floats.
    EXPECT_EQ(b.bytesKept(), 12 * 2 * 6827 * sizeof(float));

    // A pair written again starts from zeros, whatever its storage held before.
    EXPECT_EQ(t.magnitude(7, 3)[5], 0.0f);
    EXPECT_EQ(t.phase(7, 3)[5], 0.0f);
    // The new pair took one kept pair, leaving 11.
    EXPECT_EQ(b.bytesKept(), 11 * 2 * 6827 * sizeof(float));

    b.reset();
    EXPECT_EQ(b.bytesKept(), 0u);
}

TEST(CurveBuffers, ResetReleasesEverything)
{
    // curveBuffers() is shared by all tests, so it is reset before use and again afterwards.
    CurveBuffers& b = curveBuffers();
    b.reset();
    b.GroupResponseCurves.magnitude(3)[0] = 1.0f;
    // ClippedPhaseCurve is a plain curve outside the tables. reset must zero it too.
    b.ClippedPhaseCurve[7] = 179.0f;
    EXPECT_GT(b.bytesAllocated(), 0u);
    b.reset();
    EXPECT_EQ(b.bytesAllocated(), 0u);
    EXPECT_EQ(b.ClippedPhaseCurve[7], 0.0f);
    EXPECT_EQ(b.GroupResponseCurves.viewMagnitude(3)[0], 0.0f);
}

TEST(CurveBuffers, FlatnessAndSourceFollowEveryWrite)
{
    CurveBuffers b;
    CurveTable& t = b.PeqBandCurves;
    CurveSource source;
    // The two sources differ only in values[1], so hasSource compares the contents, not just
    // whether a source was set.
    source.values = {1000.0, 3.0, 1.0};
    source.codes = {0, 0, 0, 0};
    CurveSource other = source;
    other.values[1] = 3.5;

    // Never written: reads as zeros, so flat, with no source.
    EXPECT_TRUE(t.isFlat(4, 9));
    EXPECT_FALSE(t.hasSource(4, 9, source));
    t.magnitude(4, 9)[3] = 2.0f;
    EXPECT_FALSE(t.isFlat(4, 9));
    EXPECT_TRUE(t.isFlat(4, 10)); // the neighbour is untouched
    t.setSource(4, 9, source);
    EXPECT_TRUE(t.hasSource(4, 9, source));
    EXPECT_FALSE(t.hasSource(4, 9, other));
    // The returned curve is discarded, yet the call still counts as a write and drops the source.
    t.phase(4, 9); // write access alone forgets the source
    EXPECT_FALSE(t.hasSource(4, 9, source));

    t.setSource(4, 9, source);
    t.clearPair(4, 9);
    EXPECT_TRUE(t.isFlat(4, 9));
    EXPECT_FALSE(t.hasSource(4, 9, source));
    EXPECT_EQ(t.viewMagnitude(4, 9)[3], 0.0f);
    // Clearing releases the pair's storage as well, so nothing stays allocated.
    EXPECT_EQ(b.bytesAllocated(), 0u);

    t.magnitude(4, 9)[0] = 1.0f;
    t.setSource(4, 9, source);
    t.release(4);
    EXPECT_TRUE(t.isFlat(4, 9));
    EXPECT_FALSE(t.hasSource(4, 9, source));
    EXPECT_THROW(t.isFlat(33, 0), std::out_of_range);
    EXPECT_THROW(t.setSource(0, 160, source), std::out_of_range);
}

TEST(CurveBuffers, EmptyingASlotReleasesThatDevicesCurvesOnly)
{
    CurveBuffers& b = curveBuffers();
    b.reset();
    for (int device : {4, 5}) {
        b.PeqBandCurves.magnitude(device, 7)[0] = 1.0f;
        b.ChannelResponseCurves.phase(device, 3)[0] = 1.0f;
        b.XoverCurves.magnitude(device, 2)[0] = 1.0f;
        b.FirResponseCurves.magnitude(device, 9)[0] = 1.0f;
        b.ExtIrCurves.magnitude(device, 1)[0] = 1.0f;
    }
    // Both devices wrote the same five pairs, so each owns half of the total.
    const std::size_t perDevice = b.bytesAllocated() / 2;
    // Emptying a device slot must release that device's pairs in all five device tables and leave
    // the other device alone.
    ModDevice::ResetSlot(4);
    EXPECT_EQ(b.bytesAllocated(), perDevice);
    EXPECT_FALSE(b.PeqBandCurves.allocated(4));
    EXPECT_FALSE(b.ChannelResponseCurves.allocated(4));
    EXPECT_EQ(b.PeqBandCurves.viewMagnitude(4, 7)[0], 0.0f);
    EXPECT_EQ(b.PeqBandCurves.viewMagnitude(5, 7)[0], 1.0f);
    ModDevice::ResetSlot(5);
    EXPECT_EQ(b.bytesAllocated(), 0u);
    // The device table is shared state, so it is reset for the following tests.
    deviceTable().reset();
}

// A channel's curves built together equal its components built one by one.
#include "CurveFixture.h"

#include "dsp/ChannelCurveSet.h"
#include "dsp/ChannelCurves.h"
#include "dsp/ChannelFirResponse.h"
#include <cstring>
#include <functional>
#include <vector>

using namespace ModGraph;

namespace {

// Loads one device's image and records, computes the curves two ways and compares the buffers byte
// for byte.
class ChannelCurveSetTest : public CurveFixture
{
  protected:
    // Every band active with a spread of types (bypassed, flat, all-pass and undefined ones
    // among them), every crossover kind (cascades, NXF pairs, bypass, FIR mode) and a mix of
    // long FIRs and unit impulses.
    static void LoadDevice(int device)
    {
        // Inputs 0 to 7 use bands 0 to 11; outputs 8 to 15 use bands 12 to 19.
        for (int c = 0; c < 16; ++c) {
            const int bands = c < 8 ? 12 : 8;
            const int first = c < 8 ? 0 : 12;
            for (int b = 0; b < bands; ++b) {
                // Cycling through 19 values puts every type, 18 among them, on some band.
                const int type = (b * 5 + c * 3) % 19;
                // 30 is the flat gain and 0x80 marks a bypassed band, as the edits below use them.
                // For example, b = 0 and c = 4 give 24 | 0x80 = 152.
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
        // Row o holds the high- and low-pass slopes of output 8 + o, and only output 15 is in mode
        // 1. Frequencies run from 80 and 3000 for output 8 to 360 and 10000 for output 15.
        const int slopes[8][2] = {{12, 12}, {7, 2}, {15, 22}, {18, 18}, {0, 9}, {11, 5}, {3, 20}, {7, 7}};
        const int modes[8] = {0, 0, 0, 0, 0, 0, 0, 1};
        for (int o = 0; o < 8; ++o)
            SetXover(device, 8 + o, modes[o], slopes[o][0], 80 + 40 * o, slopes[o][1], 3000 + 1000 * o);
    }

    struct Snapshot
    {
        // Every curve of the channel, laid end to end in the order Take reads them.
        std::vector<float> values;
        std::vector<bool> flat;
        // The designs last left in PeqSection and XoverSections, so a differing design shows even
        // where the curves agree.
        std::vector<SectionCoefficients> designs;
    };

    static void Append(Snapshot& s, ConstCurve c) { s.values.insert(s.values.end(), c.begin(), c.end()); }

    static Snapshot Take(int device, int channel)
    {
        const CurveBuffers& cb = curveBuffers();
        Snapshot s;
        const int bands = channel < 8 ? 12 : 8;
        // Slot of the channel's first band; band k follows at base + k.
        const int base = PeqBandSlot(channel, channel < 8 ? 0 : 12);
        for (int k = 0; k < bands; ++k) {
            Append(s, cb.PeqBandCurves.viewMagnitude(device, base + k));
            Append(s, cb.PeqBandCurves.viewPhase(device, base + k));
            s.flat.push_back(cb.PeqBandCurves.isFlat(device, base + k));
        }
        if (channel > 7) {
            // An output owns crossover curves 2 × (channel - 8) and the next one, for example 4
            // and 5 for channel 10.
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

    // The components one by one, as the editors compute them.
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
        // Sizes are checked first, since memcmp would otherwise read past the shorter vector.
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

TEST_F(ChannelCurveSetTest, TogetherEqualsOneByOneBitForBit)
{
    LoadDevice(1);
    std::vector<Snapshot> reference;
    for (int c = 0; c < 16; ++c) {
        ComputeOneByOne(1, c);
        reference.push_back(Take(1, c));
    }
    curveBuffers().reset();
    // PeqSection still holds the reference run's last design; setting it to PassThroughSection
    // makes the together run leave its own design there before it is compared.
    PeqSection = PassThroughSection;
    for (int c = 0; c < 16; ++c) {
        ComputeChannelCurves(1, c);
        ExpectSame(reference[static_cast<std::size_t>(c)], Take(1, c), "together", c);
    }
}

TEST_F(ChannelCurveSetTest, EditsRecomputedInPlaceEqualAFreshComputation)
{
    // Each edit changes the image; the channel is then recomputed over its kept curves and
    // compared with the same channel computed into empty buffers.
    struct Edit
    {
        const char* what;
        int channel;
        std::function<void()> apply;
    };
    // The edits include keeping a band's bytes while changing its type, flipping a band to and
    // from flat, bypassing a band and switching crossover modes.
    const std::vector<Edit> edits = {
        {"band frequency", 2, [] { SetBand(1, 2, 4, 0, 1234, 16, 40); }},
        {"band becomes flat", 2, [] { SetBand(1, 2, 4, 0, 1234, 16, 30); }},
        {"flat band comes back", 2, [] { SetBand(1, 2, 4, 0, 1234, 16, 44); }},
        {"band bypassed", 9, [] { SetBand(1, 9, 13, 0, 500, 16, 40 | 0x80); }},
        {"band type, same bytes otherwise", 9, [] { SetBand(1, 9, 14, 9, 500, 16, 40); }},
        {"undefined type", 3, [] { SetBand(1, 3, 0, 18, 500, 16, 40); }},
        {"crossover slope", 10, [] { SetXover(1, 10, 0, 7, 120, 12, 4000); }},
        {"crossover mode FIR", 10, [] { SetXover(1, 10, 1, 7, 120, 12, 4000); }},
        {"crossover mode MIR", 10, [] { SetXover(1, 10, 2, 7, 120, 12, 4000); }},
        {"crossover at 48 kHz first", 11,
         [] {
             // The crossover curves are first computed at 48 kHz, so the kept curves come from
             // another rate and the in-place recompute must replace them.
             SetXover(1, 11, 0, 12, 150, 7, 2500);
             Rate48kScope rate;
             ComputeXoverCurve(1, 0, 11);
             ComputeXoverCurve(1, 1, 11);
         }},
        {"nothing changed", 5, [] {}},
    };
    LoadDevice(1);
    for (int c = 0; c < 16; ++c)
        ComputeChannelCurves(1, c);
    for (const Edit& e : edits) {
        e.apply();
        ComputeChannelCurves(1, e.channel);
        const Snapshot kept = Take(1, e.channel);
        // Emptying every buffer gives the fresh computation, but it also empties the other
        // channels, so all 16 are recomputed before the next edit.
        curveBuffers().reset();
        ComputeChannelCurves(1, e.channel);
        ExpectSame(Take(1, e.channel), kept, e.what, e.channel);
        for (int c = 0; c < 16; ++c)
            ComputeChannelCurves(1, c);
    }
}

TEST_F(ChannelCurveSetTest, FlatBandsHoldNoStorage)
{
    // A new device: every band 0 dB, crossovers bypassed, unit-impulse FIRs.
    for (int c = 0; c < 16; ++c)
        for (int b = 0; b < (c < 8 ? 12 : 8); ++b)
            SetBand(1, c, (c < 8 ? 0 : 12) + b, 0, 1000, 16, 30);
    // With every band at the flat gain 30, no band storage may be taken for device 1.
    for (int c = 0; c < 16; ++c)
        ComputeChannelCurves(1, c);
    EXPECT_FALSE(curveBuffers().PeqBandCurves.allocated(1));
    SetBand(1, 4, 2, 0, 1000, 16, 40);
    ComputeChannelCurves(1, 4);
    // One band at gain 40 takes exactly one magnitude curve and one phase curve of
    // FrequencyGridPoints floats each.
    EXPECT_EQ(curveBuffers().PeqBandCurves.bytesAllocated(), 2 * FrequencyGridPoints * sizeof(float));
}

TEST_F(ChannelCurveSetTest, OutOfRangeArgumentsAreIgnored)
{
    // Device 33, device -1 and channel 16 lie outside the accepted ranges, so no buffer may grow.
    ComputeChannelCurves(33, 0);
    ComputeChannelCurves(-1, 3);
    ComputeChannelCurves(1, 16);
    EXPECT_EQ(curveBuffers().bytesAllocated(), 0u);
}

} // namespace

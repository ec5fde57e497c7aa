// Channel total response: gain, polarity, PEQ, crossover, FIR, external response, hiding, redraw.
#include "CurveFixture.h"

#include "core/WorkspaceTables.h"
#include "dsp/ChannelCurves.h"
#include "dsp/ChannelFirResponse.h"
#include "dsp/ChannelResponse.h"

#include <cmath>
#include <vector>

using namespace ModGraph;

namespace {

// Fixture helpers that set up one channel's state through the device image, the user-lock settings
// and the FIR curve buffers.
class ChannelResponseTest : public CurveFixture
{
  protected:
    static ConstCurve Mag(int d, int c) { return curveBuffers().ChannelResponseCurves.viewMagnitude(d, c); }
    static ConstCurve Phase(int d, int c) { return curveBuffers().ChannelResponseCurves.viewPhase(d, c); }

    // Input with unity gain, no EQ, FIR off.
    static void QuietInput(int d, int c)
    {
        // Gain codes work in tenths of a decibel centred on 120. For example, code 60 gives (60 -
        // 120) / 10 = -6 dB, code 150 gives +3 dB and code 100 gives -2 dB.
        Image(d)[ImageOffset::InputGain + c] = 120;
        Image(d).setChannelBit(ImageSide::EqBypass, c, true);
        Image(d).setChannelBit(ImageSide::FirBypass, c, true);
    }
    static void SetUserLock(int d, std::uint16_t mask)
    {
        // The 16-bit lock mask is stored high byte first. For example, (1 << 3) | (1 << 11) =
        // 0x0808 writes 0x08 and then 0x08.
        ModVar::SettingsOf(d)[SettingsOffset::UserLockMask] = static_cast<std::uint8_t>(mask >> 8);
        ModVar::SettingsOf(d)[SettingsOffset::UserLockMask + 1] = static_cast<std::uint8_t>(mask & 0xFF);
    }
    // This fills the FIR curves directly, without ComputeChannelFirResponse. The phase is given in
    // radians, and the channel response reports degrees, so 0.5 becomes 28.65.
    static void FillFir(int d, int c, float mag, float phase)
    {
        for (float& v : curveBuffers().FirResponseCurves.magnitude(d, c))
            v = mag;
        for (float& v : curveBuffers().FirResponseCurves.phase(d, c))
            v = phase;
    }
};

TEST_F(ChannelResponseTest, QuietInputIsFlat)
{
    QuietInput(1, 2);
    ComputeChannelResponse(1, 2);
    for (std::size_t i = 0; i < Mag(1, 2).size(); ++i) {
        ASSERT_NEAR(Mag(1, 2)[i], 0.0f, 1e-5f);
        // The phase must be exactly zero, not just near it.
        ASSERT_EQ(Phase(1, 2)[i], 0.0f);
    }
}

TEST_F(ChannelResponseTest, GainAndPolarity)
{
    QuietInput(1, 0);
    Image(1)[ImageOffset::InputGain] = 60; // -6 dB
    Image(1).setChannelBit(ImageSide::Polarity, 0, true);
    ComputeChannelResponse(1, 0);
    for (std::size_t i = 0; i < Mag(1, 0).size(); ++i) {
        ASSERT_NEAR(Mag(1, 0)[i], -6.0f, 1e-5f);
        // The phase stops one degree short of the edge, never +-180.
        ASSERT_EQ(std::fabs(Phase(1, 0)[i]), 179.0f);
    }
}

TEST_F(ChannelResponseTest, PeqBandsAndEqBypass)
{
    QuietInput(1, 4);
    Image(1).setChannelBit(ImageSide::EqBypass, 4, false);
    SetBand(1, 4, 3, 0, 750, 16, 54);
    SetBand(1, 4, 7, 0, 750, 16, 42);
    ComputePeqBandCurve(1, 3, 4);
    ComputePeqBandCurve(1, 7, 4);
    ComputeChannelResponse(1, 4);
    // Gain code 54 (+12 dB) and gain code 42 (+6 dB) are summed in dB at 750 Hz.
    EXPECT_NEAR(Mag(1, 4)[Point750Hz], 12.0 + 6.0, 1e-3);
    Image(1).setChannelBit(ImageSide::EqBypass, 4, true);
    ComputeChannelResponse(1, 4);
    EXPECT_NEAR(Mag(1, 4)[Point750Hz], 0.0, 1e-5);
}

TEST_F(ChannelResponseTest, BandsGoingFlatAndBackAndCurvesWrittenDirectly)
{
    QuietInput(1, 4);
    Image(1).setChannelBit(ImageSide::EqBypass, 4, false);
    SetBand(1, 4, 3, 0, 750, 16, 54);
    ComputePeqBandCurve(1, 3, 4);
    ComputeChannelResponse(1, 4);
    EXPECT_NEAR(Mag(1, 4)[Point750Hz], 12.0, 1e-3);
    // 0 dB: the band turns flat and leaves the sum.
    SetBand(1, 4, 3, 0, 750, 16, 30);
    ComputePeqBandCurve(1, 3, 4);
    ComputeChannelResponse(1, 4);
    EXPECT_NEAR(Mag(1, 4)[Point750Hz], 0.0, 1e-5);
    SetBand(1, 4, 3, 0, 750, 16, 42);
    ComputePeqBandCurve(1, 3, 4);
    ComputeChannelResponse(1, 4);
    EXPECT_NEAR(Mag(1, 4)[Point750Hz], 6.0, 1e-3);
    // A band curve filled by other code (not through the band evaluator) still counts.
    const int slot = PeqBandSlot(4, 9);
    for (float& v : curveBuffers().PeqBandCurves.magnitude(1, slot))
        v = -2.5f;
    ComputeChannelResponse(1, 4);
    // Slot 9 is written directly at -2.5 and is added to band 3's +6, giving 3.5.
    EXPECT_NEAR(Mag(1, 4)[Point750Hz], 3.5, 1e-3);
    const float band3At10 = curveBuffers().PeqBandCurves.viewMagnitude(1, PeqBandSlot(4, 3))[10];
    // At point 10 the total is band 9's -2.5 plus whatever band 3 still contributes there.
    EXPECT_NEAR(Mag(1, 4)[10], -2.5 + band3At10, 1e-5);
}

TEST_F(ChannelResponseTest, HiddenBlocksNeedAllThreeConditions)
{
    const int d = 1;
    const int c = 9;
    Image(d)[ImageOffset::OutputGain + 1] = 120;
    Image(d).setChannelBit(ImageSide::FirBypass, c, true);
    // Both crossover slopes are 0 here, so the crossover reads flat, and only the +12 dB band on
    // output 9 can show at 750 Hz.
    SetXover(d, c, 0, 0, 100, 0, 100);
    ComputeXoverCurve(d, 0, c);
    ComputeXoverCurve(d, 1, c);
    SetBand(d, c, 12, 0, 750, 16, 54);
    ComputePeqBandCurve(d, 12, c);

    struct Case
    {
        std::uint16_t mask;
        int adminSession;
        bool peqShown;
    };
    // The PEQ is left out only when PEQ lock bit 3 and bit 11 are both set and AdminSession is 0.
    // Bit 2 with bit 11 hides the crossover instead.
    const Case cases[] = {
        {0, 0, true},
        {1 << 3, 0, true},                // PEQ locked, but "NOT SHOW PARAMETER" clear
        {(1 << 3) | (1 << 11), 0, false}, // locked and hidden
        {(1 << 3) | (1 << 11), 1, true},  // the admin sees everything
        {(1 << 2) | (1 << 11), 0, true},  // crossover hidden, PEQ not
    };
    for (const Case& k : cases) {
        SetUserLock(d, k.mask);
        ModVar::RecordOf(d).AdminSession = static_cast<std::int16_t>(k.adminSession);
        ComputeChannelResponse(d, c);
        EXPECT_NEAR(Mag(d, c)[Point750Hz], k.peqShown ? 12.0 : 0.0, 1e-3) << k.mask << " " << k.adminSession;
    }
}

TEST_F(ChannelResponseTest, CrossoverHiddenLeavesOutTheFilters)
{
    const int d = 1;
    const int c = 8;
    Image(d)[ImageOffset::OutputGain] = 120;
    Image(d).setChannelBit(ImageSide::FirBypass, c, true);
    Image(d).setChannelBit(ImageSide::EqBypass, c, true);
    SetXover(d, c, 0, 7, 750, 0, 100);
    ComputeXoverCurve(d, 0, c);
    ComputeXoverCurve(d, 1, c);
    ComputeChannelResponse(d, c);
    EXPECT_NEAR(Mag(d, c)[Point750Hz], -6.02, 0.01);
    // The 24 dB high pass and the slope-0 low pass each put a -200 floor at point 0, and the two
    // add to -400.
    EXPECT_EQ(Mag(d, c)[0], -400.0f); // both filters' floor at 0 Hz
    SetUserLock(d, (1 << 2) | (1 << 11));
    ComputeChannelResponse(d, c);
    EXPECT_NEAR(Mag(d, c)[Point750Hz], 0.0, 1e-5);
}

TEST_F(ChannelResponseTest, FirModeFirBypassShowsNeitherCrossoverNorFir)
{
    const int d = 2;
    const int c = 12;
    Image(d)[ImageOffset::OutputGain + 4] = 120;
    Image(d).setChannelBit(ImageSide::EqBypass, c, true);
    SetXover(d, c, 1, 7, 750, 7, 750);
    // Mode 1 is FIR mode. There the high-pass filter reads as bypassed, so only the FIR curve and
    // the FIR bypass bit decide the result.
    ComputeXoverCurve(d, 0, c); // reads as Bypass in FIR mode
    FillFir(d, c, -10.0f, 0.5f);
    Image(d).setChannelBit(ImageSide::FirBypass, c, true);
    ComputeChannelResponse(d, c);
    EXPECT_NEAR(Mag(d, c)[Point750Hz], 0.0, 1e-5);
    Image(d).setChannelBit(ImageSide::FirBypass, c, false);
    ComputeChannelResponse(d, c);
    EXPECT_NEAR(Mag(d, c)[Point750Hz], -10.0, 1e-5);
    // The 0.5 rad of FIR phase appears as 0.5 × 57.2957795 degrees.
    EXPECT_NEAR(Phase(d, c)[Point750Hz], 0.5 * 57.2957795, 1e-3);
}

TEST_F(ChannelResponseTest, FirPhaseIsLeftOutBelowMinus60ExceptInMirMode)
{
    const int d = 1;
    // Input 5 with its FIR on; output 13 in MIR mode.
    QuietInput(d, 5);
    Image(d).setChannelBit(ImageSide::FirBypass, 5, false);
    FillFir(d, 5, -70.0f, 1.0f);
    ComputeChannelResponse(d, 5);
    EXPECT_NEAR(Mag(d, 5)[300], -70.0, 1e-4);
    // At -70 dB the FIR phase is dropped at point 300 but kept at point 0.
    EXPECT_EQ(Phase(d, 5)[300], 0.0f);
    EXPECT_NEAR(Phase(d, 5)[0], 57.2957795, 1e-3); // point 0 always takes the FIR phase

    Image(d)[ImageOffset::OutputGain + 5] = 120;
    Image(d).setChannelBit(ImageSide::EqBypass, 13, true);
    Image(d).setChannelBit(ImageSide::FirBypass, 13, true); // MIR ignores the FIR bypass bit
    // Mode 2 (MIR) keeps the FIR phase even at -70 dB and even with the FIR bypass bit set.
    SetXover(d, 13, 2, 0, 100, 0, 100);
    FillFir(d, 13, -70.0f, 1.0f);
    ComputeChannelResponse(d, 13);
    EXPECT_NEAR(Mag(d, 13)[300], -70.0, 1e-4);
    EXPECT_NEAR(Phase(d, 13)[300], 57.2957795, 1e-3);
}

TEST_F(ChannelResponseTest, ExternalResponseSwitch)
{
    QuietInput(1, 1);
    for (float& v : curveBuffers().ExtIrCurves.magnitude(1, 1))
        v = 3.0f;
    for (float& v : curveBuffers().ExtIrCurves.phase(1, 1))
        v = 4.0f; // wraps to 4 - 2 pi
    // ClippedPhaseCurve is filled with 42 so the test can tell whether ComputeChannelResponse
    // writes to it.
    auto& view = curveBuffers().ClippedPhaseCurve;
    view.fill(42.0f);
    ComputeChannelResponse(1, 1);
    EXPECT_NEAR(Mag(1, 1)[10], 0.0, 1e-5);
    EXPECT_EQ(view[10], 42.0f); // switched off: the external view keeps what it had

    workspaceTables().ExtIr[1].On[1] = 1;
    ComputeChannelResponse(1, 1);
    // The 4 rad external phase is wrapped into (-pi, pi], giving 4 - 2 pi ≈ -2.283 rad ≈ -130.8
    // degrees. The same value goes to the channel phase and to ClippedPhaseCurve.
    const double wrapped = (4.0 - 6.28318530717958) * 57.2957795130823;
    EXPECT_NEAR(Mag(1, 1)[10], 3.0, 1e-5);
    EXPECT_NEAR(Phase(1, 1)[10], wrapped, 1e-3);
    EXPECT_NEAR(view[10], wrapped, 1e-3);
}

TEST_F(ChannelResponseTest, RedrawOnlyForTheShownDeviceAndChannel)
{
    struct Call
    {
        int device, channel;
        float level;
    };
    std::vector<Call> calls;
    int boundDevice = 1;
    int boundChannel = 3;
    // This hook reports the bound device and channel. UpdateChannelPlot draws only the pair it
    // returns, but it computes the response for every call.
    responsePlotHooks().shownChannel = [&](int& d, int& c) {
        d = boundDevice;
        c = boundChannel;
        return true;
    };
    responsePlotHooks().redraw = [&](int d, int c, ConstCurve mag, ConstCurve) {
        calls.push_back({d, c, mag[10]});
    };
    QuietInput(1, 3);
    QuietInput(2, 3);
    QuietInput(1, 4);
    Image(2)[ImageOffset::InputGain + 3] = 150; // +3 dB

    struct Case
    {
        int device, channel;
        bool drawn;
    };
    // Device 2 at +3 dB and channel 4 are computed but not drawn. Device 0 is not the bound
    // device.
    const Case cases[] = {{2, 3, false}, {1, 4, false}, {1, 3, true}, {0, 3, false}};
    for (const Case& k : cases)
        EXPECT_EQ(UpdateChannelPlot(k.device, k.channel), k.drawn) << k.device << " " << k.channel;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].device, 1);
    EXPECT_EQ(calls[0].channel, 3);
    // The other device's curve was still brought up to date.
    EXPECT_NEAR(Mag(2, 3)[10], 3.0, 1e-5);
    EXPECT_EQ(boundDevice, 1);

    // No edit window bound: nothing drawn, curves still computed.
    responsePlotHooks().shownChannel = [](int&, int&) { return false; };
    Image(1)[ImageOffset::InputGain + 3] = 100;
    EXPECT_FALSE(UpdateChannelPlot(1, 3));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_NEAR(Mag(1, 3)[10], -2.0, 1e-5);
    // With the hooks cleared, UpdateChannelPlot just returns false.
    responsePlotHooks() = {};
    EXPECT_FALSE(UpdateChannelPlot(1, 3));
}

} // namespace

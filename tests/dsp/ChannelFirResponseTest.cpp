// FIR tap words and the channel FIR response.
#include "CurveFixture.h"

#include "dsp/ChannelFirResponse.h"

#include <cmath>

using namespace ModImportFdt;

namespace {

class ChannelFirResponseTest : public CurveFixture
{
  protected:
    static void SetImpulse(int device, int channel, int tap, std::int32_t word)
    {
        DeviceRecord& r = ModVar::RecordOf(device);
        for (int t = 0; t < FirTapCount; ++t)
            r.firTap(t, channel) = 0;
        r.firTap(tap, channel) = word;
    }
};

TEST_F(ChannelFirResponseTest, DelayedImpulseIsFlatWithItsLatencyRemoved)
{
    // Input 3 with its FIR flag set: no band-limit curve. The single tap takes the pure-delay
    // path; with a second, tiny tap the taps go through the analysis: both read flat, no phase.
    Image(1)[ImageOffset::InputFirMask] = 1 << 3;
    for (bool secondTap : {false, true}) {
        SetImpulse(1, 3, 100, FirUnitTap);
        if (secondTap)
            ModVar::RecordOf(1).firTap(400, 3) = 1; // 1 / 2^21
        ComputeChannelFirResponse(1, 3);
        const ConstCurve mag = curveBuffers().FirResponseCurves.viewMagnitude(1, 3);
        const ConstCurve ph = curveBuffers().FirResponseCurves.viewPhase(1, 3);
        for (std::size_t i = 0; i < mag.size(); ++i) {
            ASSERT_NEAR(mag[i], 0.0f, 1e-4f) << i << " " << secondTap;
            ASSERT_NEAR(ph[i], 0.0f, 2e-3f) << i << " " << secondTap;
        }
    }
}

TEST_F(ChannelFirResponseTest, BandLimitCurveFollowsTheChannelsOwnFlagByte)
{
    const auto& lowPass = frequencyGrid().LowPassPairCurve;
    struct Case
    {
        int channel;
        int flagByte;
        int otherByte;
        bool added;
    };
    const Case cases[] = {
        {3, 0, 0xFF, true}, // input 3, bit 3 of 1692 clear (1693 not consulted)
        {3, 1 << 3, 0, false},
        {11, 0, 0xFF, true}, // output 11, bit 3 of 1693 clear (1692 not consulted)
        {11, 1 << 3, 0, false},
    };
    for (const Case& c : cases) {
        const bool output = c.channel > 7;
        Image(1)[output ? ImageOffset::OutputFirMask : ImageOffset::InputFirMask] =
            static_cast<std::uint8_t>(c.flagByte);
        Image(1)[output ? ImageOffset::InputFirMask : ImageOffset::OutputFirMask] =
            static_cast<std::uint8_t>(c.otherByte);
        SetImpulse(1, c.channel, 0, FirUnitTap);
        ComputeChannelFirResponse(1, c.channel);
        const ConstCurve mag = curveBuffers().FirResponseCurves.viewMagnitude(1, c.channel);
        const std::size_t top = FrequencyGridLast;
        EXPECT_NEAR(mag[top], c.added ? lowPass[top] : 0.0f, 1e-3f) << c.channel << " " << c.flagByte;
        EXPECT_NEAR(mag[100], c.added ? lowPass[100] : 0.0f, 1e-3f);
    }
    EXPECT_LT(lowPass[FrequencyGridLast], -1.0f); // the curve really changes something
}

TEST_F(ChannelFirResponseTest, HalfGainTapAndOutOfRange)
{
    Image(2)[ImageOffset::OutputFirMask] = 0xFF;
    SetImpulse(2, 8, 0, 0x100000); // 0.5
    ComputeChannelFirResponse(2, 8);
    EXPECT_NEAR(curveBuffers().FirResponseCurves.viewMagnitude(2, 8)[500], -6.0206f, 1e-3f);
    ComputeChannelFirResponse(2, 16);
    ComputeChannelFirResponse(40, 0);
}

} // namespace

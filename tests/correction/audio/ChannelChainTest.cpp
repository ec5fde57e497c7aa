// A channel read back from the amplifier and the response the simulated card plays it with: gain,
// polarity, PEQ bands and FIR taps as the image says, each band the amplifier's own design.
#include "correction/audio/ChannelChain.h"

#include "core/DeviceImage.h"
#include "core/FirTapWord.h"
#include "dsp/ChannelCurves.h"
#include "dsp/Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>

using namespace audio;

namespace {

using Complex = std::complex<double>;
constexpr int Channel = 2;
constexpr std::size_t Length = 16384;

// The oracle: a section's response straight from its difference equation, run at the section rate.
Complex SectionAt(const SectionCoefficients& s, double hz)
{
    const double w = 2 * std::numbers::pi * hz / SectionRate;
    const Complex z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2 * w);
    return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.a1 * z1 - s.a2 * z2);
}

std::vector<std::uint8_t> FirTable(const std::vector<double>& taps)
{
    std::vector<std::uint8_t> bytes(1536, 0);
    for (std::size_t i = 0; i < taps.size(); ++i) {
        const FirTapWord w(static_cast<std::int64_t>(std::lround(taps[i] * FirTapWord::Scale)));
        bytes[3 * i] = w.high();
        bytes[3 * i + 1] = w.middle();
        bytes[3 * i + 2] = w.low();
    }
    return bytes;
}

// Input C at 0 dB with its FIR off and no band set.
DeviceImage Flat()
{
    DeviceImage image;
    image.channelByte(ImageSide::Gain, Channel) = 120;
    image.setChannelBit(ImageSide::FirBypass, Channel, true);
    return image;
}

TEST(ChannelChainTest, TheResponseIsWhatTheImageAndFirTableSay)
{
    // A +6 dB bell at 1 kHz on band 3 (gain code (6 + 15) * 2).
    const auto bell = [](DeviceImage& image) {
        image.setPeqType(Channel, 3, PeqTypeBell);
        image.setPeqFrequency(Channel, 3, 1000);
        image.setPeqQByte(Channel, 3, 21);
        image.setPeqGainByte(Channel, 3, 42);
    };
    const SectionCoefficients bellSection =
        ModGraph::DesignPeqSection(ModGraph::DecodePeqBand(PeqTypeBell, 1000 >> 8, 1000 & 0xFF, 21, 42));
    struct Case
    {
        const char* what;
        std::function<void(DeviceImage&)> set;
        std::vector<double> taps; // in the FIR table
        double scale;             // gain and polarity
        std::vector<double> fir;  // the taps expected in use; empty: none
        bool withBell;
    };
    const std::vector<Case> cases{
        {"flat", [](DeviceImage&) {}, {}, 1.0, {}, false},
        {"-6 dB, inverted",
         [](DeviceImage& i) {
             i.channelByte(ImageSide::Gain, Channel) = 60;
             i.setChannelBit(ImageSide::Polarity, Channel, true);
         },
         {},
         -std::pow(10.0, -6.0 / 20),
         {},
         false},
        {"the FIR taps in use, not those beyond its length",
         [](DeviceImage& i) {
             i.setChannelBit(ImageSide::FirBypass, Channel, false);
             i.setFirLength(Channel, 2);
         },
         {0.5, -0.25, 0.125},
         1.0,
         {0.5, -0.25},
         false},
        {"a FIR switched off is not heard", [](DeviceImage&) {}, {0.5, -0.25}, 1.0, {}, false},
        {"a bell band", bell, {}, 1.0, {}, true},
        {"a bypassed band is not heard",
         [&](DeviceImage& i) {
             bell(i);
             i.setPeqGainByte(Channel, 3, 42 | 0x80);
         },
         {},
         1.0,
         {},
         false},
        {"a bypassed EQ is not heard",
         [&](DeviceImage& i) {
             bell(i);
             i.setChannelBit(ImageSide::EqBypass, Channel, true);
         },
         {},
         1.0,
         {},
         false},
    };
    Fft::RealTransform fft(Length);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceImage image = Flat();
        c.set(image);
        const ChannelChain chain = DescribeChannel(image, FirTable(c.taps), Channel);
        EXPECT_EQ(chain.fir, c.fir);
        EXPECT_EQ(chain.peq.size(), c.withBell ? 1u : 0u);
        const std::vector<double> ir = ChannelChainIr(chain);
        ASSERT_GT(ir.size(), ChannelChainLead);
        ASSERT_LT(ir.size(), Length);
        // On the transform's circle, time zero at sample 0 and what comes before it at the end.
        std::vector<double> circle(Length, 0.0);
        for (std::size_t i = 0; i < ir.size(); ++i)
            circle[(i + Length - ChannelChainLead) % Length] = ir[i];
        std::vector<Complex> got, fir;
        fft.Forward(circle.data(), circle.size(), got);
        const std::vector<double> firTaps = c.fir.empty() ? std::vector<double>{1.0} : c.fir;
        fft.Forward(firTaps.data(), firTaps.size(), fir);
        double worst = 0;
        // Up to 20 kHz: above it the sections' band limit takes the response down to 24 kHz.
        for (std::size_t k = 1; 48000.0 * static_cast<double>(k) / Length <= 20000; ++k) {
            const double hz = 48000.0 * static_cast<double>(k) / Length;
            Complex want = c.scale * fir[k];
            if (c.withBell)
                want *= SectionAt(bellSection, hz);
            worst = std::max(worst, std::abs(got[k] - want));
        }
        EXPECT_LT(worst, 1e-6);
        if (c.withBell) {
            EXPECT_NEAR(20 * std::log10(std::abs(got[Length * 1000 / 48000])), 6.0, 0.1);
        }
    }
}

} // namespace

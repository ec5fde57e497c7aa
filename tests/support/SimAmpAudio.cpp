// Test equipment: the simulated sound card hears the simulated amplifier. The card's loudspeaker is
// fed through what one channel of the amplifier holds (its PEQ bands, FIR taps and bypass bits).
#include "tests/support/SimAmpAudio.h"

#include "core/DeviceImage.h"
#include "core/FirTapWord.h"
#include "correction/audio/SimAudioDevice.h"
#include "dsp/ChannelCurves.h"
#include "dsp/Fft.h"
#include "dsp/Sections.h"
#include "sim/lib/SimAmp.h"
#include "sim/lib/SimMemoryMap.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace {

using Complex = std::complex<double>;

// One section at frequency f, run at the section rate: (b0 + b1 z^-1 + b2 z^-2) / (1 - a1 z^-1 - a2 z^-2).
Complex SectionAt(const SectionCoefficients& s, double f)
{
    const double w = 2 * std::numbers::pi * f / CurrentSectionRate();
    const Complex z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2 * w);
    return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.a1 * z1 - s.a2 * z2);
}

} // namespace

std::vector<double> SimAmpChannelIr(const Sim::SimAmp& amp, int channel, std::size_t length)
{
    const std::vector<std::uint8_t> bytes = amp.Image();
    const DeviceImage image = ModVar::UnpackDeviceImage(
        std::span<const std::uint8_t, DeviceImage::Size>(bytes.data(), DeviceImage::Size));
    Fft::RealTransform fft(length);
    std::vector<Complex> h(fft.bins(), Complex(1.0, 0.0));
    if (!image.channelBit(ImageSide::FirBypass, channel)) {
        const std::vector<std::uint8_t> table =
            amp.ReadMemory(Sim::FirChannelAddress(channel), Sim::FirChannelSize);
        const int used = image.firLength(channel);
        const std::size_t taps = used > 0 && used <= 512 ? static_cast<std::size_t>(used) : 512;
        std::vector<double> fir(taps);
        for (std::size_t i = 0; i < taps; ++i)
            fir[i] = FirTapWord::fromBytes(table[3 * i], table[3 * i + 1], table[3 * i + 2]).value();
        std::vector<Complex> spectrum;
        fft.Forward(fir.data(), fir.size(), spectrum);
        for (std::size_t k = 0; k < h.size(); ++k)
            h[k] *= spectrum[k];
    }
    if (!image.channelBit(ImageSide::EqBypass, channel)) {
        for (int band = 0; band < DeviceImage::PeqBandCount(channel); ++band) {
            const int hz = image.peqFrequency(channel, band);
            const PeqBandParams p =
                ModGraph::DecodePeqBand(image.peqType(channel, band), hz >> 8, hz & 0xFF,
                                        image.peqQByte(channel, band), image.peqGainByte(channel, band));
            if (p.Bypass || !(p.Frequency > 0))
                continue;
            const SectionCoefficients s = ModGraph::DesignPeqSection(p);
            for (std::size_t k = 1; k < h.size(); ++k)
                h[k] *= SectionAt(s, 48000.0 * static_cast<double>(k) / static_cast<double>(length));
            h[0] *= SectionAt(s, 0.0);
        }
    }
    std::vector<double> ir;
    fft.Inverse(h, ir);
    return ir;
}

SimCardThroughAmp::SimCardThroughAmp(const Sim::SimAmp& amp, int channel)
{
    audio::simSettings().amplifier = [&amp, channel] { return SimAmpChannelIr(amp, channel); };
}

SimCardThroughAmp::~SimCardThroughAmp()
{
    audio::simSettings().amplifier = nullptr;
}

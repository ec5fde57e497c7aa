// What one amplifier channel does to the sound it passes, as a plain description read back from the
// amplifier, and its impulse response: the simulated card plays through it.
#include "correction/audio/ChannelChain.h"

#include "core/DeviceImage.h"
#include "core/FirTapWord.h"
#include "correction/audio/Sweep.h"
#include "dsp/ChannelCurves.h"
#include "dsp/ChannelResponse.h"
#include "dsp/Fft.h"

#include <cmath>
#include <complex>

namespace audio {

ChannelChain DescribeChannel(const DeviceImage& image, std::span<const std::uint8_t> firTable, int channel)
{
    ChannelChain c;
    if (channel < 0 || channel > 15)
        return c;
    c.gainDb = ModGraph::ChannelGainDb(image, channel);
    c.inverted = image.channelBit(ImageSide::Polarity, channel);
    c.sectionRate = CurrentSectionRate();
    if (!image.channelBit(ImageSide::EqBypass, channel)) {
        for (int band = 0; band < DeviceImage::PeqBandCount(channel); ++band) {
            const int hz = image.peqFrequency(channel, band);
            const PeqBandParams p =
                ModGraph::DecodePeqBand(image.peqType(channel, band), hz >> 8, hz & 0xFF,
                                        image.peqQByte(channel, band), image.peqGainByte(channel, band));
            if (p.Bypass || !(p.Frequency > 0))
                continue;
            c.peq.push_back(ModGraph::DesignPeqSection(p));
        }
    }
    if (!image.channelBit(ImageSide::FirBypass, channel)) {
        const std::size_t stored = firTable.size() / 3;
        const int used = image.firLength(channel);
        const std::size_t taps =
            used > 0 && static_cast<std::size_t>(used) <= stored ? static_cast<std::size_t>(used) : stored;
        c.fir.resize(taps);
        for (std::size_t i = 0; i < taps; ++i)
            c.fir[i] =
                FirTapWord::fromBytes(firTable[3 * i], firTable[3 * i + 1], firTable[3 * i + 2]).value();
    }
    return c;
}

std::vector<double> ChannelChainIr(const ChannelChain& chain, std::size_t length)
{
    Fft::RealTransform fft(length);
    const double scale = std::pow(10.0, chain.gainDb / 20.0) * (chain.inverted ? -1.0 : 1.0);
    std::vector<std::complex<double>> h(fft.bins(), std::complex<double>(scale, 0.0));
    if (!chain.fir.empty()) {
        std::vector<std::complex<double>> spectrum;
        fft.Forward(chain.fir.data(), std::min(chain.fir.size(), length), spectrum);
        for (std::size_t k = 0; k < h.size(); ++k)
            h[k] *= spectrum[k];
    }
    if (!chain.peq.empty()) {
        // The bins' frequencies; the first just above 0, where the evaluator would report a flat 0 dB
        // instead of the sections' own level (a shelf's, for one).
        std::vector<float> freq(h.size());
        for (std::size_t k = 0; k < freq.size(); ++k)
            freq[k] = static_cast<float>(kSampleRate * static_cast<double>(k) / static_cast<double>(length));
        freq[0] = 1e-3f;
        const GridTrigTable grid(freq, chain.sectionRate);
        std::vector<double> magDb(freq.size()), phase(freq.size());
        EvaluateCascade(chain.peq, grid.view(), magDb, phase);
        for (std::size_t k = 0; k < h.size(); ++k)
            h[k] *= std::polar(std::pow(10.0, magDb[k] / 20.0), phase[k]);
    }
    std::vector<double> ir;
    fft.Inverse(h, ir);
    return ir;
}

} // namespace audio

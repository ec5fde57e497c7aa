// What one amplifier channel does to the sound it passes, as a plain description read back from the
// amplifier, and its impulse response: the simulated card plays through it.
#include "correction/audio/ChannelChain.h"

#include "core/DeviceImage.h"
#include "core/FirTapWord.h"
#include "correction/audio/Sweep.h"
#include "dsp/ChannelCurves.h"
#include "dsp/ChannelResponse.h"
#include "dsp/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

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

namespace {

// Below this a response has died away (about -240 dB of full scale).
constexpr double Silent = 1e-12;
// The longest response kept, in samples at the sections' rate (about 5.5 s at 96 kHz).
constexpr std::size_t LongestRun = std::size_t{1} << 19;

// The sections one after the other on an impulse, as the difference equation runs them, until
// their output has stayed silent for a while.
std::vector<double> SectionsOnImpulse(const std::vector<SectionCoefficients>& sections, double rate)
{
    struct State
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };
    std::vector<State> states(sections.size());
    const auto quiet = static_cast<std::size_t>(rate / 10); // 100 ms
    std::vector<double> out;
    std::size_t silentFor = 0;
    for (std::size_t n = 0; n < LongestRun && silentFor < quiet; ++n) {
        double v = n == 0 ? 1.0 : 0.0;
        for (std::size_t s = 0; s < sections.size(); ++s) {
            const SectionCoefficients& c = sections[s];
            State& st = states[s];
            const double y = c.b0 * v + c.b1 * st.x1 + c.b2 * st.x2 + c.a1 * st.y1 + c.a2 * st.y2;
            st.x2 = st.x1;
            st.x1 = v;
            st.y2 = st.y1;
            st.y1 = y;
            v = y;
        }
        out.push_back(v);
        silentFor = std::fabs(v) < Silent ? silentFor + 1 : 0;
    }
    out.resize(out.size() - silentFor);
    return out;
}

// The band limit of the rate changer at twice the card's rate: a linear-phase low pass, flat to
// 20 kHz and below -140 dB from 24 kHz (Kaiser window, beta for 140 dB), unity at 0 Hz, centred
// on tap 2 * ChannelChainLead.
std::vector<double> RateChangerLowPass(double rate)
{
    const std::size_t centre = 2 * ChannelChainLead;
    const double cutoff = 22000.0 / rate; // cycles per sample, halfway through the transition
    const double beta = 0.1102 * (140.0 - 8.7);
    const double norm = std::cyl_bessel_i(0.0, beta);
    std::vector<double> taps(2 * centre + 1);
    double sum = 0;
    for (std::size_t m = 0; m < taps.size(); ++m) {
        const double t = static_cast<double>(m) - static_cast<double>(centre);
        const double r = t / static_cast<double>(centre);
        const double window = std::cyl_bessel_i(0.0, beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / norm;
        const double x = 2.0 * std::numbers::pi * cutoff * t;
        taps[m] = window * (t == 0 ? 2.0 * cutoff : std::sin(x) / (std::numbers::pi * t));
        sum += taps[m];
    }
    for (double& v : taps)
        v /= sum;
    return taps;
}

// The sections' response at the card's rate, time zero at ChannelChainLead. Sections at the card's
// rate run on it directly; sections at twice the rate run between the rate changer's two halves,
// which together are the band limit once, kept centred on time zero.
std::vector<double> SectionsAtCardRate(const ChannelChain& chain)
{
    const std::vector<double> run = SectionsOnImpulse(chain.peq, chain.sectionRate);
    if (std::lround(chain.sectionRate) != kSampleRate * 2) {
        std::vector<double> out(ChannelChainLead, 0.0);
        out.insert(out.end(), run.begin(), run.end());
        return out;
    }
    const std::vector<double> lp = RateChangerLowPass(chain.sectionRate);
    // Every second sample of run * lp, doubled for the samples the rise in rate put between the
    // card's: output n is the sum over m of run[m] * lp[2n - m].
    const std::size_t fast = run.size() + lp.size() - 1;
    std::vector<double> out((fast + 1) / 2, 0.0);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const std::size_t t = 2 * n;
        const std::size_t from = t + 1 > lp.size() ? t + 1 - lp.size() : 0;
        const std::size_t to = std::min(t, run.size() - 1);
        double acc = 0;
        for (std::size_t m = from; m <= to; ++m)
            acc += run[m] * lp[t - m];
        out[n] = 2.0 * acc;
    }
    return out;
}

} // namespace

std::vector<double> Convolved(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.empty() || b.empty())
        return {};
    Fft::RealTransform fft(Fft::NextPow2(a.size() + b.size()));
    std::vector<std::complex<double>> x, y;
    fft.Forward(a.data(), a.size(), x);
    fft.Forward(b.data(), b.size(), y);
    for (std::size_t k = 0; k < x.size(); ++k)
        x[k] *= y[k];
    std::vector<double> out;
    fft.Inverse(x, out, a.size() + b.size() - 1);
    return out;
}

std::vector<double> ChannelChainIr(const ChannelChain& chain)
{
    std::vector<double> ir(ChannelChainLead + 1, 0.0);
    ir[ChannelChainLead] = std::pow(10.0, chain.gainDb / 20.0) * (chain.inverted ? -1.0 : 1.0);
    if (!chain.peq.empty()) {
        std::vector<double> sections = SectionsAtCardRate(chain);
        for (double& v : sections)
            v *= ir[ChannelChainLead];
        ir = std::move(sections);
    }
    if (!chain.fir.empty())
        ir = Convolved(ir, chain.fir);
    // The tail the transforms left below anything a card hears.
    while (ir.size() > ChannelChainLead + 1 && std::fabs(ir.back()) < Silent)
        ir.pop_back();
    return ir;
}

} // namespace audio

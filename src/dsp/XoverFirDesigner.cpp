// Crossover FIR design by phase linearisation over FFTW.
#include "dsp/XoverFirDesigner.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "dsp/Fft.h"
#include "dsp/Sections.h"
#include "dsp/XoverDesign.h"

namespace {

struct Denominator
{
    double a1, a2;
    int multiplicity;
};

// Section designs of one filter, at the rate the section designers currently use.
bool collectDenominators(const XoverSlopeTable& slope, int kind, double frequency, double callerQ,
                         std::vector<Denominator>& out)
{
    for (std::size_t i = 0; i < slope.stageCount; ++i) {
        const XoverStage& st = slope.stages[i];
        const double q = st.useCallerQ ? callerQ : st.q;
        if (!(std::isfinite(q) && q > 0.0))
            return false;
        const SectionCoefficients s = st.designer == XoverStage::AllPass
                                          ? ModFilter::DesignAllPass(st.order, frequency, q)
                                          : ModFilter::DesignHpLp(st.order, kind, frequency, q);
        if (!std::isfinite(s.a1) || !std::isfinite(s.a2))
            return false;
        out.push_back({s.a1, s.a2, st.multiplicity});
    }
    return true;
}

} // namespace

XoverFirDesigner::XoverFirDesigner(int sampleRate) : rate_(sampleRate) {}

int XoverFirDesigner::loadSystemData(const std::filesystem::path& path)
{
    SysData d;
    const SysDataFile::Result r = SysDataFile::load(path, d);
    if (r == SysDataFile::Result::Loaded)
        setSystemData(d);
    return static_cast<int>(r);
}

void XoverFirDesigner::setSystemData(const SysData& data)
{
    data_ = data;
    loaded_ = true;
}

int XoverFirDesigner::design(int taps, int hpSlope, double hpFrequency, double hpQ, int lpSlope,
                             double lpFrequency, double lpQ, int lowLatency, int sampleRate)
{
    if (!loaded_)
        return 0;
    if (sampleRate != 48000 && sampleRate != 96000)
        return 0;
    if (taps < 2 || taps > data_.maxTaps)
        return 0;
    if (hpSlope < 0 || hpSlope >= SysData::SlopeCount || lpSlope < 0 || lpSlope >= SysData::SlopeCount)
        return 0;
    const XoverSlopeTable& hp = data_.slopes[static_cast<std::size_t>(hpSlope)];
    const XoverSlopeTable& lp = data_.slopes[static_cast<std::size_t>(lpSlope)];
    if (hp.stageCount == 0 && lp.stageCount == 0)
        return 0;
    const double nyquist = sampleRate / 2.0;
    const auto inBand = [nyquist](double f) { return std::isfinite(f) && f > 0.0 && f < nyquist; };
    if ((hp.stageCount && !inBand(hpFrequency)) || (lp.stageCount && !inBand(lpFrequency)))
        return 0;

    std::vector<Denominator> dens;
    {
        // The section designers follow the process-wide rate switch: set it for this rate and
        // give it back as it was, whatever the caller had.
        const Rate48kScope rate(sampleRate == 48000);
        if (!collectDenominators(hp, ModFilter::KindHighPass, hpFrequency, hpQ, dens) ||
            !collectDenominators(lp, ModFilter::KindLowPass, lpFrequency, lpQ, dens))
            return 0;
    }

    int latency = lowLatency ? data_.lowLatency : data_.latency;
    if (latency >= taps)
        latency = taps / 2;

    // Target: the conjugate phase of every pole polynomial A(e^jw) = 1 - a1 e^-jw - a2 e^-2jw,
    // times the delay of the latency tap.
    const int n = static_cast<int>(data_.designPoints);
    const int bins = n / 2 + 1;
    if (n < 2)
        return 0;
    // Required phase advance p(w) = sum of arg A over the poles, unwrapped along the axis.
    std::vector<double> advance(static_cast<std::size_t>(bins));
    for (int k = 0; k < bins; ++k) {
        const double w = 2.0 * std::numbers::pi * k / n;
        const std::complex<double> e1 = std::polar(1.0, -w);
        const std::complex<double> e2 = std::polar(1.0, -2.0 * w);
        double p = 0.0;
        for (const Denominator& d : dens)
            p += d.multiplicity * std::arg(1.0 - d.a1 * e1 - d.a2 * e2);
        advance[static_cast<std::size_t>(k)] = p;
    }
    for (int k = 1; k < bins; ++k) {
        auto& a = advance[static_cast<std::size_t>(k)];
        const double prev = advance[static_cast<std::size_t>(k - 1)];
        a -= 2.0 * std::numbers::pi * std::round((a - prev) / (2.0 * std::numbers::pi));
    }
    // Where the filters delay more than the FIR can advance before its main tap (low crossover
    // frequencies), the advance is limited: the FIR then straightens the phase only partly there
    // but keeps its magnitude flat. The small turn this leaves at the Nyquist frequency is spread
    // as a fraction of a sample of delay over the band.
    const double dw = 2.0 * std::numbers::pi / n;
    const double maxAdvance = data_.advanceLimit * latency; // samples
    std::vector<double> limited(advance.size(), 0.0);
    for (int k = 1; k < bins; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const double slope = (advance[i] - advance[i - 1]) / dw;
        limited[i] = limited[i - 1] + std::min(slope, maxAdvance) * dw;
    }
    const double residual = limited.back() - advance.back();
    for (int k = 0; k < bins; ++k)
        limited[static_cast<std::size_t>(k)] -= residual * k / (bins - 1);

    std::vector<Fft::cplx> spec(static_cast<std::size_t>(bins));
    for (int k = 0; k < bins; ++k) {
        const double w = 2.0 * std::numbers::pi * k / n;
        const std::complex<double> c = std::polar(1.0, limited[static_cast<std::size_t>(k)] - w * latency);
        spec[static_cast<std::size_t>(k)] = {c.real(), k == 0 || k == bins - 1 ? 0.0 : c.imag()};
    }
    std::vector<double> h = Fft::InverseRealFft(spec, n);
    h.resize(static_cast<std::size_t>(taps));

    // Fade both sides of the main tap out to their ends (Tukey-like), so the truncation does
    // not ripple across the band.
    const int pre = latency;
    const int post = taps - 1 - latency;
    const int fadeIn = static_cast<int>(std::lround(data_.taperFraction * pre));
    const int fadeOut = static_cast<int>(std::lround(data_.taperFraction * post));
    for (int i = 0; i < fadeIn; ++i)
        h[static_cast<std::size_t>(i)] *= 0.5 - 0.5 * std::cos(std::numbers::pi * (i + 1) / (fadeIn + 1));
    for (int j = 0; j < fadeOut; ++j)
        h[static_cast<std::size_t>(taps - 1 - j)] *=
            0.5 - 0.5 * std::cos(std::numbers::pi * (j + 1) / (fadeOut + 1));

    double sum = 0.0;
    for (double v : h)
        sum += v;
    if (sum > 0.5)
        for (double& v : h)
            v /= sum;
    for (double v : h)
        if (!std::isfinite(v) || std::fabs(v) >= 4.0)
            return 0;

    coeffs_ = std::move(h);
    return latency;
}

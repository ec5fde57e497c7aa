// Cut window shape, automatic windows and the cut response.
#include "correction/engine/IrWindow.h"

#include "core/Rounding.h"
#include "correction/engine/Curves.h"

#include <algorithm>
#include <cmath>

namespace aeq {

namespace {

constexpr double kWindowPi = 3.14159265358979; // the trace the wizard draws uses this literal
// Limits the part of a window before its centre to 32000 samples.
constexpr long kMaxLeft = 32000;

double Db(double power)
{
    // Powers at or below 1e-30 read as -300 dB, not as minus infinity.
    return power > 1e-30 ? 10.0 * std::log10(power) : -300.0;
}

// Mean of h^2 over [i - half, i + half] through a prefix sum.
struct EnergyEnvelope
{
    std::vector<double> prefix;
    explicit EnergyEnvelope(const std::vector<double>& h) : prefix(h.size() + 1, 0.0)
    {
        for (std::size_t i = 0; i < h.size(); ++i)
            prefix[i + 1] = prefix[i] + h[i] * h[i];
    }
    // The span is clipped to the signal, so near either end the mean covers fewer samples. A span
    // wholly outside the signal gives 0.
    double Mean(long i, long half) const
    {
        const long n = static_cast<long>(prefix.size()) - 1;
        const long a = std::clamp(i - half, 0L, n), b = std::clamp(i + half + 1, 0L, n);
        return b > a ? (prefix[static_cast<std::size_t>(b)] - prefix[static_cast<std::size_t>(a)]) / (b - a)
                     : 0.0;
    }
};

} // namespace

// w gets nl + nr + 2 samples, zero at both ends and 1 between. A raised cosine spans taperPercent
// of each side. Example: nl 10 with 50 % rises over k = 1..5 and reaches 1 at k = 5.
void TukeyWin(std::vector<double>& w, long nl, long nr, int taperPercent)
{
    nl = std::max(nl, 0L);
    nr = std::max(nr, 0L);
    const std::size_t last = static_cast<std::size_t>(nl + nr + 1);
    w.assign(last + 1, 1.0);
    const double a = std::clamp(taperPercent, 0, 100) * 0.01;
    w[0] = 0.0;
    w[last] = 0.0;
    // With no taper the window is a rectangle with zero end samples.
    if (a == 0.0)
        return;
    const double tl = a * static_cast<double>(nl), tr = a * static_cast<double>(nr);
    const long nL = static_cast<long>(tl), nR = static_cast<long>(tr);
    for (long k = 1; k <= nL; ++k)
        w[static_cast<std::size_t>(k)] = (std::cos(k * kWindowPi / tl - kWindowPi) + 1.0) * 0.5;
    for (long k = 1; k <= nR; ++k)
        w[last - static_cast<std::size_t>(k)] = (std::cos(k * kWindowPi / tr - kWindowPi) + 1.0) * 0.5;
    w[0] = 0.0;
    w[last] = 0.0;
}

long WindowLeftCount(double start, long centre)
{
    // Counts the samples from start (s) to the centre index. Example: start -0.002 with centre 0
    // gives 96. Negative counts become 0, and so do non-finite ones.
    const double v = RoundHalfEven(static_cast<double>(centre) - start * kSampleRate);
    return std::isfinite(v) ? static_cast<long>(std::clamp(v, 0.0, 1e9)) : 0;
}

long WindowRightCount(double stop, long centre)
{
    const double v = RoundHalfEven(stop * kSampleRate - static_cast<double>(centre));
    return std::isfinite(v) ? static_cast<long>(std::clamp(v, 0.0, 1e9)) : 0;
}

WindowTrace MakeWindowTrace(double start, double stop, long centre, int taperPercent)
{
    const long nl = std::min(WindowLeftCount(start, centre), kMaxLeft);
    // The right side is capped so that nl + nr + 2 fits in kIrCFftSize.
    const long nr = std::min(WindowRightCount(stop, centre), kIrCFftSize - 2 - nl);
    WindowTrace t;
    TukeyWin(t.Value, nl, nr, taperPercent);
    // The axis begins one sample before start, at the window's leading zero.
    t.Time = TimeAxis(t.Value.size(), start - 1.0 / kSampleRate);
    return t;
}

AutoWindows FindAutoWindows(const IrData& ir)
{
    AutoWindows w;
    const std::vector<double>& h = ir.Impulse;
    const long n = static_cast<long>(h.size());
    const long p = ir.PeakIndex;
    // A response that is too short, a peak index out of range or a zero peak gives the default
    // AutoWindows.
    if (n < 16 || p < 0 || p >= n)
        return w;
    const double peak = std::abs(h[static_cast<std::size_t>(p)]);
    if (peak <= 0.0)
        return w;
    const double fs = kSampleRate, ms = fs / 1000.0;

    // Room start: the earliest sample within 20 ms before the peak that still reaches -40 dB.
    long earliest = p;
    // -40 dB is 0.01 of the peak's amplitude. The earliest qualifying sample wins, even when
    // quieter samples lie between it and the peak.
    for (long i = p - 1; i >= std::max(0L, p - static_cast<long>(20 * ms)); --i)
        if (std::abs(h[static_cast<std::size_t>(i)]) >= peak * 0.01)
            earliest = i;
    // The start is 1 ms before that sample, held to 2..20 ms before the peak. Example: 48 samples
    // before gives -0.002.
    w.RoomStart = -std::clamp((p - earliest) / fs + 0.001, 0.002, 0.02);

    // Room stop: the last point where the 5 ms energy envelope is still above the noise floor (last
    // 10 %) + 6 dB; searched from the end, so a quiet gap before the first reflections is no stop.
    const EnergyEnvelope env(h);
    const long tail = std::max(1L, n / 10);
    const long half = static_cast<long>(2.5 * ms);
    double peakDb = -300.0;
    for (long i = p - half; i <= p + half; ++i)
        peakDb = std::max(peakDb, Db(env.Mean(i, half)));
    // The noise floor is the mean energy of the last tenth, but never more than 90 dB below the
    // peak.
    const double floorDb = std::max(Db(env.Mean(n - tail / 2 - 1, tail / 2)), peakDb - 90.0);
    double roomStop = 0.0;
    // The search steps back 0.5 ms at a time from where the tail begins. If no point is found,
    // roomStop stays 0 and is raised to 0.05 s below.
    for (long i = n - 1 - tail; i > p; i -= static_cast<long>(ms / 2)) {
        if (Db(env.Mean(i, half)) > floorDb + 6.0) {
            roomStop = (i - p) / fs;
            break;
        }
    }
    const double end = (n - 1 - p) / fs;
    w.RoomStop = std::min(std::clamp(roomStop, 0.05, 0.5), std::max(end, 0.002));

    // Speaker: the first rise of the 0.5 ms envelope by more than 6 dB above its running minimum,
    // later than 1 ms after the peak, is taken as the first reflection.
    const long sHalf = static_cast<long>(0.25 * ms);
    const double sPeakDb = Db(env.Mean(p, sHalf));
    double runMin = 1e300;
    double speakerStop = 0.02;
    // The search runs from 1 ms to about 20 ms after the peak.
    for (long i = p + static_cast<long>(ms); i < std::min(n, p + static_cast<long>(20.25 * ms)); ++i) {
        const double e = Db(env.Mean(i, sHalf)) - sPeakDb;
        runMin = std::min(runMin, e);
        if (e > runMin + 6.0 && e > -45.0) {
            // The stop is set 0.25 ms early, the half-width of the envelope, so that it lands
            // before the reflection begins. Without a rise it stays at 20 ms.
            speakerStop = (i - p) / fs - 0.00025;
            break;
        }
    }
    w.SpeakerStop = std::min(std::clamp(speakerStop, 0.002, 0.02), std::max(end, 0.002));
    w.SpeakerStart = -0.002;
    return w;
}

WindowChoice ChooseWindow(const IrWindowParams& params, const AutoWindows& autoWin, int mode)
{
    WindowChoice c;
    // Mode 0 picks the room window; any other mode picks the speaker window.
    const bool room = mode == 0;
    if (params.Automatic) {
        c.Start = room ? autoWin.RoomStart : autoWin.SpeakerStart;
        c.Stop = room ? autoWin.RoomStop : autoWin.SpeakerStop;
        c.Taper = room ? autoWin.RoomTaper : autoWin.SpeakerTaper;
    } else {
        c.Start = room ? params.RoomStart : params.SpeakerStart;
        c.Stop = room ? params.RoomStop : params.SpeakerStop;
        c.Taper = params.IrCutWinTaper;
    }
    return c;
}

IrCData CutIr(const IrData& ir, const WindowChoice& window)
{
    IrCData c;
    // The window is centred on t = 0, so its counts come from Start and Stop alone.
    const long nl = std::min(WindowLeftCount(window.Start, 0), kMaxLeft);
    const long nr = std::min(WindowRightCount(window.Stop, 0), kIrCFftSize - 2 - nl);
    std::vector<double> w;
    TukeyWin(w, nl, nr, window.Taper);

    const long n = static_cast<long>(ir.Impulse.size());
    std::vector<double> buffer(kIrCFftSize, 0.0);
    long first = 0;
    bool any = false;
    for (std::size_t i = 0; i < w.size(); ++i) {
        // Index 0 of w is the leading zero, one sample before Start.
        const long j = -nl - 1 + static_cast<long>(i); // sample relative to t = 0
        const long idx = ir.PeakIndex + j;
        if (idx < 0 || idx >= n)
            continue;
        if (!any) {
            first = j;
            any = true;
        }
        const double v = ir.Impulse[static_cast<std::size_t>(idx)] * w[i];
        c.TimeLin.push_back(v * ir.Normalise);
        // Samples before t = 0 wrap to the end of the buffer, so the transform's phase is referred
        // to the peak.
        buffer[static_cast<std::size_t>((j % kIrCFftSize + kIrCFftSize) % kIrCFftSize)] = v;
    }
    // When the window misses the response entirely, one zero sample keeps the time curves from
    // being empty.
    if (!any)
        c.TimeLin.push_back(0.0);
    c.FirstSample = first;
    c.TimeAxis = TimeAxis(c.TimeLin.size(), static_cast<double>(first) / kSampleRate);
    c.TimeDb = ToDb(c.TimeLin);

    c.Spectrum = RealFft(buffer, kIrCFftSize);
    const std::size_t m = c.Spectrum.size();
    FreqAxes(m, c.FreqLin, c.FreqLog);
    c.Magn.resize(m);
    c.Phase.resize(m);
    for (std::size_t k = 0; k < m; ++k) {
        const double a = std::abs(c.Spectrum[k]);
        c.Magn[k] = a > 1e-10 ? 20.0 * std::log10(a) : kDbFloor;
        c.Phase[k] = std::arg(c.Spectrum[k]);
    }
    c.Unwrap = Unwrap(c.Phase);
    c.GrpDly = GroupDelayMs(c.FreqLin, c.Unwrap);
    return c;
}

} // namespace aeq

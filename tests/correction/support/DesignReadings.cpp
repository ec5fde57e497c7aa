// One design's readings: its taps and bells applied by hand to the room's responses.
#include "tests/correction/support/DesignReadings.h"

#include "correction/engine/Curves.h"
#include "dsp/Fft.h"
#include "tests/correction/support/SyntheticIr.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

// CorrectionDb pads the taps to 2 * (kFineBins - 1) = 131072 points, so taps longer than that
// would be cut before the transform.
constexpr std::size_t kFineBins = 65537; // 0..24 kHz, 0.37 Hz apart
// The same transform length is passed to the correction's, the room's and the pass-through's
// spectra, so all three decays are read on one time axis.
constexpr int kRingingSize = 262144;     // 5.5 s: 1.5 s before the response, and its decay

int Narrow(const std::vector<Boost>& boosts)
{
    return static_cast<int>(std::count_if(boosts.begin(), boosts.end(),
                                          [](const Boost& b) { return b.WidthOct < kNarrowOctaves; }));
}

} // namespace

DesignReadings ReadDesign(const RoomMeasurement& m, const aeq::DesignResult& r, Reading what,
                          const std::vector<double>* target)
{
    DesignReadings d;
    // A result without a correction is an error result: every vector stays empty and every count
    // 0.
    if (!r.Correction)
        return d;
    // A target carried by r takes precedence over the one passed in.
    if (r.Target)
        target = &*r.Target;
    const aeq::CorrectionGroup& g = *r.Correction;
    const std::vector<double>& taps = g.FirTaps;
    const std::vector<Bell> bells = BellsFromCodes(g.IirFreq, g.IirGainCode, g.IirQIndex);

    // Only bells boosting by more than kReadBoostDb are kept; cuts and small boosts are skipped,
    // and the comparison's bool adds 0 or 1 to NarrowBells.
    for (const Bell& b : bells)
        if (b.GainDb > kReadBoostDb) {
            d.BellBoosts.push_back(b);
            d.BellWidths.push_back(BellWidthOctaves(b));
            d.NarrowBells += d.BellWidths.back() < kNarrowOctaves;
        }
    // Under Reading::BoostsAndCuts, or with no taps, FirBoosts stays empty.
    if (!taps.empty() && what == Reading::All) {
        d.FirBoosts = Boosts(CorrectionDb(taps, {}, kFineBins), kReadBoostDb, 20, 20000);
        d.NarrowFir = Narrow(d.FirBoosts);
    }
    // Read in both modes and with empty taps (then the bells alone), since these maxima are also
    // centres for BesideBoost below.
    d.WholeBoosts = Boosts(CorrectionDb(taps, bells, kFineBins), kReadBoostDb, 20, 20000);
    d.NarrowWhole = Narrow(d.WholeBoosts);

    // With AutoRange set, the engine's automatic limits are used; otherwise the manual ones.
    const double lowHz = g.MagnRange.AutoRange ? g.MagnRange.AutoLowFreq : g.MagnRange.LowFreq;
    const double highHz = g.MagnRange.AutoRange ? g.MagnRange.AutoHighFreq : g.MagnRange.HighFreq;

    // Added peaks at 1/24 octave, read every 1/96 octave.
    if (target && what == Reading::All) {
        const std::vector<double> f = LogFrequencies(20, 20000, 96);
        std::vector<double> placed(f.size());
        for (std::size_t i = 0; i < f.size(); ++i)
            placed[i] = aeq::AtFrequency(*target, f[i]);
        std::vector<double> corr;
        std::vector<double> u[5], c[5], seatSixth;
        for (int p = 0; p < 5; ++p) {
            // Point 0 is the seat and points 1-4 are m.Around[0..3], so Around must hold at least
            // four responses.
            const std::vector<double>& ir = p == 0 ? m.Ir : m.Around[static_cast<std::size_t>(p - 1)];
            std::vector<double> raw = SpectrumDb(ir);
            // The correction is recomputed only when a response's spectrum has a different length
            // from the last, so responses of equal length share it.
            if (corr.size() != raw.size())
                corr = CorrectionDb(taps, bells, raw.size());
            // The uncorrected reading is taken before raw is corrected in place below; swapping
            // the order would read the corrected response twice.
            u[p] = SmoothedDb(raw, f, kAddedSmoothing);
            for (std::size_t k = 0; k < raw.size(); ++k)
                raw[k] += corr[k];
            c[p] = SmoothedDb(raw, f, kAddedSmoothing);
            if (p == 0)
                seatSixth = SmoothedDb(raw, f, 1.0 / 6);
        }
        // The target at the level the correction brought the seat to, read at 1/6 octave (in power,
        // as a design smooths), over the correction's range within 50 Hz-16 kHz.
        const double lo = std::max(lowHz, 50.0), hi = std::min(highHz, 16000.0);
        double offset = 0;
        int n = 0;
        for (std::size_t i = 0; i < f.size(); ++i)
            if (f[i] >= lo && f[i] <= hi) {
                offset += seatSixth[i] - placed[i];
                ++n;
            }
        // If no grid point lies between lo and hi (a range above 16 kHz or below 50 Hz), the
        // offset stays 0 and the target keeps its own level.
        offset = n > 0 ? offset / n : 0;
        for (double& t : placed)
            t += offset;
        // All five points are scored against the one target placed at the seat's level.
        for (int p = 0; p < 5; ++p)
            d.Added[p] = LargestAddedPeak(f, u[p], c[p], placed);
    }

    // Ringing below 500 Hz: the correction's own impulse response against the room's at the seat.
    if (what == Reading::All) {
        // The centres run from 1000 * 2^(-17/3) ≈ 19.7 Hz to 1000 * 2^(-4/3) ≈ 397 Hz.
        d.BandHz = ThirdOctaveCentres(19, kRingingBelowHz);
        // The bands' reader takes no bin over eight times the highest centre.
        d.CorrectionDecay = BandDecaySeconds(
            CorrectionSpectrum(taps, bells, kRingingSize, 8 * kRingingBelowHz), kRingingSize, d.BandHz);
        d.RoomDecay = BandDecaySeconds(Fft::RealFft(m.Ir, kRingingSize), kRingingSize, d.BandHz);
        // Empty taps and bells stand for the pass-through, whose decay is the band filter's own
        // floor.
        d.FloorDecay = BandDecaySeconds(CorrectionSpectrum({}, {}, kRingingSize, 8 * kRingingBelowHz),
                                        kRingingSize, d.BandHz);
    }

    // The cut past the need, over the range and beside the boosts.
    if (r.IrC && target) {
        const aeq::IrCGroup& c = *r.IrC;
        // Bin 0 is lifted to 1 Hz so the axis has no zero frequency for smoothing and target
        // lookups.
        std::vector<double> axis(c.FreqLin.size());
        for (std::size_t k = 0; k < axis.size(); ++k)
            axis[k] = std::max(c.FreqLin[k], 1.0);
        const std::vector<double> smooth = SmoothedDb(c.Magn, axis, 1.0 / 6);
        // CorrectionDb's axis is 0..kRate/2 over the same count of points, so its bins line up
        // with FreqLin only if that axis spans the same range.
        const std::vector<double> corr = CorrectionDb(taps, bells, axis.size());
        std::vector<double> need(axis.size());
        // The need is only ever a cut: target 80 dB against a smoothed 86 dB gives -6 dB; against
        // 78 dB it gives 0.
        for (std::size_t k = 0; k < axis.size(); ++k)
            need[k] = std::min(0.0, aeq::AtFrequency(*target, axis[k]) - smooth[k]);
        // One centre at the range's geometric mean with its full width in octaves reaches every
        // point of the range: 20-20000 Hz gives 632 Hz and ±9.97 octaves, and lo and hi bound it.
        d.Deepest = DeepestCutBeside(axis, need, corr, {std::sqrt(lowHz * highHz)}, std::log2(highHz / lowHz),
                                     lowHz, highHz);
        std::vector<double> centres;
        for (const Bell& b : d.BellBoosts)
            centres.push_back(b.Hz);
        for (const Boost& b : d.WholeBoosts)
            centres.push_back(b.Hz);
        d.BesideBoost = DeepestCutBeside(axis, need, corr, centres, kBesideOctaves, lowHz, highHz);
    }
    return d;
}

// Taking the shortest size keeps the loop in bounds; after Reading::BoostsAndCuts all four are
// empty and no band is returned. Example: correction 0.5 s, room 0.45 s (0.5 > 0.4725) and floor
// 0.3 s (0.5 > 0.375) lists the band.
std::vector<double> BandsRingingLonger(const DesignReadings& d)
{
    std::vector<double> out;
    const std::size_t n =
        std::min({d.BandHz.size(), d.CorrectionDecay.size(), d.RoomDecay.size(), d.FloorDecay.size()});
    for (std::size_t i = 0; i < n; ++i)
        if (d.CorrectionDecay[i] > kRingingMargin * d.RoomDecay[i] &&
            d.CorrectionDecay[i] > kRingingFloor * d.FloorDecay[i])
            out.push_back(d.BandHz[i]);
    return out;
}

} // namespace synth

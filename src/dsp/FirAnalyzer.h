// Frequency response of an FIR filter (magnitude, phase, frequencies) and its band-limit verdict.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "dsp/Fft.h"
#include "dsp/FrequencyGrid.h"

// The latency of an FIR in taps: the index of its main tap, the largest positive one, or the most
// negative one when that is more than twice as large in size and does not come after it
// (ModCommon::FindMainPeakIndex); a filter with no positive tap (an inverted delay) takes its most
// negative tap. 0 for an empty or all-zero list.
long FirPeakLatency(std::span<const double> taps);

// Analyses a coefficient list as an FIR at a given rate: the taps are zero-padded to the point
// count and transformed (FFTW, real to complex). The results cover the bins k = 0 .. min(N/2,
// FrequencyGridLast), i.e. one value per FrequencyGrid point for the usual 16384 points at
// 48 kHz. The analysis stays available until the next analyse().
class FirAnalyzer
{
  public:
    FirAnalyzer();
    ~FirAnalyzer();
    FirAnalyzer(const FirAnalyzer&) = delete;
    FirAnalyzer& operator=(const FirAnalyzer&) = delete;

    // Result codes of analyse().
    static constexpr int Ok = 0;
    static constexpr int BadPointCount = 1; // point count below 2
    static constexpr int BadSampleRate = 2; // rate not above 0
    static constexpr int TooManyTaps = 3;   // more taps than points
    static constexpr int BadTap = 4;        // a tap that is not a finite number

    // Magnitude reported where the response is exactly zero.
    static constexpr double FloorDb = -300.0;

    // Analyses the taps. On a refused input the results are those of an all-zero FIR (floor
    // magnitude, zero phase) over the asked axis, so a caller that ignores the code still reads
    // well-formed arrays. An empty tap list is analysed as that zero FIR and accepted.
    int analyse(std::span<const double> taps, int pointCount = AnalysisPointCount,
                int sampleRate = AnalysisSampleRate);

    // Frequencies in Hz, k x rate / points.
    const std::vector<double>& frequency() const { return freq_; }
    // 20 log10 |H|; a unit impulse reads 0 dB; FloorDb where |H| = 0.
    const std::vector<double>& magnitudeDb() const { return magDb_; }
    // atan2(Im, Re) in radians, in (-pi, pi]: a delay of d samples gives -2 pi f d / rate.
    const std::vector<double>& phase() const { return phase_; }

    // FirPeakLatency of the last analysed taps.
    long latency() const;

    // 1 when the fixed band-limit roll-off belongs to the response of this FIR: the FIR itself
    // is already down at the top of the band, i.e. relative to its level at 1 kHz the mean
    // magnitude over 19000..19998 Hz is at most -6 dB. 0 otherwise, also for arrays that do
    // not reach that band.
    static int bandLimitVerdict(std::span<const double> frequencies, std::span<const double> magnitudesDb);

  private:
    void fillZeroResult(int pointCount, int sampleRate);

    std::unique_ptr<Fft::RealTransform> fft_; // of the last point count
    std::vector<Fft::cplx> spectrum_;

    std::vector<double> taps_;
    std::vector<double> freq_;
    std::vector<double> magDb_;
    std::vector<double> phase_;
};

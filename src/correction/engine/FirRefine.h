// Refinement of FIR taps so that the response they correct, smoothed as IR-CS is smoothed, follows
// the wanted correction (Gauss-Newton on the taps).
#pragma once

#include <vector>

namespace aeq {

struct FirRefineRequest
{
    // The unsmoothed response the taps will correct (dB on a uniform 0..24000 axis of its own
    // length, anything in series with the taps included) and the smoothing width in octaves at each
    // of its points (0: none).
    std::vector<double> ResponseDb;
    std::vector<double> WidthsOct;
    // The wanted correction (dB on the design axis): the smoothed corrected response should be the
    // smoothed response plus this curve.
    std::vector<double> WantedDb;
    // The most the taps may boost, and the deepest they may cut, at each design frequency (dB);
    // empty: no limit.
    std::vector<double> BoostLimitDb, CutLimitDb;
    // Optional: a window the taps keep (a step moves tap n by TapWindow[n] times its own change), so
    // a tail that fades to zero stays faded; same length as the taps.
    std::vector<double> TapWindow;
    // Below this frequency the taps can follow only the broad trend; it weighs a tenth there.
    double FullWeightHz = 20.0;
    int Iterations = 6;
};

struct FirRefineResult
{
    std::vector<double> Taps;
    double StartErrorDb = 0, ErrorDb = 0; // weighted RMS of the smoothed error before and after
};

// The taps moved to lower the weighted RMS (per octave, 20 Hz..20 kHz) of
//   smooth(Response + |H|) - (smooth(Response) + Wanted)
// in dB, with a boost above the limit counted as error; the start taps come back when no step
// lowers it. A malformed request returns the start taps unchanged.
FirRefineResult RefineFirTaps(const std::vector<double>& taps, const FirRefineRequest& request);

} // namespace aeq

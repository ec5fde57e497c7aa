// FIR correction design at 48 kHz in its latency modes, with the automatic latency search.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/engine/Fft.h"
#include "correction/engine/Target.h"

#include <string>
#include <vector>

namespace aeq {

struct FirDesignRequest
{
    std::vector<double> MagnDb;   // wanted magnitude on the design axis (kDesignPoints)
    std::vector<double> PhaseRad; // wanted phase on the design axis; empty: magnitude only
    FirParams Params;
    Range ErrorRange{20, 20000}; // where the design error is measured
    // Optional: the unsmoothed response the FIR will correct (dB on a uniform 0..24000 axis, with
    // whatever is in series) and its smoothing widths (octaves per point). With them a
    // minimum-phase design is refined so that the corrected response, smoothed, follows the
    // smoothed response plus MagnDb (see FirRefine.h).
    std::vector<double> ResponseDb, ResponseWidthsOct;
    std::vector<double> BoostLimitDb; // the most the taps may boost per design frequency; empty: none
    std::vector<double> CutLimitDb;   // the deepest the taps may cut per design frequency; empty: none
    int RefineSteps = 6;              // the refinement's Gauss-Newton steps at most

    bool operator==(const FirDesignRequest&) const = default;
};

struct FirDesignResult
{
    std::string Error;
    std::vector<double> Taps;
    int LatencySamples = 0;
    double ErrorDb = 0; // weighted RMS error of the chosen design over ErrorRange
    // How the taps were made: minimum phase (refined when the request names the response) or
    // delayed by LatencySamples. A design again from a near request starts from this one.
    bool MinimumPhase = false;
    // The taps' transform on the design axis (kDesignPoints bins of RealFft(Taps, kDesignFftSize))
    // and its level (BinLevelDb of each bin), where the design worked them out for its own checks;
    // empty otherwise. A caller reads them instead of transforming the taps again.
    std::vector<cplx> Spectrum;
    std::vector<double> LevelDb;
};

// Magnitude (dB) held below 10 Hz and faded to 0 dB from the design value to 24 kHz.
std::vector<double> ShapeFirMagnitude(const std::vector<double>& magnDb, double designValueHz);

// The tail a minimum-phase design keeps, through its refinement too: the last taps / 16 are zero
// and the taps / 8 before them fade in, so the filter ends without a step or a late echo.
std::vector<double> MinimumPhaseTail(int taps);

// Minimum-phase spectrum (complex, n/2 + 1 bins) with the given magnitude (dB, n/2 + 1 points).
std::vector<cplx> MinimumPhaseSpectrum(const std::vector<double>& magnDb, int n);

// Level (dB re the largest tap) of the largest tap more than 1 ms before the main peak.
double PreRingingDb(const std::vector<double>& taps);

FirDesignResult DesignFir(const FirDesignRequest& request);
// The design again for a request near the one `start` was made for (the same settings, the bells
// ahead moved a little): where start is minimum phase, its taps refined against the new request
// (no new latency search, no new minimum-phase start); otherwise a design from scratch.
FirDesignResult DesignFirFrom(const FirDesignRequest& request, const FirDesignResult& start);

} // namespace aeq

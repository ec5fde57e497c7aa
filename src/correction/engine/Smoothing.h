// Fractional-octave smoothing of a spectrum on a uniform 0..24000 axis (IR-CS).
#pragma once

#include "correction/engine/AeqParams.h"

#include <string>
#include <vector>

namespace aeq {

// Per-point width in octaves: the value of the last range in list order that holds the frequency
// (0: none). Mismatched or empty arrays give an empty result.
std::vector<double> SmoothingWidths(const SmoothingParams& params, const std::vector<double>& freqHz);

// Power average of the magnitude (dB) over [f 2^(-b/2), f 2^(b/2)] for each point's width b.
std::vector<double> SmoothMagnitude(const std::vector<double>& magnDb, const std::vector<double>& widths);

// Average of the unwrapped phase over the same span, its straight-line part removed first and put
// back after.
std::vector<double> SmoothPhase(const std::vector<double>& unwrapRad, const std::vector<double>& widths);

// The same power average at one fixed width everywhere.
std::vector<double> SmoothFixed(const std::vector<double>& magnDb, double octaves);

// The same width's level over every bin whose cell (half a bin either side of it) the window
// [f 2^-b/2, f 2^b/2] reaches into, where SmoothFixed takes only the bins inside it. Beside a null
// in the bass the window holds a few bins, and its edge bins move its mean by up to 2 dB.
std::vector<double> SmoothFixedTouching(const std::vector<double>& magnDb, double octaves);

struct IrCSData
{
    std::string Error;
    std::vector<double> Magn, Phase, Unwrap, GrpDly;
};

struct IrCData;
IrCSData SmoothIrC(const IrCData& irc, const SmoothingParams& magn, const SmoothingParams& phase);

} // namespace aeq

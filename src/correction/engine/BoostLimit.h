// The correction's largest boost (taps and bells together) on a fine grid, and the last guard
// that keeps it under the maximum boost.
#pragma once

#include "correction/engine/Fft.h"
#include "correction/engine/IirFit.h"

#include <vector>

namespace aeq {

// Frequencies where a boost is checked: every fourth bin of the whole design axis, 0 Hz included,
// and a 1/192-octave grid over 20 Hz..20 kHz (narrow bells in the bass fall between the design
// bins).
const std::vector<double>& BoostCheckFrequencies();

// The bands' level at the check points of LargestBoostDb, as the bands' guard leaves them: the
// boost check of the taps that follow reads it instead of working it out again.
struct BandsCheckLevels
{
    std::vector<IirBand> bands; // the bands the levels belong to
    std::vector<double> db;
};

// The largest boost (dB) of taps and bands together at BoostCheckFrequencies(), close around
// each band's centre and at every bin of firDesign, the taps' spectrum on a uniform 0..24000 Hz
// axis fine enough to resolve them (empty: no taps); the bands' level at those bins, when given
// and of their number, is read instead of worked out. Levels
// of these same bands, when given, are read instead of worked out (the same values). So is the
// taps' own level at the bins, firDesignDb (SpectrumLevelDb of firDesign), when given and of
// their number.
double LargestBoostDb(const std::vector<cplx>& firDesign, const std::vector<IirBand>& bands,
                      const BandsCheckLevels* levels = nullptr,
                      const std::vector<double>* bandsOnBinsDb = nullptr,
                      const std::vector<double>* firDesignDb = nullptr);

// Bands alone over the limit, or under the floor (dB on the design axis; empty: none): the band
// that does most of it at the worst frequency moves a gain code towards 0 dB at a time until the
// sum keeps to both (a boost so lowered is widened to stay no NarrowBoost); a band that reaches
// 0 dB is dropped. *levels, when given, receives the bands'
// level at the check points where it was worked out for the bands returned (else it is cleared).
void KeepBandsWithin(std::vector<IirBand>& bands, double maxBoostDb, const std::vector<double>& floorDb,
                     BandsCheckLevels* levels = nullptr);

// Taps and bands together held at or above boundDb (on IR-C's uniform 0..24000 Hz axis), over
// 20 Hz-20 kHz: where their sum goes under it, the band that cuts most there moves a gain code
// towards 0 dB at a time; a band that reaches 0 dB is dropped. The sum is read at every bin of
// boundDb up to twice the highest band's centre (a narrow bell and a narrow trough of the bound
// both fall between the design points there) and at the design points above, against the bound's
// lowest bin around each; bandsDb and tapsDb are the bands' and the taps' level on the design
// axis. Returns how far the sum still goes under the bound where no band cuts (<= 0: it holds)
// and where.
struct CutBoundCheck
{
    double underDb = 0.0, atHz = 0.0;
};
CutBoundCheck RaiseBandsToCutBound(std::vector<IirBand>& bands, const std::vector<double>& bandsDb,
                                   const std::vector<double>& tapsDb, const std::vector<double>& boundDb);

} // namespace aeq

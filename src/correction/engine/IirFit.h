// Fit of the amplifier's own bell bands to a wanted correction curve, quantised to the codes the
// amplifier stores.
#pragma once

#include "dsp/Sections.h"

#include <complex>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace aeq {

// One band as the amplifier stores it: whole Hz 20..20000; gain code 0..60 (dB = code * 0.5 - 15);
// Q index 0..100 into the bell Q-step table.
struct IirBand
{
    int FrequencyHz = 1000;
    int GainCode = 30;
    int QIndex = 0;
    bool operator==(const IirBand&) const = default;
};

// How long a bell may ring in the third-octave bands of the bass: the room's own decay in each
// (RoomSeconds, read at the seat through the band filter) and the longest a bell's poles may
// take to decay by 60 dB there (BellSeconds). A bell rings in its band on top of the band
// filter's own ringing (its floor), and the two read together about as sqrt(bell^2 + floor^2):
// a bell is held to kRingMargin of the room's reading, or of kRingOverFloor times the floor where
// the room reads at the floor already. Empty: no limit.
struct RingLimit
{
    std::vector<double> CentreHz, RoomSeconds, BellSeconds;
    bool operator==(const RingLimit&) const = default;
};
constexpr double kRingOverFloor = 1.2;
constexpr double kRingMargin = 0.9;

struct IirFitRequest
{
    std::vector<double> FreqHz;    // increasing fit frequencies
    std::vector<double> DesiredDb; // correction wanted at each frequency
    std::vector<double> Weight;    // >= 0, same length
    int FilterCount = 10;
    double MaxGainDb = 15;
    double MinGainDb = -15;
    double MaxBoostDb = 20; // no band, and no sum of bands, boosts above this
    // How far a boost may rise above the wanted curve's half-octave opening; NaN: 3 dB. A caller
    // whose curve has its nulls taken out already names a larger one.
    double NullAllowanceDb = std::numeric_limits<double>::quiet_NaN();
    // No band is centred above this (Hz); infinity: anywhere on the grid. A caller whose taps follow
    // the bells names where the taps resolve everything the bells could do.
    double MaxCentreHz = std::numeric_limits<double>::infinity();
    // The lowest level the bands' sum may reach at each frequency (dB, same length as FreqHz;
    // empty: none): a caller that lifts a band cutting below it names it, so that the fit keeps
    // above it itself.
    std::vector<double> FloorDb;
    // No bell rings longer than the room in its bass bands (RingsLong).
    RingLimit Ring;

    bool operator==(const IirFitRequest&) const = default; // a NaN limit never matches
};

// The gain codes a fit may use: those the gain limits and the maximum boost allow; 0 dB (code 30)
// is always allowed, since it means "no band".
std::pair<int, int> GainCodeRange(const IirFitRequest& request);
// At most FilterCount bands, none at gain code 30; an empty or mismatched request, a FilterCount
// below 1, non-finite values or limits, frequencies that do not rise or no weight inside
// 20..20000 Hz give no bands (so does a FloorDb of another length or with a value that is not
// finite). The request is averaged onto a 1/24-octave grid inside 20..20000 Hz. Gains stay within
// MinGainDb..min(MaxGainDb, MaxBoostDb), and the bands' sum never boosts above MaxBoostDb. Once the
// bands are placed by the wanted curve, a sum below FloorDb on the grid counts as heavy error.
// Narrow deep dips (nulls) are not filled: a boost may exceed the curve's half-octave opening (its
// level with every peak narrower than half an octave cut off) by 3 dB at most, so a dip narrower
// than that gets at most 3 dB more than its surroundings; broad lifts and all cuts are fitted as
// asked. No band is a NarrowBoost.
std::vector<IirBand> FitIirBands(const IirFitRequest& request);

// A fit in two parts: the bands placed and refined on the fit's grid (the bulk of its work), which
// reads nothing of the request's Ring, then coded to the amplifier's codes under a ring limit. A
// caller that fits one request under several limits places the bands once: FitIirBands(r) is
// CodeIirBands(*PlaceIirBands(r), r.Ring), the same bands to the bit.
struct PlacedIirBands;
std::shared_ptr<PlacedIirBands> PlaceIirBands(const IirFitRequest& request);
// The placed bands coded under `ring`. The curves of the codes the search tries are kept in
// `placed` for the next coding (they depend on the code alone).
std::vector<IirBand> CodeIirBands(PlacedIirBands& placed, const RingLimit& ring);

// A boost of more than kNarrowBoostDb narrower than kNarrowestBoostOct at half its gain (in dB).
// A dip that narrow at the seat is a reflection cancelling at that one place: 10-30 cm away it is
// shallower or gone, and a bell filling it is a peak there that rings long after the sound. Cuts
// of any width stay allowed (a mode's peak is the same wherever one sits).
constexpr double kNarrowBoostDb = 3.0;
constexpr double kNarrowestBoostOct = 1.0 / 6;
// The band's width at half its gain (dB), in octaves, as the amplifier's bell design makes it.
double BandWidthOct(const IirBand& band);
bool NarrowBoost(const IirBand& band);

// The 60 dB decay time of a band's poles (s), designed as the amplifier designs its bells; 0 for
// a band of 0 dB.
double BandRingSeconds(const IirBand& band);
// Whether a band is held in the ring limit's band at centreHz: its centre within a third of an
// octave of it.
bool NearBand(const IirBand& band, double centreHz);
// A bell, boost or cut, whose poles ring longer than the limit allows in a band it is near. A
// cut's poles decay faster than a boost's of the same Q, but a narrow cut beside a mode it does
// not match still rings on after the room.
bool RingsLong(const IirBand& band, const RingLimit& limit);
// NarrowBoost or RingsLong: a bell the listening area would hear as one.
bool UnsoundBand(const IirBand& band, const RingLimit& limit);
// The band with its Q index lowered as far as it takes to be no UnsoundBand (the band itself when
// it is none); with no limit, as far as it takes to be no narrow boost.
IirBand Widened(IirBand band, const RingLimit& limit = {});

// The sections of the bands, designed exactly as the amplifier designs its bells (96 kHz); a band
// of 0 dB gives no section. Codes outside the amplifier's ranges are read as the nearest it stores.
std::vector<SectionCoefficients> BandSections(const std::vector<IirBand>& bands);

// Magnitude (dB) and phase (rad) of the bands at the given frequencies, designed exactly as the
// amplifier designs its bells (96 kHz).
void IirBandsResponse(const std::vector<IirBand>& bands, const std::vector<double>& freqHz,
                      std::vector<double>& magDb, std::vector<double>& phaseRad);

// A section's delays e^-jw and e^-2jw at 96 kHz at each frequency of an axis, for a caller that
// reads many sets of bands on one axis (the design reads every new set on its own axis).
// Points as sin^2(pi f / the bells' rate), where a band's power ratio needs no trig and no
// logarithm, and one band's power ratio (linear) at such points.
std::vector<double> BellSigma(const std::vector<double>& freqHz);
void IirBandPower(const IirBand& band, const std::vector<double>& sigma, double* out);

struct BellAxis
{
    std::vector<std::complex<double>> Z1, Z2;
};
BellAxis MakeBellAxis(const std::vector<double>& freqHz);

// The same response on an axis made by MakeBellAxis; where asked, their complex response too (the
// same values whether the phase is worked out or not).
void IirBandsResponse(const std::vector<IirBand>& bands, const BellAxis& axis, std::vector<double>& magDb,
                      std::vector<double>& phaseRad, std::vector<std::complex<double>>* response = nullptr);
// The level alone (the same values to the bit), for a caller that does not read the phase: its
// arctangents cost more than the rest. The complex response comes with it where asked (for a
// shown phase, at a fraction of an arctangent's cost).
void IirBandsLevel(const std::vector<IirBand>& bands, const BellAxis& axis, std::vector<double>& magDb,
                   std::vector<std::complex<double>>* response = nullptr);
// The complex response alone (the same values), for a caller that reads neither level nor phase.
void IirBandsSpectrum(const std::vector<IirBand>& bands, const BellAxis& axis,
                      std::vector<std::complex<double>>& response);

} // namespace aeq

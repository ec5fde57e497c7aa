// The design's stages after the cut response, each a function of typed inputs: smoothing, target
// and range, bell fit, FIR design and refinement, limits. ComputeDesign runs them in turn and
// keeps each one's output while its inputs stay the same; a test or a benchmark calls one alone.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/engine/BoostLimit.h"
#include "correction/engine/Curves.h"
#include "correction/engine/Fft.h"
#include "correction/engine/FirDesign.h"
#include "correction/engine/IirFit.h"
#include "correction/engine/IrWindow.h"
#include "correction/engine/Smoothing.h"
#include "correction/engine/Target.h"

#include <string>
#include <vector>

namespace aeq {

// Smoothing: IR-CS, and the curves the later stages read on the design axis.
struct SmoothedResponse
{
    std::string Error;
    IrCSData IrCS;                               // on IR-C's own axis
    std::vector<double> S;                       // IR-CS's level
    std::vector<double> Envelope, Octave, Sixth; // S at 1/3 and 1 octave, IR-C at 1/6 octave
    std::vector<double> SixthOnIrC;              // IR-C at 1/6 octave on its own axis
    std::vector<double> SixthTouchingOnIrC;      // the same over every bin its window reaches into
    std::vector<double> Work;                    // what the correction follows (never finer than 1/6 octave)
    std::vector<double> IrCMagn, IrCUnwrap, IrCSUnwrap;
    // What the taps' refinement reads on IR-C's axis: where a design-axis curve falls there, and
    // the smoothing widths it judges by.
    CurveReading DesignOnIrC;
    std::vector<double> ResponseWidths;
};
SmoothedResponse SmoothForDesign(const IrCData& irc, const SmoothingParams& magn,
                                 const SmoothingParams& phase);

// Target and range: the ranges, the target and post EQ, the amount curves and the correction
// wanted of bells and taps together.
struct CorrectionAim
{
    std::string Error;
    AutoRanges Auto;
    Range Magn, Phase;
    std::vector<double> Target, Post, TargetPost; // dB on the design axis
    int Type = 0;                                 // 0 FIR, 1 IIR, 2 FIR+IIR
    bool MagnOn = false, PhaseOn = false;
    std::vector<double> MagnAmount, PhaseAmount;
    std::vector<CorrectionPointParams> MagnAutoPoints, PhaseAutoPoints;
    double MaxBoost = 0;
    std::vector<double> Total;    // the wanted correction (dB), post EQ included, under MaxBoost
    std::vector<double> CutFloor; // the deepest cut the 1/6-octave response asks for
    // The same on IR-C's own axis, lowered only where it is well under the floor read between the
    // design points: in the bass they fall beside a trough of the 1/6-octave response.
    std::vector<double> FineCutFloor;
    // The deepest the bells and taps together may reach on IR-C's axis, whatever their floors let
    // each alone do: a little less than 3 dB past the 1/6-octave need (its level read with the
    // window's edges where they ask least), post EQ added.
    std::vector<double> CutBound;
    std::vector<double> WantedPhase; // rad; empty: no phase correction by the taps
    double RollOffTopHz = 0;         // the wanted boost is held for the loudspeaker's roll-off under here

    bool operator==(const CorrectionAim&) const = default;
};
CorrectionAim AimCorrection(const AeqSettings& settings, const SmoothedResponse& s);

// Bell fit: the request and floor it is made from, and the bands with their response.
struct BellsRequest
{
    IirFitRequest Fit;
    std::vector<double> Floor; // dB on IR-C's axis (uniform over 0..24000 Hz)
    double MaxBoost = 0;
    bool WithPhase = false; // the taps read the bells' phase

    bool operator==(const BellsRequest&) const = default; // a NaN limit never matches
};
BellsRequest MakeBellsRequest(const AeqSettings& settings, const CorrectionAim& aim);

struct FittedBells
{
    std::vector<IirBand> Bands;
    std::vector<double> Db, Phase; // on the design axis; Phase empty unless asked for
    std::vector<cplx> Shown;       // their complex response on the design axis
    BandsCheckLevels Levels;       // their level where the boost check reads it
    // The room's ring limit in the bands where the bells first fitted rang longer than the room
    // (HoldWhereLonger), which the fit and the bass tune hold them to; empty where none did.
    RingLimit Ring;
};
FittedBells FitBells(const BellsRequest& request);
// The bells under kTunedPeriods fs / Taps moved a code at a time (centre, gain, Q) while the
// response with the taps ahead and all the bells comes nearer the wanted 1/6-octave levels on IR-C's
// own bins up to there. The fit places the bells by the wanted curve alone; the taps then follow
// only the broad trend below a few periods of their length, and the fine structure they leave
// there is what the bells can still take. Then the band the response misses least is tried at
// every kReseatEveryWindow-th point, sized to what the response misses there, and kept where the
// response comes nearest, the moves running again after it; what that costs from 2 fs / Taps up
// (where the taps begin to follow the room) counts kReseatAboveExtra more, since a band taken from
// there into the bass bought the bass with the seat's 200 Hz-16 kHz.
// tapsDb: the taps' level on the design axis.
constexpr double kTunedPeriods = 5.0;
constexpr double kTunePointsPerOctave = 24.0;
constexpr int kTunePasses = 10;
constexpr std::size_t kReseatEveryWindow = 2;
constexpr int kReseatQIndices[] = {15, 35, 55, 75};
constexpr int kReseatSmallerBy[] = {0, 2, 4}; // gain codes under the miss
constexpr double kReseatAboveExtra = 0.5;
FittedBells TuneBassBells(const BellsRequest& request, const FittedBells& bells, const CorrectionAim& aim,
                          const IrCData& irc, const SmoothedResponse& s, const std::vector<double>& tapsDb,
                          int taps);
// The same bells' phase, when a later request asks for it.
void AddBellsPhase(FittedBells& bells);

// FIR design and refinement: the taps' request from the aim, the bells ahead and the cut response.
FirDesignRequest MakeTapsRequest(const AeqSettings& settings, const CorrectionAim& aim,
                                 const FittedBells& bells, const IrCData& irc, const SmoothedResponse& s);

// Limits: the designed taps held under the maximum boost with the bells ahead of them, over the
// whole axis (the taps designed again once with the wanted curve lowered where they went over,
// what is still over taken off their level).
// Then taps and bells together are held above the cut bound (CorrectionAim::CutBound): where they
// go under it, the band that cuts most there takes a gain code back at a time, and the bells so
// moved replace the fitted ones.
struct LimitedTaps
{
    std::string Error;
    FirDesignResult Fir;
    std::vector<cplx> Spectrum; // on the design axis
    bool BellsMoved = false;
    FittedBells Bells; // the bells in the result, when BellsMoved (tuned, or moved for the cut bound)
};
LimitedTaps HoldLimits(FirDesignRequest request, FirDesignResult fir, const FittedBells& bells,
                       double maxBoost, const std::vector<double>& cutBound);

// Finishing a FIR+IIR design: the bass bells tuned against the first taps (TuneBassBells), then
// the taps designed again behind the tuned bells from the first ones (DesignFirFrom), and held
// under the limits with them (where the tune moves nothing, the taps refined further all the same).
// The first taps, which a change is answered with and the tune reads, take a short refinement;
// the taps designed again take a longer one from there (together about what one design took).
constexpr int kFirstTapsRefineSteps = 2;
constexpr int kFinishedTapsRefineSteps = 10;
// answer: the first taps with the fitted bells, held under the limits (the quick answer).
// room: the room's decay in the bass bands; the answer's bells ring no longer than it (held at
// the fit), and a bass tune that would ring longer in a band is made again held there too.
// The finishing does not keep a finished design further than this from the wanted
// levels over the range (RMS dB, IR-C at 1/6 octave, the mean removed), or not nearer them at
// 1/3 octave, or behind from an octave of the bass up; the tune's moves are kept then from 200 Hz
// up and the fitted bells put back under it, and the answer kept where that is behind too.
constexpr double kKeepAnswerWithinDb = 0.03;
LimitedTaps FinishTaps(const AeqSettings& settings, const CorrectionAim& aim,
                       const BellsRequest& bellsRequest, const FittedBells& bells, const IrCData& irc,
                       const SmoothedResponse& s, const FirDesignRequest& first,
                       const FirDesignResult& firstTaps, const LimitedTaps& answer,
                       const RingLimit& room = {});

} // namespace aeq

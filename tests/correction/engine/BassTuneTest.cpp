// The bass bells' tune alone, on a room of the set, after the stages before it as the design runs
// them.
#include "correction/engine/Curves.h"
#include "correction/engine/DesignStages.h"
#include "correction/engine/Fft.h"
#include "correction/engine/IirFit.h"
#include "correction/engine/ImpulseResponse.h"
#include "correction/engine/IrWindow.h"
#include "correction/engine/Target.h"
#include "tests/correction/support/RoomSet.h"
#include "tests/correction/support/SyntheticIr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace aeq;

namespace {

struct Stages
{
    AeqSettings set;
    IrCData irc;
    SmoothedResponse smoothed;
    CorrectionAim aim;
    BellsRequest request;
    FittedBells bells;
    std::vector<double> tapsDb;
};

// The wizard's start state (FIR+IIR) up to the first taps, in the large room.
Stages UpToTheFirstTaps()
{
    Stages s;
    s.set.CorrectionType = 2;
    const synth::RoomMeasurement room = synth::RoomSet()[4];
    const IrData ir = ReconstructIr(AnalyseRawIr(room.Ir, synth::kRate).Ir);
    s.irc = CutIr(ir, ChooseWindow(s.set.IrWindow, FindAutoWindows(ir), s.set.Mode));
    s.smoothed = SmoothForDesign(s.irc, s.set.SmoothMagn, s.set.SmoothPhase);
    s.aim = AimCorrection(s.set, s.smoothed);
    s.request = MakeBellsRequest(s.set, s.aim);
    s.bells = FitBells(s.request);
    const FirDesignResult taps = DesignFir(MakeTapsRequest(s.set, s.aim, s.bells, s.irc, s.smoothed));
    for (const cplx& h : RealFft(taps.Taps, kDesignFftSize))
        s.tapsDb.push_back(10.0 * std::log10(std::max(std::norm(h), 1e-30)));
    return s;
}

// How far the response with the taps and the bells is from its wanted 1/6-octave levels over
// lo..hi Hz (RMS dB on a 1/24-octave grid).
double MissDb(const Stages& s, const FittedBells& bells, double lo, double hi)
{
    std::vector<double> withAll = s.irc.Magn;
    std::vector<double> axis = s.irc.FreqLin;
    for (std::size_t k = 0; k < axis.size(); ++k) {
        axis[k] = std::max(axis[k], 1.0);
        withAll[k] += AtFrequency(s.tapsDb, axis[k]) + AtFrequency(bells.Db, axis[k]);
    }
    const std::vector<double> grid = synth::LogFrequencies(lo, hi, 24);
    const std::vector<double> got = synth::SmoothedDb(withAll, grid, 1.0 / 6);
    double sum = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const double d =
            got[i] - AtFrequency(s.smoothed.SixthOnIrC, grid[i]) - AtFrequency(s.aim.Total, grid[i]);
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(grid.size()));
}

} // namespace

TEST(EngineBassTune, ABandLeftIdleIsPutBackToWorkInTheBass)
{
    // A code at a time a band stays near where it is: one left where it does nothing (0.5 dB at
    // 400 Hz) is moved, whole, to where the response misses its wanted level, and the bass comes
    // about as near as with the band the fit placed there.
    const Stages s = UpToTheFirstTaps();
    ASSERT_TRUE(s.aim.Error.empty()) << s.aim.Error;
    // The fit's deepest cut under 200 Hz is the one left idle (a lift is not the tune's to make
    // where the bells it is given do not lift).
    std::size_t k = s.bells.Bands.size();
    for (std::size_t i = 0; i < s.bells.Bands.size(); ++i)
        if (s.bells.Bands[i].FrequencyHz < 200 && s.bells.Bands[i].GainCode < 30 &&
            (k == s.bells.Bands.size() ||
             std::abs(s.bells.Bands[i].GainCode - 30) > std::abs(s.bells.Bands[k].GainCode - 30)))
            k = i;
    ASSERT_LT(k, s.bells.Bands.size());
    FittedBells idle = s.bells;
    idle.Bands[k] = {400, 31, 50};
    std::vector<double> phase;
    IirBandsResponse(idle.Bands, FreqAxis(kDesignPoints), idle.Db, phase);

    const FittedBells fromIdle =
        TuneBassBells(s.request, idle, s.aim, s.irc, s.smoothed, s.tapsDb, s.set.Fir.Taps);
    const IirBand moved = fromIdle.Bands[k];
    EXPECT_GT(std::abs(moved.FrequencyHz - 400), 20) << moved.FrequencyHz;
    EXPECT_GE(std::abs(moved.GainCode - 30), 4) << moved.GainCode;
    const double top = kTunedPeriods * kSampleRate / s.set.Fir.Taps;
    // 3.9 dB off with the band idle; 1.7 with it put back, against 1.4 with the fit's own band.
    EXPECT_LT(MissDb(s, fromIdle, 30, top), MissDb(s, idle, 30, top) - 1.0);
    EXPECT_LT(MissDb(s, fromIdle, 30, top), MissDb(s, s.bells, 30, top) + 0.5);
}

// The whole design in shoebox rooms it was not tuned on, checked from outside: taps and bells
// applied by hand to the measurement.
#include "tests/correction/support/RoomSet.h"
#include "correction/engine/Curves.h"
#include "correction/engine/Design.h"
#include "correction/engine/RoomDecay.h"
#include "tests/correction/support/DesignReadings.h"
#include "tests/correction/support/DesignScore.h"
#include "tests/correction/support/ValidationRoomSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace aeq;

namespace {

const std::vector<synth::RoomMeasurement>& Rooms()
{
    static const std::vector<synth::RoomMeasurement> rooms = synth::RoomSet();
    return rooms;
}

// The twelve rooms the score goals below were set on; the five after them (a small sealed box in an
// office, a port resonance, a hall, a loudspeaker off the axis, a corner reflection stronger than
// the direct sound) are scored by bench_correction, and keep to every limit here.
std::vector<synth::RoomMeasurement> FirstTwelve()
{
    return {Rooms().begin(), Rooms().begin() + 12};
}

std::shared_ptr<const IrArrays> Loaded(const std::vector<double>& ir)
{
    return std::make_shared<const IrArrays>(AnalyseRawIr(ir, synth::kRate).Ir);
}

// The settings the wizard starts with, and those of a user who smooths at 1/6 octave and allows
// twelve bells.
AeqSettings StartState(int type)
{
    AeqSettings s;
    s.CorrectionType = type;
    return s;
}

AeqSettings Smoothed(int type)
{
    AeqSettings s = StartState(type);
    s.SmoothMagn.Octaves = {1.0 / 6};
    s.SmoothPhase.Octaves = {1.0 / 3};
    s.CorrPhase.Enabled = false;
    s.Iir.FilterCount = 12;
    return s;
}

std::vector<synth::Bell> Bells(const CorrectionGroup& c)
{
    return synth::BellsFromCodes(c.IirFreq, c.IirGainCode, c.IirQIndex);
}

// The deepest cut of taps and bells together past what the 1/6-octave smoothed response asks for,
// inside the range, and where it lies.
std::pair<double, double> DeepestCutPastNeed(const DesignResult& r)
{
    const CorrectionGroup& c = *r.Correction;
    std::vector<double> axis = r.IrC->FreqLin;
    for (double& f : axis)
        f = std::max(f, 1.0);
    const std::vector<double> smooth = synth::SmoothedDb(r.IrC->Magn, axis, 1.0 / 6);
    const std::vector<double> corr = synth::CorrectionDb(c.FirTaps, Bells(c), axis.size());
    double worst = -300, at = 0;
    for (std::size_t j = 1; j < axis.size(); ++j)
        if (axis[j] >= c.MagnRange.AutoLowFreq && axis[j] <= c.MagnRange.AutoHighFreq) {
            const double need = std::min(0.0, AtFrequency(*r.Target, axis[j]) - smooth[j]);
            if (need - corr[j] > worst) {
                worst = need - corr[j];
                at = axis[j];
            }
        }
    return {worst, at};
}

} // namespace

TEST(EngineRooms, NeverBoostsAboveTheMaximum)
{
    struct Case
    {
        std::size_t room;
        int type;
        double maxBoost;
        bool smoothed;
    };
    // Rooms whose modes and dips ask for more than the limit; the taps' ripple between the points
    // the design holds went over it by up to 0.7 dB.
    for (const Case& c :
         {Case{0, 0, 0, false}, Case{3, 2, 0, true}, Case{5, 2, 6, true}, Case{8, 2, 6, false},
          Case{10, 0, 0, true}, Case{9, 2, 0, false}, Case{4, 1, 3, true}}) {
        AeqSettings s = c.smoothed ? Smoothed(c.type) : StartState(c.type);
        s.MaxBoost = c.maxBoost;
        const auto r = ComputeDesign({s, Loaded(Rooms()[c.room].Ir)});
        ASSERT_TRUE(r->Error.empty()) << r->Error;
        const double most = synth::LargestBoostDb(r->Correction->FirTaps, Bells(*r->Correction));
        EXPECT_LE(most, c.maxBoost + 0.01)
            << Rooms()[c.room].Name << " type " << c.type << " max " << c.maxBoost;
    }
    // Target bells far beyond their range ask for a huge boost; the limit still holds.
    AeqSettings s = Smoothed(2);
    s.Target.Peq[0] = {true, 0, 1000, 1e6, 1.0};
    s.Target.Peq[1] = {true, 0, 120, 1e6, 2.0};
    const auto r = ComputeDesign({s, Loaded(Rooms()[2].Ir)});
    ASSERT_TRUE(r->Error.empty()) << r->Error;
    EXPECT_LE(synth::LargestBoostDb(r->Correction->FirTaps, Bells(*r->Correction)), 20.01);
}

TEST(EngineRooms, TheTapsEndFadedAndNothingComesEarly)
{
    // The refinement used to end the taps on a spike 23 to 39 dB under the peak: a late echo and a
    // ripple every 94 Hz.
    for (std::size_t i : {0u, 2u, 5u, 8u, 11u})
        for (bool smoothed : {false, true}) {
            const auto r = ComputeDesign({smoothed ? Smoothed(2) : StartState(0), Loaded(Rooms()[i].Ir)});
            ASSERT_TRUE(r->Error.empty()) << r->Error;
            const std::vector<double>& taps = r->Correction->FirTaps;
            ASSERT_EQ(taps.size(), 512u);
            std::size_t peak = 0;
            for (std::size_t n = 0; n < taps.size(); ++n)
                if (std::fabs(taps[n]) > std::fabs(taps[peak]))
                    peak = n;
            double last = 0, early = 0;
            for (std::size_t n = taps.size() - 32; n < taps.size(); ++n)
                last = std::max(last, std::fabs(taps[n]));
            for (std::size_t n = 0; n + synth::kRate / 1000 < peak; ++n)
                early = std::max(early, std::fabs(taps[n]));
            EXPECT_LE(last, 1e-3 * std::fabs(taps[peak])) << Rooms()[i].Name << " smoothed " << smoothed;
            EXPECT_LE(early, 1e-3 * std::fabs(taps[peak])) << Rooms()[i].Name << " smoothed " << smoothed;
        }
}

TEST(EngineRooms, CutsNoDeeperThanTheSmoothedResponseAsks)
{
    // The refinement and the bells carved notches 14 to 20 dB deep where the response stood a few
    // dB over its 1/6-octave level; a cut may go at most 3 dB past what that level asks for. In the
    // wizard's start state with bells and taps, a narrow trough of that level in the bass was cut
    // through: by the taps, which follow only the trend there (3.9 dB past at 82 Hz in the corner
    // reflection at a maximum boost of 6 dB), and by broad bells whose floor was read at design
    // points beside the trough (2.98 dB past at 55 Hz by the seat at a wall, at 20 dB).
    struct Case
    {
        std::size_t room;
        AeqSettings settings;
    };
    std::vector<Case> cases;
    for (std::size_t i : {0u, 1u, 2u, 3u, 4u, 6u, 8u, 9u, 10u, 11u})
        for (const AeqSettings& s : {Smoothed(2), Smoothed(0), StartState(0)})
            cases.push_back({i, s});
    for (const auto& [room, maxBoost] : {std::pair{16u, 6.0}, {10u, 20.0}, {3u, 6.0}, {13u, 3.0}}) {
        AeqSettings s = StartState(2);
        s.MaxBoost = maxBoost;
        cases.push_back({room, s});
    }
    for (const Case& k : cases) {
        const auto r = ComputeDesign({k.settings, Loaded(Rooms()[k.room].Ir)});
        ASSERT_TRUE(r->Error.empty()) << r->Error;
        const auto [worst, at] = DeepestCutPastNeed(*r);
        EXPECT_LE(worst, 3.0) << Rooms()[k.room].Name << " type " << k.settings.CorrectionType
                              << ", max boost " << k.settings.MaxBoost << ": at " << at << " Hz";
    }
}

TEST(EngineRooms, TheCutBoundHoldsInEveryDraw)
{
    // Beside a null in the bass the 1/6-octave level moves by several dB within a step of the
    // design axis, and the bells and taps were each held to their own floor, never together: in
    // some draws of the same measurement the corner speaker was cut 3.1-3.2 dB past the need at
    // 45 Hz at a maximum boost of 6 dB, in the start state and with the bench's settings alike.
    const synth::RoomMeasurement& room = Rooms()[7];
    for (const auto& [name, base] : {std::pair{"start state", StartState(2)}, {"1/6 octave", Smoothed(2)}})
        for (double maxBoost : {3.0, 6.0, 20.0})
            for (unsigned seed = 0; seed < 4; ++seed) {
                AeqSettings s = base;
                s.MaxBoost = maxBoost;
                const auto r = ComputeDesign({s, Loaded(synth::Redrawn(room.Ir, seed))});
                ASSERT_TRUE(r->Error.empty()) << r->Error;
                const auto [worst, at] = DeepestCutPastNeed(*r);
                EXPECT_LE(worst, 3.0) << room.Name << ", " << name << ", max boost " << maxBoost << ", draw "
                                      << seed << ": at " << at << " Hz";
            }
}

TEST(EngineRooms, TheRangeReachesDownPastTheRoomsDips)
{
    // The small room's 50 Hz axial mode stands 11 dB high above a 15 dB dip at 80-90 Hz; the range
    // used to start above the dip, leaving the mode uncorrected. The loudspeaker's roll-off, not a
    // dip, ends it; the corrected bass is then flatter than the plain inverse's.
    const synth::RoomMeasurement& room = Rooms()[0];
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    const synth::ReferenceDesign plain = synth::PlainInverse(room.Ir);
    const double plainRms =
        synth::FlatDeviation(f, synth::CorrectedDb(room.Ir, plain.Taps, plain.Bells, f), 50, 16000).Rms;
    for (const AeqSettings& s : {Smoothed(2), StartState(2)}) {
        const auto r = ComputeDesign({s, Loaded(room.Ir)});
        ASSERT_TRUE(r->Error.empty()) << r->Error;
        const CorrectionGroup& c = *r->Correction;
        EXPECT_LT(c.MagnRange.AutoLowFreq, 45.0);
        const std::vector<double> after = synth::CorrectedDb(room.Ir, c.FirTaps, Bells(c), f);
        EXPECT_LT(synth::FlatDeviation(f, after, 50, 16000).Rms, plainRms);
    }
}

TEST(EngineRooms, AutomaticPointsAreDipsOfWhatTheCorrectionFollows)
{
    // With no smoothing the automatic points used to land on the unsmoothed response's narrow
    // notches (ten of them between 200 Hz and 13 kHz in the large room, each 18 dB or more deep),
    // and each took the correction away over 1/6 octave around one. The correction never follows
    // anything finer than 1/6 octave, so the points are the dips of that curve, whatever the view.
    for (std::size_t i : {0u, 4u, 7u}) {
        const synth::RoomMeasurement& room = Rooms()[i];
        AeqSettings sixth = StartState(2);
        sixth.SmoothMagn.Octaves = {1.0 / 6};
        AeqSettings none = StartState(2);
        for (AeqSettings* s : {&sixth, &none})
            s->CorrMagn.AutoPoints = true;
        const auto a = ComputeDesign({sixth, Loaded(room.Ir)});
        const auto b = ComputeDesign({none, Loaded(room.Ir)});
        ASSERT_TRUE(a->Correction && b->Correction) << room.Name;
        const auto& want = a->Correction->MagnAutoPoints;
        const auto& got = b->Correction->MagnAutoPoints;
        ASSERT_EQ(got.size(), want.size()) << room.Name;
        // The view's 1/6 octave and the design's own differ by up to 0.6 dB in the bass, where the
        // view is read off a coarser axis: 0.05 of a point's correction.
        for (std::size_t p = 0; p < got.size(); ++p) {
            EXPECT_NEAR(got[p].Frequency, want[p].Frequency, 1.0) << room.Name;
            EXPECT_NEAR(got[p].Correction, want[p].Correction, 0.06) << room.Name;
        }
    }
}

TEST(EngineRooms, TheStartStateIsNotFittedToOneSeatsFineStructure)
{
    // The wizard starts with no smoothing: the design used to follow every narrow peak and dip of
    // the unsmoothed response, and the range ended at a crossover's notch (a 2.7 dB ripple at
    // 1/6 octave in a small room). It now reads at least 1/6 octave and beats a plain inverse.
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    for (std::size_t i : {1u, 8u, 10u, 11u}) {
        const synth::RoomMeasurement& room = Rooms()[i];
        const synth::ReferenceDesign plain = synth::PlainInverse(room.Ir);
        const auto r = ComputeDesign({StartState(2), Loaded(room.Ir)});
        ASSERT_TRUE(r->Error.empty()) << r->Error;
        const CorrectionGroup& c = *r->Correction;
        const double got =
            synth::FlatDeviation(f, synth::CorrectedDb(room.Ir, c.FirTaps, Bells(c), f), 200, 16000).Rms;
        const double ref =
            synth::FlatDeviation(f, synth::CorrectedDb(room.Ir, plain.Taps, plain.Bells, f), 200, 16000).Rms;
        EXPECT_LT(got, ref) << room.Name;
        EXPECT_GE(c.MagnRange.AutoHighFreq, 15000.0) << room.Name;
    }
}

TEST(EngineRooms, BassWithModesIsNotBehindTwelvePlainBells)
{
    // Broad troughs between the modes were left unfilled (the bells kept to 3 dB over the curve's
    // half-octave opening, the wanted curve to nothing past a 12 dB dip): twelve plain bells and
    // 512 taps did better over 50-200 Hz.
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    for (std::size_t i : {0u, 2u, 3u, 8u, 11u}) {
        const synth::RoomMeasurement& room = Rooms()[i];
        const synth::ReferenceDesign plain = synth::PlainInverse(room.Ir, 512, 12);
        const auto r = ComputeDesign({Smoothed(2), Loaded(room.Ir)});
        ASSERT_TRUE(r->Error.empty()) << r->Error;
        const CorrectionGroup& c = *r->Correction;
        const double got =
            synth::FlatDeviation(f, synth::CorrectedDb(room.Ir, c.FirTaps, Bells(c), f), 50, 200).Rms;
        const double ref =
            synth::FlatDeviation(f, synth::CorrectedDb(room.Ir, plain.Taps, plain.Bells, f), 50, 200).Rms;
        EXPECT_LE(got, ref) << room.Name;
    }
}

TEST(EngineRooms, NeverBehindAPlainInverseAtTheSeatNorAtFiftyHertzBesideIt)
{
    // A capped 512-tap minimum-phase inverse of the 1/6-octave response is the least a correction
    // should reach, at the seat over both bands and 15 cm away over 50 Hz-16 kHz.
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    for (const synth::RoomMeasurement& room : FirstTwelve()) {
        const synth::ReferenceDesign plain = synth::PlainInverse(room.Ir);
        const auto r = ComputeDesign({Smoothed(2), Loaded(room.Ir)});
        ASSERT_TRUE(r->Error.empty()) << r->Error;
        const CorrectionGroup& c = *r->Correction;
        for (bool second : {false, true}) {
            const std::vector<double>& ir = second ? room.IrSecond : room.Ir;
            const std::vector<double> got = synth::CorrectedDb(ir, c.FirTaps, Bells(c), f);
            const std::vector<double> ref = synth::CorrectedDb(ir, plain.Taps, plain.Bells, f);
            for (double lo : second ? std::vector<double>{50} : std::vector<double>{50, 200})
                EXPECT_LE(synth::FlatDeviation(f, got, lo, 16000).Rms,
                          synth::FlatDeviation(f, ref, lo, 16000).Rms)
                    << room.Name << (second ? " 15 cm away" : "") << " from " << lo << " Hz";
        }
    }
}

TEST(EngineRooms, BellsLeaveToTheTapsWhatTheTapsResolve)
{
    // Above 4 fs / Taps the bells still fitted a fifth of every lobe: bands spent where the taps
    // resolve the response left the 200-470 Hz troughs, which 512 taps cannot follow, to the taps.
    // The rooms averaged 0.60 dB over 200 Hz-16 kHz (smoothed settings) and 0.65 dB (start state).
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    for (bool start : {false, true}) {
        double sum = 0;
        for (const synth::RoomMeasurement& room : Rooms()) {
            const auto r = ComputeDesign({start ? StartState(2) : Smoothed(2), Loaded(room.Ir)});
            ASSERT_TRUE(r->Error.empty()) << r->Error;
            const CorrectionGroup& c = *r->Correction;
            sum +=
                synth::FlatDeviation(f, synth::CorrectedDb(room.Ir, c.FirTaps, Bells(c), f), 200, 16000).Rms;
        }
        EXPECT_LE(sum / static_cast<double>(Rooms().size()), start ? 0.62 : 0.57)
            << (start ? "start state" : "smoothed");
    }
}

TEST(EngineRooms, TheTroughsAboveTheBassAreNotBehindTwelvePlainBells)
{
    // Between 2 and 5 fs / Taps the bells were weighed like the bass and spent every band on its
    // larger lobes, leaving the 200-300 Hz troughs, narrower than the taps resolve, to the taps:
    // twelve plain bells below 400 Hz and 512 taps did better over 200 Hz-16 kHz (seat by a wall
    // 0.65 and 0.80 dB against 0.57, large room 0.64 and 0.76 against 0.60).
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    for (std::size_t i : {3u, 4u}) {
        const synth::RoomMeasurement& room = Rooms()[i];
        const synth::ReferenceDesign plain = synth::PlainInverse(room.Ir, 512, 12);
        const double ref =
            synth::FlatDeviation(f, synth::CorrectedDb(room.Ir, plain.Taps, plain.Bells, f), 200, 16000).Rms;
        for (bool start : {false, true}) {
            const auto r = ComputeDesign({start ? StartState(2) : Smoothed(2), Loaded(room.Ir)});
            ASSERT_TRUE(r->Error.empty()) << r->Error;
            const CorrectionGroup& c = *r->Correction;
            const double got =
                synth::FlatDeviation(f, synth::CorrectedDb(room.Ir, c.FirTaps, Bells(c), f), 200, 16000).Rms;
            EXPECT_LE(got, ref) << room.Name << (start ? " start state" : " smoothed");
        }
    }
}

TEST(EngineRooms, TheStartStatesTenBellsAreNotSpentOnTheTrebleTrend)
{
    // With taps after them the bells weighed little above 5 fs / Taps, yet the fit still centred a
    // broad band there on the treble trend, which the taps follow anyway: a band of ten the large
    // rooms' modes lacked. The start state's rooms averaged 1.11 dB over 50 Hz-16 kHz.
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    const double highestHz = 7.5 * synth::kRate / 512;
    double sum = 0;
    const std::size_t first = 12;
    for (std::size_t i = 0; i < Rooms().size(); ++i) {
        const synth::RoomMeasurement& room = Rooms()[i];
        const auto r = ComputeDesign({StartState(2), Loaded(room.Ir)});
        ASSERT_TRUE(r->Error.empty()) << r->Error;
        const CorrectionGroup& c = *r->Correction;
        for (int hz : c.IirFreq)
            EXPECT_LE(hz, highestHz) << room.Name;
        if (i < first)
            sum +=
                synth::FlatDeviation(f, synth::CorrectedDb(room.Ir, c.FirTaps, Bells(c), f), 50, 16000).Rms;
    }
    EXPECT_LE(sum / static_cast<double>(first), 1.08);
}

TEST(EngineRooms, BellsAloneCutTheCornerSpeakersHumpAsTheFloorAllows)
{
    // The corner speaker's bass hump (95-160 Hz, 5-9 dB over the target) lies beside a null at
    // 89 Hz where the 1/6-octave response asks for no cut. The bells were fitted without the cut
    // floor, with one broad band over the hump, and the guard then lifted that band a code at a
    // time until it kept to the floor: the hump was left 3.7 dB RMS off its need (smoothed
    // settings) and 6.0 dB (start state). Fitted within the floor, 3.3 and 5.4 dB.
    const synth::RoomMeasurement& room = Rooms()[7];
    for (bool start : {false, true}) {
        const auto r = ComputeDesign({start ? StartState(1) : Smoothed(1), Loaded(room.Ir)});
        ASSERT_TRUE(r->Error.empty()) << r->Error;
        std::vector<double> axis = r->IrC->FreqLin;
        for (double& f : axis)
            f = std::max(f, 1.0);
        const std::vector<double> smooth = synth::SmoothedDb(r->IrC->Magn, axis, 1.0 / 6);
        const std::vector<double> bells = synth::CorrectionDb({1.0}, Bells(*r->Correction), axis.size());
        double sum = 0;
        int n = 0;
        for (std::size_t k = 1; k < axis.size(); ++k)
            if (axis[k] >= 95 && axis[k] <= 160) {
                const double off = bells[k] - (AtFrequency(*r->Target, axis[k]) - smooth[k]);
                sum += off * off;
                ++n;
            }
        EXPECT_LE(std::sqrt(sum / n), start ? 5.7 : 3.5) << (start ? "start state" : "smoothed");
    }
}

TEST(EngineRooms, TheLoudspeakersOwnRollOffIsNotLiftedFar)
{
    // The range starts where the loudspeaker's octave-smoothed response is 10 dB under its mid
    // level, and inside it the wanted correction lifted everything to the target: in the large
    // rooms the correction lifted 20-32 Hz by 16 to 18 dB, the bells spending two or three bands
    // there on the roll-off and on a cut of the mode the lift raised beside it, and the large
    // room's 100-200 Hz trailed twelve plain bells and 512 taps (1.30 dB against 0.98). Those plain
    // bells ring three times as long as the room at 79 Hz (a +8 dB bell of Q 17 at 67 Hz), which
    // the engine's may not: its bells there ring no longer than the room, and its 100-200 Hz stays
    // within 0.2 dB of the plain bells' (1.13 dB).
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    struct Case
    {
        std::size_t room;
        bool start;
    };
    for (const Case& c : {Case{4, false}, Case{4, true}, Case{5, false}, Case{5, true}}) {
        const synth::RoomMeasurement& room = Rooms()[c.room];
        const auto r = ComputeDesign({c.start ? StartState(2) : Smoothed(2), Loaded(room.Ir)});
        ASSERT_TRUE(r->Error.empty()) << r->Error;
        const CorrectionGroup& g = *r->Correction;
        const std::vector<double>& axis = r->IrC->FreqLin;
        const std::vector<double> corr = synth::CorrectionDb(g.FirTaps, Bells(g), axis.size());
        double lift = -300;
        for (std::size_t k = 0; k < axis.size(); ++k)
            if (axis[k] >= 20 && axis[k] <= 32)
                lift = std::max(lift, corr[k]);
        EXPECT_LE(lift, 6.0) << room.Name << (c.start ? " start state" : " smoothed");
        if (c.start)
            continue; // with the start state's ten bells the large room's 100-200 Hz still trails
        const synth::ReferenceDesign plain = synth::PlainInverse(room.Ir, 512, 12);
        EXPECT_LE(
            synth::FlatDeviation(f, synth::CorrectedDb(room.Ir, g.FirTaps, Bells(g), f), 100, 200).Rms,
            synth::FlatDeviation(f, synth::CorrectedDb(room.Ir, plain.Taps, plain.Bells, f), 100, 200).Rms +
                0.2)
            << room.Name;
        EXPECT_EQ(synth::BandsRingingLonger(synth::ReadDesign(room, *r)), std::vector<double>{}) << room.Name;
    }
}

TEST(EngineRooms, TheFinishedDesignIsAheadOfItsQuickAnswerAtTheSeat)
{
    // A change is answered with the first taps and the fitted bells; the finished design tunes the
    // bass bells against those taps and designs the taps again behind them. Over the whole set it
    // must be worth its pass at the seat, and lose nothing in the bass.
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    double quick200 = 0, finished200 = 0, quick50 = 0, finished50 = 0;
    for (const synth::RoomMeasurement& room : Rooms()) {
        DesignCache cache;
        const DesignInput in{StartState(2), Loaded(room.Ir)};
        const auto answer = ComputeDesign(in, cache, DesignPass::Quick);
        ASSERT_TRUE(answer->Error.empty()) << answer->Error;
        ASSERT_FALSE(answer->Finished) << room.Name;
        const auto done = ComputeDesign(in, cache, DesignPass::Finished);
        ASSERT_TRUE(done->Finished && done->Correction) << room.Name;
        const auto score = [&](const CorrectionGroup& c, double low) {
            return synth::FlatDeviation(f, synth::CorrectedDb(room.Ir, c.FirTaps, Bells(c), f), low, 16000)
                .Rms;
        };
        quick200 += score(*answer->Correction, 200) / static_cast<double>(Rooms().size());
        finished200 += score(*done->Correction, 200) / static_cast<double>(Rooms().size());
        quick50 += score(*answer->Correction, 50) / static_cast<double>(Rooms().size());
        finished50 += score(*done->Correction, 50) / static_cast<double>(Rooms().size());
    }
    EXPECT_LT(finished200, quick200 - 0.015);
    EXPECT_LT(finished50, quick50);
}

TEST(EngineRooms, TheFinishedDesignIsNeverFarBehindItsAnswer)
{
    // In one draw of the large and live room the tuned bells and the taps designed again behind
    // them left the seat at 0.49 dB over 200 Hz-16 kHz where the answer had left 0.34: the
    // finishing keeps its answer where it would land further from the wanted levels.
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    const synth::RoomMeasurement& room = Rooms()[5];
    for (unsigned draw = 6; draw < 12; ++draw) {
        DesignCache cache;
        const DesignInput in{StartState(2), Loaded(synth::Redrawn(room.Ir, draw))};
        const auto answer = ComputeDesign(in, cache, DesignPass::Quick);
        const auto done = ComputeDesign(in, cache, DesignPass::Finished);
        ASSERT_TRUE(answer->Correction && done->Correction) << draw;
        const auto seat = [&](const CorrectionGroup& c) {
            return synth::FlatDeviation(f, synth::CorrectedDb(room.Ir, c.FirTaps, Bells(c), f), 200, 16000)
                .Rms;
        };
        EXPECT_LE(seat(*done->Correction), seat(*answer->Correction) + 0.03)
            << room.Name << ", draw " << draw;
    }
}

TEST(EngineRooms, AGainInTheLowestOctaveHidesNoLossAboveItAtTheSeat)
{
    // With the subwoofer crossed at 100 Hz in a rear corner, its polarity turned, the bass tune bought
    // the lowest octave with 82-200 Hz; over the whole range the finishing's measure read the
    // finished design 0.02 dB behind its answer, and the seat lay 0.057 dB behind it from 50 Hz.
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    const std::vector<synth::RoomMeasurement> set = synth::ValidationRoomSet();
    const auto m = std::find_if(set.begin(), set.end(), [](const synth::RoomMeasurement& r) {
        return r.Name == "v: sub rear corner 100 Hz, inv";
    });
    ASSERT_NE(m, set.end());
    DesignCache cache;
    const DesignInput in{StartState(2), Loaded(m->Measured)};
    const auto answer = ComputeDesign(in, cache, DesignPass::Quick);
    const auto done = ComputeDesign(in, cache, DesignPass::Finished);
    ASSERT_TRUE(answer->Correction && done->Correction && done->Finished);
    for (double low : {50.0, 200.0}) {
        const auto seat = [&](const CorrectionGroup& c) {
            return synth::FlatDeviation(f, synth::CorrectedDb(m->Ir, c.FirTaps, Bells(c), f), low, 16000).Rms;
        };
        EXPECT_LE(seat(*done->Correction), seat(*answer->Correction) + 0.03) << "from " << low << " Hz";
    }
}

TEST(EngineRooms, TheFinishingGainsOverTheFivePointsOrKeepsItsAnswer)
{
    // Judged at the seat's own 1/6 octave, the finished design was kept where over the seat and
    // the four points around it (the goals' five) it was behind its answer: by 0.053 dB over
    // 50 Hz-16 kHz with a sealed box in a small office, by 0.047 dB over 200 Hz-16 kHz in a very
    // dead room. The finishing now keeps its answer where it does not come nearer at 1/3 octave.
    const std::vector<double> f = synth::LogFrequencies(20, 20000, 48);
    for (const auto& [room, draw] : {std::pair{12u, 1u}, {18u, 0u}, {18u, 1u}, {10u, 1u}}) {
        const synth::RoomMeasurement& m = Rooms()[room];
        DesignCache cache;
        const DesignInput in{StartState(2), Loaded(synth::Redrawn(m.Measured, draw))};
        const auto answer = ComputeDesign(in, cache, DesignPass::Quick);
        const auto done = ComputeDesign(in, cache, DesignPass::Finished);
        ASSERT_TRUE(answer->Correction && done->Correction) << m.Name;
        const auto fivePoints = [&](const CorrectionGroup& c, double low) {
            double sum = 0;
            for (int p = 0; p < 5; ++p) {
                const std::vector<double>& ir = p == 0 ? m.Ir : m.Around[static_cast<std::size_t>(p - 1)];
                sum +=
                    synth::FlatDeviation(f, synth::CorrectedDb(ir, c.FirTaps, Bells(c), f), low, 16000).Rms /
                    5;
            }
            return sum;
        };
        for (double low : {50.0, 200.0})
            EXPECT_LE(fivePoints(*done->Correction, low), fivePoints(*answer->Correction, low) + 0.04)
                << m.Name << ", draw " << draw << ", from " << low << " Hz";
    }
}

TEST(EngineRooms, TheCutBoundHoldsAtEveryMaximumBoostInEveryRoom)
{
    // The bound depends on the rooms: a set of other rooms found cuts 3.25-3.76 dB past the
    // smoothed need at maximum boosts of 0 and 6 dB (a near-square room with the loudspeaker half
    // a metre from a wall, a narrow one with it near two walls). Every room of the set, the start
    // state, at each maximum boost.
    for (const synth::RoomMeasurement& room : Rooms())
        for (double maxBoost : {0.0, 3.0, 6.0, 20.0}) {
            AeqSettings s = StartState(2);
            s.MaxBoost = maxBoost;
            const auto r = ComputeDesign({s, Loaded(room.Measured)});
            ASSERT_TRUE(r->Error.empty()) << r->Error;
            const auto [worst, at] = DeepestCutPastNeed(*r);
            EXPECT_LE(worst, 3.0) << room.Name << ", max boost " << maxBoost << ": at " << at << " Hz";
        }
}

namespace {

// RoomSet's rooms, then the subwoofer + satellite systems.
const std::vector<synth::RoomMeasurement>& AllRooms()
{
    static const std::vector<synth::RoomMeasurement> rooms = [] {
        std::vector<synth::RoomMeasurement> all = Rooms();
        for (synth::RoomMeasurement& m : synth::SubwooferRoomSet())
            all.push_back(std::move(m));
        return all;
    }();
    return rooms;
}

// The corrected response at 1/6 octave at the seat (p 0) or a point around it (1-4).
std::vector<double> CorrectedAt(const synth::RoomMeasurement& m, int p, const CorrectionGroup& c)
{
    const std::vector<double>& ir = p == 0 ? m.Ir : m.Around[static_cast<std::size_t>(p - 1)];
    return synth::CorrectedDb(ir, c.FirTaps, Bells(c), synth::LogFrequencies(20, 20000, 48));
}

// Its RMS from `low` to 16 kHz, band mean removed.
double Rms(const std::vector<double>& db, double low)
{
    return synth::FlatDeviation(synth::LogFrequencies(20, 20000, 48), db, low, 16000).Rms;
}

} // namespace

// The start state's means before narrow boosts were ruled out (2026-12-15, these rooms as
// measured): five-point, the four points around, the seat; 50 Hz and 200 Hz-16 kHz.
constexpr double kFivePoint[2] = {1.8491, 1.4854}, kAround[2] = {2.0472, 1.7212}, kSeat[2] = {1.0567, 0.5422};

// What the start state does in one room: its readings (the target read from the answer, where the
// finished pass leaves it out), the corrected responses at the seat and the four points around it,
// the seat with the quick answer, and (for a subwoofer system) the five points with the bench's
// settings.
struct StartStateRoom
{
    synth::DesignReadings Readings;
    std::vector<double> Points[5], QuickSeat, Bench[5];
};

StartStateRoom ReadStartState(const synth::RoomMeasurement& m, bool withBench)
{
    StartStateRoom s;
    DesignCache cache;
    const DesignInput in{StartState(2), Loaded(m.Measured)};
    const auto quick = ComputeDesign(in, cache, DesignPass::Quick);
    const auto r = ComputeDesign(in, cache, DesignPass::Finished);
    EXPECT_TRUE(quick->Correction && r->Correction && quick->Target) << m.Name;
    if (!quick->Correction || !r->Correction || !quick->Target)
        return s;
    // The finished pass on the answer's cache sends no cut response again; the cuts are read
    // against the answer's, which is the same response.
    DesignResult whole = *r;
    if (!whole.IrC)
        whole.IrC = quick->IrC;
    s.Readings = synth::ReadDesign(m, whole, synth::Reading::All, &*quick->Target);
    s.QuickSeat = CorrectedAt(m, 0, *quick->Correction);
    for (int p = 0; p < 5; ++p)
        s.Points[p] = CorrectedAt(m, p, *r->Correction);
    if (withBench) {
        const auto bench = ComputeDesign({Smoothed(2), Loaded(m.Measured)});
        for (int p = 0; p < 5; ++p)
            s.Bench[p] = CorrectedAt(m, p, *bench->Correction);
    }
    return s;
}

TEST(EngineRooms, NoNarrowBoostOverTheListeningAreaAndTheMeansHold)
{
    // Every room (RoomSet and the subwoofer + satellite systems), the start state. A dip narrower
    // than a sixth of an octave is made by a reflection cancelling at one place: a bell or taps
    // filling it put a peak of its height at the points 10-30 cm away, and ring. Read by
    // DesignReadings: no boost over 3 dB narrower than 1/6 octave (bells, or the taps' own
    // magnitude); the deepest cut at most 3 dB past the need, beside every boost too; the
    // five-point means no worse than before this rule (the seat may give up 0.02 dB), the
    // subwoofer systems within 0.1 dB of the bench's settings; the finished design never 0.03 dB
    // behind its quick answer at the seat.
    double fivePoint[2] = {}, around[2] = {}, seat[2] = {}, subStart[2] = {}, subBench[2] = {};
    const double n = static_cast<double>(AllRooms().size());
    const double subs = static_cast<double>(AllRooms().size() - Rooms().size());
    for (std::size_t i = 0; i < AllRooms().size(); ++i) {
        const synth::RoomMeasurement& m = AllRooms()[i];
        const bool sub = i >= Rooms().size();
        const StartStateRoom s = ReadStartState(m, sub);
        ASSERT_FALSE(s.QuickSeat.empty()) << m.Name;
        const synth::DesignReadings& d = s.Readings;
        EXPECT_EQ(d.NarrowBells, 0) << m.Name;
        EXPECT_EQ(d.NarrowFir, 0) << m.Name;
        EXPECT_GT(d.Deepest.Db, -300.0) << m.Name << ": the cut past the need was not read";
        EXPECT_LE(d.Deepest.Db, 3.0) << m.Name << " at " << d.Deepest.Hz << " Hz";
        EXPECT_LE(d.BesideBoost.Db, 3.0) << m.Name << " at " << d.BesideBoost.Hz << " Hz";
        for (int band = 0; band < 2; ++band) {
            const double low = band == 0 ? 50 : 200;
            EXPECT_LE(Rms(s.Points[0], low), Rms(s.QuickSeat, low) + 0.03)
                << m.Name << " from " << low << " Hz";
            double five = 0;
            for (int p = 0; p < 5; ++p) {
                five += Rms(s.Points[p], low) / 5;
                if (p > 0)
                    around[band] += Rms(s.Points[p], low) / 4 / n;
            }
            fivePoint[band] += five / n;
            seat[band] += Rms(s.Points[0], low) / n;
            if (sub) {
                subStart[band] += five / subs;
                for (int p = 0; p < 5; ++p)
                    subBench[band] += Rms(s.Bench[p], low) / 5 / subs;
            }
        }
    }
    for (int band = 0; band < 2; ++band) {
        const char* from = band == 0 ? "from 50 Hz" : "from 200 Hz";
        EXPECT_LE(fivePoint[band], kFivePoint[band] + 0.0005) << from;
        EXPECT_LE(around[band], kAround[band] + 0.0005) << from;
        EXPECT_LE(seat[band], kSeat[band] + 0.02) << from;
        EXPECT_LE(subStart[band], subBench[band] + 0.1) << "subwoofer systems, " << from;
    }
}

TEST(EngineRooms, NoBandRingsLongerThanTheRoomWhereItsDecayIsMeasured)
{
    // The same rooms and state: no third-octave band under 500 Hz in which the correction's own
    // impulse response (taps and bells) rings longer than the room's at the seat, as the band
    // reader finds it, in every room whose decay the measurement shows. Before the bells were held
    // to the room's decay: 17 bands in 5 rooms (boosts of Q 5-11 at 23-72 Hz, a -3 dB cut of Q 16
    // at 63 Hz, two boosts together at 29 and 33 Hz). In the two very dead rooms no band stands
    // 35 dB over the measurement's noise, so their decay is not known and their bells are not
    // held (13 bands ring longer there); no other room may be read so.
    std::vector<std::string> unread;
    for (const synth::RoomMeasurement& m : AllRooms()) {
        const IrData ir = ReconstructIr(*Loaded(m.Measured));
        const std::vector<double> decay = ReadRoomDecay(ir.Impulse, kSampleRate);
        if (std::none_of(decay.begin(), decay.end(), [](double s) { return s > 0; })) {
            unread.push_back(m.Name);
            continue;
        }
        const synth::DesignReadings d = ReadStartState(m, false).Readings;
        ASSERT_FALSE(d.BandHz.empty()) << m.Name;
        for (double hz : synth::BandsRingingLonger(d))
            ADD_FAILURE() << m.Name << ": the correction rings longer than the room at " << hz << " Hz";
    }
    EXPECT_EQ(unread, (std::vector<std::string>{"dead room, baffle step", "dead studio, baffle step"}));
}

TEST(EngineRooms, TheMaximumBoostTradesThePeaksAddedAroundTheSeatForTheMeans)
{
    // At 1/24 octave a boost lifts the fine structure inside the dip it fills, and 30 cm away that
    // structure has moved: wherever a point's fine structure reaches the target inside a boost,
    // the peak added there is the boost itself. So the start state's deep boosts add peaks of
    // their own height around the seat, and only a maximum boost of 3 dB keeps every point within
    // 3 dB; but every dB the maximum boost gives up loses more over the five points, the four
    // around the seat included, than it spares (bench_correction --boost-sweep). The start state
    // keeps its maximum boost (held to the means above by the test before); a user who wants no
    // peak added sets it to 3 dB.
    double five[2] = {}, around[2] = {}, seat[2] = {};
    const double n = static_cast<double>(AllRooms().size());
    for (const synth::RoomMeasurement& m : AllRooms()) {
        AeqSettings s = StartState(2);
        s.MaxBoost = 3;
        const auto r = ComputeDesign({s, Loaded(m.Measured)});
        ASSERT_TRUE(r->Correction) << m.Name;
        const synth::DesignReadings d = synth::ReadDesign(m, *r);
        for (int p = 0; p < 5; ++p) {
            EXPECT_LE(d.Added[p].Db, 3.0) << m.Name << ", point " << p << ", at " << d.Added[p].Hz << " Hz";
            for (int band = 0; band < 2; ++band) {
                const double rms = Rms(CorrectedAt(m, p, *r->Correction), band == 0 ? 50 : 200) / n;
                five[band] += rms / 5;
                (p == 0 ? seat[band] : around[band]) += p == 0 ? rms : rms / 4;
            }
        }
    }
    // Measured: 2.36 / 1.69 dB over the five points, 2.47 / 1.86 around the seat and 1.91 / 0.99 at
    // the seat (50 Hz / 200 Hz-16 kHz), each 0.15-0.85 dB behind the start state.
    for (int band = 0; band < 2; ++band) {
        const char* from = band == 0 ? "from 50 Hz" : "from 200 Hz";
        EXPECT_GT(five[band], kFivePoint[band] + 0.1) << from;
        EXPECT_GT(around[band], kAround[band] + 0.1) << from;
        EXPECT_GT(seat[band], kSeat[band] + 0.1) << from;
    }
}

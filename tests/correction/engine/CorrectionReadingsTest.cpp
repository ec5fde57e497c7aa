// The bench's readings of what a correction adds, on cases whose answer is known in closed form.
#include "tests/correction/support/CorrectionReadings.h"
#include "tests/correction/support/DesignReadings.h"

#include "core/Conversions.h"
#include "core/StepTables.h"
#include "dsp/Fft.h"
#include "dsp/PeakShelf.h"
#include "tests/correction/support/RoomSet.h"
#include "tests/correction/support/SyntheticIr.h"
#include "tests/correction/support/ValidationRoomSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The bell's analogue prototype (s^2 + V s / Qc + 1) / (s^2 + s / Qc + 1) is at half its gain in
// dB where w - 1/w = +-sqrt(V) / Qc, Qc being the Q its design corrects by the gain.
double HalfGainWidth(double q, double gainDb)
{
    const double v = std::pow(10.0, std::fabs(gainDb) / 20);
    return 2 * std::asinh(std::sqrt(v) / (2 * PeakingQCorrection(q, std::fabs(gainDb)))) / std::log(2.0);
}

TEST(CorrectionReadings, BellWidthIsTheDesignsHalfGainWidth)
{
    struct Case
    {
        double hz, gainDb, q;
    };
    // A broad bell, a third-octave one, the narrow deep boosts a room's dip draws, and a cut (the
    // exact inverse of its boost: as wide).
    for (const Case& c : {Case{1000, 6, 1.41}, Case{200, 10, 4.3}, Case{254, 14.5, 128}, Case{57, 15, 23.5},
                          Case{101, 12, 27}, Case{80, -9, 8}}) {
        const double width = synth::BellWidthOctaves({c.hz, c.gainDb, c.q});
        EXPECT_NEAR(width, HalfGainWidth(c.q, c.gainDb), 0.002 + 0.01 * width)
            << c.hz << " Hz " << c.gainDb << " dB Q " << c.q;
    }
    // The kind of bell is far under a sixth of an octave; a broad one far over it.
    EXPECT_LT(synth::BellWidthOctaves({254, 14.5, 128}), 1.0 / 24);
    EXPECT_GT(synth::BellWidthOctaves({1000, 6, 1.41}), 1.0 / 2);
    EXPECT_EQ(synth::BellWidthOctaves({1000, 0, 5}), 0);
}

// A magnitude on the 0.37 Hz axis: bumps Gaussian in log frequency, of height h and width w
// (octaves) at half their height.
std::vector<double> Bumps(const std::vector<synth::Boost>& bumps)
{
    std::vector<double> db(65537, 0.0);
    for (std::size_t k = 1; k < db.size(); ++k) {
        const double f = synth::kRate / 2.0 * static_cast<double>(k) / (db.size() - 1);
        for (const synth::Boost& b : bumps) {
            const double x = std::log2(f / b.Hz) / (b.WidthOct / 2);
            db[k] += b.HeightDb * std::exp(-std::log(2.0) * x * x);
        }
    }
    return db;
}

TEST(CorrectionReadings, BoostsAreFoundWithTheirWidths)
{
    // A narrow boost, a broad one with a small narrow ripple on its flank (a ripple of the broad
    // boost, not a boost of its own), and one under the threshold.
    std::vector<double> db = Bumps({{90, 10, 0.08}, {1000, 6, 1.0}, {1300, 1.0, 0.02}, {5000, 2.5, 0.05}});
    const std::vector<synth::Boost> got = synth::Boosts(db, 3, 20, 20000);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[0].Hz, 90, 0.5);
    EXPECT_NEAR(got[0].HeightDb, 10, 0.05);
    EXPECT_NEAR(got[0].WidthOct, 0.08, 0.004);
    EXPECT_NEAR(got[1].Hz, 1000, 10);
    EXPECT_NEAR(got[1].WidthOct, 1.0, 0.02);
    // Outside the range read: nothing.
    EXPECT_TRUE(synth::Boosts(db, 3, 200, 800).empty());
}

TEST(CorrectionReadings, BandDecayOfAKnownDecay)
{
    // A tone at 100 Hz dying away by 60 dB in 0.5 s reads 0.5 s in its band, whatever the band
    // filter's own ringing; an impulse (a filter that does nothing) does not ring at all.
    constexpr int n = 262144;
    std::vector<double> tone(48000, 0.0), impulse(48000, 0.0);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        const double t = static_cast<double>(i) / synth::kRate;
        tone[i] = std::exp(-std::log(1000.0) * t / 0.5) * std::sin(2 * M_PI * 100 * t);
    }
    impulse[0] = 1;
    const std::vector<double> centres = synth::ThirdOctaveCentres(19, 500);
    ASSERT_EQ(centres.size(), 14u);
    EXPECT_NEAR(centres.front(), 19.7, 0.1);
    EXPECT_NEAR(centres.back(), 397, 1);
    const std::vector<double> toneDecay = synth::BandDecaySeconds(Fft::RealFft(tone, n), n, {99.2});
    EXPECT_NEAR(toneDecay[0], 0.5, 0.03);
    // What an impulse reads is the band filter's floor: under 5 periods of the band's centre.
    const std::vector<double> floor = synth::BandDecaySeconds(Fft::RealFft(impulse, n), n, centres);
    for (std::size_t i = 0; i < centres.size(); ++i)
        EXPECT_LT(floor[i], 5 / centres[i]) << centres[i] << " Hz";
    // A bell of Q 128 at 254 Hz rings on for about a second (its 1/e time is 0.16 s).
    const std::vector<double> bell =
        synth::BandDecaySeconds(synth::CorrectionSpectrum({}, {{254, 14.5, 128}}, n), n, {250});
    EXPECT_GT(bell[0], 0.5);
}

TEST(CorrectionReadings, AddedPeakCountsOnlyWhatTheRoomDidNotHave)
{
    // 1: the room was 4 dB over the target and the correction added 2 more: 2 added. 2: the room
    // was 5 dB under it and the correction brought it 1 dB over: 1 added. 3: a cut: nothing added.
    const std::vector<double> f{100, 200, 300}, target{0, 0, 0};
    const std::vector<double> room{4, -5, 6}, corrected{6, 1, 2};
    const synth::AddedPeak p = synth::LargestAddedPeak(f, room, corrected, target);
    EXPECT_DOUBLE_EQ(p.Db, 2);
    EXPECT_DOUBLE_EQ(p.Hz, 100);
}

TEST(CorrectionReadings, CutPastTheNeedBesideABoost)
{
    // Cuts 2 dB past the need at 100 Hz, 4 dB past it at 1000 Hz; the boost at 110 Hz sees the
    // first alone.
    const std::vector<double> f{50, 100, 200, 1000}, need{0, -1, 0, 0}, corr{0, -3, 0, -4};
    const synth::CutPastNeed beside = synth::DeepestCutBeside(f, need, corr, {110}, 1.0 / 3, 20, 20000);
    EXPECT_DOUBLE_EQ(beside.Db, 2);
    EXPECT_DOUBLE_EQ(beside.Hz, 100);
    EXPECT_DOUBLE_EQ(synth::DeepestCutBeside(f, need, corr, {110, 900}, 1.0 / 3, 20, 20000).Db, 4);
}

TEST(CorrectionReadings, SubwooferInAndOutOfPhaseAtTheCrossover)
{
    // The same system with the subwoofer's polarity turned: at the seat the two cancel around the
    // crossover instead of adding, and away from it they are the same. Walls that reflect nothing,
    // so that the seat hears the direct sounds alone.
    for (synth::SubwooferRoom room : synth::SubwooferRooms()) {
        room.Absorption = {1, 1, 1};
        room.SubInverted = false;
        room.SubDelayMs = 0;
        const synth::RoomMeasurement in = synth::MeasureSubwooferRoom(room, 32768, 0.02);
        room.SubInverted = true;
        const synth::RoomMeasurement out = synth::MeasureSubwooferRoom(room, 32768, 0.02);
        const auto level = [&](const synth::RoomMeasurement& m, double hz) {
            return synth::SmoothedDb(synth::SpectrumDb(m.Ir), {hz}, 1.0 / 3)[0];
        };
        EXPECT_GT(level(in, room.CrossoverHz) - level(out, room.CrossoverHz), 6) << room.Name;
        EXPECT_NEAR(level(in, 2000) - level(out, 2000), 0, 0.5) << room.Name;
        ASSERT_EQ(in.Around.size(), 4u);
    }
}

} // namespace

namespace {

// The code of the stored gain and Q nearest to the given ones.
int GainCode(double db)
{
    int best = 0;
    for (int i = 0; i <= 60; ++i)
        if (std::fabs(ModCommon::PeqGainCodeDb(i) - db) < std::fabs(ModCommon::PeqGainCodeDb(best) - db))
            best = i;
    return best;
}

int QIndex(double q)
{
    int best = 0;
    for (int i = 0; i <= 100; ++i)
        if (std::fabs(std::log(StepTables::PeqBellQSteps[i] / q)) <
            std::fabs(std::log(StepTables::PeqBellQSteps[best] / q)))
            best = i;
    return best;
}

} // namespace

TEST(CorrectionReadings, ADesignsNarrowBoostIsReadAtEveryPointAndRings)
{
    // A room that is an impulse at all five points and a flat target; the design a pass-through
    // tap and one boost bell of +12 dB. Narrow (Q 30) it is a narrow boost, adds its height over the
    // target at every point and rings in its band where the room does not; broad (Q 1) it is
    // neither narrow nor ringing, but still adds a peak over the target.
    synth::RoomMeasurement m;
    m.Ir.assign(32768, 0.0);
    m.Ir[synth::kLeadIn] = 1;
    m.Measured = m.Ir;
    m.IrSecond = m.Ir;
    m.Around.assign(4, m.Ir);
    aeq::DesignResult r;
    r.Target = std::vector<double>(8193, 0.0);
    for (double q : {30.0, 1.0}) {
        aeq::CorrectionGroup c;
        c.FirTaps = {1.0};
        c.IirFreq = {200};
        c.IirGainCode = {GainCode(12)};
        c.IirQIndex = {QIndex(q)};
        c.MagnRange.AutoLowFreq = 20;
        c.MagnRange.AutoHighFreq = 20000;
        r.Correction = c;
        const synth::DesignReadings d = synth::ReadDesign(m, r);
        ASSERT_EQ(d.BellBoosts.size(), 1u);
        EXPECT_EQ(d.NarrowBells, q > 10 ? 1 : 0) << "Q " << q;
        EXPECT_EQ(d.NarrowFir, 0);
        EXPECT_EQ(d.NarrowWhole, q > 10 ? 1 : 0) << "Q " << q;
        // Power-averaged over 1/24 octave the narrow one reads lower, about 10.5 dB; the broad one
        // lifts the seat's mean level too, which places the target higher: about 8 dB.
        for (const synth::AddedPeak& a : d.Added) {
            EXPECT_NEAR(a.Db, q > 10 ? 10.5 : 8, 1.0) << "Q " << q;
            EXPECT_NEAR(a.Hz, 200, 10) << "Q " << q;
        }
        const std::vector<double> longer = synth::BandsRingingLonger(d);
        if (q > 10) {
            // Its own band, and the bands beside it whose filters' skirts still pass it.
            EXPECT_NE(
                std::find_if(longer.begin(), longer.end(), [](double hz) { return std::fabs(hz - 198) < 1; }),
                longer.end());
            for (double hz : longer)
                EXPECT_LE(std::fabs(std::log2(hz / 198)), 1.0 / 3 + 0.01) << hz;
        } else {
            EXPECT_TRUE(longer.empty()) << longer.size() << " bands, the first at " << longer[0] << " Hz";
        }
    }
}

TEST(ValidationRooms, TheirOwnRoomsTheDeadOnesDeadAndMeasuredWithTheirNoise)
{
    // Rooms kept for checking the engine's rules: none shares a size with a room of the sets the
    // rules were decided on; the three very dead rooms ring 0.1-0.3 s at 63 Hz (and no longer at
    // 125 Hz) as the readings read it, a live room much longer; every measurement carries the noise
    // it names.
    const std::vector<synth::ShoeboxRoom> shoebox = synth::ValidationShoeboxRooms();
    const std::vector<synth::SubwooferRoom> subs = synth::ValidationSubwooferRooms();
    ASSERT_EQ(shoebox.size(), 10u);
    ASSERT_EQ(subs.size(), 2u);
    std::vector<synth::Point3> tuned;
    for (const synth::ShoeboxRoom& r : synth::ShoeboxRooms())
        tuned.push_back(r.Size);
    for (const synth::SubwooferRoom& r : synth::SubwooferRooms())
        tuned.push_back(r.Size);
    for (const synth::ShoeboxRoom& r : shoebox)
        EXPECT_EQ(std::count(tuned.begin(), tuned.end(), r.Size), 0) << r.Name;
    for (const synth::SubwooferRoom& r : subs)
        EXPECT_EQ(std::count(tuned.begin(), tuned.end(), r.Size), 0) << r.Name;
    EXPECT_EQ(subs[0].CrossoverHz, 70);
    EXPECT_EQ(subs[1].CrossoverHz, 100);

    const std::vector<synth::RoomMeasurement> set = synth::ValidationRoomSet();
    ASSERT_EQ(set.size(), 12u);
    constexpr int n = 262144;
    const std::vector<double> bass = {63.0, 125.0};
    int dead = 0;
    for (std::size_t i = 0; i < set.size(); ++i) {
        const synth::RoomMeasurement& m = set[i];
        ASSERT_EQ(m.Around.size(), 4u) << m.Name;
        const double noiseDb = i < shoebox.size() ? shoebox[i].NoiseDb : synth::kValidationSubwooferNoiseDb;
        double power = 0;
        for (std::size_t k = 0; k < m.Ir.size(); ++k)
            power += (m.Measured[k] - m.Ir[k]) * (m.Measured[k] - m.Ir[k]);
        EXPECT_NEAR(10 * std::log10(power / static_cast<double>(m.Ir.size())), noiseDb, 0.2) << m.Name;
        const std::vector<double> decay = synth::BandDecaySeconds(Fft::RealFft(m.Ir, n), n, bass);
        if (i < shoebox.size() && shoebox[i].NoiseDb >= -60) {
            ++dead;
            EXPECT_GE(decay[0], 0.1) << m.Name;
            EXPECT_LE(decay[0], 0.3) << m.Name;
            EXPECT_LT(decay[1], 0.305) << m.Name; // 0.3 at two figures
        }
    }
    EXPECT_EQ(dead, 3);
    // The live attic rings several times as long.
    EXPECT_GT(synth::BandDecaySeconds(Fft::RealFft(set[0].Ir, n), n, bass)[0], 0.4);
}

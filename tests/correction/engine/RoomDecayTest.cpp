// The engine's reading of how long the room rings in the bass bands, and the limit it puts on
// how long a boost bell may ring there.
#include "correction/engine/RoomDecay.h"

#include "core/StepTables.h"
#include "correction/engine/ImpulseResponse.h"
#include "dsp/Fft.h"
#include "tests/correction/support/CorrectionReadings.h"
#include "tests/correction/support/RoomSet.h"
#include "tests/correction/support/ValidationRoomSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

int QIndexOf(double q)
{
    const auto& steps = StepTables::PeqBellQSteps;
    return static_cast<int>(std::min_element(steps.begin(), steps.end(),
                                             [&](double a, double b) {
                                                 return std::fabs(std::log(a / q)) <
                                                        std::fabs(std::log(b / q));
                                             }) -
                            steps.begin());
}

} // namespace

TEST(RoomDecay, ReadsEveryRoomAsTheBenchDoesFromTheWholeResponse)
{
    // The engine reads at a quarter of the rate from the response as measured; the bench's own
    // reader reads the room's response at the full rate in a transform of 5.5 s.
    std::vector<synth::RoomMeasurement> rooms = synth::RoomSet();
    for (synth::RoomMeasurement& m : synth::SubwooferRoomSet())
        rooms.push_back(std::move(m));
    const std::vector<double> centres = synth::ThirdOctaveCentres(19, aeq::kRingBelowHz);
    for (const synth::RoomMeasurement& m : rooms) {
        const aeq::RingLimit r = aeq::ReadRingLimit(m.Ir, synth::kRate);
        const std::vector<double> bench =
            synth::BandDecaySeconds(Fft::RealFft(m.Ir, 262144), 262144, centres);
        ASSERT_EQ(r.CentreHz.size(), centres.size());
        ASSERT_EQ(r.RoomSeconds.size(), centres.size());
        for (std::size_t i = 0; i < centres.size(); ++i) {
            EXPECT_NEAR(r.CentreHz[i], centres[i], 1e-9);
            EXPECT_NEAR(r.RoomSeconds[i], bench[i], 0.03 * bench[i] + 0.003)
                << m.Name << ", " << centres[i] << " Hz";
            EXPECT_GE(r.BellSeconds[i], 0.0);
            EXPECT_LT(r.BellSeconds[i],
                      std::max(r.RoomSeconds[i], aeq::kRingOverFloor * aeq::RingFloorSeconds()[i]));
        }
    }
}

TEST(RoomDecay, AMeasurementsNoiseIsNotReadAsDecay)
{
    // A room measured with white noise under its peak: read through to the end, the noise's own
    // energy reads as a decay of seconds (2-7 s in the dead rooms, whose decays are 0.04-0.24 s).
    // Each band reads near its decay without the noise (the noise moves the -5..-25 dB line by up
    // to a third), or is not read where the noise lies too near the band's level for a decay to be
    // read.
    const synth::RoomMeasurement m = synth::RoomSet()[4]; // large room
    const std::vector<double> centres = synth::ThirdOctaveCentres(19, aeq::kRingBelowHz);
    const aeq::RingLimit clean = aeq::ReadRingLimit(m.Ir, synth::kRate);
    for (double noiseDb : {-70.0, -50.0}) {
        std::vector<double> noisy = m.Ir;
        unsigned state = 12345;
        for (double& v : noisy) {
            state = state * 1664525u + 1013904223u;
            v += std::pow(10.0, noiseDb / 20) * std::sqrt(3.0) * (2.0 * state / 4294967296.0 - 1.0);
        }
        const std::vector<double> r = aeq::ReadRoomDecay(noisy, synth::kRate);
        ASSERT_EQ(r.size(), centres.size());
        int read = 0;
        for (std::size_t i = 0; i < centres.size(); ++i) {
            if (!(r[i] > 0)) // the noise hides the band's decay
                continue;
            ++read;
            EXPECT_NEAR(r[i], clean.RoomSeconds[i], 0.35 * clean.RoomSeconds[i])
                << noiseDb << " dB, " << centres[i] << " Hz";
        }
        // At -70 dB the three lowest bands stand 20-34 dB over the noise: too little for a
        // -5..-25 dB fit whose bottom lies 10 dB clear of it.
        if (noiseDb < -60) {
            EXPECT_GE(read, static_cast<int>(centres.size()) - 3);
        }
    }
}

namespace {

// A room's decay as it is measured: a mode at each band's centre decaying by 60 dB in rt60
// seconds, recorded for `seconds` with steady white noise noiseDb under the modes' peak (their
// sum's energy a sample at the start).
std::vector<double> DecayInNoise(double rt60, double noiseDb, double seconds)
{
    std::vector<double> x(static_cast<std::size_t>(seconds * synth::kRate), 0.0);
    const std::vector<double> centres = aeq::RingBandCentres();
    for (std::size_t k = 0; k < centres.size(); ++k)
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double t = static_cast<double>(i) / synth::kRate;
            x[i] += std::pow(10.0, -3 * t / rt60) * std::sin(2 * std::numbers::pi * centres[k] * t + k);
        }
    unsigned state = 2024;
    const double noise = std::pow(10.0, noiseDb / 20) * std::sqrt(0.5 * static_cast<double>(centres.size()));
    for (double& v : x) {
        state = state * 1664525u + 1013904223u;
        v += noise * std::sqrt(3.0) * (2.0 * state / 4294967296.0 - 1.0);
    }
    return x;
}

} // namespace

TEST(RoomDecay, ADecayInNoiseReadsItsTimeWhereReadAndIsNotReadWhereTheNoiseHidesIt)
{
    // In each band the mode's peak stands over the noise (its third octave of the white noise)
    // by some 13 dB more than -noiseDb. At -45 dB and below every band holds the -5..-25
    // dB fit with room to spare and reads the decay's time within 10 % (where the band filter's
    // own ringing, which adds as sqrt(decay^2 + floor^2), is under a fifth of it); at 0 dB no band
    // stands 30 dB over its noise and none is read. Between, a band is read or not, never wrong.
    // Recorded for 3 s, a decay of 3 s reaches 60 dB down inside the recording and is read; one
    // of 6 s is 30 dB down where the recording ends, its end not told from noise, and is not.
    const std::vector<double> centres = aeq::RingBandCentres();
    struct Case
    {
        double rt60, noiseDb;
        bool allRead, noneRead;
    };
    for (const Case c :
         {Case{0.5, -80, true, false}, Case{0.5, -55, true, false}, Case{0.5, -45, true, false},
          Case{1.2, -50, true, false}, Case{0.5, -30, false, false}, Case{0.5, 0, false, true},
          Case{1.2, 0, false, true}, Case{3.0, -80, true, false}, Case{6.0, -80, false, true}}) {
        const std::vector<double> read =
            aeq::ReadRoomDecay(DecayInNoise(c.rt60, c.noiseDb, 3.0), synth::kRate);
        ASSERT_EQ(read.size(), centres.size());
        for (std::size_t i = 0; i < centres.size(); ++i) {
            if (aeq::RingFloorSeconds()[i] > c.rt60 / 5)
                continue;
            const std::string what = std::to_string(c.rt60) + " s, noise " + std::to_string(c.noiseDb) +
                                     " dB, " + std::to_string(centres[i]) + " Hz";
            if (c.allRead) {
                EXPECT_GT(read[i], 0.0) << what;
            }
            if (c.noneRead) {
                EXPECT_EQ(read[i], 0.0) << what;
            }
            if (read[i] > 0) {
                EXPECT_NEAR(read[i], c.rt60, 0.1 * c.rt60) << what;
            }
        }
    }
}

TEST(RoomDecay, ABandNotReadTakesItsReadNeighboursDecayAndNoneReadHoldsNothing)
{
    // At -22 dB the bands stand about 35 dB over the noise, some read and some not: each band not
    // read takes the reading of the nearest read band where there is one on one side only, and
    // lies between its two read neighbours' readings where there are two. At 0 dB no band is
    // read, and the room holds no bell anywhere.
    const std::vector<double> ir = DecayInNoise(0.5, -22, 3.0);
    const std::vector<double> read = aeq::ReadRoomDecay(ir, synth::kRate);
    const aeq::RingLimit some = aeq::ReadRingLimit(ir, synth::kRate);
    ASSERT_EQ(some.RoomSeconds.size(), read.size());
    const auto readCount = std::count_if(read.begin(), read.end(), [](double v) { return v > 0; });
    ASSERT_GT(readCount, 0);
    ASSERT_LT(readCount, static_cast<long>(read.size()));
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_TRUE(std::isfinite(some.BellSeconds[i])) << i;
        if (read[i] > 0) {
            EXPECT_EQ(some.RoomSeconds[i], read[i]) << i;
            continue;
        }
        long below = static_cast<long>(i), above = static_cast<long>(i);
        while (below >= 0 && !(read[static_cast<std::size_t>(below)] > 0))
            --below;
        while (above < static_cast<long>(read.size()) && !(read[static_cast<std::size_t>(above)] > 0))
            ++above;
        if (below < 0) {
            EXPECT_EQ(some.RoomSeconds[i], read[static_cast<std::size_t>(above)]) << i;
        } else if (above >= static_cast<long>(read.size())) {
            EXPECT_EQ(some.RoomSeconds[i], read[static_cast<std::size_t>(below)]) << i;
        } else {
            const double a = read[static_cast<std::size_t>(below)], b = read[static_cast<std::size_t>(above)];
            EXPECT_GE(some.RoomSeconds[i], std::min(a, b)) << i;
            EXPECT_LE(some.RoomSeconds[i], std::max(a, b)) << i;
        }
    }
    const aeq::RingLimit none = aeq::ReadRingLimit(DecayInNoise(0.5, 0, 3.0), synth::kRate);
    ASSERT_EQ(none.BellSeconds.size(), read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_TRUE(std::isinf(none.RoomSeconds[i]));
        EXPECT_TRUE(std::isinf(none.BellSeconds[i]));
    }
    EXPECT_FALSE(aeq::RingsLong({100, 30 + 24, QIndexOf(30)}, none));
    EXPECT_TRUE(aeq::RingsLong({100, 30 + 24, QIndexOf(30)}, some));
}

TEST(RoomDecay, ABellRingsForItsPolesSixtyDecibelTime)
{
    // What the bench's band reader finds in a bell's own band, against its poles' decay.
    struct Case
    {
        int hz;
        double q, gainDb;
    };
    for (const Case c : {Case{200, 30, 12}, Case{100, 10, 9}, Case{70, 5.3, 13}}) {
        const aeq::IirBand band{c.hz, static_cast<int>(std::lround(2 * c.gainDb)) + 30, QIndexOf(c.q)};
        const double poles = aeq::BandRingSeconds(band);
        synth::Bell bell;
        bell.Hz = c.hz;
        bell.Q = StepTables::PeqBellQSteps[band.QIndex];
        bell.GainDb = c.gainDb;
        const int n = 262144;
        const std::vector<double> read =
            synth::BandDecaySeconds(synth::CorrectionSpectrum({}, {bell}, n, 4000), n,
                                    {1000 * std::exp2(std::round(3 * std::log2(c.hz / 1000.0)) / 3)});
        EXPECT_NEAR(read[0], poles, 0.12 * poles) << c.hz << " Hz Q " << c.q;
        // A cut's poles decay faster than the boost's.
        EXPECT_LT(aeq::BandRingSeconds({band.FrequencyHz, 60 - band.GainCode, band.QIndex}), poles);
    }
    EXPECT_EQ(aeq::BandRingSeconds({100, 30, 50}), 0.0);
}

TEST(RoomDecay, ABellRingingLongerThanItsBandsAllowIsWidenedUntilItDoesNot)
{
    aeq::RingLimit limit;
    limit.CentreHz = {50, 63, 80};
    limit.RoomSeconds = {0.3, 0.3, 0.3};
    limit.BellSeconds = {0.3, 0.1, 0.3};
    const aeq::IirBand boost{63, 30 + 24, QIndexOf(8)}; // +12 dB
    ASSERT_GT(aeq::BandRingSeconds(boost), 0.1);
    EXPECT_TRUE(aeq::RingsLong(boost, limit));
    EXPECT_FALSE(aeq::RingsLong(boost, {}));
    // A cut whose poles ring longer than the limit is held too (a -3 dB cut of Q 16 at 63 Hz rang
    // 0.63 s in a room of 0.48), and widened the same way.
    const aeq::IirBand cut{63, 30 - 6, QIndexOf(16)};
    ASSERT_GT(aeq::BandRingSeconds(cut), 0.1);
    EXPECT_TRUE(aeq::RingsLong(cut, limit));
    const aeq::IirBand wideCut = aeq::Widened(cut, limit);
    EXPECT_FALSE(aeq::RingsLong(wideCut, limit));
    EXPECT_EQ(wideCut.GainCode, cut.GainCode);
    // 78 Hz is within a third of an octave of 63 Hz; 400 Hz has no band near it.
    EXPECT_TRUE(aeq::RingsLong({78, boost.GainCode, boost.QIndex}, limit));
    EXPECT_FALSE(aeq::RingsLong({400, boost.GainCode, boost.QIndex}, limit));
    const aeq::IirBand wide = aeq::Widened(boost, limit);
    EXPECT_FALSE(aeq::UnsoundBand(wide, limit));
    EXPECT_LE(aeq::BandRingSeconds(wide), 0.1);
    EXPECT_TRUE(aeq::UnsoundBand({wide.FrequencyHz, wide.GainCode, wide.QIndex + 1}, limit));
}

TEST(RoomDecay, WhatTheNoisyMeasurementsReadIsTheCleanResponsesDecay)
{
    // Every band read from a room's measurement (with the noise it was measured in) reads what
    // the room's clean response reads within 10 %, on the rooms no rule was decided on: before,
    // the dead control room read 0.075 s at 99 Hz where its response reads 0.235, the dead cinema
    // 0.163 s at 315 Hz where it reads 0.049, the bay 2.3 times its response at 25 Hz.
    const std::vector<double> centres = aeq::RingBandCentres();
    int read = 0;
    for (const synth::RoomMeasurement& m : synth::ValidationRoomSet()) {
        const std::vector<double> clean = aeq::ReadRoomDecay(m.Ir, synth::kRate);
        const std::vector<double> noisy = aeq::ReadRoomDecay(m.Measured, synth::kRate);
        for (std::size_t i = 0; i < centres.size(); ++i) {
            if (!(noisy[i] > 0))
                continue;
            ++read;
            EXPECT_NEAR(noisy[i], clean[i], 0.10 * clean[i]) << m.Name << ", " << centres[i] << " Hz";
        }
    }
    EXPECT_GT(read, 100); // of 168
}

TEST(RoomDecay, TheRebuiltImpulseReadsAsTheRecordingItWasRebuiltFrom)
{
    // A design reads the room's decay from the impulse rebuilt from the stored arrays, which puts
    // the peak near its start. Read in that order, the noise was read from the wrong end and the
    // decay cut where the peak was moved: the basement read 0.461 s at 62 Hz where its recording
    // reads 0.375, and the bay's 25 Hz band was read in its noise (1.22 s).
    const std::vector<double> centres = aeq::RingBandCentres();
    for (const synth::RoomMeasurement& m : synth::ValidationRoomSet()) {
        const std::vector<double> recorded = aeq::ReadRoomDecay(m.Measured, synth::kRate);
        const aeq::IrData ir = aeq::ReconstructIr(aeq::AnalyseRawIr(m.Measured, synth::kRate).Ir);
        const std::vector<double> rebuilt = aeq::ReadRoomDecay(aeq::RecordedImpulse(ir), synth::kRate);
        ASSERT_EQ(rebuilt.size(), recorded.size());
        for (std::size_t i = 0; i < centres.size(); ++i)
            EXPECT_NEAR(rebuilt[i], recorded[i], 0.01 * recorded[i] + 1e-9)
                << m.Name << ", " << centres[i] << " Hz";
    }
}

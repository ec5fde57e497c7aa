// The synthetic measurement set shows what it was built from, and the bell fit takes the rooms'
// modes without filling the seat's null.
#include "correction/engine/IirFit.h"
#include "tests/correction/support/SyntheticIr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace aeq {
namespace {

using synth::kLeadIn;
using synth::kRate;

double LevelAt(const std::vector<double>& spectrum, double f, double octave = 1.0 / 12)
{
    return synth::SmoothedDb(spectrum, {f}, octave)[0];
}

double RmsDb(const std::vector<double>& ir, double fromS, double toS)
{
    double sum = 0;
    const long a = kLeadIn + std::lround(fromS * kRate), b = kLeadIn + std::lround(toS * kRate);
    for (long i = a; i < b; ++i)
        sum += ir[i] * ir[i];
    return 10 * std::log10(sum / static_cast<double>(b - a));
}

const synth::MeasurementCase& Find(const std::vector<synth::MeasurementCase>& set, const std::string& name)
{
    const auto it = std::find_if(set.begin(), set.end(), [&](const auto& c) { return c.Name == name; });
    EXPECT_NE(it, set.end()) << name;
    return *it;
}

TEST(IirFitMeasurementSetTest, CasesShowTheirConstruction)
{
    const auto set = synth::MeasurementSet();
    ASSERT_EQ(set.size(), 8u);
    for (const auto& c : set) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(c.Ir.size(), 65536u);
        EXPECT_EQ(std::max_element(c.Ir.begin(), c.Ir.end(),
                                   [](double a, double b) { return std::fabs(a) < std::fabs(b); }) -
                      c.Ir.begin(),
                  kLeadIn + 9);
    }
    const auto anechoic = synth::SpectrumDb(Find(set, "anechoic").Ir);
    // Baffle step: the low mid-band sits about 6 dB under the top; the crossover leaves a dip.
    EXPECT_NEAR(LevelAt(anechoic, 100) - LevelAt(anechoic, 6000), -5.5, 1.5);
    EXPECT_LT(LevelAt(anechoic, 2500), std::min(LevelAt(anechoic, 1200), LevelAt(anechoic, 5000)) - 3);

    const auto& roomA = Find(set, "room A");
    const auto roomSpectrum = synth::SpectrumDb(roomA.Ir);
    for (double mode : {42.0, 56.0, 97.0})
        EXPECT_GT(LevelAt(roomSpectrum, mode) - LevelAt(anechoic, mode), 5) << mode;
    // The diffuse tail falls about 60 dB in 0.4 s.
    EXPECT_NEAR(RmsDb(roomA.Ir, 0.40, 0.42) - RmsDb(roomA.Ir, 0.02, 0.04), -55, 8) << "";
    EXPECT_LT(RmsDb(Find(set, "anechoic").Ir, 0.02, 0.04), -80);

    EXPECT_NEAR(RmsDb(Find(set, "noise -60 dB").Ir, 1.2, 1.3), -60, 1);
    EXPECT_GT(RmsDb(Find(set, "reflection 30 ms").Ir, 0.0295, 0.031) -
                  RmsDb(Find(set, "room B").Ir, 0.0295, 0.031),
              20);
    EXPECT_GT(LevelAt(roomSpectrum, 900) - LevelAt(synth::SpectrumDb(Find(set, "narrow dip").Ir), 900), 6);
}

struct BellFit
{
    std::vector<double> f, before, bells; // 1/6-octave response and the bells' response, dB
};

// Bells alone against the 1/6-octave response, weighted on 35..300 Hz, to the 300..1000 Hz level.
BellFit FitRoom(const std::vector<double>& ir)
{
    BellFit r;
    r.f = synth::LogFrequencies(20, 20000, 48);
    r.before = synth::SmoothedDb(synth::SpectrumDb(ir), r.f, 1.0 / 6);
    IirFitRequest rq;
    rq.FreqHz = r.f;
    rq.FilterCount = 12;
    double ref = 0;
    int n = 0;
    for (size_t i = 0; i < r.f.size(); ++i)
        if (r.f[i] >= 300 && r.f[i] <= 1000) {
            ref += r.before[i];
            ++n;
        }
    ref /= n;
    for (size_t i = 0; i < r.f.size(); ++i) {
        rq.DesiredDb.push_back(ref - r.before[i]);
        rq.Weight.push_back(r.f[i] >= 35 && r.f[i] <= 300 ? 1.0 : 0.01);
    }
    std::vector<double> phase;
    IirBandsResponse(FitIirBands(rq), r.f, r.bells, phase);
    return r;
}

TEST(IirFitMeasurementSetTest, BellsTakeTheModesButNotTheNull)
{
    const auto set = synth::MeasurementSet();
    for (const auto& c : set) {
        if (!c.Room || c.Null || c.LateReflection)
            continue;
        SCOPED_TRACE(c.Name);
        const BellFit r = FitRoom(c.Ir);
        std::vector<double> after(r.f.size());
        for (size_t i = 0; i < r.f.size(); ++i)
            after[i] = r.before[i] + r.bells[i];
        const double before = synth::FlatDeviation(r.f, r.before, 35, 300).Rms;
        EXPECT_LT(synth::FlatDeviation(r.f, after, 35, 300).Rms, std::min(1.5, before / 3)) << before;
    }
    // The seat differs from its room by a 70 Hz null alone: the bells give back less than half of
    // it (without the limit they fill it).
    const BellFit room = FitRoom(Find(set, "room A").Ir), seat = FitRoom(Find(set, "seat null 70 Hz").Ir);
    const size_t at70 = std::lower_bound(room.f.begin(), room.f.end(), 70.0) - room.f.begin();
    const double depth = room.before[at70] - seat.before[at70];
    EXPECT_GT(depth, 10);
    EXPECT_LT(seat.bells[at70] - room.bells[at70], depth / 2);
}

} // namespace
} // namespace aeq

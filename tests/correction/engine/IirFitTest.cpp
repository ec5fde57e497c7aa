// Bell-band fit: device bells fitted back to their codes, request checks, the boost limits and the
// cut floor.
#include "correction/engine/IirFit.h"

#include "correction/engine/BoostLimit.h"
#include "correction/engine/Curves.h"
#include "correction/engine/RoomDecay.h"
#include "correction/engine/Target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string_view>

namespace aeq {
namespace {

std::vector<double> LogAxis(double lo, double hi, double perOctave)
{
    std::vector<double> f;
    for (double x = lo; x <= hi * 1.0000001; x *= std::exp2(1.0 / perOctave))
        f.push_back(x);
    return f;
}

IirFitRequest RequestFor(const std::vector<double>& f, const std::vector<double>& want)
{
    IirFitRequest rq;
    rq.FreqHz = f;
    rq.DesiredDb = want;
    rq.Weight.assign(f.size(), 1.0);
    return rq;
}

double MaxDb(const std::vector<IirBand>& bands)
{
    std::vector<double> mag, phase;
    IirBandsResponse(bands, LogAxis(20, 20000, 192), mag, phase);
    return *std::max_element(mag.begin(), mag.end());
}

struct GoldenCase
{
    const char* name;
    std::vector<IirBand> bands;
    int perOctave; // request points to the octave from 10 Hz; 0: the engine's uniform design axis
};

TEST(IirFitTest, DeviceBellsFitBackToTheirCodes)
{
    const GoldenCase cases[] = {
        {"separated", {{80, 14, 40}, {1000, 40, 22}, {6300, 22, 30}}, 96},
        {"neighbours", {{45, 10, 45}, {71, 38, 35}, {2500, 36, 10}}, 96},
        {"design axis", {{125, 6, 50}, {400, 40, 16}, {9000, 20, 26}}, 0},
        {"one point a cell", {{33, 44, 30}, {220, 12, 40}, {3600, 40, 20}}, 24},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> f;
        if (c.perOctave == 0)
            for (int k = 0; k <= 8192; ++k)
                f.push_back(24000.0 * k / 8192);
        else
            f = LogAxis(10, 22000, c.perOctave);
        std::vector<double> want, phase;
        IirBandsResponse(c.bands, f, want, phase);
        IirFitRequest rq = RequestFor(f, want);
        rq.FilterCount = 8;
        const std::vector<IirBand> got = FitIirBands(rq);
        ASSERT_EQ(got.size(), c.bands.size());
        for (const IirBand& b : c.bands) {
            const auto match = std::find_if(got.begin(), got.end(), [&](const IirBand& g) {
                return std::abs(g.FrequencyHz - b.FrequencyHz) <= 1 &&
                       std::abs(g.GainCode - b.GainCode) <= 1 && std::abs(g.QIndex - b.QIndex) <= 1;
            });
            EXPECT_NE(match, got.end()) << b.FrequencyHz << " Hz code " << b.GainCode << " Q " << b.QIndex;
        }
    }
}

// The bands' curve is each band's curve added up, also where many strong bands turn the phase by
// more than a half turn; a band reaches its code's gain at its own frequency.
TEST(IirFitTest, ResponseAddsTheBands)
{
    std::vector<IirBand> bands;
    for (int i = 0; i < 12; ++i)
        bands.push_back({300 + 40 * i, i == 5 ? 0 : 60, 2 * i});
    const std::vector<double> f = LogAxis(20, 20000, 48);
    std::vector<double> mag, phase, sumMag(f.size(), 0.0), sumPhase(f.size(), 0.0);
    for (const IirBand& b : bands) {
        IirBandsResponse({b}, f, mag, phase);
        for (size_t i = 0; i < f.size(); ++i) {
            sumMag[i] += mag[i];
            sumPhase[i] += phase[i];
        }
        std::vector<double> at, atPhase;
        IirBandsResponse({b}, {static_cast<double>(b.FrequencyHz)}, at, atPhase);
        EXPECT_NEAR(at[0], b.GainCode * 0.5 - 15, 1e-9);
    }
    IirBandsResponse(bands, f, mag, phase);
    EXPECT_GT(*std::max_element(sumPhase.begin(), sumPhase.end()), M_PI);
    for (size_t i = 0; i < f.size(); ++i) {
        EXPECT_NEAR(mag[i], sumMag[i], 1e-9) << f[i];
        EXPECT_NEAR(phase[i], sumPhase[i], 1e-9) << f[i];
    }
}

TEST(IirFitTest, BadRequestsGiveNoBands)
{
    const std::vector<double> f = LogAxis(20, 20000, 24);
    const std::vector<double> want(f.size(), -6.0);
    IirFitRequest good = RequestFor(f, want);
    ASSERT_FALSE(FitIirBands(good).empty());

    IirFitRequest empty;
    IirFitRequest mismatched = good;
    mismatched.Weight.pop_back();
    IirFitRequest noFilters = good;
    noFilters.FilterCount = 0;
    IirFitRequest unordered = good;
    std::swap(unordered.FreqHz[3], unordered.FreqHz[4]);
    IirFitRequest notANumber = good;
    notANumber.DesiredDb[10] = std::nan("");
    IirFitRequest outOfBand = RequestFor({21000, 22000, 23000}, {-6, -6, -6});
    IirFitRequest noLimit = good;
    noLimit.MaxBoostDb = std::nan("");
    IirFitRequest unweighted = good;
    std::fill(unweighted.Weight.begin(), unweighted.Weight.end(), 0.0);
    IirFitRequest shortFloor = good;
    shortFloor.FloorDb.assign(f.size() - 1, -7.0);
    IirFitRequest floorNaN = good;
    floorNaN.FloorDb.assign(f.size(), -7.0);
    floorNaN.FloorDb[5] = std::nan("");
    IirFitRequest floorInfinite = floorNaN;
    floorInfinite.FloorDb[5] = -INFINITY;
    for (const IirFitRequest& rq : {empty, mismatched, noFilters, unordered, notANumber, noLimit, outOfBand,
                                    unweighted, shortFloor, floorNaN, floorInfinite})
        EXPECT_TRUE(FitIirBands(rq).empty());
}

// Broad lifts beyond the limits, a narrow deep null and many wanted features with few bands.
TEST(IirFitTest, KeepsToTheLimitsAndLeavesNullsAlone)
{
    const std::vector<double> f = LogAxis(20, 20000, 48);
    std::vector<double> want(f.size());
    for (size_t i = 0; i < f.size(); ++i) {
        const double oct = std::log2(f[i]);
        want[i] = 14.0 * std::exp(-std::pow((oct - std::log2(300.0)) / 0.7, 2))    // broad lift
                  + 12.0 * std::exp(-std::pow((oct - std::log2(2000.0)) / 0.5, 2)) // a second one
                  - 10.0 * std::exp(-std::pow((oct - std::log2(50.0)) / 0.1, 2));  // a mode to cut
    }
    struct Limits
    {
        double maxBoost, maxGain, minGain;
        int count;
    };
    for (const Limits& l : {Limits{6, 15, -15, 12}, Limits{10, 4, -15, 12}, Limits{0, 15, -15, 3},
                            Limits{20, 15, -5, 1}, Limits{1e300, 1e300, -1e300, 12}}) {
        SCOPED_TRACE(l.maxBoost);
        IirFitRequest rq = RequestFor(f, want);
        rq.MaxBoostDb = l.maxBoost;
        rq.MaxGainDb = l.maxGain;
        rq.MinGainDb = l.minGain;
        rq.FilterCount = l.count;
        const std::vector<IirBand> got = FitIirBands(rq);
        ASSERT_FALSE(got.empty());
        EXPECT_LE(static_cast<int>(got.size()), l.count);
        EXPECT_LE(MaxDb(got), l.maxBoost + 1e-9);
        for (const IirBand& b : got) {
            const double g = b.GainCode * 0.5 - 15;
            EXPECT_NE(b.GainCode, 30);
            EXPECT_LE(g, std::min(l.maxGain, l.maxBoost));
            EXPECT_GE(g, l.minGain);
            EXPECT_TRUE(b.FrequencyHz >= 20 && b.FrequencyHz <= 20000 && b.GainCode >= 0 &&
                        b.GainCode <= 60 && b.QIndex >= 0 && b.QIndex <= 100);
        }
    }

    // A seat null: 20 dB wanted over a twelfth of an octave at 70 Hz, on a flat curve.
    std::vector<double> nullWant(f.size());
    for (size_t i = 0; i < f.size(); ++i)
        nullWant[i] = 20.0 * std::exp(-std::pow(std::log2(f[i] / 70.0) / 0.04, 2));
    IirFitRequest rq = RequestFor(f, nullWant);
    rq.MaxBoostDb = 20;
    std::vector<double> mag, phase;
    IirBandsResponse(FitIirBands(rq), {70.0}, mag, phase);
    EXPECT_LE(mag[0], 4.0);
}

// A band's width is where its own response crosses half its gain in dB, as the amplifier designs
// it (prewarping included), for boosts and cuts of every height.
TEST(IirFitTest, ABandsWidthIsWhereItsResponseCrossesHalfItsGain)
{
    const IirBand cases[] = {{60, 60, 70},   {250, 37, 100}, {250, 59, 75}, {1000, 44, 52},
                             {8000, 50, 60}, {80, 0, 90},    {120, 20, 40}, {18000, 40, 100}};
    for (const IirBand& b : cases) {
        SCOPED_TRACE(b.FrequencyHz);
        SCOPED_TRACE(b.GainCode);
        const std::vector<double> f =
            LogAxis(b.FrequencyHz / 2.0, std::min(b.FrequencyHz * 2.0, 23900.0), 4800);
        std::vector<double> mag, phase;
        IirBandsResponse({b}, f, mag, phase);
        const double half = (b.GainCode * 0.5 - 15) / 2;
        std::size_t lo = f.size(), hi = 0;
        for (std::size_t i = 0; i < f.size(); ++i)
            if (std::abs(mag[i]) >= std::abs(half)) {
                lo = std::min(lo, i);
                hi = std::max(hi, i);
            }
        ASSERT_LT(lo, hi);
        EXPECT_NEAR(BandWidthOct(b), std::log2(f[hi] / f[lo]), 2.0 / 4800);
    }
    EXPECT_EQ(BandWidthOct({100, 30, 50}), 0.0);
}

// A dip narrower than a sixth of an octave is one seat's: no boost of more than 3 dB is that narrow,
// whether it fills such a dip or a wider one; a narrow boost of 3 dB or less, and a narrow cut of a
// mode, stay as fitted.
TEST(IirFitTest, BoostsNoDipNarrowerThanASixthOfAnOctave)
{
    const std::vector<double> f = LogAxis(20, 20000, 48);
    struct Case
    {
        const char* name;
        double hz, db, oct; // a Gaussian dip (to fill) or peak (to cut) in the wanted curve
    };
    const Case cases[] = {{"deep narrow dip", 254, 14, 0.02},   {"narrow dip in the bass", 64, 12, 0.03},
                          {"dip of 1/8 octave", 175, 10, 0.06}, {"dip of 1/5 octave", 101, 9, 0.08},
                          {"two narrow dips", 57, 12, 0.025},   {"broad lift", 300, 10, 0.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> want(f.size());
        for (std::size_t i = 0; i < f.size(); ++i) {
            want[i] = c.db * std::exp(-std::pow(std::log2(f[i] / c.hz) / c.oct, 2));
            if (std::string_view(c.name) == "two narrow dips")
                want[i] += c.db * std::exp(-std::pow(std::log2(f[i] / (2.2 * c.hz)) / c.oct, 2));
        }
        IirFitRequest rq = RequestFor(f, want);
        rq.NullAllowanceDb = 9; // as the design names it
        const std::vector<IirBand> got = FitIirBands(rq);
        ASSERT_FALSE(got.empty());
        for (const IirBand& b : got) {
            EXPECT_FALSE(NarrowBoost(b)) << b.FrequencyHz << " Hz code " << b.GainCode << " Q " << b.QIndex;
            EXPECT_FALSE(b.GainCode > 36 && BandWidthOct(b) < kNarrowestBoostOct);
        }
    }
    // A mode's narrow peak is cut as narrow as it is.
    std::vector<double> mode(f.size());
    for (std::size_t i = 0; i < f.size(); ++i)
        mode[i] = -12.0 * std::exp(-std::pow(std::log2(f[i] / 64.0) / 0.03, 2));
    const std::vector<IirBand> cut = FitIirBands(RequestFor(f, mode));
    ASSERT_FALSE(cut.empty());
    EXPECT_LT(cut[0].GainCode, 20);
    EXPECT_LT(BandWidthOct(cut[0]), kNarrowestBoostOct);
}

// A room's bass hump (95-160 Hz, 5-11 dB over the target, read at 1/6 octave) beside a null at
// 89 Hz where the response asks for no cut; a cut may go 1 dB past what is asked. The fit took the
// hump with one broad band whose skirts cut 3-4 dB past that floor (at the null, and above 200 Hz
// where the fit weighs little), and the guard then lifted it a code at a time: the hump ended 4-5
// dB RMS off what it asks.
TEST(IirFitTest, KeepsToTheFloorTheGuardHoldsItTo)
{
    const double firstHz = 55.0; // then one value each 1/24 octave
    const std::vector<double> hump = {0.0,   -1.2,  -2.4,  -3.6, -4.6, -4.4, -3.9, -3.3, -2.6,  -2.5,
                                      -3.1,  -5.3,  -7.0,  -7.8, -7.6, -6.0, -1.4, -1.1, -5.5,  -9.5,
                                      -10.9, -11.2, -10.1, -7.9, -5.7, -5.5, -8.0, -9.6, -10.3, -9.3,
                                      -7.4,  -6.2,  -6.5,  -7.8, -8.4, -8.3, -7.6, -6.5, -6.0,  -5.3,
                                      -5.9,  -7.0,  -6.8,  -6.7, -5.6, -4.2, -2.8, -1.4, 0.0};
    const auto wantAt = [&](double f) {
        const double x = std::log2(f / firstHz) * 24.0;
        if (x < 0.0 || x > static_cast<double>(hump.size() - 1))
            return 0.0;
        const std::size_t i = std::min(static_cast<std::size_t>(x), hump.size() - 2);
        return hump[i] + (x - static_cast<double>(i)) * (hump[i + 1] - hump[i]);
    };
    const std::vector<double> design = FreqAxis(kDesignPoints);
    std::vector<double> floor(design.size());
    for (std::size_t k = 0; k < design.size(); ++k)
        floor[k] = std::min(0.0, wantAt(std::max(design[k], 1.0))) - 1.0;
    IirFitRequest rq;
    rq.FreqHz = LogAxis(20, 20000, 24);
    for (double f : rq.FreqHz) {
        rq.DesiredDb.push_back(wantAt(f));
        rq.Weight.push_back(f > 60 && f < 200 ? 1.0 : 0.01);
        rq.FloorDb.push_back(AtFrequency(floor, f));
    }
    const std::vector<double> fine = LogAxis(60, 200, 192), everywhere = LogAxis(20, 20000, 192);
    std::vector<double> mag, phase;
    for (int count : {4, 5, 6}) {
        SCOPED_TRACE(count);
        rq.FilterCount = count;
        std::vector<IirBand> bands = FitIirBands(rq);
        ASSERT_FALSE(bands.empty());
        IirBandsResponse(bands, everywhere, mag, phase);
        double under = 0.0; // the fit's deepest cut past the floor
        for (std::size_t i = 0; i < everywhere.size(); ++i)
            under = std::max(under, AtFrequency(floor, everywhere[i]) - mag[i]);
        EXPECT_LE(under, 1.0);
        // Little is left to the guard, and the hump is cut to within a few dB of what it asks.
        KeepBandsWithin(bands, 20.0, floor);
        IirBandsResponse(bands, fine, mag, phase);
        double sum = 0.0;
        int n = 0;
        for (std::size_t i = 0; i < fine.size(); ++i)
            if (fine[i] >= 95 && fine[i] <= 160) {
                sum += (mag[i] - wantAt(fine[i])) * (mag[i] - wantAt(fine[i]));
                ++n;
            }
        EXPECT_LE(std::sqrt(sum / n), 3.2);
    }
}

// A fit under several ring limits places its bands once and codes them under each: the same bands
// as a whole fit under that limit, whatever was coded from the placement before (the curves of the
// codes tried are kept across codings).
TEST(IirFitTest, PlacedOnceCodesAsAWholeFitUnderEachLimit)
{
    // Two narrow modes and a broad lift: the cuts ring past a strict limit in their bands.
    const std::vector<IirBand> modes = {{63, 10, 60}, {160, 14, 55}, {900, 38, 10}};
    const std::vector<double> f = LogAxis(10, 22000, 96);
    std::vector<double> want, phase;
    IirBandsResponse(modes, f, want, phase);
    IirFitRequest rq = RequestFor(f, want);
    rq.FilterCount = 6;
    RingLimit strict;
    strict.CentreHz = RingBandCentres();
    strict.RoomSeconds.assign(strict.CentreHz.size(), 0.1);
    strict.BellSeconds.assign(strict.CentreHz.size(), std::numeric_limits<double>::infinity());
    RingLimit stricter = strict;
    for (std::size_t i = 0; i < strict.CentreHz.size(); ++i) {
        if (std::fabs(std::log2(strict.CentreHz[i] / 63.0)) < 0.2)
            strict.BellSeconds[i] = stricter.BellSeconds[i] = 0.5 * BandRingSeconds(modes[0]);
        if (std::fabs(std::log2(strict.CentreHz[i] / 160.0)) < 0.2)
            stricter.BellSeconds[i] = 0.5 * BandRingSeconds(modes[1]);
    }
    const std::shared_ptr<PlacedIirBands> placed = PlaceIirBands(rq);
    std::vector<std::vector<IirBand>> coded;
    for (const RingLimit& ring : {RingLimit{}, strict, stricter, RingLimit{}, strict}) {
        rq.Ring = ring;
        coded.push_back(CodeIirBands(*placed, ring));
        EXPECT_EQ(coded.back(), FitIirBands(rq));
        ASSERT_FALSE(coded.back().empty());
        for (const IirBand& b : coded.back())
            EXPECT_FALSE(RingsLong(b, ring)) << b.FrequencyHz << " Hz";
    }
    // The limits change the bands, and the free coding after the held ones is the first again.
    EXPECT_NE(coded[0], coded[1]);
    EXPECT_NE(coded[1], coded[2]);
    EXPECT_EQ(coded[3], coded[0]);
    EXPECT_EQ(coded[4], coded[1]);
    // A request that gives no bands places none.
    IirFitRequest bad = rq;
    bad.Weight.pop_back();
    EXPECT_TRUE(CodeIirBands(*PlaceIirBands(bad), strict).empty());
}

} // namespace
} // namespace aeq

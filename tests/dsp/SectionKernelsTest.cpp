// The block-wise grid kernels against the plain evaluators, over the whole grid.
#include "dsp/SectionKernels.h"
#include "dsp/ChannelCurves.h"
#include "dsp/FrequencyGrid.h"
#include "dsp/XoverDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace ModGraph;

namespace {

// The kernels' logarithm and arctangent are within about 1e-11 of the library's; once rounded
// to singles the curves may differ by a unit or two in the last place.
void ExpectCloseCurves(const std::vector<float>& fast, const std::vector<float>& plain,
                       const std::string& what)
{
    ASSERT_EQ(fast.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const double tolerance = 1e-6 + 2.5e-7 * std::fabs(plain[i]);
        ASSERT_NEAR(fast[i], plain[i], tolerance) << what << " point " << i;
    }
}

void CompareCascade(std::span<const SectionCoefficients> sections, const GridTrig& t, double phaseScale,
                    const std::string& what)
{
    const std::size_t n = t.freq.size();
    std::vector<float> plainMag(n), plainPhase(n), fastMag(n, 7.0f), fastPhase(n, 7.0f);
    EvaluateCascade(sections, t, plainMag, plainPhase, phaseScale);
    EvaluateCascadeFast(sections, t, fastMag, fastPhase, phaseScale);
    ExpectCloseCurves(fastMag, plainMag, what + " magnitude");
    ExpectCloseCurves(fastPhase, plainPhase, what + " phase");
}

class SectionKernelsTest : public ::testing::TestWithParam<bool>
{
  protected:
    // The grid at the rate under test (96 kHz, or 48 kHz as the crossover FIR builder uses it).
    const GridTrig& Trig() { return table_.view(); }
    std::string Rate() const { return GetParam() ? "48k " : "96k "; }

  private:
    Rate48kScope rate_{GetParam()};
    GridTrigTable table_{frequencyGrid().FrequencyGrid, CurrentSectionRate()};
};

TEST_P(SectionKernelsTest, EveryPeqTypeMatchesThePlainForm)
{
    struct Band
    {
        int hz, qCode, gainCode;
    };
    // Low and high corners, a notch on a grid point (750 Hz), steep and broad Qs, cut and boost.
    const Band bands[] = {{20, 0, 0}, {750, 16, 60}, {750, 100, 2}, {3300, 50, 45}, {20000, 8, 12}};
    for (int type = 0; type < PeqTypeCount; ++type) {
        for (const Band& b : bands) {
            const PeqBandParams p = DecodePeqBand(type, b.hz / 256, b.hz % 256, b.qCode, b.gainCode);
            const SectionCoefficients s = DesignPeqSection(p);
            const std::string what = Rate() + "type " + std::to_string(type) + " at " + std::to_string(b.hz);
            CompareCascade(std::span(&s, 1), Trig(), 1.0, what);
            CompareCascade(std::span(&s, 1), Trig(), RadToDeg, what + " (degrees)");
        }
    }
}

TEST_P(SectionKernelsTest, EveryCrossoverSlopeMatchesThePlainForm)
{
    const std::size_t n = Trig().freq.size();
    for (int kind : {ModFilter::KindHighPass, ModFilter::KindLowPass}) {
        for (int hz : {20, 750, 2500, 20000}) {
            for (int slope = 1; slope <= XoverSlopeLastNxf; ++slope) {
                PeqBandParams p;
                p.Frequency = hz;
                p.Q = 1.0;
                p.Type = static_cast<std::int16_t>(slope);
                const XoverDesignResult d = DesignXoverFilter(p, kind);
                const std::string what = Rate() + "slope " + std::to_string(slope) + " kind " +
                                         std::to_string(kind) + " at " + std::to_string(hz);
                if (d.nxf) {
                    std::vector<double> plainMag(n), plainPhase(n);
                    ModFilter::EvaluateXoverPair(kind, d.sections[0], d.sections[1], Trig(), plainMag,
                                                 plainPhase);
                    std::vector<float> fastMag(n), fastPhase(n);
                    ModFilter::EvaluateXoverPairFast(kind, d.sections[0], d.sections[1], Trig(), fastMag,
                                                     fastPhase);
                    ExpectCloseCurves(fastMag, std::vector<float>(plainMag.begin(), plainMag.end()),
                                      what + " magnitude");
                    ExpectCloseCurves(fastPhase, std::vector<float>(plainPhase.begin(), plainPhase.end()),
                                      what + " phase");
                } else if (d.count > 0) {
                    CompareCascade(std::span(d.sections.data(), static_cast<std::size_t>(d.count)), Trig(),
                                   1.0, what);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, SectionKernelsTest, ::testing::Bool());

// Points the plain form answers with its fallbacks, and an axis shorter than one block of the
// kernels (with 0 Hz, a negative frequency and the Nyquist point on it).
TEST(SectionKernelsEdgeTest, FallbacksAndShortAxesMatchThePlainForm)
{
    const std::vector<float> axis{0.0f, -5.0f, 10.0f, 750.0f, 1000.0f, 24000.0f, 47999.0f, 48000.0f};
    const GridTrigTable table(axis, 96000.0);
    const SectionCoefficients zeroAtNyquist{0.0, 0.0, 0.5, 1.0, 0.5};
    const SectionCoefficients overflow{0.0, 0.0, 1e200, 1e200, 1e200};
    const SectionCoefficients poleOnCircle{2.0, -1.0, 1.0, 0.0, 0.0};
    // A level so low that the ratio of the squared moduli is subnormal, yet finite in dB.
    const SectionCoefficients tinyGain{0.0, 0.0, 1e-155, 0.0, 0.0};
    for (const SectionCoefficients& s : {zeroAtNyquist, overflow, poleOnCircle, tinyGain, PassThroughSection})
        CompareCascade(std::span(&s, 1), table.view(), 1.0, "b0 " + std::to_string(s.b0));
    // Two of them underflow to 0: the floor.
    const SectionCoefficients cascade[] = {tinyGain, tinyGain};
    CompareCascade(cascade, table.view(), 1.0, "underflowing cascade");

    // The pair's fallbacks: a degenerate branch and an overflow.
    const SectionCoefficients a = ModFilter::DesignAllPass(1, 1000.0, 1.0);
    for (const SectionCoefficients& b : {SectionCoefficients{0.0, 0.0, 0.0, 0.0, 0.0}, overflow}) {
        std::vector<double> plainMag(axis.size()), plainPhase(axis.size());
        ModFilter::EvaluateXoverPair(1, a, b, table.view(), plainMag, plainPhase);
        std::vector<float> fastMag(axis.size()), fastPhase(axis.size());
        ModFilter::EvaluateXoverPairFast(1, a, b, table.view(), fastMag, fastPhase);
        for (std::size_t i = 0; i < axis.size(); ++i)
            EXPECT_NEAR(fastMag[i], plainMag[i], 1e-4) << b.b0 << " point " << i;
    }
}

} // namespace

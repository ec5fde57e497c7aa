// Second-order section evaluators, single-point and over a whole frequency axis.
#include "dsp/Sections.h"

#include <cmath>

bool Rate48kFlag = false;

double CurrentSectionRate()
{
    return Rate48kFlag ? SectionRate48k : SectionRate;
}

double QuadrantAtan(double y, double x)
{
    // Written out rather than atan2 so that the half turn is the same literal pi as every
    // other formula, and y = 0 (either sign) with x < 0 gives +pi.
    if (x > 0.0)
        return std::atan(y / x);
    if (x < 0.0)
        return std::atan(y / x) + (y < 0.0 ? -FilterPi : FilterPi);
    if (y > 0.0)
        return FilterPi / 2.0;
    if (y < 0.0)
        return -FilterPi / 2.0;
    return 0.0;
}

namespace {

inline double LevelDb(double num, double den)
{
    // A zero of the section on this very point (num <= 0) or a pole on the unit circle has no
    // finite level; the floor keeps a notch centred on a grid frequency from showing as a peak.
    if (!(num > 0.0) || !(den > 0.0))
        return SectionFloorDb;
    // 10 log10 r as (10 / ln 10) ln r: the library's log10 is a logarithm and then some.
    const double db = 4.3429448190325182765 * std::log(num / den);
    return std::isfinite(db) ? db : SectionFloorDb;
}

struct PhaseTerms
{
    double x;
    double y;
};

inline PhaseTerms SectionPhaseTerms(const SectionCoefficients& s, double c1, double s1, double c2, double s2)
{
    const double nr = s.b0 + s.b1 * c1 + s.b2 * c2;
    const double ni = s.b1 * s1 + s.b2 * s2;
    const double dr = 1.0 - s.a1 * c1 - s.a2 * c2;
    const double di = -s.a1 * s1 - s.a2 * s2;
    return {dr * nr + ni * di, nr * di - dr * ni};
}

} // namespace

double BiquadMagnitudeDb(const SectionCoefficients& s, double f)
{
    const double fs = CurrentSectionRate();
    if (!(f > 0.0))
        return 0.0;
    const double sn = std::sin(FilterPi * f / fs);
    const double phi = sn * sn;
    const double num = QuarterSquaredModulus(s.b0, s.b1, s.b2, phi);
    const double den = QuarterSquaredModulus(1.0, -s.a1, -s.a2, phi);
    return LevelDb(num, den);
}

double BiquadPhaseRad(const SectionCoefficients& s, double f)
{
    const double fs = CurrentSectionRate();
    if (!(f > 0.0))
        return 0.0;
    const double w = FilterTwoPi * f / fs;
    const double w2 = FilterFourPi * f / fs;
    const PhaseTerms t = SectionPhaseTerms(s, std::cos(w), std::sin(w), std::cos(w2), std::sin(w2));
    return QuadrantAtan(t.y, t.x);
}

double BiquadPhaseDeg(const SectionCoefficients& s, double f)
{
    return BiquadPhaseRad(s, f) * RadToDeg;
}

GridTrigTable::GridTrigTable(std::span<const float> frequencies, double rate)
    : freq_(frequencies.begin(), frequencies.end())
{
    const std::size_t n = freq_.size();
    phi_.resize(n);
    cos1_.resize(n);
    sin1_.resize(n);
    cos2_.resize(n);
    sin2_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double f = freq_[i];
        const double sn = std::sin(FilterPi * f / rate);
        phi_[i] = sn * sn;
        cos1_[i] = std::cos(FilterTwoPi * f / rate);
        sin1_[i] = std::sin(FilterTwoPi * f / rate);
        cos2_[i] = std::cos(FilterFourPi * f / rate);
        sin2_[i] = std::sin(FilterFourPi * f / rate);
        if (!(f > 0.0))
            nonPositive_.push_back(i);
    }
    view_ = GridTrig{rate, phi_, cos1_, sin1_, cos2_, sin2_, freq_, nonPositive_};
}

namespace {

// The cascade at one point: the squared moduli and the complex responses of the sections are
// multiplied, so a point costs one logarithm and one arctangent whatever the number of sections.
struct PointValue
{
    double mag;
    double phase;
};

PointValue EvaluateCascadePoint(std::span<const SectionCoefficients> sections, const GridTrig& t,
                                std::size_t i, bool withMag)
{
    double num = 1.0;
    double den = 1.0;
    double x = 1.0;
    double y = 0.0;
    bool bad = false;
    for (const SectionCoefficients& s : sections) {
        const double sn = QuarterSquaredModulus(s.b0, s.b1, s.b2, t.phi[i]);
        const double sd = QuarterSquaredModulus(1.0, -s.a1, -s.a2, t.phi[i]);
        bad = bad || !(sn > 0.0) || !(sd > 0.0);
        num *= sn;
        den *= sd;
        const PhaseTerms p = SectionPhaseTerms(s, t.cos1[i], t.sin1[i], t.cos2[i], t.sin2[i]);
        const double nx = x * p.x - y * p.y;
        y = x * p.y + y * p.x;
        x = nx;
    }
    return {!withMag ? 0.0 : (bad ? SectionFloorDb : LevelDb(num, den)), QuadrantAtan(y, x)};
}

} // namespace

void EvaluateCascade(std::span<const SectionCoefficients> sections, const GridTrig& t,
                     std::span<double> magDb, std::span<double> phaseRad)
{
    const std::size_t n = t.freq.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PointValue v = EvaluateCascadePoint(sections, t, i, !magDb.empty());
        if (!magDb.empty())
            magDb[i] = v.mag;
        if (!phaseRad.empty())
            phaseRad[i] = v.phase;
    }
    for (std::size_t k : t.nonPositive) {
        if (!magDb.empty())
            magDb[k] = 0.0;
        if (!phaseRad.empty())
            phaseRad[k] = 0.0;
    }
}

void EvaluateCascade(std::span<const SectionCoefficients> sections, const GridTrig& t, std::span<float> magDb,
                     std::span<float> phase, double phaseScale)
{
    const std::size_t n = t.freq.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PointValue v = EvaluateCascadePoint(sections, t, i, !magDb.empty());
        if (!magDb.empty())
            magDb[i] = static_cast<float>(v.mag);
        if (!phase.empty())
            phase[i] = static_cast<float>(v.phase * phaseScale);
    }
    for (std::size_t k : t.nonPositive) {
        if (!magDb.empty())
            magDb[k] = 0.0f;
        if (!phase.empty())
            phase[k] = 0.0f;
    }
}

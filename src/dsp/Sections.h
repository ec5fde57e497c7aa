// Second-order sections: the coefficient record, the design/evaluation rate and the evaluators.
#pragma once

#include <span>
#include <vector>

// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 - a1 z^-1 - a2 z^-2): the feedback coefficients keep
// the sign with which the difference equation adds them.
struct SectionCoefficients
{
    double a1 = 0.0;
    double a2 = 0.0;
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
};

inline constexpr SectionCoefficients PassThroughSection{0.0, 0.0, 1.0, 0.0, 0.0};

// The curves are drawn with these literals, not with full-precision pi, so that every response
// matches the amplifier's own plots to the last digit.
inline constexpr double FilterPi = 3.14159265358979;
inline constexpr double FilterTwoPi = 6.28318530717958;
inline constexpr double FilterFourPi = 12.56637061435916;
inline constexpr double RadToDeg = 57.2957795130823;

// The rate at which sections are designed and drawn, and the one the crossover FIR builder
// switches them to through Rate48kFlag.
inline constexpr double SectionRate = 96000.0;
inline constexpr double SectionRate48k = 48000.0;

// Level reported for a point the section cannot produce (overflow, a zero on the grid point).
inline constexpr double SectionFloorDb = -200.0;

// While set, the evaluators and the rate-following designers work at 48 kHz instead of 96 kHz.
// Only the crossover FIR builder sets it, through Rate48kScope.
extern bool Rate48kFlag;

// Sets Rate48kFlag for its lifetime and puts back the value it found, also on an early return.
class Rate48kScope
{
  public:
    explicit Rate48kScope(bool at48k = true) : saved_(Rate48kFlag) { Rate48kFlag = at48k; }
    ~Rate48kScope() { Rate48kFlag = saved_; }
    Rate48kScope(const Rate48kScope&) = delete;
    Rate48kScope& operator=(const Rate48kScope&) = delete;

  private:
    bool saved_;
};

// SectionRate48k while Rate48kFlag is set, else SectionRate.
double CurrentSectionRate();

// Four-quadrant arctangent in (-pi, pi]; y = 0 with x < 0 gives +pi, (0, 0) gives 0.
double QuadrantAtan(double y, double x);

// A quarter of |c0 + c1 e^-jw + c2 e^-2jw|^2, written with phi = sin^2(w/2) so that it stays
// accurate where w is small (the plain cosine form of a narrow section low in the bass is a tiny
// difference of terms near 8, and can come out below zero).
inline double QuarterSquaredModulus(double c0, double c1, double c2, double phi)
{
    const double half = (c0 + c1 + c2) / 2.0;
    return half * half - phi * (4.0 * c0 * c2 * (1.0 - phi) + c1 * (c0 + c2));
}

// |c0 + c1 z^-1 + c2 z^-2|^2 as a polynomial in s = sin^2(w/2), for one section read at many
// points; precise at low frequencies for the same reason. It is linear in its three terms, so the
// change of a design's power with a parameter is a PowerPoly of the terms' changes (slope).
struct PowerPoly
{
    double sum2 = 0, mid = 0, end = 0;
    PowerPoly() = default;
    PowerPoly(double c0, double c1, double c2)
    {
        const double s = c0 + c1 + c2;
        sum2 = s * s;
        mid = -4.0 * (c0 * c1 + c1 * c2 + 4.0 * c0 * c2);
        end = 16.0 * c0 * c2;
    }
    double at(double s) const { return sum2 + s * (mid + s * end); }
    PowerPoly slope(const PowerPoly& from, double h) const
    {
        PowerPoly d;
        d.sum2 = (sum2 - from.sum2) / h;
        d.mid = (mid - from.mid) / h;
        d.end = (end - from.end) / h;
        return d;
    }
};

// A section's numerator b0 + b1 z^-1 + b2 z^-2 and denominator 1 - a1 z^-1 - a2 z^-2 at one
// frequency, from z^-1 = (z1r, z1i) and z^-2 = (z2r, z2i); written out, without std::complex's
// checks for infinities.
struct SectionFactors
{
    double numRe, numIm, denRe, denIm;
};
inline SectionFactors FactorsAt(const SectionCoefficients& s, double z1r, double z1i, double z2r, double z2i)
{
    return {s.b0 + s.b1 * z1r + s.b2 * z2r, s.b1 * z1i + s.b2 * z2i, 1.0 - s.a1 * z1r - s.a2 * z2r,
            -(s.a1 * z1i) - s.a2 * z2i};
}

// Magnitude in dB at f Hz; 0 for f <= 0; -200 when the computation fails.
double BiquadMagnitudeDb(const SectionCoefficients& s, double f);
// Phase in radians, (-pi, pi]; 0 for f <= 0.
double BiquadPhaseRad(const SectionCoefficients& s, double f);
// The same phase in degrees, (-180, 180].
double BiquadPhaseDeg(const SectionCoefficients& s, double f);

// The trigonometric terms of every point of a frequency axis at one rate, computed once so
// that a curve costs no trigonometric call per point and section.
struct GridTrig
{
    double rate = 0.0;
    std::span<const double> phi;              // sin^2(pi f / fs)
    std::span<const double> cos1;             // cos w,  w = 2 pi f / fs
    std::span<const double> sin1;             // sin w
    std::span<const double> cos2;             // cos 2w
    std::span<const double> sin2;             // sin 2w
    std::span<const float> freq;              // the axis itself
    std::span<const std::size_t> nonPositive; // indexes of the points with f <= 0
};

// Owns the arrays behind a GridTrig.
class GridTrigTable
{
  public:
    GridTrigTable(std::span<const float> frequencies, double rate);
    const GridTrig& view() const { return view_; }
    GridTrigTable(const GridTrigTable&) = delete;
    GridTrigTable& operator=(const GridTrigTable&) = delete;

  private:
    std::vector<float> freq_;
    std::vector<double> phi_, cos1_, sin1_, cos2_, sin2_;
    std::vector<std::size_t> nonPositive_;
    GridTrig view_;
};

// Magnitude (dB) and phase (rad) of a cascade of sections at every point of the axis, in one
// pass: the squared moduli and the complex responses are multiplied, so each point costs one
// logarithm and one arctangent whatever the number of sections. The result equals the sum of
// the sections' single-point values (phases up to whole turns). Points with f <= 0 get 0 dB
// and 0 rad. magDb or phaseRad may be empty to skip that half; both must otherwise hold
// t.freq.size() values.
void EvaluateCascade(std::span<const SectionCoefficients> sections, const GridTrig& t,
                     std::span<double> magDb, std::span<double> phaseRad);

// The same, rounded to singles as the curves keep them, with the phase multiplied by
// phaseScale (1, or RadToDeg for degrees) before the rounding.
void EvaluateCascade(std::span<const SectionCoefficients> sections, const GridTrig& t, std::span<float> magDb,
                     std::span<float> phase, double phaseScale);

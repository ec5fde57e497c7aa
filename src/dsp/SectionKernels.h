// Two-lane (SSE2) logarithm and arctangent for the curve loops, accurate to a few units in the
// last place of a double, so the curves match the libm forms once stored as singles.
#pragma once

#include "dsp/Sections.h"

#include <cstdint>
#include <cstring>

namespace SectionKernels {

typedef double V2 __attribute__((vector_size(16)));
typedef std::int64_t M2 __attribute__((vector_size(16)));

inline V2 Load(const double* p)
{
    V2 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store(double* p, V2 v) { std::memcpy(p, &v, sizeof v); }
inline V2 Splat(double x) { return V2{x, x}; }
inline V2 Select(M2 mask, V2 a, V2 b) { return (V2)((mask & (M2)a) | (~mask & (M2)b)); }
inline V2 Abs(V2 x) { return (V2)((M2)x & M2{0x7FFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFF}); }

// Natural logarithm of normal positive numbers.
inline V2 Ln(V2 r)
{
    const M2 bits = (M2)r;
    const M2 exponentBits = (bits >> 52) | M2{0x4330000000000000, 0x4330000000000000};
    V2 e = (V2)exponentBits - Splat(4503599627370496.0 + 1023.0);
    V2 m = (V2)((bits & M2{0x000FFFFFFFFFFFFF, 0x000FFFFFFFFFFFFF}) | M2{0x3FF0000000000000, 0x3FF0000000000000});
    const M2 big = m > Splat(1.4142135623730951);
    m = Select(big, m * 0.5, m);
    e = Select(big, e + 1.0, e);
    const V2 s = (m - 1.0) / (m + 1.0);
    const V2 z = s * s;
    // 2 atanh(s) = ln m, |s| <= 0.1716.
    V2 p = Splat(1.0 / 19);
    p = p * z + 1.0 / 17;
    p = p * z + 1.0 / 15;
    p = p * z + 1.0 / 13;
    p = p * z + 1.0 / 11;
    p = p * z + 1.0 / 9;
    p = p * z + 1.0 / 7;
    p = p * z + 1.0 / 5;
    p = p * z + 1.0 / 3;
    p = p * z + 1.0;
    return e * 0.69314718055994530942 + 2.0 * s * p;
}

// 10 log10(num / den), or the section floor where either is not positive or the ratio is not
// a normal finite number.
inline V2 LevelDb(V2 num, V2 den)
{
    const V2 r = num / den;
    const M2 ok = (num > 0.0) & (den > 0.0) & (r >= 2.2250738585072014e-308) & (r <= 1.7976931348623157e308);
    const V2 safe = Select(ok, r, Splat(1.0));
    return Select(ok, Ln(safe) * 4.3429448190325182765, Splat(SectionFloorDb));
}

// QuadrantAtan: (-pi, pi] with the literal pi; y = 0 with x < 0 gives +pi; (0, 0) gives 0.
inline V2 Atan2(V2 y, V2 x)
{
    const V2 ax = Abs(x);
    const V2 ay = Abs(y);
    const M2 swap = ay > ax;
    const V2 num = Select(swap, ax, ay);
    const V2 den = Select(swap, ay, ax);
    const M2 zeroDen = den == 0.0;
    const V2 t = Select(zeroDen, Splat(0.0), num / Select(zeroDen, Splat(1.0), den));
    const M2 big = t > 0.41421356237309503;
    const V2 u = Select(big, (t - 1.0) / (t + 1.0), t);
    const V2 z = u * u;
    // atan(u) for |u| <= tan(pi/8): the alternating series to the 37th power.
    V2 p = Splat(-1.0 / 37);
    p = p * z + 1.0 / 35;
    p = p * z - 1.0 / 33;
    p = p * z + 1.0 / 31;
    p = p * z - 1.0 / 29;
    p = p * z + 1.0 / 27;
    p = p * z - 1.0 / 25;
    p = p * z + 1.0 / 23;
    p = p * z - 1.0 / 21;
    p = p * z + 1.0 / 19;
    p = p * z - 1.0 / 17;
    p = p * z + 1.0 / 15;
    p = p * z - 1.0 / 13;
    p = p * z + 1.0 / 11;
    p = p * z - 1.0 / 9;
    p = p * z + 1.0 / 7;
    p = p * z - 1.0 / 5;
    p = p * z + 1.0 / 3;
    p = p * z - 1.0;
    V2 a = Select(big, Splat(FilterPi / 4.0), Splat(0.0)) - u * p;
    a = Select(swap, FilterPi / 2.0 - a, a);
    a = Select(x < 0.0, FilterPi - a, a);
    a = Select(y < 0.0, -a, a);
    return a;
}

} // namespace SectionKernels

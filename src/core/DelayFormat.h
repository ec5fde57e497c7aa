// The text of a delay counted in 96 kHz samples, in milliseconds or metres: every window's one form.
#pragma once

#include <string>

namespace DelayFormat {

inline constexpr int SamplesPerMs = 96;
// Thousandths of a metre per sample ms: sound travels 0.34 m in a millisecond.
inline constexpr int MillimetresPerMs = 340;

// Whole thousandths of a millisecond (metres false) or of a metre (metres true), rounded down
// from the exact sample count, so 48 samples read "0.5" and 12 read "0.125". Integer arithmetic:
// a decimal stand-in for 1/96 would show every such step one thousandth short. Negative counts
// read "0". The decimal separator is the program's.
std::string Text(long long samples, bool metres = false);

} // namespace DelayFormat

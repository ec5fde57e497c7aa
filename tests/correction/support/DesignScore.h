// Scoring a correction from outside the engine: its taps and bells applied to a measurement by
// hand, the result read as a listener's steady-state response; and two plain reference designs.
#pragma once

#include <vector>

namespace synth {

// A bell as the amplifier designs it (96 kHz).
struct Bell
{
    double Hz = 1000, GainDb = 0, Q = 1;
};

// The bells of stored codes (whole Hz, gain code 0..60, Q index 0..100).
std::vector<Bell> BellsFromCodes(const std::vector<int>& hz, const std::vector<int>& gainCode,
                                 const std::vector<int>& qIndex);

// Magnitude (dB) of the taps (at 48 kHz, zero-padded to 2 (bins - 1)) times the bells, at the
// bins of a 0..24000 Hz axis of `bins` points.
std::vector<double> CorrectionDb(const std::vector<double>& taps, const std::vector<Bell>& bells,
                                 std::size_t bins);

// The steady-state response of ir after the correction, at 1/6 octave, at freqs.
std::vector<double> CorrectedDb(const std::vector<double>& ir, const std::vector<double>& taps,
                                const std::vector<Bell>& bells, const std::vector<double>& freqs);

// The largest boost (dB) of taps and bells together over 0..24 kHz on a 0.37 Hz grid.
double LargestBoostDb(const std::vector<double>& taps, const std::vector<Bell>& bells);

struct ReferenceDesign
{
    std::vector<double> Taps;
    std::vector<Bell> Bells;
};

// A plain correction: the 1/6-octave response's inverse, brought to its 200 Hz-2 kHz level, from
// kReferenceLowHz to 16 kHz (1/3-octave fades outside), boosts capped at kReferenceCapDb; with
// bells > 0, up to that many bells take the bass first (greedy, largest weighted lobe first) and
// the taps the rest. Taps: minimum phase, cut to `taps` with a 10 % tail fade.
constexpr double kReferenceLowHz = 40;
constexpr double kReferenceCapDb = 10;
ReferenceDesign PlainInverse(const std::vector<double>& ir, int taps = 512, int bells = 0);

// The plain inverse the goals measure against: the response windowed to 200 ms after its peak,
// 1/6-octave smoothed in power, against a flat target at its mean level over 50 Hz-16 kHz, boosts
// capped at +6 dB and cuts at -20 dB, faded to 0 dB below 30->20 Hz and above 18->21 kHz, minimum
// phase, 512 taps with a half-Hann fade over the last 128.
ReferenceDesign WindowedInverse(const std::vector<double>& ir);

// What no filter of any length does better than by fitting one point's fine structure: the
// steady-state responses at 1/6 octave (at freqs) of `at` and of `beside`, both corrected by a
// filter exact on every bin of at's spectrum that inverts at's 1/6-octave response over 20 Hz-20 kHz
// and then, `passes` times, takes off what is left of it at that point.
struct IdealCorrection
{
    std::vector<double> At, Beside;
};
IdealCorrection IdealInverse(const std::vector<double>& at, const std::vector<double>& beside, int passes,
                             const std::vector<double>& freqs);

} // namespace synth

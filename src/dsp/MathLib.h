// Array helpers for measured responses: interpolation, smoothing, dB, phase wrap and unwrap, group delay.
#pragma once

#include <span>

// The functions take their arrays as spans and work on the first `count` elements (or, where
// there is no count, on as many as every array holds); a count beyond an array is cut to it, so
// no call writes outside its buffers. Magnitudes are linear unless a name says dB; phases are in
// radians; frequencies in Hz.
namespace MathLib {

// Level used for a magnitude of 0 (or below the smallest normal value).
inline constexpr double FloorDb = -200.0;

// Resamples a measured response onto the linear grid k x sampleRate / fftSize Hz for
// k = 0 .. out.size() - 1 (the caller passes 32770 points for 65536 at 48 kHz). Input units:
// magnitude in dB and phase in degrees (the columns of a measurement program's text export).
// Output: linear magnitude and phase in radians, continuous (unwrapped). The points are sorted
// by frequency first; points that are not finite are skipped; between points both curves are
// interpolated linearly in frequency (the phase after unwrapping); outside the measured band
// the end values are held. With no usable point the result is flat: magnitude 1, phase 0.
// Returns the number of usable input points.
int fdInterpolateMeasure(std::span<const double> freqHz, std::span<const double> magDb,
                         std::span<const double> phaseDeg, int count, std::span<double> outMag,
                         std::span<double> outPhase, int fftSize, int sampleRate);

// Fractional-octave smoothing of a response on the grid k x sampleRate / fftSize Hz: every point
// whose frequency lies in [fLow, fHigh] becomes the mean over the points within
// [f x 2^(-octave/2), f x 2^(octave/2)]; other points are copied. The magnitude is averaged as
// power (RMS). flag non-zero (the program passes -1) smooths the phase too, as the mean of the
// unwrapped phase over the same points; with flag 0 the phase is copied. octave <= 0 copies
// both. The output phase is continuous (unwrapped) when it was smoothed.
void fdSmoothing(std::span<const double> magIn, std::span<const double> phaseIn, std::span<double> magOut,
                 std::span<double> phaseOut, double octave, int flag, double fLow, double fHigh,
                 int sampleRate, int fftSize);

// 20 log10 |x|, FloorDb for 0.
void fdMagnToMagndB(std::span<const double> in, std::span<double> out, int count);
// 10^(x / 20).
void fdMagndBToMagn(std::span<const double> in, std::span<double> out, int count);

// Folds every value into [-pi, pi).
void fdWrapPhase(std::span<const double> in, std::span<double> out, int count);

// Group delay in milliseconds of a phase on the grid k x sampleRate / fftSize Hz: -dphi/domega
// from the unwrapped phase, by central differences (one-sided at the ends). A delay of d samples
// gives d / sampleRate x 1000 at every point.
void fdGroupDelayMs(std::span<const double> phase, std::span<double> outMs, int count, int sampleRate,
                    int fftSize);

// Smallest power of two >= n (1 for n <= 1); 0 when it would not fit an int.
int NextPowerOfTwo(int n);
// The exponent of NextPowerOfTwo(n): 2^result >= n; -1 when it would not fit an int.
int NextNumPowerOfTwo(int n);

// 20 log10 |x|, FloorDb for 0.
double LinTodB(double x);

} // namespace MathLib

// Window-method FIR design of low, high and band pass filters.
#pragma once

#include <span>
#include <vector>

#include "core/Limits.h"
#include "dsp/FirAnalyzer.h"

namespace FirDesign {

// FirDesignType codes, as stored per output.
enum Type : int { LowPass = 0, HighPass = 1, BandPass = 2, Bypass = 3, External = 4 };

// FirWindowType codes, in the order of the window list.
enum Window : int {
    Rect = 0,
    Kaiser = 1,
    Sinc = 2,
    Hanning = 3,
    Hamming = 4,
    Blackman = 5,
    BlackmanHarris = 6,
    BlackmanNuttall = 7,
    Nuttall = 8,
    KaiserBessel = 9,
    Sine = 10,
};
inline constexpr int WindowCount = 11;

// Result codes of FirDesigner::design.
inline constexpr int Designed = 0;
inline constexpr int BadParameters = 1; // frequency outside (0, rate/2), f1 >= f2 for a band pass
inline constexpr int BadTapCount = 2;   // taps outside 1..MaxTaps
inline constexpr int BadType = 3;       // External or an unknown type: nothing to design
inline constexpr int BadWindow = 4;     // window code outside 0..10

inline constexpr int MaxTaps = Limits::FirTaps;

// The window of n points (n >= 1) for a code; attenuationDb shapes Kaiser (beta from Kaiser's
// formula), Sinc and Sine (raised to a power so that their side lobes fall to about that level);
// the other windows have fixed side lobes. An unknown code gives the rectangle.
std::vector<double> makeWindow(int window, int n, double attenuationDb);

// Kaiser's beta for a stop-band attenuation in dB.
double kaiserBeta(double attenuationDb);

} // namespace FirDesign

// Designs linear-phase FIRs by the window method at its own sample rate:
// - the ideal response is centred on tap (m - 1) / 2 with m the tap count, or the tap count less
//   one when that is even (the last tap is then 0), so every design of a given tap count has the
//   same whole-sample latency and a high pass needs no zero at the Nyquist frequency;
// - low pass: cut-off (-6 dB) at f1, normalised to 0 dB at DC; f2 is not used;
// - high pass: the delayed unit impulse minus the low pass at f1, so that a low and a high pass
//   of the same cut-off, taps and window add up to a pure delay; f2 is not used;
// - band pass: low pass at f2 minus low pass at f1 (f1 < f2);
// - bypass: the unit impulse at tap 0;
// - the Boolean argument is accepted for the callers and has no effect.
// After a successful design, coefficients() holds one value per tap and magnitudeDb() the
// response in dB over 16384 points at the designer's rate (bins 0 .. 6826).
class FirDesigner
{
  public:
    explicit FirDesigner(int sampleRate = AnalysisSampleRate);

    void setSampleRate(int sampleRate);
    int sampleRate() const { return rate_; }

    // 0 (FirDesign::Designed) when designed; a refused design keeps the previous result.
    int design(int taps, int type, double f1, double f2, int window, double attenuationDb, bool flag = false);

    const std::vector<double>& coefficients() const { return coeffs_; }
    const std::vector<double>& magnitudeDb() const { return analyzer_.magnitudeDb(); }
    const std::vector<double>& frequency() const { return analyzer_.frequency(); }

  private:
    int rate_;
    std::vector<double> coeffs_;
    FirAnalyzer analyzer_;
};

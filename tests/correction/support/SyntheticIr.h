// Synthetic 48 kHz impulse responses of known construction (a two-way loudspeaker alone and in
// small rooms) and their steady-state spectrum, for the correction engine's tests and benchmarks.
#pragma once

#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 48000;
constexpr int kLeadIn = 2400; // samples before the direct sound (the measurement's delay)

// The two-way loudspeaker's build-up: closed-box high-pass, fourth-order crossover with the
// tweeter a few samples late (a dip at the crossover), baffle step, top roll-off.
struct Loudspeaker
{
    double BoxHz = 55, BoxQ = 0.8;
    bool Vented = false; // fourth-order roll-off at BoxHz (BoxQ unused)
    double CrossoverHz = 2200;
    int TweeterDelaySamples = 7;
    double TweeterGainDb = -1.0;
    double BaffleStepHz = 450; // the 6 dB step's centre
    double TopHz = 20000;
    // A vented box's port pipe resonating (a narrow peak in the midrange); 0 Hz: none.
    double PortResonanceHz = 0, PortResonanceDb = 4.0, PortResonanceQ = 8.0;
};

struct Reflection
{
    double DelayMs, Gain;
};

struct Mode
{
    double Hz, GainDb, Q;
};

struct Room
{
    std::vector<Reflection> Reflections;
    std::vector<Mode> Modes;               // bells in series (a notch is a negative gain)
    double ShelfGainDb = 0, ShelfHz = 150; // low shelf: a bass-heavy room
    double TailRt60 = 0.4;                 // s; 0 for none
    double TailEnergy = 0.5;               // diffuse tail energy relative to the direct sound's
};

struct MeasurementCase
{
    std::string Name;
    std::vector<double> Ir; // peak normalised to 1
    bool Room = false;
    bool Null = false;           // holds a narrow deep dip that a correction must not fill
    bool LateReflection = false; // a strong reflection long after the direct sound
};

std::vector<double> LoudspeakerIr(const Loudspeaker& speaker, int length);
// Any excitation (an impulse, a room's response) played through the loudspeaker.
std::vector<double> ThroughLoudspeaker(const Loudspeaker& speaker, const std::vector<double>& in);
void NormalisePeak(std::vector<double>& x);
// x through a Linkwitz-Riley low-pass (two Butterworth sections) at hz.
void LinkwitzRileyLowpass(double hz, std::vector<double>& x);
// x through the matching Linkwitz-Riley high-pass (in phase with the low-pass at every frequency).
void LinkwitzRileyHighpass(double hz, std::vector<double>& x);
// The loudspeaker in the room: reflections and tail first, then the room's bells, then the
// loudspeaker; seed fixes the tail's noise.
std::vector<double> RoomIr(const Loudspeaker& speaker, const Room& room, int length, unsigned seed);

// The same measurement with noise 240 dB under its peak (seed 0: as it is): another draw of a
// design whose fit is chaotic in its discrete choices (which lobe seeds a bell, which gain code it
// ends on), so a figure is judged over several.
std::vector<double> Redrawn(std::vector<double> ir, unsigned seed);

// The standard set: anechoic, two small rooms, a bass-heavy room, a narrow dip, measurement
// noise at -60 dB, a strong reflection 30 ms late, a seat with a 70 Hz null.
std::vector<MeasurementCase> MeasurementSet(int length = 65536);

// Magnitude in dB of the whole response at f_k = k * kRate / n, k = 0..n/2 (n = ir.size()).
std::vector<double> SpectrumDb(const std::vector<double>& ir);

// Log-spaced frequencies, perOctave to the octave, from lo to hi inclusive.
std::vector<double> LogFrequencies(double lo, double hi, int perOctave);

// A spectrum from SpectrumDb power-averaged over octave-wide bands centred on freqs (log-mean
// over [f 2^-o/2, f 2^o/2]).
std::vector<double> SmoothedDb(const std::vector<double>& spectrumDb, const std::vector<double>& freqs,
                               double octave);

// RMS and largest deviation from a flat line, the curve's own mean over [lo, hi] removed.
struct Deviation
{
    double Rms = 0, Max = 0;
};
Deviation FlatDeviation(const std::vector<double>& freqs, const std::vector<double>& db, double lo,
                        double hi);

} // namespace synth

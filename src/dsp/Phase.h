// Phase curve tools: floor, wrap into one turn, unwrap, and the running wrap of a trace in degrees.
#pragma once

#include <span>

namespace ModImportFdt {

// Largest whole number not above x, as a double (defined for every finite x).
double Floor(double x);

// Folds every value into [-pi, pi), in place.
void WrapPhase(std::span<float> phases);
void WrapPhase(std::span<double> phases);

// Removes the 2 pi jumps of a phase curve, in place. The last point repeats the corrected
// point before it, as the amplifier's plots show it. Fewer than three points: left unchanged.
void UnwrapPhase(std::span<float> phases);
void UnwrapPhase(std::span<double> phases);

} // namespace ModImportFdt

namespace ModGraph {

// Unlike WrapPhase / UnwrapPhase above (a whole curve in radians, in place), this wrap runs one
// point at a time in degrees as a trace is drawn, so it keeps its state between calls.
// State of the running phase wrap: one pair for the whole program, restarted at point 0.
struct PhaseWrapStateType
{
    double previousInput = 0.0;
    double previousOutput = 0.0;
};
extern PhaseWrapStateType PhaseWrapState;

// Running wrap in degrees: point 0 restarts it and returns x unchanged; every later point is
// the previous result plus the raw step, folded by whole turns into -180..+180 (180 and -180
// themselves stay).
double WrapPhaseStepDeg(double x, int pointNumber);

} // namespace ModGraph

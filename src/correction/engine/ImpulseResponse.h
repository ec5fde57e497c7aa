// Impulse-response stages: the analysis of a raw recording into the IR file's three arrays, and the
// reconstruction of the time response from those arrays with t = 0 at the main peak.
#pragma once

#include <string>
#include <vector>

namespace aeq {

// The IR file's arrays: frequency (Hz, increasing), magnitude (dB), phase (degrees). All zeros on
// 0..24000 is a unit impulse.
struct IrArrays
{
    std::vector<double> Freq;
    std::vector<double> MagnDb;
    std::vector<double> PhaseDeg;
};

// The built-in response: 6001 points on 0..24000 Hz, 0 dB and 0 degrees.
IrArrays DefaultIrArrays();

struct RawIrAnalysis
{
    std::string Error; // empty when the arrays are valid
    IrArrays Ir;
};

// Peak-aligned spectrum of a raw impulse response: up to 0.2 s before the main peak is kept, so the
// phase is that of the response from the start of the kept part.
RawIrAnalysis AnalyseRawIr(const std::vector<double>& raw, int sampleRate);

// The reconstructed response and its curves.
struct IrData
{
    std::string Error;
    int FftSize = 0;
    int PeakIndex = 0; // index of t = 0 in Impulse
    // Index in Impulse of the arrays' own time 0: read from there on, around the end, Impulse is
    // in the order it was recorded (the peak moved to PeakIndex puts the recording's start, or its
    // end, on the other side of the cut).
    int RecordedStart = 0;
    double Normalise = 1.0;      // 1 / |peak|: the linear time curves are drawn with peak 1
    std::vector<double> Impulse; // FftSize samples, unscaled
    std::vector<double> TimeAxis, TimeLin, TimeDb;
    std::vector<double> FreqLin, FreqLog, Magn, Phase, Unwrap, GrpDly;
};

IrData ReconstructIr(const IrArrays& ir);

// Impulse in the order it was recorded: from RecordedStart on, around the end.
std::vector<double> RecordedImpulse(const IrData& ir);

} // namespace aeq

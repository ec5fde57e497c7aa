// The cut window: its tapered-cosine shape, the automatic windows, and the cut response (IR-C)
// with its spectrum.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/engine/Fft.h"
#include "correction/engine/ImpulseResponse.h"

#include <vector>

namespace aeq {

constexpr int kIrCFftSize = 65536; // IR-C spectrum: 32769 points on 0..24000 Hz

// Window of NL + NR + 2 samples: a rising half-cosine over taper% of the NL left samples and a
// falling one over taper% of the NR right samples, 0 at both ends. Negative parts count as 0, and a
// part of 0 samples is a hard edge.
void TukeyWin(std::vector<double>& w, long nl, long nr, int taperPercent);

// The window's split into parts: NL = Z - start * 48000, NR = stop * 48000 - Z, halves to even,
// never negative.
long WindowLeftCount(double start, long centre);
long WindowRightCount(double stop, long centre);

// The "IR-C Win" trace: time start - 1/48000 + i/48000 and the window value, i = 0..NL + NR + 1.
struct WindowTrace
{
    std::vector<double> Time;
    std::vector<double> Value;
};
WindowTrace MakeWindowTrace(double start, double stop, long centre, int taperPercent);

struct AutoWindows
{
    double RoomStart = -0.02, RoomStop = 0.1;
    double SpeakerStart = -0.002, SpeakerStop = 0.005;
    int RoomTaper = 25, SpeakerTaper = 50;
};

// The automatic windows of a reconstructed response (see docs/correction-engine.md).
AutoWindows FindAutoWindows(const IrData& ir);

// The window in effect for a mode: the automatic pair and taper, or the manual ones.
struct WindowChoice
{
    double Start = -0.02, Stop = 0.1;
    int Taper = 25;
    bool operator==(const WindowChoice&) const = default;
};
WindowChoice ChooseWindow(const IrWindowParams& params, const AutoWindows& autoWin, int mode);

struct IrCData
{
    std::vector<double> TimeAxis, TimeLin, TimeDb;
    std::vector<double> FreqLin, FreqLog, Magn, Phase, Unwrap, GrpDly;
    std::vector<cplx> Spectrum; // kIrCFftSize / 2 + 1 bins, phase referred to t = 0
    long FirstSample = 0;       // sample of TimeLin[0] relative to t = 0
};

// The response cut by the window (centre Z = 0, the main peak).
IrCData CutIr(const IrData& ir, const WindowChoice& window);

} // namespace aeq

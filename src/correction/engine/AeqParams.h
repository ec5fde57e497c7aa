// Parameter objects the correction wizard hands to the correction engine: plain values, in the field
// order of the wizard's state records.
#pragma once

#include <array>
#include <vector>

namespace aeq {

constexpr int kSampleRate = 48000;    // every time axis and every IR is at this rate
constexpr int kIirSampleRate = 96000; // the amplifier's bells are designed at this rate
constexpr int kPeqItemCount = 10;     // target and post-EQ bells per table
constexpr int kCorrectionPointCount = 10;

struct IrWindowParams
{
    bool Automatic = true;
    double RoomStart = -0.02; // seconds, relative to the main peak (t = 0)
    double RoomStop = 0.1;
    double Aux1 = 0, Aux2 = 0; // carried through files unchanged
    double SpeakerStart = -0.005;
    double SpeakerStop = 0.005;
    double Aux3 = 0, Aux4 = 0;
    int IrCutWinTaper = 25; // percent
    int AuxInt = 0;
    // Results only: the automatic windows the engine found for both modes and the taper of the
    // current mode's automatic window.
    double AutoRoomStart = -0.02, AutoRoomStop = 0.1;
    double AutoSpeakerStart = -0.002, AutoSpeakerStop = 0.005;
    int AutoTaper = 25;

    bool operator==(const IrWindowParams&) const = default;
};

// Smoothing ranges: equal-length arrays, never empty. Octave 0 means no smoothing in that range; a
// later range in list order wins where ranges overlap.
struct SmoothingParams
{
    std::vector<double> StartFreqs{0.0};
    std::vector<double> StopFreqs{24000.0};
    std::vector<double> Octaves{0.0};

    bool operator==(const SmoothingParams&) const = default;
};

struct PeqFilterParams
{
    bool Enabled = false;
    int Type = 0; // always 0, a bell
    double Frequency = 1000;
    double Gain = 0; // dB; an unused row has gain 0
    double Q = 0.5;

    bool operator==(const PeqFilterParams&) const = default;
};

// Target kinds: 0 flat (level and segments), 1 automatic (adds the measured response's slope over the
// correction range), 2 file (same curve as flat; only marks that it came from a preset file).
struct TargetParams
{
    bool Enabled = true;
    double Level = 0; // dB, -50..+50 in 0.5 dB steps
    int Kind = 0;
    // Slope segments in dB/octave. The single element (-1, 0, 0) means "no segment".
    std::vector<double> SegStart{-1.0};
    std::vector<double> SegStop{0.0};
    std::vector<double> SegSlope{0.0};
    std::array<PeqFilterParams, kPeqItemCount> Peq{};

    bool operator==(const TargetParams&) const = default;
};

struct PostEqParams
{
    std::array<PeqFilterParams, kPeqItemCount> Peq{};

    bool operator==(const PostEqParams&) const = default;
};

struct CorrectionPointParams
{
    double Frequency = 1000;
    double Correction = 1.0;  // fraction of the correction kept; 1.0 = no reduction
    double Bandwidth = 0.333; // octaves: 1, 0.5, 0.333 or 0.166

    bool operator==(const CorrectionPointParams&) const = default;
};

struct CorrectionParams
{
    bool Enabled = true;
    bool AutoRange = true;
    bool AutoPoints = false;
    double LowFreq = 300;
    double HighFreq = 8000;
    double AutoLowFreq = 300; // results: the automatic range
    double AutoHighFreq = 8000;
    std::array<CorrectionPointParams, kCorrectionPointCount> Points{};

    bool operator==(const CorrectionParams&) const = default;
};

struct FirParams
{
    double DesignValue = 18000; // Hz: the correction fades to 0 dB above it
    int Taps = 512;
    double Latency = 5.0; // ms
    bool MinimumPhase = false;
    bool LinearPhase = false;
    bool AutoLatency = true;
    bool MinimizeLatency = true;
    bool MinimizeError = true;

    bool operator==(const FirParams&) const = default;
};

struct IirParams
{
    int SampleRate = kIirSampleRate;
    int FilterCount = 10;
    double MaxGain = 15;
    double MinGain = -15;

    bool operator==(const IirParams&) const = default;
};

// Mode: 0 room, 1 speaker. CorrectionType: 0 FIR, 1 IIR, 2 FIR+IIR. MaxBoost: dB, 0..30.
struct AeqSettings
{
    int Mode = 0;
    int CorrectionType = 0;
    double MaxBoost = 20;
    IrWindowParams IrWindow;
    SmoothingParams SmoothMagn;
    SmoothingParams SmoothPhase;
    TargetParams Target;
    PostEqParams PostEq;
    CorrectionParams CorrMagn;
    CorrectionParams CorrPhase;
    FirParams Fir;
    IirParams Iir;

    bool operator==(const AeqSettings&) const = default;
};

} // namespace aeq

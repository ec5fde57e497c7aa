// Range checks of the design values the wizard's files hold.
#include "correction/files/AeqLimits.h"

#include "correction/files/ProblemText.h"

#include <cmath>

namespace AeqLimits {

namespace {

using ProblemText::Num;

// Why value is not within lo..hi (NaN never is), or nothing.
std::string Outside(const std::string& what, double v, double lo, double hi)
{
    // Both bounds are inclusive. With lo 0 and hi 30, a value of 30 passes and 30.5 is refused.
    // The message is built from what, the value and both bounds, each number formatted by Num.
    if (std::isfinite(v) && v >= lo && v <= hi)
        return {};
    return what + " " + Num(v) + " is outside " + Num(lo) + ".." + Num(hi);
}

// The first problem of a list.
std::string First(std::initializer_list<std::string> problems)
{
    // The caller has already computed every entry of the list, so all the checks run. List order
    // alone decides which message is returned, and a list of empty strings gives an empty result.
    for (const std::string& p : problems)
        if (!p.empty())
            return p;
    return {};
}

} // namespace

std::string SettingsProblem(const aeq::AeqSettings& s)
{
    // The integer fields go through Outside as doubles. A mode of 2 or a correction type of 3 is
    // refused, because MaxMode is 1 and MaxCorrectionType is 2.
    return First({Outside("mode", s.Mode, 0, MaxMode),
                  Outside("correction type", s.CorrectionType, 0, MaxCorrectionType),
                  Outside("maximum boost", s.MaxBoost, 0, MaxBoostDb)});
}

std::string IrWindowProblem(const aeq::IrWindowParams& p)
{
    // A window edge may lie on either side of the main peak, so each edge is allowed anywhere in
    // -w..w.
    const double w = MaxWindowSeconds;
    std::string problem = First({Outside("room window start", p.RoomStart, -w, w),
                                 Outside("room window stop", p.RoomStop, -w, w),
                                 Outside("speaker window start", p.SpeakerStart, -w, w),
                                 Outside("speaker window stop", p.SpeakerStop, -w, w),
                                 Outside("taper", p.IrCutWinTaper, 0, MaxTaperPercent)});
    // Start and stop are compared only after every edge has passed its range check, so a NaN edge
    // reports its range message instead of this one. An equal start and stop are refused.
    if (problem.empty() && !(p.RoomStart < p.RoomStop && p.SpeakerStart < p.SpeakerStop))
        problem = "a window's start is not before its stop";
    // The four auxiliary values have no range, only a finiteness test. The problem.empty() test
    // keeps an earlier message from being overwritten.
    for (double aux : {p.Aux1, p.Aux2, p.Aux3, p.Aux4})
        if (problem.empty() && !std::isfinite(aux))
            problem = "a window value is not a finite number";
    return problem;
}

std::string FirProblem(const aeq::FirParams& p)
{
    // The latency is bounded by the longest filter, not this one's: with automatic latency on,
    // fewer taps leave the last latency typed as it was.
    return First({Outside("FIR taps", p.Taps, 1, MaxFirTaps),
                  Outside("FIR latency", p.Latency, 0, MaxFirTaps * 1000.0 / aeq::kSampleRate)});
}

std::string IirProblem(const aeq::IirParams& p)
{
    // The sample rate may run from 8000 up to four times aeq::kSampleRate. The minimum gain
    // mirrors the maximum below zero, so it is -30..0 against 0..30.
    return First({Outside("IIR sample rate", p.SampleRate, 8000, 4 * aeq::kSampleRate),
                  Outside("IIR filter count", p.FilterCount, 0, MaxIirFilters),
                  Outside("IIR maximum gain", p.MaxGain, 0, MaxIirGainDb),
                  Outside("IIR minimum gain", p.MinGain, -MaxIirGainDb, 0)});
}

std::string BandProblem(const aeq::PeqFilterParams& b)
{
    // The lower and upper bounds of type are both 0, so only type 0 passes.
    return First({Outside("frequency", b.Frequency, MinBandHz, MaxBandHz),
                  Outside("gain", b.Gain, -MaxBandGainDb, MaxBandGainDb),
                  Outside("Q", b.Q, MinBandQ, MaxBandQ), Outside("type", b.Type, 0, 0)});
}

std::string BandsProblem(const std::array<aeq::PeqFilterParams, aeq::kPeqItemCount>& bands)
{
    // Only the first faulty band is reported. Its number counts from 1, so the third array entry
    // appears as "band 3: ...".
    for (std::size_t i = 0; i < bands.size(); ++i)
        if (std::string problem = BandProblem(bands[i]); !problem.empty())
            return "band " + std::to_string(i + 1) + ": " + problem;
    return {};
}

std::string SegmentProblem(double start, double stop, double slope)
{
    // A start of -1 passes as the lower bound. Stop is checked only once start is in range,
    // because start serves as stop's lower bound. Start 100 with stop 50 is refused.
    std::string problem = Outside("segment start", start, -1, MaxFrequencyHz);
    if (problem.empty())
        problem = Outside("segment stop", stop, start, MaxFrequencyHz);
    if (problem.empty())
        problem = Outside("slope", slope, -MaxSegmentSlope, MaxSegmentSlope);
    return problem;
}

std::string TargetProblem(const aeq::TargetParams& t)
{
    // BandsProblem is the last entry of the list, so a level or kind message wins over any band
    // message.
    std::string problem = First({Outside("target level", t.Level, -MaxTargetLevelDb, MaxTargetLevelDb),
                                 Outside("target kind", t.Kind, 0, MaxTargetKind), BandsProblem(t.Peq)});
    if (!problem.empty())
        return problem;
    const std::size_t n = t.SegStart.size();
    // An empty segment list is refused too, under the same message as unequal lengths.
    if (n == 0 || t.SegStop.size() != n || t.SegSlope.size() != n)
        return "the segment arrays differ in length";
    // Segments are numbered from 1, so a bad second slope reads "segment 2: slope ... is outside
    // -100..100".
    for (std::size_t i = 0; i < n; ++i)
        if (auto p = SegmentProblem(t.SegStart[i], t.SegStop[i], t.SegSlope[i]); !p.empty())
            return "segment " + std::to_string(i + 1) + ": " + p;
    return {};
}

std::string CorrectionProblem(const aeq::CorrectionParams& c)
{
    // The loop condition stops at the first point with a problem. The loop does not start at all
    // if a frequency bound has already failed.
    std::string problem = First({Outside("low frequency", c.LowFreq, 0, MaxFrequencyHz),
                                 Outside("high frequency", c.HighFreq, 0, MaxFrequencyHz)});
    for (std::size_t i = 0; i < c.Points.size() && problem.empty(); ++i) {
        const aeq::CorrectionPointParams& p = c.Points[i];
        const std::string at = "point " + std::to_string(i + 1) + ": ";
        // The prefix puts the point's 1-based number in front of each message. The amount is
        // limited to 0..1 and the bandwidth to 0..MaxPointBandwidth.
        problem = First({Outside(at + "frequency", p.Frequency, MinBandHz, MaxBandHz),
                         Outside(at + "amount", p.Correction, 0, 1),
                         Outside(at + "bandwidth", p.Bandwidth, 0, MaxPointBandwidth)});
    }
    return problem;
}

std::string SmoothingProblem(const aeq::SmoothingParams& s)
{
    const std::size_t n = s.StartFreqs.size();
    // As with the segments, zero ranges are refused under the length message.
    if (n == 0 || s.StopFreqs.size() != n || s.Octaves.size() != n)
        return "the smoothing arrays differ in length";
    for (std::size_t i = 0; i < n; ++i) {
        const std::string at = "range " + std::to_string(i + 1) + ": ";
        std::string problem = First({Outside(at + "start", s.StartFreqs[i], 0, MaxFrequencyHz),
                                     Outside(at + "stop", s.StopFreqs[i], 0, MaxFrequencyHz),
                                     Outside(at + "octaves", s.Octaves[i], 0, MaxSmoothingOctaves)});
        // The first faulty range ends the check, and its 1-based number appears in the message.
        if (!problem.empty())
            return problem;
    }
    return {};
}

} // namespace AeqLimits

// The ranges a design value may take in the wizard's files: what the AEQ page's editors and grids
// let a user enter. A file holding a value outside them is damaged or foreign.
#pragma once

#include "correction/engine/AeqParams.h"

#include <string>

namespace AeqLimits {

inline constexpr int MaxMode = 1;           // 0 room, 1 speaker
inline constexpr int MaxCorrectionType = 2; // 0 FIR, 1 IIR, 2 FIR+IIR
inline constexpr double MaxBoostDb = 30;
inline constexpr int MaxPlotViews = 3;
inline constexpr double MaxWindowSeconds = 10; // |IR window edge| from the main peak
inline constexpr int MaxTaperPercent = 100;
inline constexpr int MaxFirTaps = 4096; // the correction image's table
inline constexpr int MaxIirFilters = 50;
inline constexpr double MaxIirGainDb = 30;
inline constexpr double MaxTargetLevelDb = 50;
inline constexpr int MaxTargetKind = 2;
inline constexpr double MaxFrequencyHz = 24000;            // segments, smoothing and correction ranges
inline constexpr double MinBandHz = 20, MaxBandHz = 20000; // PEQ bands and correction points
inline constexpr double MaxBandGainDb = 15;
inline constexpr double MinBandQ = 0.1, MaxBandQ = 50;
inline constexpr double MaxSegmentSlope = 100; // dB/octave, either sign
inline constexpr double MaxSmoothingOctaves = 7;
inline constexpr double MaxPointBandwidth = 3; // octaves

// Each gives why the value or record is out of range ("FIR taps -358524913 are outside
// 1..4096"), or nothing.
std::string SettingsProblem(const aeq::AeqSettings& s); // mode, type, boost
std::string IrWindowProblem(const aeq::IrWindowParams& p);
std::string FirProblem(const aeq::FirParams& p);
std::string IirProblem(const aeq::IirParams& p);
std::string TargetProblem(const aeq::TargetParams& t); // level, kind, bands, segments
std::string BandsProblem(const std::array<aeq::PeqFilterParams, aeq::kPeqItemCount>& bands);
// One band's frequency, gain, Q and type, the message without the band's number.
std::string BandProblem(const aeq::PeqFilterParams& band);
std::string CorrectionProblem(const aeq::CorrectionParams& c);
std::string SmoothingProblem(const aeq::SmoothingParams& s);
// One slope segment as the TARGET grid takes it: start -1 (none) or 0..24000 Hz, stop from start
// to 24000 Hz, slope within +-100 dB/octave.
std::string SegmentProblem(double start, double stop, double slope);

} // namespace AeqLimits

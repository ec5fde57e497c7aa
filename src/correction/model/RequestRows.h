// The parts of the design request whose one home is a grid's rows: the target's slope segments,
// the magnitude and phase smoothing ranges and the magnitude and phase correction points (the
// bands are in PeqBands.h). The engine's values are read from the rows when the request is built
// or a file is written; nothing keeps them.
#pragma once

#include "correction/engine/AeqParams.h"
#include "correction/model/GridRows.h"

#include <array>
#include <optional>
#include <vector>

// The octaves the engine receives for the bandwidth names of the BW column, in the menu's order.
inline constexpr std::array<double, BandwidthOctaveNames.size()> BandwidthOctaveValues{1, 0.5, 0.333, 0.166};
// The values the engine receives for the smoothing names of the OCT column, in the menu's order.
inline constexpr std::array<double, SmoothingOctaveNames.size()> SmoothingOctaveValues{
    0, 1, 0.5, 0.333, 0.166, 0.0833, 0.0416, 0.0208};

// A bandwidth choice (its index in the BW menu) and its octaves: exact matches only, none
// otherwise.
std::optional<double> BandwidthValue(const GridCell& choice);
GridCell BandwidthChoice(double octaves);

// One row into its point: a used and committed row gives its frequency, bandwidth (kept when the
// name is unknown) and percent x 0.01; any other row leaves frequency and bandwidth and takes no
// effect (Correction 1.0).
void TransferPoint(const GridRow& row, aeq::CorrectionPointParams& point);
// Every row i into point i.
void TransferPoints(const GridRowTable& rows, aeq::CorrectionParams& params);
// The ten points of a correction table: row i gives point i as TransferPoint does; every other
// point takes no effect and stands at 1000 Hz, a third of an octave wide.
std::array<aeq::CorrectionPointParams, aeq::kCorrectionPointCount> PointsOf(const GridRowTable& rows);

// The ranges a smoothing table hands on: every used, committed row with both frequencies, in row
// order; an unknown smoothing name counts as OFF. Empty when no row qualifies.
aeq::SmoothingParams SmoothingFromRows(const GridRowTable& rows);
// The same as the engine gets it: the whole band unsmoothed when no row qualifies, so the engine
// never gets an empty range list.
aeq::SmoothingParams SmoothingOf(const GridRowTable& rows);

namespace TargetRows {

struct Segments
{
    std::vector<double> Start, Stop, Slope;
};
// Every used and committed row in row order; the single (-1, 0, 0) of "no segment" when none
// qualifies.
Segments SegmentsFromRows(const GridRowTable& rows);

} // namespace TargetRows

// The segments, smoothing ranges and correction points read from their rows.
#include "correction/model/RequestRows.h"

std::optional<double> BandwidthValue(const GridCell& choice)
{
    // The optional is compared with each index, so an empty cell, 1.5 or 4 all give no value.
    for (std::size_t i = 0; i < BandwidthOctaveValues.size(); ++i)
        if (choice == double(i))
            return BandwidthOctaveValues[i];
    return std::nullopt;
}

GridCell BandwidthChoice(double octaves)
{
    // The comparison is exact: 0.333 finds index 2, but any value differing in a single digit from
    // the table finds nothing.
    for (std::size_t i = 0; i < BandwidthOctaveValues.size(); ++i)
        if (octaves == BandwidthOctaveValues[i])
            return double(i);
    return std::nullopt;
}

void TransferPoint(const GridRow& row, aeq::CorrectionPointParams& point)
{
    // The frequency and bandwidth are left untouched here, so an unused row's point keeps whatever
    // it held before.
    if (!row.Used || !row.Enabled) {
        point.Correction = 1.0;
        return;
    }
    // An empty frequency cell keeps the point's previous frequency; an empty or unknown bandwidth
    // keeps its previous bandwidth.
    if (row.Col1)
        point.Frequency = *row.Col1;
    if (const auto bw = BandwidthValue(row.Col2))
        point.Bandwidth = *bw;
    // This converts percent to a fraction, so 50 gives 0.5; an empty amount cell gives 0.0, not
    // the no-effect 1.0.
    point.Correction = row.Col3.value_or(0.0) * 0.01;
}

void TransferPoints(const GridRowTable& rows, aeq::CorrectionParams& params)
{
    // Points with no valid row behind them (past MaxRow or past the end of Rows) are switched to
    // no effect, keeping their frequency and bandwidth.
    for (std::size_t i = 0; i < params.Points.size(); ++i) {
        if (const GridRow* r = rows.row(static_cast<int>(i)))
            TransferPoint(*r, params.Points[i]);
        else
            params.Points[i].Correction = 1.0;
    }
}

std::array<aeq::CorrectionPointParams, aeq::kCorrectionPointCount> PointsOf(const GridRowTable& rows)
{
    std::array<aeq::CorrectionPointParams, aeq::kCorrectionPointCount> points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        aeq::CorrectionPointParams& p = points[i];
        // Each point starts from the no-effect default of 1000 Hz and a third of an octave, so an
        // unused row, or a cell left empty, leaves these values in place.
        p = aeq::CorrectionPointParams{1000, 1.0, 0.333};
        if (const GridRow* r = rows.row(static_cast<int>(i)))
            TransferPoint(*r, p);
    }
    return points;
}

aeq::SmoothingParams SmoothingFromRows(const GridRowTable& rows)
{
    aeq::SmoothingParams p;
    p.StartFreqs.clear();
    p.StopFreqs.clear();
    p.Octaves.clear();
    for (const GridRow& r : rows.Rows) {
        // A row missing either frequency is skipped; a missing smoothing cell counts as OFF, index
        // 0.
        if (!r.Used || !r.Enabled || !r.Col1 || !r.Col2)
            continue;
        // A choice outside the menu smooths nothing.
        const double choice = r.Col3.value_or(0);
        // The index is truncated, so 2.7 uses index 2 (0.5 octave); a negative choice, a choice of
        // 8 or more, or NaN gives 0.
        const double value = choice >= 0 && choice < double(SmoothingOctaveValues.size())
                                 ? SmoothingOctaveValues[static_cast<std::size_t>(choice)]
                                 : 0;
        // The three lists are pushed together, so entry k of each comes from the same row.
        p.StartFreqs.push_back(*r.Col1);
        p.StopFreqs.push_back(*r.Col2);
        p.Octaves.push_back(value);
    }
    return p;
}

aeq::SmoothingParams SmoothingOf(const GridRowTable& rows)
{
    aeq::SmoothingParams p = SmoothingFromRows(rows);
    // When no row qualifies, the engine gets a default-constructed SmoothingParams;
    // SmoothingFromRows cleared that default's lists first, so the default never mixes with the
    // rows.
    if (p.StartFreqs.empty())
        return aeq::SmoothingParams{};
    return p;
}

namespace TargetRows {

Segments SegmentsFromRows(const GridRowTable& rows)
{
    Segments s;
    for (const GridRow& r : rows.Rows) {
        if (!r.Used || !r.Enabled)
            continue;
        // A committed row with any empty cell is skipped rather than sent with a missing value.
        if (!r.filled())
            continue;
        s.Start.push_back(*r.Col1);
        s.Stop.push_back(*r.Col2);
        s.Slope.push_back(*r.Col3);
    }
    // With no qualifying row the three lists each hold the one entry (-1, 0, 0), so they are never
    // empty and stay the same length.
    if (s.Start.empty())
        s = Segments{{-1.0}, {0.0}, {0.0}};
    return s;
}

} // namespace TargetRows

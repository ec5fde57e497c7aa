// The rows a design's results fill: the IIR result grid's and the automatic points'.
#include "correction/model/ResultRows.h"

#include "correction/model/RequestRows.h"

#include "core/Conversions.h"
#include "core/StepTables.h"

#include <algorithm>

GridRowTable IirResultRows(const std::vector<int>& freq, const std::vector<int>& gainCode,
                           const std::vector<int>& qIndex, int filterCount)
{
    // A capacity of 49 gives 50 rows, matching the cap of 50 bands below.
    GridRowTable t(49);
    // Here n is the least of the three array lengths, 50 and filterCount, with a negative count
    // taken as 0: arrays of 12 with a filterCount of 8 fill rows 0..7.
    const std::size_t n = std::min({freq.size(), gainCode.size(), qIndex.size(), std::size_t(50),
                                    static_cast<std::size_t>(std::max(filterCount, 0))});
    for (std::size_t b = 0; b < n; ++b) {
        // Out-of-range values are clamped, not rejected: a frequency of 15 shows as 20 Hz, gain
        // code 70 as 60, and Q index -3 as 0, which keeps the PeqBellQSteps index within 0..100.
        const int f = std::clamp(freq[b], 20, 20000);
        const int g = std::clamp(gainCode[b], 0, 60);
        const int q = std::clamp(qIndex[b], 0, 100);
        GridRow& r = t.Rows[b];
        r.Used = r.Enabled = true;
        r.Col1 = f;
        r.Col2 = ModCommon::PeqGainCodeDb(g);
        r.Col3 = StepTables::PeqBellQSteps[static_cast<std::size_t>(q)];
        // LastRow ends at n - 1, and it stays -1 when no band is written; Changed stays -1 from
        // the constructor.
        t.LastRow = static_cast<int>(b);
    }
    return t;
}

void RowsFromAutoPoints(const std::vector<aeq::CorrectionPointParams>& points, GridRowTable& rows)
{
    // The rows hold ten points; an engine that finds more keeps its first ten.
    const int n = std::min<int>(static_cast<int>(points.size()), rows.MaxRow + 1);
    // With no points LastRow becomes -1; the selection is cleared because every row is rewritten.
    rows.LastRow = n - 1;
    rows.Changed = -1;
    // Every index up to MaxRow is visited, and row() skips any index beyond Rows.
    for (int j = 0; j <= rows.MaxRow; ++j) {
        GridRow* r = rows.row(j);
        if (!r)
            continue;
        if (j < n) {
            const aeq::CorrectionPointParams& p = points[static_cast<std::size_t>(j)];
            r->Used = r->Enabled = true;
            r->Selected = false;
            r->Col1 = p.Frequency;
            // A bandwidth the menu does not hold exactly leaves the row's previous choice in Col2.
            if (const auto choice = BandwidthChoice(p.Bandwidth))
                r->Col2 = choice;
            // The fraction goes back to percent: a Correction of 0.5 shows as 50.
            r->Col3 = p.Correction * 100;
        } else {
            *r = CorrectionDefaultRow;
            r->Used = r->Enabled = r->Selected = false;
        }
    }
}

// The IIR result grid's rows.
#include "correction/design/PanelResults.h"

#include "core/Conversions.h"
#include "core/StepTables.h"

#include <algorithm>

GridRowTable IirResultRows(const std::vector<int>& freq, const std::vector<int>& gainCode,
                           const std::vector<int>& qIndex, int filterCount)
{
    GridRowTable t(49);
    // The row count is the shortest of the three arrays, capped at 50 and at filterCount. A
    // negative count gives 0. For example, 10-long arrays with filterCount 8 give 8 rows.
    const std::size_t n = std::min({freq.size(), gainCode.size(), qIndex.size(), std::size_t(50),
                                    static_cast<std::size_t>(std::max(filterCount, 0))});
    for (std::size_t b = 0; b < n; ++b) {
        // Each value is clamped before use, so q always indexes PeqBellQSteps within 0..100.
        const int f = std::clamp(freq[b], 20, 20000);
        const int g = std::clamp(gainCode[b], 0, 60);
        const int q = std::clamp(qIndex[b], 0, 100);
        GridRow& r = t.Rows[b];
        r.Used = r.Enabled = true;
        r.Col1 = f;
        r.Col2 = ModCommon::PeqGainCodeDb(g);
        r.Col3 = StepTables::PeqBellQSteps[static_cast<std::size_t>(q)];
        // LastRow ends at n - 1, and is left as the table set it when n is 0.
        t.LastRow = static_cast<int>(b);
    }
    return t;
}

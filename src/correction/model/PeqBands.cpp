// The target and post-EQ bands read from their rows.
#include "correction/model/PeqBands.h"

PeqBandList PeqBandsOf(const GridRowTable& rows)
{
    PeqBandList bands;
    // There is one band per item whatever the table's size: rows past the item count are ignored,
    // and missing rows leave their bands at the octave defaults.
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const GridRow* r = i < rows.Rows.size() ? &rows.Rows[i] : nullptr;
        // A row with any empty cell also falls back: item 5 then sits at 1000 Hz, 0 dB, Q 1.
        bands[i] = r && r->Used && r->Enabled && r->filled()
                       ? aeq::PeqFilterParams{true, 0, *r->Col1, *r->Col2, *r->Col3}
                       : aeq::PeqFilterParams{true, 0, PeqOctaveFreqs[i], 0.0, 1.0};
    }
    return bands;
}

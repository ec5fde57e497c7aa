// The target and post-EQ bands read from their rows.
#include "correction/model/PeqBands.h"

void PeqBandsFromRows(const GridRowTable& rows, PeqBandList& bands)
{
    for (std::size_t i = 0; i < bands.size(); ++i) {
        aeq::PeqFilterParams& band = bands[i];
        const GridRow* r = rows.row(int(i));
        if (r && r->Used && r->Enabled && r->filled())
            band = aeq::PeqFilterParams{true, 0, *r->Col1, *r->Col2, *r->Col3};
        else
            band.Gain = 0;
    }
}

// Fine-grid boost check of a correction and the bands' last guard.
#include "correction/engine/BoostLimit.h"

#include "correction/engine/Curves.h"
#include "correction/engine/Target.h"

#include <algorithm>
#include <cmath>

namespace aeq {

const std::vector<double>& BoostCheckFrequencies()
{
    static const std::vector<double> grid = [] {
        std::vector<double> f;
        const std::vector<double> design = FreqAxis(kDesignPoints);
        for (double x : design)
            if (x >= 20.0 && x <= 20000.0)
                f.push_back(x);
        for (double x = 20.0; x <= 20000.0; x *= std::exp2(1.0 / 192))
            f.push_back(x);
        std::sort(f.begin(), f.end());
        return f;
    }();
    return grid;
}

std::vector<double> CorrectionOnCheckGrid(const std::vector<cplx>& firDesign,
                                          const std::vector<IirBand>& bands)
{
    const std::vector<double>& f = BoostCheckFrequencies();
    std::vector<double> db(f.size(), 0.0), phase;
    if (!bands.empty())
        IirBandsResponse(bands, f, db, phase);
    if (!firDesign.empty()) {
        std::vector<double> firDb(firDesign.size());
        for (std::size_t k = 0; k < firDesign.size(); ++k)
            firDb[k] = 10.0 * std::log10(std::max(std::norm(firDesign[k]), 1e-30));
        for (std::size_t i = 0; i < f.size(); ++i)
            db[i] += AtFrequency(firDb, f[i]);
    }
    return db;
}

double LargestBoostDb(const std::vector<cplx>& firDesign, const std::vector<IirBand>& bands)
{
    const std::vector<double> db = CorrectionOnCheckGrid(firDesign, bands);
    return db.empty() ? 0.0 : *std::max_element(db.begin(), db.end());
}

void KeepBandsUnder(std::vector<IirBand>& bands, double maxBoostDb)
{
    const std::vector<double>& f = BoostCheckFrequencies();
    for (int guard = 0; guard < 60 * 50 && !bands.empty(); ++guard) {
        const std::vector<double> db = CorrectionOnCheckGrid({}, bands);
        const auto worst = std::max_element(db.begin(), db.end());
        if (*worst <= maxBoostDb)
            return;
        const double at = f[static_cast<std::size_t>(worst - db.begin())];
        std::size_t top = 0;
        double most = -1e300;
        for (std::size_t b = 0; b < bands.size(); ++b) {
            std::vector<double> one, ph;
            IirBandsResponse({bands[b]}, {at}, one, ph);
            if (one[0] > most) {
                most = one[0];
                top = b;
            }
        }
        if (bands[top].GainCode <= 30)
            return; // nothing boosts there: cannot happen with a positive sum
        if (--bands[top].GainCode == 30)
            bands.erase(bands.begin() + static_cast<long>(top));
    }
}

} // namespace aeq

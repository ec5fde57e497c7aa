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

namespace {

// The grid and, around each band, points 1/2048 octave apart over +-1/64 octave: a band of the
// highest Q is 1/100 octave wide, and its peak falls between the grid's points.
std::vector<double> CheckFrequencies(const std::vector<IirBand>& bands)
{
    const std::vector<double>& grid = BoostCheckFrequencies();
    if (bands.empty())
        return grid;
    std::vector<double> f = grid;
    for (const IirBand& b : bands)
        for (int i = -32; i <= 32; ++i)
            f.push_back(std::clamp(b.FrequencyHz * std::exp2(i / 2048.0), 20.0, 20000.0));
    std::sort(f.begin(), f.end());
    return f;
}

} // namespace

std::vector<double> CorrectionOnCheckGrid(const std::vector<cplx>& firDesign,
                                          const std::vector<IirBand>& bands)
{
    const std::vector<double> f = CheckFrequencies(bands);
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

void KeepBandsWithin(std::vector<IirBand>& bands, double maxBoostDb, const std::vector<double>& floorDb)
{
    if (bands.empty())
        return;
    const std::vector<double> f = CheckFrequencies(bands);
    std::vector<double> floor(f.size(), -1e300);
    if (!floorDb.empty())
        for (std::size_t i = 0; i < f.size(); ++i)
            floor[i] = AtFrequency(floorDb, f[i]);
    // Each band's own curve, kept so that a step recomputes one band only.
    std::vector<std::vector<double>> rows(bands.size());
    std::vector<double> phase;
    for (std::size_t b = 0; b < bands.size(); ++b)
        IirBandsResponse({bands[b]}, f, rows[b], phase);
    for (int guard = 0; guard < 60 * 50; ++guard) {
        // The worst point: the most over the limit, or else the most under the floor.
        double worstOver = 0.0, worstUnder = 0.0;
        std::size_t over = f.size(), under = f.size();
        for (std::size_t i = 0; i < f.size(); ++i) {
            double sum = 0.0;
            for (std::size_t b = 0; b < bands.size(); ++b)
                if (bands[b].GainCode != 30)
                    sum += rows[b][i];
            if (sum - maxBoostDb > worstOver) {
                worstOver = sum - maxBoostDb;
                over = i;
            }
            if (floor[i] - sum > worstUnder) {
                worstUnder = floor[i] - sum;
                under = i;
            }
        }
        const bool lower = over < f.size();
        const std::size_t at = lower ? over : under;
        if (at >= f.size())
            break;
        // The band that does most of it there takes one gain code back towards 0 dB.
        std::size_t top = bands.size();
        double most = 0.0;
        for (std::size_t b = 0; b < bands.size(); ++b) {
            const double v = lower ? rows[b][at] : -rows[b][at];
            if (bands[b].GainCode != 30 && v > most) {
                most = v;
                top = b;
            }
        }
        if (top == bands.size())
            break;
        bands[top].GainCode += lower ? -1 : 1;
        if (bands[top].GainCode == 30)
            rows[top].assign(f.size(), 0.0);
        else
            IirBandsResponse({bands[top]}, f, rows[top], phase);
    }
    bands.erase(std::remove_if(bands.begin(), bands.end(), [](const IirBand& b) { return b.GainCode == 30; }),
                bands.end());
}

} // namespace aeq

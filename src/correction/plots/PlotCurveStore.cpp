// The curve arrays one plot family draws, filled by the wizard and shared by the family's plots.
#include "correction/plots/PlotCurveStore.h"

namespace CorrPlot {

Samples MakeSamples(std::vector<double> values)
{
    // The values are wrapped in one immutable shared array, so the family's plots can hold the
    // same samples.
    return std::make_shared<const std::vector<double>>(std::move(values));
}

void PlotCurveStore::set(int type, int curve, CurveArrays arrays)
{
    // Indices outside the five plot types or the MaxCurves curves are ignored.
    if (type < 0 || type >= 5 || curve < 0 || curve >= MaxCurves)
        return;
    curves_[static_cast<std::size_t>(type)][static_cast<std::size_t>(curve)] = std::move(arrays);
}

const CurveArrays* PlotCurveStore::get(int type, int curve) const
{
    if (type < 0 || type >= 5 || curve < 0 || curve >= MaxCurves)
        return nullptr;
    const CurveArrays& c = curves_[static_cast<std::size_t>(type)][static_cast<std::size_t>(curve)];
    // A slot counts as set only when it has XLog or XLin, so arrays stored with both null read
    // back as nothing.
    return (c.XLog || c.XLin) ? &c : nullptr;
}

void PlotCurveStore::clear()
{
    // Both the main and the side curves are reset, dropping this store's hold on their shared
    // arrays.
    curves_ = {};
    side_ = {};
}

void PlotCurveStore::setSide(int which, CurveArrays arrays)
{
    // Only sides 0 and 1 are kept; any other index is ignored.
    if (which == 0 || which == 1)
        side_[static_cast<std::size_t>(which)] = std::move(arrays);
}

const CurveArrays* PlotCurveStore::side(int which) const
{
    if (which != 0 && which != 1)
        return nullptr;
    const CurveArrays& c = side_[static_cast<std::size_t>(which)];
    return (c.XLog || c.XLin) ? &c : nullptr;
}

} // namespace CorrPlot

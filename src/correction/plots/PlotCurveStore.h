// The curve arrays one plot family draws, filled by the wizard and shared by the family's plots.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace CorrPlot {

using Samples = std::shared_ptr<const std::vector<double>>;

// One curve. TIME: X is the time axis in seconds (XLog = XLin), YLin the linear amplitude with
// full scale 1 and YLog the level in dB; when YLog is missing the plot derives it from YLin as
// 20 log10 |y| (a zero sample at -200 dB). Frequency types: XLog holds log10 f, XLin f in Hz,
// and YLog = YLin the values (dB, degrees or ms).
struct CurveArrays
{
    Samples XLog;
    Samples XLin;
    Samples YLog;
    Samples YLin;
};

// Makes a shared array from values.
Samples MakeSamples(std::vector<double> values);

class PlotCurveStore
{
  public:
    static constexpr int MaxCurves = 12;

    void set(int type, int curve, CurveArrays arrays);
    // Nothing for an index outside the tables or a curve never set.
    const CurveArrays* get(int type, int curve) const;
    void clear();

    // The correction-amount side curves of the calculation plots (0..1 over DesignFreq): 0 the
    // magnitude correction (MAGNITUDE plot), 1 the phase correction (the phase-type plots), each
    // drawn while that side's SHOW is lit.
    void setSide(int which, CurveArrays arrays);
    const CurveArrays* side(int which) const;

  private:
    std::array<std::array<CurveArrays, MaxCurves>, 5> curves_{};
    std::array<CurveArrays, 2> side_{};
};

} // namespace CorrPlot

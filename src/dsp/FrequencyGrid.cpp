// Building the frequency axes and the band-limit correction curve.
#include "dsp/FrequencyGrid.h"

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/FirAnalyzer.h"
#include "dsp/FirDesigner.h"

void buildFrequencyGridTables(FrequencyGridTables& out)
{
    // The grid is the analyser's own bin axis, so curves and analyses always line up.
    std::vector<double> impulse(512, 0.0);
    impulse[0] = 1.0;
    FirAnalyzer analyzer;
    analyzer.analyse(impulse, AnalysisPointCount, AnalysisSampleRate);
    const std::vector<double>& f = analyzer.frequency();
    for (int k = 0; k <= FrequencyGridLast; ++k) {
        const auto i = static_cast<std::size_t>(k);
        out.FrequencyGrid[i] = static_cast<float>(f[i]);
        const double x = static_cast<double>(out.FrequencyGrid[i]) * 0.05;
        // 0 Hz has no logarithm; it keeps the guard value itself, which plots at 20 Hz.
        out.FrequencyGridLog[i] = x > 0.0 ? static_cast<float>(std::log10(x)) : GridLogFloor;
    }

    for (int k = 0; k <= ImportLinearAxisLast; ++k)
        out.ImportLinearAxis[static_cast<std::size_t>(k)] = ImportAxisSpacingHz * k;

    // The fixed low pass is designed at 96 kHz, so its bins lie twice the grid spacing apart:
    // even grid points take a design point, odd ones the mean of their neighbours.
    FirDesigner fixedLowPass(96000);
    fixedLowPass.design(32, FirDesign::LowPass, 18000.0, 20000.0, FirDesign::Kaiser, 80.0, false);
    const std::vector<double>& m = fixedLowPass.magnitudeDb();
    auto& lp = out.LowPassPairCurve;
    lp[0] = static_cast<float>(m[0]);
    for (int b = 1; b <= FrequencyGridLast / 2; ++b) {
        const auto i = static_cast<std::size_t>(b);
        lp[2 * i - 1] = static_cast<float>((m[i - 1] + m[i]) / 2.0);
        lp[2 * i] = static_cast<float>(m[i]);
    }
    // The amplifier runs the low pass twice (before and after the FIR).
    for (float& v : lp)
        v = v + v;
}

const FrequencyGridTables& frequencyGrid()
{
    // On the heap: the tables are too large for a comfortable stack copy.
    static const std::unique_ptr<const FrequencyGridTables> tables = [] {
        auto t = std::make_unique<FrequencyGridTables>();
        buildFrequencyGridTables(*t);
        return std::unique_ptr<const FrequencyGridTables>(std::move(t));
    }();
    return *tables;
}

// Renders the FIR window's plot in each of its views (magnitude, wrapped phase on a linear and a
// logarithmic axis, unwrapped phase, group delay) to PNG files for checking by eye.
//   QT_QPA_PLATFORM=offscreen fir_gallery <folder> [scale]
#include "controls/ControlStyle.h"
#include "dsp/FrequencyGrid.h"
#include "fir/FirPlotMath.h"
#include "fir/FirPlotWidget.h"
#include "tools/GalleryPlatform.h"

#include <QApplication>

#include <cmath>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto [folder, scale, suffix] = FolderAndScale(argc, argv);

    // A smooth low pass with a linear phase: each view shows a curve over the whole band.
    const auto& f = frequencyGrid().FrequencyGrid;
    std::vector<double> magnitude(FrequencyGridPoints), phase(FrequencyGridPoints),
        delay(FrequencyGridPoints);
    for (std::size_t i = 0; i < magnitude.size(); ++i) {
        const double r = f[i] / 4000.0;
        magnitude[i] = -10.0 * std::log10(1.0 + r * r * r * r);
        phase[i] = -360.0 * f[i] * 0.0004;
        delay[i] = 0.4 + 2.0 / (1.0 + r * r);
    }
    FirPlot::CurveSet curves{magnitude, {phase, phase, phase, phase}, delay};
    const double threshold = -80.0;

    struct Shot
    {
        const char* name;
        FirPlot::ViewState view;
    };
    const Shot shots[] = {
        {"fir-magnitude", {0, 0, 1, 2, 0}},   {"fir-phase-lin", {1, 0, 0, 2, 0}},
        {"fir-phase-log", {1, 0, 1, 2, 0}},   {"fir-unwrapped", {1, 1, 1, 0, 0}},
        {"fir-group-delay", {2, 0, 1, 2, 0}},
    };
    for (const Shot& s : shots) {
        FirPlot::Scale plotScale;
        FirPlotWidget plot;
        plot.setContent(&s.view, &plotScale, &curves, &threshold, true);
        plot.resize(ControlStyle::px(FirPlot::DesignWidth), ControlStyle::px(FirPlot::DesignHeight));
        plot.redraw();
        plot.grab().save(folder + QStringLiteral("/") + QString::fromLatin1(s.name) + suffix);
    }
    return 0;
}

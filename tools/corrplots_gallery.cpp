// Renders the correction plots of every family in every plot type, with curves, to PNG files for checking by
// eye.
#include "controls/ControlStyle.h"
#include "correction/plots/PlotNumbers.h"
#include "correction/plots/PlotSelectorLink.h"
#include "correction/plots/PlotWidgets.h"
#include "correction/plots/UCPlot.h"
#include "tools/GalleryPlatform.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace CorrPlot;

namespace {

// A loudspeaker-like response: a band pass with a few ripples, in dB, over n bins to 24 kHz.
struct Synthetic
{
    // hz and logHz are index-aligned per bin (logHz[i] is Log10Floor of hz[i]); time is a separate
    // axis of sample instants.
    std::vector<double> hz, logHz, time;
};

// Spaces the bins evenly from 0 Hz to exactly 24000 Hz, and the samples 1/48000 s apart from -5
// ms. Bins must be at least 2, since the step divides by bins - 1. With 32769 bins the step is
// 24000 / 32768, about 0.73 Hz.
Synthetic Axes(std::size_t bins, std::size_t samples)
{
    Synthetic s;
    for (std::size_t i = 0; i < bins; ++i) {
        const double f = 24000.0 * static_cast<double>(i) / static_cast<double>(bins - 1);
        s.hz.push_back(f);
        s.logHz.push_back(Log10Floor(f));
    }
    // With 4800 samples the last instant is -0.005 + 4799 / 48000, about 95 ms, well past the 45
    // ms that the time ranges below show.
    for (std::size_t i = 0; i < samples; ++i)
        s.time.push_back(-0.005 + static_cast<double>(i) / 48000.0);
    return s;
}

// Fills curves 0 to curves - 1 of every curve type, both side curves, and all three range slots of
// ctx.
void FillFamily(PlotFamilyContext& ctx, const Synthetic& ax, int curves)
{
    const double pi = 3.14159265358979;
    for (int c = 0; c < curves; ++c) {
        std::vector<double> magn, phase, unwrap, gd, lin, db;
        for (double f : ax.hz) {
            // Clamping to 1 Hz keeps 60 / x and std::log(x) finite for the 0 Hz bin.
            const double x = std::max(f, 1.0);
            // hp and lp fall to 1 / sqrt(2), about -3 dB, at 60 Hz and 16 kHz. Each curve c sits
            // 1.5 dB below the one before, and its ripple is shifted by c radians, so the curves
            // stay apart.
            const double hp = 1 / std::sqrt(1 + std::pow(60.0 / x, 4));
            const double lp = 1 / std::sqrt(1 + std::pow(x / 16000.0, 4));
            magn.push_back(20 * std::log10(hp * lp + 1e-9) + 2.5 * std::sin(std::log(x) * 3 + c) - c * 1.5);
            // A pure delay of 0.4 ms, 10% longer for each curve, plus up to 90 degrees where hp is
            // near 1. At 1 kHz curve 0 gives -144 + about 90, so about -54 degrees.
            const double ph = -360.0 * x * 0.0004 * (1 + 0.1 * c) + 90 * hp;
            unwrap.push_back(ph);
            // std::remainder wraps into [-180, 180], so -400 becomes -40 while unwrap keeps -400.
            phase.push_back(std::remainder(ph, 360.0));
            // The 0.4 matches the phase's 0.4 ms delay. The exponential adds almost 6 near 0 Hz
            // and has fallen under 0.2 by 300 Hz.
            gd.push_back(0.4 * (1 + 0.1 * c) + 6 * std::exp(-x / 80.0));
        }
        for (double t : ax.time) {
            // Silent before 0 s, then a 900 Hz sine whose decay gets faster by 40 per second for
            // each curve.
            const double v = t < 0 ? 0 : std::exp(-t * (300 + 40 * c)) * std::sin(2 * pi * 900 * t + c);
            lin.push_back(v * (0.9 - 0.1 * c));
            db.push_back(20 * Log10Floor(std::fabs(v)));
        }
        // Time takes the one time axis twice, with dB values and then linear values. The frequency
        // types take the log and linear axes with the same values twice.
        const Samples xs = MakeSamples(ax.hz), xl = MakeSamples(ax.logHz), tt = MakeSamples(ax.time);
        ctx.Curves.set(Time, c, {tt, tt, MakeSamples(db), MakeSamples(lin)});
        const Samples m = MakeSamples(magn);
        ctx.Curves.set(Magnitude, c, {xl, xs, m, m});
        const Samples p = MakeSamples(phase), u = MakeSamples(unwrap), g = MakeSamples(gd);
        ctx.Curves.set(Phase, c, {xl, xs, p, p});
        ctx.Curves.set(PhaseUnwrap, c, {xl, xs, u, u});
        ctx.Curves.set(GroupDelay, c, {xl, xs, g, g});
    }
    // The amount is 0 outside 40 Hz to 18 kHz and 0.5 ± 0.4 inside, so it stays within 0.1 to 0.9.
    // Both sides get the same curve.
    std::vector<double> amount;
    for (double f : ax.hz)
        amount.push_back(f > 40 && f < 18000 ? 0.5 + 0.4 * std::sin(std::log(std::max(f, 1.0))) : 0);
    const Samples a = MakeSamples(amount);
    ctx.Curves.setSide(0, {MakeSamples(ax.logHz), MakeSamples(ax.hz), a, a});
    ctx.Curves.setSide(1, {MakeSamples(ax.logHz), MakeSamples(ax.hz), a, a});
    // All three slots of each range get the same values. The time window from -5 ms to 45 ms
    // matches FullTimeRange below.
    for (int i = 0; i < 3; ++i) {
        ctx.Ranges.Time[static_cast<std::size_t>(i)] = {-0.005, 0.045, 0, 0, 0, 0, 0};
        ctx.Ranges.Magn[static_cast<std::size_t>(i)] = {10, 22000, 0, 0, -40, 10, 0};
        ctx.Ranges.Unwrap[static_cast<std::size_t>(i)] = {0, 0, -3600, 360, -3600, 360, 0};
        ctx.Ranges.GroupDelay[static_cast<std::size_t>(i)] = {0, 0, -10, 10, -2, 10, 0};
    }
    ctx.Ranges.FullTimeRange = {-0.005, 0.045};
}

// Delivers a left press and then a release at (2, 2) synchronously with sendEvent. The release
// carries no held buttons, as a real release does.
void Click(QWidget* w)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

} // namespace

int main(int argc, char** argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    // std::atof gives 0 for text that is not a number. The scale also names the files, so 1.5
    // gives the suffix _1.5.png.
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    ControlStyle::setScreenScale(scale);
    const QString suffix = QStringLiteral("_%1.png").arg(scale);
    const QString tmp = QDir::temp().filePath(QStringLiteral("corrplots_gallery_tmp"));

    // One set of axes serves all four families: 32769 frequency bins and 4800 time samples.
    const Synthetic ax = Axes(32769, 4800);
    const std::array<std::pair<Family, const char*>, 4> families{{{Family::Calculation, "calc"},
                                                                  {Family::Measurement, "meas"},
                                                                  {Family::Listen, "listen"},
                                                                  {Family::Verify, "verify"}}};
    for (const auto& [family, name] : families) {
        PlotFamilyContext ctx(family);
        ctx.LayoutFolder = tmp.toStdString();
        const FamilyDescription& d = Describe(family);
        // Every curve type gets HighestCurve[1] + 1 curves, while AddCurve below adds curves up to
        // each type's own HighestCurve entry.
        FillFamily(ctx, ax, d.HighestCurve[1] + 1);
        // Static, so the pointer stored in ctx.Show stays valid for every plot that uses it. Only
        // the calculation family is given it.
        static const CorrectionShow magnShown{true, false};
        if (family == Family::Calculation)
            ctx.Show = &magnShown;
        UCPlot plot(ctx);
        AttachTraceSelector(plot);
        plot.setUcPlotIdx(0);
        plot.InitCurve(d.HighestCurve[0], d.HighestCurve[1], d.HighestCurve[2], d.HighestCurve[3],
                       d.HighestCurve[4]);
        plot.InitPlot(0, Time, false);
        // The 1084 by 341 size is scaled and rounded, so scale 1.5 gives 1626 by 512.
        plot.resize(int(std::lround(1084 * scale)), int(std::lround(341 * scale)));
        for (int t = 0; t < CurveTypeCount; ++t)
            for (int c = 0; c <= d.HighestCurve[static_cast<std::size_t>(t)]; ++c)
                plot.AddCurve(c, t);
        plot.ReInitUndo();
        plot.LoaPlotTraces(0);
        plot.setUcPlotEnabled(true);
        for (int t = 0; t < CurveTypeCount; ++t) {
            // Each type is saved as corrplot_<name>_<type><suffix>, for example
            // corrplot_meas_2_1.png at scale 1.
            plot.MenuPlotType(t);
            SaveInTemp(plot, QStringLiteral("corrplot_%1_%2").arg(QString::fromLatin1(name)).arg(t) + suffix);
        }
        // Linear amplitude and a linear frequency axis, each zoomed once.
        for (int t : {int(Time), int(Magnitude)}) {
            plot.MenuPlotType(t);
            // Lin is clicked before ZoomIn each time, both through Click's synthetic press and
            // release, and the file gets _lin before the suffix.
            Click(plot.toolButton(UCPlot::Tool::Lin));
            Click(plot.toolButton(UCPlot::Tool::ZoomIn));
            SaveInTemp(plot,
                       QStringLiteral("corrplot_%1_%2_lin").arg(QString::fromLatin1(name)).arg(t) + suffix);
        }
    }
    return 0;
}

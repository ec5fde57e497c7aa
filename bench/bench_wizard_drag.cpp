// One correction-cursor drag step through the wizard, offscreen, on the built-in default response:
// the step's event, the point into the correction object, the engine's design on its worker
// thread, the result's delivery and the plotting pass that draws it. Real time; the budget is what
// a user notices while dragging (100 ms).
#include "core/DeviceTable.h"
#include "correction/design/PanelTarget.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/plots/GridTab.h"
#include "correction/plots/HandleFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

bool WaitDrawn(FrmWizTonvera& w, int drawn)
{
    QElapsedTimer t;
    t.start();
    while ((w.resultsDrawn() <= drawn || w.engine().isBusy()) && t.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    return w.resultsDrawn() > drawn;
}

// Opens the wizard on the built-in response, lets `prepare` set it up, then times `step(frame, i)`
// up to the next drawn result.
template <typename Prepare, typename Step> void TimeSteps(benchmark::State& state, Prepare prepare, Step step)
{
    deviceTable()[1].Used = true;
    deviceTable()[1].ModelType = 12;
    DefaultStateSource source;
    FrmWizTonvera w(1, 0, AeqChannel::Resources{}, source);
    w.resize(1400, 1000);
    w.show();
    w.ShowWizardPage(FrmWizTonvera::PageAeq);
    if (!WaitDrawn(w, 0)) {
        state.SkipWithError("no first design");
        return;
    }
    prepare(w);
    CalcEditFrame* frame = w.editFrame(1);
    int i = 0;
    for (auto _ : state) {
        const int drawn = w.resultsDrawn();
        step(*frame, i);
        if (!WaitDrawn(w, drawn)) {
            state.SkipWithError("no result drawn");
            return;
        }
        ++i;
    }
}

void BM_WizardDragStep(benchmark::State& state)
{
    TimeSteps(
        state, [](FrmWizTonvera&) {},
        [](CalcEditFrame& frame, int step) {
            // What the plot raises for one move of cursor 0: a whole frequency and percent.
            emit frame.SendAeqCorrCurVal(0, 800 + (step % 50) * 10, 40 + step % 20);
        });
}
BENCHMARK(BM_WizardDragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// One target band handle step: the row and band, the whole target to the engine, its design and the
// plotting pass.
void BM_WizardTargetBandDragStep(benchmark::State& state)
{
    TimeSteps(
        state,
        [](FrmWizTonvera& w) {
            emit w.targetPanel()->peq().grid()->CurveChanged(0, GridRow{1000.0, 0.0, 1.0, true, true, true});
        },
        [](CalcEditFrame& frame, int step) {
            // What the plot raises for one move of the handle: one decimal each.
            emit frame.SendPEQ(0, 800 + (step % 50) * 10.5, -6 + (step % 20) * 0.5);
        });
}
BENCHMARK(BM_WizardTargetBandDragStep)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The wizard writes its response file into the data folder: a folder of its own.
    QTemporaryDir home;
    setenv("XRA_HOME", home.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

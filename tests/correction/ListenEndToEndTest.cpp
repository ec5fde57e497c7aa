// End to end with sound: a loudspeaker in a room measured through the simulated card, a FIR+IIR
// correction designed, saved in a session, stored from the LISTEN page into the simulated
// amplifier over its socket, the channel's sections switched, and a verification measured through
// what the amplifier now holds, lying on the response the design predicted.
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "correction/audio/AsioHost.h"
#include "correction/audio/SimAudioDevice.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/listen/PanelListen.h"
#include "correction/measure/AsioCardPanel.h"
#include "correction/measure/FrmMeasure.h"
#include "correction/measure/ModAEQAsio.h"
#include "correction/measure/PanelMeasure.h"
#include "correction/plots/GridTabFile.h"
#include "correction/session/ModAEQProject.h"
#include "correction/store/ModAEQDevice.h"
#include "tests/correction/WizardAmpFixture.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/SimAmpAudio.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SessionState : public WizardStateSource
{
  public:
    void restore(WizardState& s) override { s.SessionName = "s1"; }
};

// How far the measured magnitude lies from the predicted one over a band, at the predicted curve's
// own frequencies (the design's grid, coarser than the measurement's; the measured curve is read
// there, interpolated on a logarithmic frequency axis).
struct Deviation
{
    double max = 0, mean = 0, atHz = 0;
    int points = 0;
};
Deviation Compare(const CorrPlot::CurveArrays& measured, const CorrPlot::CurveArrays& predicted, double lo,
                  double hi)
{
    const std::vector<double>& mx = *measured.XLin;
    const std::vector<double>& my = *measured.YLin;
    Deviation d;
    double sum = 0;
    for (std::size_t i = 0; i < predicted.XLin->size(); ++i) {
        const double f = (*predicted.XLin)[i];
        if (f < lo || f > hi)
            continue;
        const auto it = std::lower_bound(mx.begin(), mx.end(), f);
        if (it == mx.begin() || it == mx.end())
            continue;
        const std::size_t k = static_cast<std::size_t>(it - mx.begin());
        const double t = std::log(f / mx[k - 1]) / std::log(mx[k] / mx[k - 1]);
        const double m = my[k - 1] + t * (my[k] - my[k - 1]);
        const double diff = m - (*predicted.YLin)[i];
        if (std::fabs(diff) > d.max) {
            d.max = std::fabs(diff);
            d.atHz = f;
        }
        sum += diff;
        ++d.points;
    }
    d.mean = d.points ? sum / d.points : 0;
    return d;
}

class ListenEndToEndTest : public WizardAmpFixture
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        StartWizardWorld("listen-e2e");
        fs::create_directories(ModAEQProject::AeqFolderPath() / "Sessions" / "s1");
    }
    // Clicks START in the measurement dialog once it is open.
    static void StartWhenOpen()
    {
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<FrmMeasure*>(QApplication::activeModalWidget()))
                Click(dialog->UCBtnStart);
        });
    }
    // Runs a measurement dialog to its end through `button`. A run that ended without a response
    // (its time-out, a refused hand-off) fails here, rather than in a wait for a drawing that
    // cannot come.
    void MeasureThrough(QWidget* button)
    {
        const auto before = dialogs_->messages().size();
        StartWhenOpen();
        Click(button);
        EXPECT_EQ(dialogs_->messages().size(), before) << dialogs_->transcript().join("\n").toStdString();
    }
    // The channel's bits as the simulated amplifier last received them: EQ bypass, FIR enable.
    std::vector<int> Bits(int command)
    {
        std::vector<int> out;
        for (const auto& f : Amp().Frames(command))
            if (f.d(2) == Channel)
                out.push_back(f.d(3));
        return out;
    }
};

TEST_F(ListenEndToEndTest, VerificationThroughTheStoredCorrectionLiesOnThePrediction)
{
    SimCardThroughAmp card(Amp(), Channel);
    SessionState source;
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    w.show();
    w.ShowWizardPage(FrmWizTonvera::PageIr);
    ASSERT_TRUE(WaitDrawn(w, 1));

    // Measure the room through the simulated card (the amplifier's sections off for the sweep).
    AsioCardPanel* asio = w.asioPanel(FrmWizTonvera::PageIr);
    for (UCCombo* combo : asio->UCComboAsio) {
        Click(combo);
        ASSERT_TRUE(asio->MenuAsio);
        asio->MenuAsio->actions().front()->trigger();
    }
    int drawn = w.resultsDrawn();
    MeasureThrough(w.measurePanel()->UCBtnAsio[0]);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(WaitDrawn(w, drawn + 1));

    // Two corrections of the session: FIR+IIR, and FIR alone.
    w.ShowWizardPage(FrmWizTonvera::PageAeq);
    drawn = w.resultsDrawn();
    w.LabelSelCorr_Click(0);
    ASSERT_TRUE(WaitDrawn(w, drawn + 1));
    ASSERT_TRUE(w.lastResult()->Correction);
    const fs::path session = ModAEQProject::AeqFolderPath() / "Sessions" / "s1";
    ASSERT_TRUE(w.SaveCorrectionFile(session / "fir only"));
    drawn = w.resultsDrawn();
    w.LabelSelCorr_Click(2);
    ASSERT_TRUE(WaitDrawn(w, drawn + 1));
    ASSERT_TRUE(w.lastResult()->Correction);
    ASSERT_FALSE(w.lastResult()->Correction->IirFreq.empty());
    ASSERT_TRUE(w.SaveCorrectionFile(session / "fir and iir"));
    const aeq::CorrectionParams& range = w.lastResult()->Correction->MagnRange;
    const double lo = range.AutoRange ? range.AutoLowFreq : range.LowFreq;
    const double hi = range.AutoRange ? range.AutoHighFreq : range.HighFreq;

    // Store the FIR+IIR one from the list.
    w.ShowWizardPage(FrmWizTonvera::PageListen);
    PanelListen* p = w.listenPanel();
    ASSERT_EQ(p->GridTabSession->row(1).Name, "fir and iir");
    Amp().ClearFrames();
    p->GridTabSession->doubleClickName(1);
    ASSERT_TRUE(p->fileIsStored());
    EXPECT_GT(Amp().FrameCount(ModRxTx::CmdMemoryWrite), 0u);

    // Both sections off and on again: the amplifier receives each bit.
    for (int button : {0, 0, 1, 1})
        Click(w.bypassButton(button));
    ASSERT_TRUE(WaitFor(
        [&] { return Bits(ModRxTx::CmdEqBypass).size() >= 2 && Bits(ModRxTx::CmdFirEnable).size() >= 2; }));
    EXPECT_EQ(Bits(ModRxTx::CmdEqBypass), (std::vector<int>{1, 0}));
    EXPECT_EQ(Bits(ModRxTx::CmdFirEnable), (std::vector<int>{1, 0}));

    // VERIFY: measured through what the amplifier holds.
    MeasureThrough(p->UCBtnAsio[0]);
    ASSERT_TRUE(p->verifyShown());
    const CorrPlot::PlotCurveStore v = p->verification().Curves;
    ASSERT_TRUE(v.get(1, 1) && v.get(1, 4) && v.get(1, 3) && v.get(1, 5));
    const Deviation raw = Compare(*v.get(1, 1), *v.get(1, 4), lo, hi);
    const Deviation smooth = Compare(*v.get(1, 3), *v.get(1, 5), lo, hi);
    std::printf("verify vs predicted over %.0f..%.0f Hz: IR-C max %.2f dB at %.0f Hz (mean %.2f), IR-CS max "
                "%.2f dB at %.0f Hz (mean %.2f), %d points\n",
                lo, hi, raw.max, raw.atHz, raw.mean, smooth.max, smooth.atHz, smooth.mean, smooth.points);
    ASSERT_GT(smooth.points, 20);
    EXPECT_LT(raw.max, 1.0);
    EXPECT_LT(smooth.max, 1.0);

    // With the FIR switched off the room is heard without it, and the prediction no longer holds.
    Click(w.bypassButton(1));
    ASSERT_TRUE(WaitFor([&] { return Bits(ModRxTx::CmdFirEnable).size() >= 3; }));
    MeasureThrough(p->UCBtnAsio[0]);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(p->verification().Curves.get(1, 1));
    const Deviation withoutFir = Compare(*p->verification().Curves.get(1, 1), *v.get(1, 4), lo, hi);
    EXPECT_GT(withoutFir.max, 1.0);
}

} // namespace

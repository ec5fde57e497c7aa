// End to end with sound: a loudspeaker in a room measured through the simulated card, a FIR+IIR
// correction designed, saved in a session, stored from the LISTEN page into the simulated
// amplifier over its socket, the channel's sections switched, and a verification measured through
// what the amplifier now holds, lying on the response the design predicted. Once with the
// simulator in this process, once with the xra-sim program, as the demonstration runs it.
#include "controls/ClickLabel.h"
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "core/DeviceImage.h"
#include "correction/audio/AsioHost.h"
#include "correction/audio/SimAudioDevice.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/listen/PanelListen.h"
#include "correction/measure/AsioCardPanel.h"
#include "correction/measure/FrmMeasure.h"
#include "correction/measure/ModAEQAsio.h"
#include "correction/measure/PanelMeasure.h"
#include "correction/measure/SimCardChannel.h"
#include "correction/plots/GridTabFile.h"
#include "correction/session/ModAEQProject.h"
#include "correction/store/ModAEQDevice.h"
#include "link/ModConnect.h"
#include "tests/correction/WizardAmpFixture.h"
#include "tests/correction/WizardOpen.h"
#include "tests/link/LinkTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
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

// The steps a user takes, each as a user does it; a test looks inside the amplifier between them.
struct Road
{
    FrmWizTonvera& w;
    ScriptedDialogs& dialogs;

    static void Click(QWidget* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }
    // What a user does in the measurement dialog before START (looks at or changes its options).
    using BeforeStart = std::function<void(FrmMeasure&)>;

    // Clicks START in the measurement dialog once it is open.
    static void StartWhenOpen(BeforeStart beforeStart = {})
    {
        QTimer::singleShot(0, [beforeStart] {
            if (auto* dialog = qobject_cast<FrmMeasure*>(QApplication::activeModalWidget())) {
                if (beforeStart)
                    beforeStart(*dialog);
                Click(dialog->UCBtnStart);
            }
        });
    }

    // Runs a measurement dialog to its end through `button`. A run that ended without a response
    // (its time-out, a refused hand-off) fails here, rather than in a wait for a drawing that cannot
    // come.
    void MeasureThrough(QWidget* button, BeforeStart beforeStart = {})
    {
        const auto before = dialogs.messages().size();
        StartWhenOpen(std::move(beforeStart));
        Click(button);
        ASSERT_EQ(dialogs.messages().size(), before) << dialogs.transcript().join("\n").toStdString();
    }

    // The IR page: the SIM card chosen in the three combos, MEASURE.
    void Measure()
    {
        w.show();
        w.ShowWizardPage(FrmWizTonvera::PageIr);
        ASSERT_TRUE(WaitDrawn(w, 1));
        AsioCardPanel* asio = w.asioPanel(FrmWizTonvera::PageIr);
        for (UCCombo* combo : asio->UCComboAsio) {
            Click(combo);
            ASSERT_TRUE(asio->MenuAsio);
            asio->MenuAsio->actions().front()->trigger();
        }
        const int drawn = w.resultsDrawn();
        ASSERT_NO_FATAL_FAILURE(MeasureThrough(w.measurePanel()->UCBtnAsio[0]));
        ASSERT_TRUE(WaitDrawn(w, drawn + 1));
    }

    // Two corrections of the session: FIR only, and FIR+IIR (the one the result stays on). Gives
    // the band the design corrected.
    void DesignBoth(const fs::path& session, double& lo, double& hi)
    {
        w.ShowWizardPage(FrmWizTonvera::PageAeq);
        int drawn = w.resultsDrawn();
        w.LabelSelCorr_Click(0);
        ASSERT_TRUE(WaitDrawn(w, drawn + 1));
        ASSERT_TRUE(w.lastResult()->Correction);
        ASSERT_TRUE(w.SaveCorrectionFile(session / "fir only"));
        drawn = w.resultsDrawn();
        w.LabelSelCorr_Click(2);
        ASSERT_TRUE(WaitDrawn(w, drawn + 1));
        ASSERT_TRUE(w.lastResult()->Correction);
        ASSERT_FALSE(w.lastResult()->Correction->IirFreq.empty());
        ASSERT_TRUE(w.SaveCorrectionFile(session / "fir and iir"));
        const aeq::CorrectionParams& range = w.lastResult()->Correction->MagnRange;
        lo = range.AutoRange ? range.AutoLowFreq : range.LowFreq;
        hi = range.AutoRange ? range.AutoHighFreq : range.HighFreq;
    }

    // The room measured, then both corrections designed into session "s1".
    void MeasureAndDesignBoth(double& lo, double& hi)
    {
        ASSERT_NO_FATAL_FAILURE(Measure());
        ASSERT_NO_FATAL_FAILURE(DesignBoth(ModAEQProject::AeqFolderPath() / "Sessions" / "s1", lo, hi));
    }

    // STORE of the FIR+IIR correction from the LISTEN page's list.
    void StoreFirAndIir()
    {
        w.ShowWizardPage(FrmWizTonvera::PageListen);
        PanelListen* p = w.listenPanel();
        ASSERT_EQ(p->GridTabSession->row(1).Name, "fir and iir");
        p->GridTabSession->doubleClickName(1);
        ASSERT_TRUE(p->fileIsStored());
    }

    // Both sections off and on again, so the amplifier runs both whatever it had before.
    void SwitchBothOffAndOn()
    {
        for (int button : {0, 0, 1, 1})
            Click(w.bypassButton(button));
    }

    // Each section the amplifier has switched off switched on, as a user does after a store.
    void SwitchBothOn()
    {
        for (int button : {0, 1})
            if (w.bypassButton(button)->status() == 0)
                Click(w.bypassButton(button));
    }

    // VERIFY on the LISTEN page; its curves (1, 1) measured, (1, 4) predicted, (1, 3) and (1, 5)
    // the same smoothed.
    void Verify(CorrPlot::PlotCurveStore& curves, BeforeStart beforeStart = {})
    {
        PanelListen* p = w.listenPanel();
        ASSERT_NO_FATAL_FAILURE(MeasureThrough(p->UCBtnAsio[0], std::move(beforeStart)));
        ASSERT_TRUE(p->verifyShown());
        curves = p->verification().Curves;
    }
};

// The verification lies on the prediction within 1 dB, raw and smoothed.
void ExpectOnThePrediction(const CorrPlot::PlotCurveStore& v, double lo, double hi)
{
    ASSERT_TRUE(v.get(1, 1) && v.get(1, 4) && v.get(1, 3) && v.get(1, 5));
    const Deviation raw = Compare(*v.get(1, 1), *v.get(1, 4), lo, hi);
    const Deviation smooth = Compare(*v.get(1, 3), *v.get(1, 5), lo, hi);
    std::printf("verify vs predicted over %.0f..%.0f Hz: IR-C max %.2f dB at %.0f Hz (mean %.2f), IR-CS max "
                "%.2f dB at %.0f Hz (mean %.2f), %d points\n",
                lo, hi, raw.max, raw.atHz, raw.mean, smooth.max, smooth.atHz, smooth.mean, smooth.points);
    ASSERT_GT(smooth.points, 20);
    EXPECT_LT(raw.max, 1.0);
    EXPECT_LT(smooth.max, 1.0);
    // The phases share the prediction's time reference: the FIR's latency is no difference between
    // them (measured at the nearest frequency of the measurement's grid).
    const CorrPlot::CurveArrays& measured = *v.get(CorrPlot::Phase, 3);
    const CorrPlot::CurveArrays& predicted = *v.get(CorrPlot::Phase, 5);
    std::vector<double> apart;
    for (std::size_t i = 0; i < predicted.XLin->size(); ++i) {
        const double f = (*predicted.XLin)[i];
        const auto it = std::lower_bound(measured.XLin->begin(), measured.XLin->end(), f);
        if (f < lo || f > hi || it == measured.XLin->end())
            continue;
        const double m = (*measured.YLin)[static_cast<std::size_t>(it - measured.XLin->begin())];
        apart.push_back(std::fabs(std::remainder(m - (*predicted.YLin)[i], 360.0)));
    }
    ASSERT_FALSE(apart.empty());
    std::nth_element(apart.begin(), apart.begin() + apart.size() / 2, apart.end());
    std::printf("verify vs predicted phase: median %.1f degrees apart\n", apart[apart.size() / 2]);
    EXPECT_LT(apart[apart.size() / 2], 20.0);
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
    SessionState source;
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    Road road{w, *dialogs_};
    // Measure the room through the simulated card (the amplifier's sections off for the sweep).
    double lo = 0, hi = 0;
    ASSERT_NO_FATAL_FAILURE(road.MeasureAndDesignBoth(lo, hi));

    Amp().ClearFrames();
    ASSERT_NO_FATAL_FAILURE(road.StoreFirAndIir());
    EXPECT_GT(Amp().FrameCount(ModRxTx::CmdMemoryWrite), 0u);

    // Both sections off and on again: the amplifier receives each bit (the store's own switching,
    // around its writes, is not counted).
    Amp().ClearFrames();
    road.SwitchBothOffAndOn();
    ASSERT_TRUE(WaitFor(
        [&] { return Bits(ModRxTx::CmdEqBypass).size() >= 2 && Bits(ModRxTx::CmdFirEnable).size() >= 2; }));
    EXPECT_EQ(Bits(ModRxTx::CmdEqBypass), (std::vector<int>{1, 0}));
    EXPECT_EQ(Bits(ModRxTx::CmdFirEnable), (std::vector<int>{1, 0}));

    // VERIFY: measured through what the amplifier holds.
    CorrPlot::PlotCurveStore v;
    ASSERT_NO_FATAL_FAILURE(road.Verify(v));
    ASSERT_NO_FATAL_FAILURE(ExpectOnThePrediction(v, lo, hi));

    // With the FIR switched off, and left as it is by the verify measurement ("FIR FILTERS"
    // unchecked), the room is heard without it, and the prediction no longer holds.
    Road::Click(w.bypassButton(1));
    ASSERT_TRUE(WaitFor([&] { return Bits(ModRxTx::CmdFirEnable).size() >= 3; }));
    CorrPlot::PlotCurveStore without;
    ASSERT_NO_FATAL_FAILURE(
        road.Verify(without, [](FrmMeasure& d) { QTest::mouseClick(d.run.rows.labels[2], Qt::LeftButton); }));
    const Deviation withoutFir = Compare(*without.get(1, 1), *v.get(1, 4), lo, hi);
    EXPECT_GT(withoutFir.max, 1.0);

    // Esc leaves the wizard with its state saved; opened again, it comes back as it was left.
    std::optional<WizardState> saved;
    w.setStateSink([&saved](const WizardState& s) { saved = s; });
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Settings.CorrectionType, 2);
    SavedState again([&saved](WizardState& s) { s = *saved; });
    FrmWizTonvera reopened(Dev, Channel, AeqChannel::Resources{}, again);
    reopened.show();
    EXPECT_EQ(reopened.engine().settings().CorrectionType, 2);
    EXPECT_EQ(reopened.state().SessionName, "s1");
    ASSERT_TRUE(WaitDrawn(reopened, 1));
}

// A STORE into a channel whose FIR and EQ are switched off leaves them off (and says so). VERIFY
// measures through the stored correction all the same: its dialog opens with both sections checked,
// switches them on for the sweep and back off after it, and what it hears is the equalized response,
// not the one before.
TEST_F(ListenEndToEndTest, VerifyMeasuresThroughTheStoredCorrectionTheStoreLeftSwitchedOff)
{
    SessionState source;
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    Road road{w, *dialogs_};
    double lo = 0, hi = 0;
    ASSERT_NO_FATAL_FAILURE(road.MeasureAndDesignBoth(lo, hi));
    // The user has both sections switched off.
    ASSERT_TRUE(ModAEQDevice::SetIirEnabled(Dev, Channel, 1));
    ASSERT_TRUE(ModAEQDevice::SetFirEnabled(Dev, Channel, 1));
    ASSERT_NO_FATAL_FAILURE(road.StoreFirAndIir());
    // Both sections off, in the amplifier as in the program's records (bit set = off).
    const auto offInAmp = [&](int offset) {
        return (Amp().Image()[static_cast<std::size_t>(offset)] >> Channel) & 1;
    };
    ASSERT_EQ(ModAEQDevice::GetIirEnabled(Dev, Channel), 1);
    ASSERT_EQ(ModAEQDevice::GetFirEnabled(Dev, Channel), 1);
    ASSERT_EQ(offInAmp(ImageOffset::InputEqBypass), 1);
    ASSERT_EQ(offInAmp(ImageOffset::InputFirBypass), 1);

    Amp().ClearFrames();
    CorrPlot::PlotCurveStore v;
    ModMeasure::ProcessOptions offered{};
    bool firRowShown = false;
    ASSERT_NO_FATAL_FAILURE(road.Verify(v, [&](FrmMeasure& d) {
        offered = d.run.rows.options();
        firRowShown = d.run.rows.labels[2]->isVisibleTo(&d);
    }));
    EXPECT_EQ(offered, (ModMeasure::ProcessOptions{true, true, true}));
    EXPECT_TRUE(firRowShown);
    // On for the sweep, back to the stored bits after it.
    EXPECT_EQ(Bits(ModRxTx::CmdEqBypass), (std::vector<int>{0, 1}));
    EXPECT_EQ(Bits(ModRxTx::CmdFirEnable), (std::vector<int>{0, 1}));
    EXPECT_EQ(offInAmp(ImageOffset::InputEqBypass), 1);
    EXPECT_EQ(offInAmp(ImageOffset::InputFirBypass), 1);
    EXPECT_EQ(ModAEQDevice::GetIirEnabled(Dev, Channel), 1);
    EXPECT_EQ(ModAEQDevice::GetFirEnabled(Dev, Channel), 1);

    ASSERT_NO_FATAL_FAILURE(ExpectOnThePrediction(v, lo, hi));
    ASSERT_TRUE(v.get(1, 0));
    const Deviation fromBefore = Compare(*v.get(1, 1), *v.get(1, 0), lo, hi);
    std::printf("verify vs before over %.0f..%.0f Hz: IR-C max %.2f dB at %.0f Hz\n", lo, hi, fromBefore.max,
                fromBefore.atHz);
    EXPECT_GT(fromBefore.max, 1.0);
}

// The demonstration's road: the amplifier is the xra-sim program, reached only over its socket. The
// simulated card hears the channel as the program reads it back from there, so what was stored is
// heard.
class ListenAgainstSimProgramTest : public WizardAmpFixture
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        StartSimCardWorld("listen-sim-program");
        fs::create_directories(ModAEQProject::AeqFolderPath() / "Sessions" / "s1");
    }
    void TearDown() override
    {
        if (sim_.state() != QProcess::NotRunning) {
            sim_.terminate();
            sim_.waitForFinished(10000);
        }
        if (oldPort_)
            setenv("XRA_TCP_PORT", oldPort_->c_str(), 1);
        else
            unsetenv("XRA_TCP_PORT");
        WizardAmpFixture::TearDown();
    }

    // xra-sim with one amplifier on 127.0.0.10 at a free port, slot Dev on-line to it.
    void StartProgram()
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress("127.0.0.10"), 0));
        const int port = probe.serverPort();
        probe.close();
        if (const char* old = std::getenv("XRA_TCP_PORT"))
            oldPort_ = old;
        setenv("XRA_TCP_PORT", std::to_string(port).c_str(), 1);
        sim_.start(XRA_SIM_PROGRAM, {"--amps", "1", "--model", "7", "--no-announce"});
        QString output;
        while (!output.contains("amp 1:") && sim_.waitForReadyRead(10000))
            output += QString::fromUtf8(sim_.readAllStandardOutput());
        ASSERT_TRUE(output.contains("127.0.0.10:" + QString::number(port))) << output.toStdString();

        DeviceListEntry& e = deviceTable()[Dev];
        e.Used = true;
        e.LinkKind = LinkKindLan;
        e.Address = "127.0.0.10";
        e.ModelType = 7;
        ASSERT_EQ(tcp_->Connect(Dev, e.Address, TcpLink::DefaultPort, 2000), 0);
        e.Connected = true;
        ModRxTx::state().DeviceAddress[Dev] = 1;
        // The records as the program takes them over at a connect.
        ASSERT_TRUE(ModConnect::ReadAllFromDevice(Dev));
    }

    QProcess sim_;

  private:
    std::optional<std::string> oldPort_;
};

TEST_F(ListenAgainstSimProgramTest, VerificationThroughTheStoredCorrectionLiesOnThePrediction)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // The factory program the simulator starts with runs no FIR on the inputs.
    const auto before = SimCardChannel::ReadChannelChain(Dev, Channel);
    ASSERT_TRUE(before);
    EXPECT_TRUE(before->fir.empty());

    SessionState source;
    FrmWizTonvera w(Dev, Channel, AeqChannel::Resources{}, source);
    Road road{w, *dialogs_};
    double lo = 0, hi = 0;
    ASSERT_NO_FATAL_FAILURE(road.MeasureAndDesignBoth(lo, hi));
    ASSERT_NO_FATAL_FAILURE(road.StoreFirAndIir());
    road.SwitchBothOn();
    // The amplifier now runs the stored taps and bands, as it reports them.
    ASSERT_TRUE(WaitFor([&] {
        const auto now = SimCardChannel::ReadChannelChain(Dev, Channel);
        return now && !now->fir.empty() && !now->peq.empty();
    }));
    CorrPlot::PlotCurveStore v;
    ASSERT_NO_FATAL_FAILURE(road.Verify(v));
    ASSERT_NO_FATAL_FAILURE(ExpectOnThePrediction(v, lo, hi));
    EXPECT_TRUE(dialogs_->messages().empty()) << dialogs_->transcript().join("\n").toStdString();
}

} // namespace

// The wizard's correction files against the engine and the simulated amplifier: the saved file's
// curves, the tool bar's sessions and projects, and what a reopened wizard brings back.
#include "tests/link/LinkTestSupport.h"

#include "correction/FrmWizTonvera.h"
#include "correction/ModListenLoad.h"
#include "correction/WizardCurves.h"
#include "correction/files/AeqFolders.h"

#include <QElapsedTimer>
#include <QTest>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class WizardFilesTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        home_ = fs::temp_directory_path() / ("xra-wizfiles-" + std::to_string(::getpid()));
        fs::remove_all(home_);
        if (const char* old = std::getenv("XRA_HOME"))
            oldHome_ = old;
        setenv("XRA_HOME", home_.c_str(), 1);
        aeq_ = home_ / "AEQ";
        AeqFolders::CreateAeqFolders(aeq_);
    }
    void TearDown() override
    {
        if (oldHome_.empty())
            unsetenv("XRA_HOME");
        else
            setenv("XRA_HOME", oldHome_.c_str(), 1);
        fs::remove_all(home_);
        LinkTest::TearDown();
    }
    // An eight-channel amplifier on slot 1 with its factory image.
    void StartAmp()
    {
        Sim::AmpConfig c = TcpAmp();
        c.modelType = 7;
        StartSim({c});
        ConnectTcp(1);
        ModVar::ImageOf(1) = ModVar::BuildFactoryImage();
    }
    // Waits (event loop running) until the engine is idle with a correction drawn, at most 20 s.
    static bool WaitDesigned(FrmWizTonvera& w)
    {
        QElapsedTimer t;
        t.start();
        while (w.engine().isBusy() || !w.lastResult() || !w.lastResult()->Correction ||
               w.resultsDrawn() == 0) {
            if (t.elapsed() > 20000)
                return false;
            QTest::qWait(5);
        }
        QTest::qWait(30);
        return !w.engine().isBusy();
    }
    fs::path home_, aeq_;
    std::string oldHome_;
};

// A response with a 6 dB resonance at 1 kHz and a dip at 4 kHz, so that the design needs IIR bands.
void LoadRoomIr(FrmWizTonvera& w)
{
    aeq::IrArrays ir = aeq::DefaultIrArrays();
    for (std::size_t i = 0; i < ir.Freq.size(); ++i) {
        const double f = std::max(ir.Freq[i], 1.0);
        const double a = std::log2(f / 1000), b = std::log2(f / 4000);
        ir.MagnDb[i] = 6 * std::exp(-a * a * 8) - 5 * std::exp(-b * b * 8);
    }
    w.engine().loadIr(ir.Freq, ir.MagnDb, ir.PhaseDeg);
}

const std::vector<double>& Values(const CorrPlot::Samples& s)
{
    static const std::vector<double> none;
    return s ? *s : none;
}

// The same curve in two stores: equal axes and values.
void ExpectSameCurve(const CorrPlot::PlotCurveStore& saved, int savedCurve,
                     const CorrPlot::PlotCurveStore& shown, int shownCurve, int type, const char* what)
{
    SCOPED_TRACE(what);
    const CorrPlot::CurveArrays* a = saved.get(type, savedCurve);
    const CorrPlot::CurveArrays* b = shown.get(type, shownCurve);
    ASSERT_TRUE(a && b);
    ASSERT_FALSE(Values(b->YLin).empty());
    ASSERT_EQ(Values(a->XLin).size(), Values(b->XLin).size());
    for (std::size_t i = 0; i < Values(a->XLin).size(); ++i) {
        ASSERT_NEAR(Values(a->XLin)[i], Values(b->XLin)[i], 1e-9 * (1 + std::fabs(Values(b->XLin)[i])))
            << "x at " << i;
        ASSERT_NEAR(Values(a->YLin)[i], Values(b->YLin)[i], 1e-9 * (1 + std::fabs(Values(b->YLin)[i])))
            << "y at " << i;
    }
}

} // namespace

TEST_F(WizardFilesTest, SavedCorrectionCarriesTheCurvesTheEngineComputed)
{
    StartAmp();
    DefaultStateSource source;
    FrmWizTonvera w(1, 0, AeqChannel::Resources{}, source);
    w.show();
    w.LabelSelCorr_Click(2);
    LoadRoomIr(w);
    ASSERT_TRUE(WaitDesigned(w));
    const aeq::CorrectionGroup& c = *w.lastResult()->Correction;

    fs::create_directories(aeq_ / "Sessions" / "s1");
    std::string error;
    ASSERT_TRUE(w.SaveCorrectionFile(aeq_ / "Sessions" / "s1" / "a", &error)) << error;
    ModListenLoad::ListenFile f;
    ASSERT_EQ(ModListenLoad::Read(ModListenLoad::ListenFilePath(aeq_, "s1", "a"), f),
              ModListenLoad::ReadResult::Ok);

    // The filters and facts of the design on screen.
    EXPECT_EQ(f.Info.AeqType, 2);
    EXPECT_EQ(f.Info.FirTaps, static_cast<int>(c.FirTaps.size()));
    EXPECT_EQ(f.Info.IirCount, static_cast<int>(c.IirFreq.size()));
    ASSERT_FALSE(c.IirFreq.empty());
    EXPECT_EQ(f.IirBands.Frequency, c.IirFreq);
    EXPECT_EQ(f.IirBands.Gain, c.IirGainCode);
    EXPECT_EQ(f.Loaded.Design.View.FirLatency, c.FirLatencySamples);
    EXPECT_EQ(f.Loaded.Design.View.DeviceModelType, 7);

    const CorrPlot::AxisRanges& ranges = w.calcPlot(0)->context().Ranges;
    EXPECT_EQ(f.Loaded.Curves.Ranges[0], ranges.FullTimeRange[0]);
    EXPECT_EQ(f.Loaded.Curves.Ranges[1], ranges.FullTimeRange[1]);
    EXPECT_EQ(f.Loaded.Curves.Ranges[2], ranges.Unwrap[0].ResetYMax);

    // Read back, each curve lies on the axes and values the calculation plots show.
    using namespace CalcCurve;
    const CorrPlot::PlotCurveStore& shown = w.calcPlot(0)->context().Curves;
    const CorrPlot::PlotCurveStore& saved = f.Curves;
    ExpectSameCurve(saved, 0, shown, TimeIrC, CorrPlot::Time, "IR-C time");
    ExpectSameCurve(saved, 1, shown, TimeAeq, CorrPlot::Time, "AEQ time");
    ExpectSameCurve(saved, 2, shown, TimeIrCEq, CorrPlot::Time, "IR-C equalized time");
    ExpectSameCurve(saved, 0, shown, MagnIrC, CorrPlot::Magnitude, "IR-C magnitude");
    ExpectSameCurve(saved, 1, shown, MagnIrCS, CorrPlot::Magnitude, "IR-CS magnitude");
    ExpectSameCurve(saved, 2, shown, MagnTarget, CorrPlot::Magnitude, "target");
    ExpectSameCurve(saved, 3, shown, MagnAeq, CorrPlot::Magnitude, "AEQ magnitude");
    ExpectSameCurve(saved, 4, shown, MagnIrCEq, CorrPlot::Magnitude, "IR-C equalized magnitude");
    ExpectSameCurve(saved, 5, shown, MagnPostEq, CorrPlot::Magnitude, "post EQ");
    ExpectSameCurve(saved, 7, shown, MagnIrCSEq, CorrPlot::Magnitude, "IR-CS equalized magnitude");
    ExpectSameCurve(saved, 0, shown, PhIrC, CorrPlot::Phase, "IR-C phase");
    ExpectSameCurve(saved, 2, shown, PhAeq, CorrPlot::Phase, "AEQ phase");
    ExpectSameCurve(saved, 3, shown, PhIrCEq, CorrPlot::GroupDelay, "IR-C equalized group delay");
    ExpectSameCurve(saved, 4, shown, PhIrCSEq, CorrPlot::GroupDelay, "IR-CS equalized group delay");
}

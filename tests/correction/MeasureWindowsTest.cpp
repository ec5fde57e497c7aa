// The measurement and microphone-test dialogs against the amplifier simulator and the simulated sound card.
#include "controls/ClickLabel.h"
#include "controls/UCButton.h"
#include "correction/audio/AsioHost.h"
#include "correction/audio/MeasureEngine.h"
#include "correction/audio/SimAudioDevice.h"
#include "correction/audio/SweepFiles.h"
#include "correction/measure/FrmMeasure.h"
#include "correction/measure/FrmTestMic.h"
#include "correction/measure/SimCardChannel.h"
#include "platform/AppFolder.h"
#include "platform/Timeouts.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/WaitFor.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

using namespace ModMeasure;

namespace {

std::vector<std::unique_ptr<audio::AudioBackend>> SimOnly()
{
    std::vector<std::unique_ptr<audio::AudioBackend>> b;
    b.push_back(std::make_unique<audio::SimAudioDevice>());
    return b;
}

// Flag bytes of the processes a measurement switches (bit 7 set = off).
struct Flag
{
    int offset;
    int command;
};

class MeasureWindowsTest : public LinkTest
{
  protected:
    static constexpr int Dev = 1;

    void SetUp() override
    {
        LinkTest::SetUp();
        audio::simSettings().reset();
        host_.DriverNames();
    }
    void TearDown() override
    {
        audio::simSettings().reset();
        LinkTest::TearDown();
    }

    // An eight-channel amplifier on-line whose host image has every process on except the gate
    // of input 5 and the limiter of output 6; input 2's EQ and FIR are on, output 3's EQ off.
    void Start()
    {
        Sim::AmpConfig c = TcpAmp();
        c.modelType = 7;
        StartSim(1, c);
        ConnectTcp(Dev);
        DeviceImage& img = ModVar::ImageOf(Dev);
        for (int i = 0; i < 8; ++i) {
            img[124 + i] = static_cast<std::uint8_t>(10 + i);
            img[661 + i] = 20;
            img[629 + i] = 5;
            img[1354 + i] = 3;
            img[1306 + i] = 7;
        }
        img[124 + 5] |= 0x80;
        img[1354 + 6] |= 0x80;
        img[132] = 0;    // input EQ on
        img[677] = 0;    // input FIR on
        img[969] = 0x08; // output 3's EQ off
        Amp().ClearFrames();
    }

    struct ReceivedFrameView
    {
        int d1, d2, d3, d4;
        bool operator==(const ReceivedFrameView&) const = default;
    };

    std::vector<ReceivedFrameView> Frames(int command)
    {
        std::vector<ReceivedFrameView> out;
        for (const auto& f : Amp().Frames(command))
            out.push_back({f.d(1), f.d(2), f.d(3), f.d(4)});
        return out;
    }

    // The amplifier's own copy of an image byte.
    int AmpByte(int offset) { return Amp().Image()[static_cast<std::size_t>(offset)]; }

    // What a switched-off amplifier holds, as the table of every process: each one the host
    // copy has on is off in the amplifier, the others were never touched.
    void ExpectSwitchedOff()
    {
        const DeviceImage& img = ModVar::ImageOf(Dev);
        for (const int base : {124, 661, 629, 1354, 1306})
            for (int c = 0; c < 8; ++c) {
                SCOPED_TRACE(testing::Message() << "byte " << base << " + " << c);
                const bool on = (img[base + c] & 0x80) == 0;
                if (on) {
                    EXPECT_EQ(AmpByte(base + c), base == 629 || base == 1306 ? 133 : img[base + c] + 128);
                }
            }
    }

    // After the restore the amplifier holds the host copy's values of every process switched.
    void ExpectRestored()
    {
        const DeviceImage& img = ModVar::ImageOf(Dev);
        for (const int base : {124, 661, 629, 1354, 1306})
            for (int c = 0; c < 8; ++c) {
                if ((img[base + c] & 0x80) == 0) {
                    EXPECT_EQ(AmpByte(base + c), img[base + c]) << base << " + " << c;
                }
            }
    }

    static void Click(UCButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

    audio::AsioHost host_{SimOnly()};
    AsioChannels sim_{0, 1, 1};
};

TEST_F(MeasureWindowsTest, MeasurementSwitchesEveryChannelsDynamicsOffAndRestoresThemThenHandsTheResponseOn)
{
    Start();
    audio::simSettings().speed = 4; // slow enough to look at the amplifier while it runs
    audio::MeasureEngine engine(host_);
    std::vector<double> handed;
    FrmMeasure dialog(Dev, 2, ModeMeasure, engine, sim_, [&](const std::vector<double>& ir) {
        handed = ir;
        return true;
    });
    dialog.show();
    EXPECT_EQ(Amp().FrameCount(), 0u);
    Click(dialog.UCBtnStart);
    EXPECT_FALSE(dialog.UCBtnStart->clickEnabled());
    EXPECT_EQ(dialog.LabelMsg->text(), "Measuring IR....");
    ExpectSwitchedOff();
    // The gate of input 5 and the limiter of output 6 were off already: never sent.
    for (const auto& f : Frames(ModRxTx::CmdNoiseGate))
        EXPECT_NE(f.d1, 5);
    for (const auto& f : Frames(ModRxTx::CmdPeakLimiter))
        EXPECT_NE(f.d1, 6);
    EXPECT_EQ(Frames(ModRxTx::CmdEqBypass), (std::vector<ReceivedFrameView>{{0, 2, 1, 0}}));
    EXPECT_EQ(Frames(ModRxTx::CmdFirEnable), (std::vector<ReceivedFrameView>{{0, 2, 1, 0}}));
    ASSERT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_TRUE(dialog.succeeded());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ExpectRestored();
    EXPECT_EQ(Frames(ModRxTx::CmdEqBypass), (std::vector<ReceivedFrameView>{{0, 2, 1, 0}, {0, 2, 0, 0}}));
    EXPECT_EQ(Frames(ModRxTx::CmdFirEnable), (std::vector<ReceivedFrameView>{{0, 2, 1, 0}, {0, 2, 0, 0}}));
    EXPECT_EQ(handed.size(), 81600u);
    EXPECT_EQ(handed, dialog.impulseResponse());
    EXPECT_EQ(dialog.latencySamples(), engine.LatencySamples());
    EXPECT_TRUE(dialogs_->messages().empty()) << dialogs_->transcript().join("\n").toStdString();
}

// Closing the window, a time-out, a refused start and a refused hand-off all stop the engine,
// switch the processes back and say so.
TEST_F(MeasureWindowsTest, EveryEndingRestoresTheProcessesAndStopsTheEngine)
{
    struct Case
    {
        const char* name;
        bool stalled;
        AsioChannels asio;
        bool handOffTakes;
        QString message;
        bool namingFails = false;
    };
    const std::vector<Case> cases{
        {"close",
         true,
         {0, 1, 1},
         true,
         "Measurement stopped: the amplifier's processes are switched on again"},
        {"time-out",
         true,
         {0, 1, 1},
         true,
         "timeout\nThe sound card has not delivered any sound since START"},
        {"refused start", false, {0, 1, 7}, true, "No such channel on SIM"},
        {"refused hand-off", false, {0, 1, 1}, false, "Error"},
        {"naming the response fails", false, {0, 1, 1}, true, "timeout, error:5", true},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audio::simSettings().stalled = c.stalled;
        dialogs_->clear();
        audio::MeasureEngine engine(host_);
        FrmMeasure dialog(Dev, 10, ModeMeasure, engine, c.asio,
                          [&](const std::vector<double>&) { return c.handOffTakes; });
        if (c.namingFails)
            dialog.setNaming([] { throw std::runtime_error("no name"); });
        dialog.show();
        Click(dialog.UCBtnStart);
        if (std::string(c.name) == "close") {
            ExpectSwitchedOff();
            dialog.close();
        }
        // The time-out case ends only after the dialog's own (scaled) time-out.
        ASSERT_TRUE(
            WaitFor([&] { return !dialog.isVisible(); }, Timeouts::Scaled(FrmMeasure::TimeOutMs) + 15000));
        EXPECT_FALSE(dialog.succeeded());
        EXPECT_EQ(engine.MeasureState() == 3, !c.handOffTakes || c.namingFails);
        EXPECT_FALSE(dialog.running());
        EXPECT_EQ(dialogs_->countMessages(c.message), 1) << dialogs_->transcript().join("\n").toStdString();
        ExpectRestored();
        // Output 2's EQ went off and back to its stored bit; an output's FIR is never switched.
        const auto eq = Frames(ModRxTx::CmdEqBypass);
        ASSERT_GE(eq.size(), 2u);
        EXPECT_EQ(eq.front(), (ReceivedFrameView{1, 2, 1, 0}));
        EXPECT_EQ(eq.back(), (ReceivedFrameView{1, 2, 0, 0}));
        EXPECT_TRUE(Frames(ModRxTx::CmdFirEnable).empty());
        Amp().ClearFrames();
    }
}

TEST_F(MeasureWindowsTest, ASilentInputShowsNoLevelAndTheRunGoesOn)
{
    Start();
    audio::simSettings().silent = true;
    audio::simSettings().speed = 8;
    audio::MeasureEngine engine(host_);
    FrmMeasure dialog(Dev, 2, ModeMeasure, engine, sim_, {});
    dialog.show();
    Click(dialog.UCBtnStart);
    QStringList shown;
    ASSERT_TRUE(WaitFor([&] {
        if (dialog.LblPeakMis->isVisible() && !shown.contains(dialog.LblPeakMis->text()))
            shown << dialog.LblPeakMis->text();
        return !dialog.isVisible();
    }));
    EXPECT_EQ(shown, QStringList{"Peak Level = --"});
    EXPECT_TRUE(dialog.succeeded());
    EXPECT_TRUE(dialogs_->messages().empty());
}

// The time-out ends a run whose card has stopped, not one that still advances: a loaded machine may
// record slower than a time-out scaled down for tests.
TEST_F(MeasureWindowsTest, ARunThatStillAdvancesOutlastsTheTimeOut)
{
    Start();
    // In real time the recording alone (the sweep and the 1.7 s around its response) lasts more
    // than three times the time-out of 2 s, which still leaves the computing after it room on a
    // busy machine.
    audio::simSettings().speed = 1;
    const QByteArray scaleBefore = qgetenv("XRA_TIMEOUT_SCALE");
    qputenv("XRA_TIMEOUT_SCALE", "0.04");
    ASSERT_EQ(Timeouts::Scaled(FrmMeasure::TimeOutMs), 2000);
    audio::MeasureEngine engine(host_);
    FrmMeasure dialog(Dev, 2, ModeMeasure, engine, sim_, {});
    dialog.show();
    Click(dialog.UCBtnStart);
    const bool ended = WaitFor([&] { return !dialog.isVisible(); }, 20000);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(dialog.succeeded()) << dialogs_->transcript().join("\n").toStdString();

    // The microphone test likewise.
    FrmTestMic mic(Dev, 2, engine, sim_);
    mic.show();
    Click(mic.UCBtn[1]);
    const bool tested = WaitFor([&] { return !mic.testing(); }, 20000);
    qputenv("XRA_TIMEOUT_SCALE", scaleBefore);
    ASSERT_TRUE(tested);
    EXPECT_TRUE(mic.isVisible());
    EXPECT_TRUE(dialogs_->messages().empty()) << dialogs_->transcript().join("\n").toStdString();
}

TEST_F(MeasureWindowsTest, VerifyModeOffersTheEqOnlyAndForcesItOn)
{
    Start();
    audio::MeasureEngine engine(host_);
    ModVar::ImageOf(Dev)[132] = 0x04; // input 2's EQ stored off
    FrmMeasure dialog(Dev, 2, ModeVerify, engine, sim_, {});
    dialog.show();
    EXPECT_EQ(dialog.run.rows.options(), (ProcessOptions{true, false, false}));
    EXPECT_FALSE(dialog.run.rows.labels[2]->isVisible());
    QTest::mouseClick(dialog.run.rows.labels[0], Qt::LeftButton); // no dynamics
    QTest::mouseClick(dialog.run.rows.pictures[1], Qt::LeftButton);
    Click(dialog.UCBtnStart);
    ASSERT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(Frames(ModRxTx::CmdEqBypass), (std::vector<ReceivedFrameView>{{0, 2, 0, 0}, {0, 2, 1, 0}}));
    EXPECT_EQ(Amp().FrameCount(), 2u);
}

// VERIFY of a stored correction: the sections it uses are checked and switched on for the
// measurement, then set back to their stored bits. An input's FIR; an output's only in FIR crossover
// mode (in IIR or MIR mode its FIR is not the correction's).
TEST_F(MeasureWindowsTest, VerifyModeSwitchesOnTheSectionsTheCorrectionUses)
{
    Start();
    audio::simSettings().speed = 8;
    DeviceImage& img = ModVar::ImageOf(Dev);
    img[677] = 0x04;  // input 2's FIR stored off
    img[1410] = 0x08; // output 3's FIR stored off
    struct Case
    {
        const char* name;
        int channel;
        int xoverMode;
        int correctionType;
        ProcessOptions options;
        std::vector<ReceivedFrameView> eq, fir;
    };
    const std::vector<Case> cases{
        {"input, FIR+IIR",
         2,
         0,
         2,
         {true, true, true},
         {{0, 2, 0, 0}, {0, 2, 0, 0}},
         {{0, 2, 0, 0}, {0, 2, 1, 0}}},
        {"input, FIR", 2, 0, 0, {true, false, true}, {}, {{0, 2, 0, 0}, {0, 2, 1, 0}}},
        {"input, IIR", 2, 0, 1, {true, true, false}, {{0, 2, 0, 0}, {0, 2, 0, 0}}, {}},
        {"output in FIR mode, FIR+IIR",
         11,
         1,
         2,
         {true, true, true},
         {{1, 3, 0, 0}, {1, 3, 1, 0}},
         {{1, 3, 0, 0}, {1, 3, 1, 0}}},
        {"output in IIR mode, FIR+IIR", 11, 0, 2, {true, true, false}, {{1, 3, 0, 0}, {1, 3, 1, 0}}, {}},
        {"output in MIR mode, FIR", 11, 2, 0, {true, false, false}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        img[1636 + 3] = static_cast<std::uint8_t>(c.xoverMode);
        audio::MeasureEngine engine(host_);
        FrmMeasure dialog(Dev, c.channel, ModeVerify, engine, sim_, {}, nullptr,
                          CorrectionSections::OfType(c.correctionType));
        dialog.show();
        EXPECT_EQ(dialog.run.rows.options(), c.options);
        EXPECT_EQ(dialog.run.rows.labels[2]->isVisible(), c.options[OptionFir]);
        QTest::mouseClick(dialog.run.rows.labels[0], Qt::LeftButton); // no dynamics
        Click(dialog.UCBtnStart);
        ASSERT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
        EXPECT_TRUE(dialog.succeeded()) << dialogs_->transcript().join("\n").toStdString();
        EXPECT_EQ(Frames(ModRxTx::CmdEqBypass), c.eq);
        EXPECT_EQ(Frames(ModRxTx::CmdFirEnable), c.fir);
        EXPECT_EQ(Amp().FrameCount(), c.eq.size() + c.fir.size());
        Amp().ClearFrames();
    }
}

TEST_F(MeasureWindowsTest, PeakCaptionsAndMeterWidths)
{
    struct Case
    {
        float peak;
        std::string caption;
    };
    for (const Case& c : {Case{0.5f, "Peak Level = -6 dB"}, Case{1.0f, "Peak Level = 0 dB"},
                          Case{0.0f, "Peak Level = --"}, Case{-1.0f, "Peak Level = --"}})
        EXPECT_EQ(PeakCaption(c.peak), c.caption) << c.peak;
    struct Width
    {
        double db;
        int width;
    };
    for (const Width w : {Width{-12, 4200}, Width{-40, 0}, Width{-45, 0}, Width{3, 6450}, Width{-39.96, 0}})
        EXPECT_EQ(FrmTestMic::MeterWidth(w.db), w.width) << w.db;
}

TEST_F(MeasureWindowsTest, MicTestsRepeatInOneOpeningEachRestoringTheProcesses)
{
    Start();
    audio::simSettings().speed = 8;
    audio::MeasureEngine engine(host_);
    FrmTestMic dialog(Dev, 2, engine, sim_);
    dialog.show();
    EXPECT_EQ(dialog.run.rows.options(), (ProcessOptions{true, true, true}));
    EXPECT_EQ(dialog.UCBtn[1]->caption(), "START");
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        audio::simSettings().silent = run == 1;
        Click(dialog.UCBtn[1]);
        EXPECT_EQ(dialog.UCBtn[1]->caption(), "TEST");
        EXPECT_FALSE(dialog.UCBtn[0]->clickEnabled());
        ExpectSwitchedOff();
        QStringList levels;
        ASSERT_TRUE(WaitFor([&] {
            if (dialog.PeakValueLbl->isVisible() && !levels.contains(dialog.PeakValueLbl->text()))
                levels << dialog.PeakValueLbl->text();
            return !dialog.testing();
        }));
        ExpectRestored();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.UCBtn[0]->clickEnabled());
        // The silent run shows no level and no bar (the label starts with the last run's text), and
        // says at its end that nothing reached the input, how loud that was, beside the short text.
        ASSERT_FALSE(levels.isEmpty());
        if (run == 1) {
            EXPECT_EQ(levels.last(), "<-40 dBfs");
            EXPECT_FALSE(dialog.ImageMeter->isVisible());
            ASSERT_EQ(dialogs_->messages().size(), 1u);
            EXPECT_EQ(dialogs_->messages()[0].title, "MIC TEST");
            EXPECT_EQ(
                dialogs_->messages()[0].text,
                "timeout\nNo signal reached the microphone input: the loudest sound recorded was nothing "
                "at all (every sample 0). Check the microphone, the input and output chosen, and that the "
                "amplifier channel passes sound.");
            dialogs_->clear();
        } else {
            EXPECT_TRUE(levels.last().endsWith(" dBfs") && levels.last() != "<-40 dBfs")
                << levels.last().toStdString();
            EXPECT_TRUE(dialog.ImageMeter->isVisible());
        }
    }
    EXPECT_TRUE(dialogs_->messages().empty()) << dialogs_->transcript().join("\n").toStdString();
    Click(dialog.UCBtn[0]);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(MeasureWindowsTest, ClosingTheMicTestWhileItRunsStopsAndRestores)
{
    Start();
    audio::simSettings().stalled = true;
    audio::MeasureEngine engine(host_);
    FrmTestMic dialog(Dev, 9, engine, sim_);
    dialog.show();
    Click(dialog.UCBtn[1]);
    ExpectSwitchedOff();
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(engine.MicTestBusy(), 0);
    ExpectRestored();
    EXPECT_EQ(dialogs_->countMessages("Test stopped: the amplifier's processes are switched on again"), 1);
}

// The sound card lost 1.5 s into a run (its stream stops, its close hangs until released): the
// window is not held by the close. The dialog ends, says why, and the amplifier has its processes
// back while the close still hangs; the engine abandons that close and can run again.
TEST_F(MeasureWindowsTest, ALostSoundCardEndsTheRunWithoutWaitingForItsClose)
{
    Start();
    for (const bool micTest : {false, true}) {
        SCOPED_TRACE(micTest ? "mic test" : "measurement");
        auto gate = std::make_shared<audio::SimCloseGate>();
        audio::simSettings().loseAfter = 72000;
        audio::simSettings().closeGate = gate;
        dialogs_->clear();
        audio::MeasureEngine engine(host_);
        std::unique_ptr<QDialog> dialog;
        if (micTest) {
            auto* d = new FrmTestMic(Dev, 2, engine, sim_);
            dialog.reset(d);
            d->show();
            Click(d->UCBtn[1]);
        } else {
            auto* d = new FrmMeasure(Dev, 2, ModeMeasure, engine, sim_, {});
            dialog.reset(d);
            d->show();
            Click(d->UCBtnStart);
        }
        ExpectSwitchedOff();
        const QString lost = "The sound card stopped delivering sound 1.5 s into the run";
        ASSERT_TRUE(WaitFor([&] { return dialogs_->countMessages(lost) == 1; }))
            << dialogs_->transcript().join("\n").toStdString();
        // All this while the card's close has not returned.
        ASSERT_TRUE(WaitFor([&] { return gate->holding(); }));
        EXPECT_EQ(dialog->isVisible(), micTest); // the mic test stays open for another try
        ExpectRestored();
        EXPECT_EQ(Frames(ModRxTx::CmdEqBypass).back(), (ReceivedFrameView{0, 2, 0, 0}));
        EXPECT_EQ(dialogs_->messages().back().title, micTest ? "MIC TEST" : "MEASURE");
        EXPECT_TRUE(dialogs_->messages().back().text.contains("processes are switched on again"));
        if (!micTest) {
            EXPECT_FALSE(static_cast<FrmMeasure*>(dialog.get())->succeeded());
        }
        EXPECT_EQ(engine.Abandoned(), 1);
        EXPECT_EQ(engine.MeasureState(), 0);
        EXPECT_EQ(engine.MicTestBusy(), 0);

        // A new run on a card that works again, while the old close still hangs.
        audio::simSettings().loseAfter = 0;
        int rate = 0;
        ASSERT_EQ(engine.StartMicTest(0, 1, 1, rate), "");
        EXPECT_TRUE(WaitFor([&] { return engine.MicTestBusy() == 0; }));
        EXPECT_TRUE(gate->holding());
        gate->release();
        EXPECT_TRUE(WaitFor([&] { return !gate->holding(); }));
        Amp().ClearFrames();
    }
}

// The test-signal files under the program folder: written when missing, then played and divided
// by. Each row prepares the files and says what the run gives.
TEST_F(MeasureWindowsTest, TheSweepFilesAreWrittenWhenMissingAndUsedByTheMeasurement)
{
    namespace fs = std::filesystem;
    Start();
    const fs::path folder = fs::path(AppFolder::Path()) / "TS";
    const fs::path sw = folder / "SW.wav", isw = folder / "ISW.wav";
    fs::remove_all(folder);
    const audio::SweepParams spec;
    std::string error;

    // The first measurement writes both and measures as the engine's own sweep does.
    audio::MeasureEngine engine(host_);
    auto measure = [&](std::vector<double>& ir) {
        FrmMeasure dialog(Dev, 2, ModeMeasure, engine, sim_, {});
        dialog.show();
        Click(dialog.UCBtnStart);
        EXPECT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
        ir = dialog.impulseResponse();
        return dialog.succeeded();
    };
    std::vector<double> reference;
    ASSERT_TRUE(measure(reference)) << dialogs_->transcript().join("\n").toStdString();
    const auto written = audio::ReadWav(sw, error);
    ASSERT_TRUE(written) << error;
    ASSERT_EQ(written->size(), spec.length);
    const auto sweep = audio::MakeSweep(spec);
    for (std::size_t i = 0; i < sweep.size(); i += 997)
        EXPECT_FLOAT_EQ(static_cast<float>((*written)[i]), static_cast<float>(sweep[i]));
    const auto inverse = audio::ReadWav(isw, error);
    ASSERT_TRUE(inverse) << error;
    EXPECT_EQ(inverse->size(), audio::InverseLengthFor(spec.length));

    auto peakOf = [](const std::vector<double>& v) {
        double p = 0;
        for (double x : v)
            p = std::max(p, std::fabs(x));
        return p;
    };
    audio::SweepParams half = spec, twice = spec;
    half.amplitude = spec.amplitude / 2;
    twice.amplitude = spec.amplitude * 2;
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
        double irScale;  // of the response measured with the files as written first; 0: refused
        QString message; // the refusal
    };
    const std::vector<Case> cases{
        {"a quieter sweep is not the program's: refused, and written again with its inverse",
         [&] { ASSERT_TRUE(audio::WriteWav(sw, audio::MakeSweep(half), error)); }, 0.0,
         "The test signal file " + QString::fromStdString(sw.string()) +
             " is not the measurement sweep this program writes; it was not played and has been written "
             "again"},
        {"so the next start measures as the first did", [] {}, 1.0, {}},
        {"a sweep louder than the program's is refused before it reaches the loudspeaker",
         [&] { ASSERT_TRUE(audio::WriteWav(sw, audio::MakeSweep(twice), error)); }, 0.0,
         "peaks at 0.0 dBFS, above the measurement's own -6.0 dBFS"},
        {"the inverse of a louder sweep: the response halves",
         [&] {
             ASSERT_TRUE(audio::WriteWav(
                 isw, audio::InverseSweep(audio::MakeSweep(twice), audio::InverseLengthFor(spec.length)),
                 error));
             ASSERT_TRUE(audio::WriteWav(sw, audio::MakeSweep(spec), error));
         },
         0.5,
         {}},
        {"a sweep file that is no WAV file is refused",
         [&] { std::ofstream(sw, std::ios::binary) << "not a wave"; }, 0.0,
         "The test signal file " + QString::fromStdString(sw.string()) + " is not a WAV file"},
        {"a sweep longer than the program's is refused",
         [&] {
             audio::SweepParams longer = spec;
             longer.length = audio::InverseLengthFor(spec.length);
             ASSERT_TRUE(audio::WriteWav(sw, audio::MakeSweep(longer), error));
         },
         0.0, "is not the measurement sweep this program writes"},
        {"an inverse too short for the recording is refused",
         [&] {
             ASSERT_TRUE(audio::WriteWav(sw, audio::MakeSweep(spec), error));
             ASSERT_TRUE(audio::WriteWav(isw, std::vector<double>(1024, 0.0), error));
         },
         0.0, "does not fit the sweep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs_->clear();
        Amp().ClearFrames();
        c.prepare();
        std::vector<double> ir;
        const bool ok = measure(ir);
        EXPECT_EQ(ok, c.irScale > 0) << dialogs_->transcript().join("\n").toStdString();
        if (ok) {
            ASSERT_EQ(ir.size(), reference.size());
            EXPECT_NEAR(peakOf(ir) / peakOf(reference), c.irScale, 1e-3);
        } else {
            EXPECT_EQ(dialogs_->countMessages(c.message), 1)
                << dialogs_->transcript().join("\n").toStdString();
            EXPECT_EQ(Frames(ModRxTx::CmdEqBypass).back(), (ReceivedFrameView{0, 2, 0, 0}));
        }
    }
}

// The simulated card reads the channel back at the start of every run: a gain or polarity set as
// the edit window sets it is heard in the next measurement.
TEST_F(MeasureWindowsTest, TheSimCardHearsTheChannelAsTheAmplifierHoldsItAtEachRun)
{
    Start();
    SimCardChannel::Through card(Dev, 2);
    audio::MeasureEngine engine(host_);
    auto peak = [&] {
        int rate = 0;
        EXPECT_EQ(engine.StartMeasurement(0, 1, 1, rate, 1000), "");
        EXPECT_TRUE(WaitFor([&] { return engine.MeasureState() == 3; }));
        double p = 0;
        for (double x : engine.ImpulseResponse())
            p = std::fabs(x) > std::fabs(p) ? x : p;
        return p;
    };
    const double asStarted = peak();
    ASSERT_GT(std::fabs(asStarted), 0.01);
    struct Case
    {
        const char* what;
        std::uint8_t gain; // channel gain code, 120 = 0 dB
        bool inverted;
        double ratio; // of the response's peak to the first run's
    };
    for (const Case& c : {Case{"-6 dB, inverted", 60, true, -std::pow(10.0, -6.0 / 20)},
                          Case{"back to 0 dB, upright", 120, false, 1.0}}) {
        SCOPED_TRACE(c.what);
        ModRxTx::SendCommand(Dev, ModRxTx::CmdGain, 0, 2, c.gain);
        ModRxTx::SendCommand(Dev, ModRxTx::CmdPolarity, 0, 2, c.inverted ? 1 : 0);
        EXPECT_NEAR(peak() / asStarted, c.ratio, 1e-3);
    }
}

// PEQ bands on in the amplifier are heard as it plays them: long after the peak, where the room's
// tail (RT60 0.25 s) has died away, the measured response holds nothing of the bells' start coming
// back around.
TEST_F(MeasureWindowsTest, TheSimCardHearsTheChannelsBandsWithNoLateEcho)
{
    Start();
    DeviceImage& img = ModVar::ImageOf(Dev);
    struct Bell
    {
        int hz, qCode, gainCode; // gain code (dB + 15) * 2, bit 7 clear: active
    };
    const Bell bells[] = {{120, 21, 42}, {1000, 30, 20}, {6000, 10, 50}, {15000, 16, 40}};
    for (int b = 0; b < 4; ++b) {
        img.setPeqType(2, b, 0); // Bell
        img.setPeqFrequency(2, b, bells[b].hz);
        img.setPeqQByte(2, b, bells[b].qCode);
        img.setPeqGainByte(2, b, bells[b].gainCode);
    }
    ASSERT_TRUE(ModVar::WriteDeviceImage(Dev, false));
    SimCardChannel::Through card(Dev, 2);
    const auto chain = SimCardChannel::ReadChannelChain(Dev, 2);
    ASSERT_TRUE(chain);
    ASSERT_EQ(chain->peq.size(), 4u);
    audio::MeasureEngine engine(host_);
    int rate = 0;
    ASSERT_EQ(engine.StartMeasurement(0, 1, 1, rate, 1000), "");
    ASSERT_TRUE(WaitFor([&] { return engine.MeasureState() == 3; }));
    const std::vector<double> ir = engine.ImpulseResponse();
    std::size_t peak = 0;
    for (std::size_t i = 0; i < ir.size(); ++i)
        peak = std::fabs(ir[i]) > std::fabs(ir[peak]) ? i : peak;
    double late = 0;
    for (std::size_t i = peak + static_cast<std::size_t>(0.3 * 48000); i < ir.size(); ++i)
        late = std::max(late, std::fabs(ir[i]));
    EXPECT_LT(20 * std::log10(late / std::fabs(ir[peak])), -90.0);
}

} // namespace

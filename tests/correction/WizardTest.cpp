// The correction wizard window: channel rules, restore, page switching, correction types, panels and
// the engine's results reaching the plots; closing ends the engine's worker.
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/DeviceImage.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "correction/design/PanelCorrection.h"
#include "correction/design/PanelFirIir.h"
#include "correction/frame/FrmWizTonvera.h"
#include "correction/kit/PanelWidgets.h"
#include "correction/kit/ProcessingImage.h"
#include "correction/kit/WizardLayout.h"
#include "correction/kit/WizardPanel.h"
#include "correction/kit/WizardPanelColumn.h"
#include "correction/plots/PlotWidgets.h"
#include "correction/plots/UCTraceSel.h"
#include "correction/session/WizardStateFiles.h"
#include "correction/store/AeqChannel.h"
#include "correction/store/CorrectionTypeRefusal.h"
#include "device/ModFuncCommon.h"
#include "tests/correction/WizardOpen.h"
#include "tests/correction/WizardWait.h"
#include "tests/support/ProgramState.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {

// Device slot passed to every call in this file; SetUp, and each case of the first test, prepare
// it again through PrepareWizardDevice.
constexpr int D = 3;

// Fixture giving each test a freshly prepared device, a ScriptedDialogs whose recorded message
// boxes the tests read back, and a temporary home folder of its own.
class WizardTest : public ::testing::Test
{
  protected:
    // Runs before every test, so lock masks, crossover modes and the model type changed by one
    // test start over in the next.
    void SetUp() override { PrepareWizardDevice(D); }
    // Outputs are numbered from zero here, so channel 8 is output 0 and channel 9 is output 1.
    static void SetXoverMode(int output, int mode)
    {
        // Writes the mode straight into the device image. The refusal text checked in the
        // correction-type test ties mode 0 to the IIR crossover.
        ModVar::ImageOf(D)[ImageOffset::XoverMode + output] = mode;
    }
    // ORs one more bit into the user lock mask, so repeated calls add up rather than replace each
    // other.
    static void LockUser(int bit)
    {
        DeviceSettings& s = ModVar::SettingsOf(D);
        // The mask is 16 bits wide, so only bits 0 to 15 fit after the cast.
        s.setUserLockMask(static_cast<std::uint16_t>(s.userLockMask() | (1u << bit)));
    }
    // Tests read what it recorded through messages(), and empty it between passes with clear().
    ScriptedDialogs dialogs;
    // The wizard writes its working response file: each test in a folder of its own.
    TempHome home_{"wizard"};
};

TEST_F(WizardTest, LaunchCheckAndCapabilityFollowTheChannel)
{
    // A channel below 8 is an input and one of 8 or more is an output. A lockBit of -1 means no
    // user lock, and groupBands is applied to inputs only. When opens is false, the fields after
    // it are not read.
    struct Case
    {
        int channel;
        int xover; // output crossover mode
        int lockBit;
        std::uint16_t groupBands;
        bool opens;
        int locked, firUnavailable, capability;
        const char* iir;
        const char* fir;
        const char* cause; // shown with a refused correction type
    };
    // For inputs, the locked count equals the bits set in groupBands, out of 12 bands: 0x0007
    // gives 3 locked and "Max 9 PEQ", 0x07FF gives 11 and "Max 1 PEQ", and 0x0FFF gives 12 and
    // "Not Available". With all 12 locked plus lock bit 10, channel 0 refuses to open. Channel 8
    // refuses in crossover mode 0 but opens in mode 1.
    const Case cases[] = {
        {0, 0, -1, 0x0007, true, 3, 0, 2, "Max 9 PEQ", "Max 512 Taps", ""},
        {0, 0, 10, 0x0FFF, false, 0, 0, 0, "", "", ""},
        {1, 0, 10, 0x07FF, true, 11, 255, 1, "Max 1 PEQ", "Not Available", "Inp CH-B: its FIR is locked."},
        {2, 0, -1, 0x0FFF, true, 12, 0, 0, "Not Available", "Max 512 Taps",
         "Inp CH-C: every PEQ band is locked."},
        {8, 0, 3, 0, false, 0, 0, 0, "", "", ""},
        {8, 1, 3, 0, true, 8, 0, 0, "Not Available", "Max 512 Taps", "Out CH-1: its PEQ is locked."},
        {9, 2, -1, 0, true, 0, 255, 1, "Max 8 PEQ", "Not Available",
         "Out CH-2: its FIR holds the MIR crossover. The correction uses an output's FIR only when the "
         "crossover mode is FIR."},
        {10, 1, 7, 0, true, 0, 255, 2, "Max 8 PEQ", "Not Available", ""},
    };
    for (const Case& c : cases) {
        // Re-prepared for each row, so a lock bit or crossover mode from the row before does not
        // carry over.
        PrepareWizardDevice(D);
        // The crossover mode belongs to an output, at index channel - 8.
        if (c.channel >= 8)
            SetXoverMode(c.channel - 8, c.xover);
        if (c.lockBit >= 0)
            LockUser(c.lockBit);
        // Only inputs take a group PEQ mask; outputs keep whatever the prepared device holds.
        if (c.channel < 8)
            ModVar::SettingsOf(D).setGroupPeqMask(c.channel, c.groupBands);
        // An empty optional means the launch is refused. ASSERT stops the test at the first row
        // whose opening disagrees, so the fields of a refused result are never read.
        const auto r = AeqChannel::CheckLaunch(D, c.channel);
        ASSERT_EQ(r.has_value(), c.opens) << "channel " << c.channel;
        if (!r)
            continue;
        EXPECT_EQ(r->LockedPeqCount, c.locked) << "channel " << c.channel;
        EXPECT_EQ(r->FirUnavailable, c.firUnavailable) << "channel " << c.channel;
        // Capability is computed from the launch result together with the device and channel, not
        // from the result alone.
        EXPECT_EQ(AeqChannel::GetCorrectionCapability(*r, D, c.channel), c.capability)
            << "channel " << c.channel;
        const AeqChannel::DevicePanel p = AeqChannel::ShowDevicePanel(*r, D, c.channel);
        EXPECT_EQ(p.Iir, c.iir) << "channel " << c.channel;
        EXPECT_EQ(p.Fir, c.fir) << "channel " << c.channel;
        // Cause is the text appended to a refused correction type. Several rows that open expect
        // it empty, including channel 10 whose FIR is unavailable.
        EXPECT_EQ(CorrectionTypeRefusal::Cause(*r, D, c.channel), c.cause) << "channel " << c.channel;
    }
    // A default-constructed launch result still names the channel; channel 11 is the fourth
    // output.
    EXPECT_EQ(AeqChannel::ShowDevicePanel({}, D, 11).Channel, "Out CH-4");
    // Changed after the loop, so no row is affected. With ModelType 3, input 0 reports no IIR even
    // for an empty result.
    deviceTable()[D].ModelType = 3;
    EXPECT_EQ(AeqChannel::ShowDevicePanel({}, D, 0).Iir, "Not Available");
}

TEST_F(WizardTest, RefusedLaunchShowsTheMessageAndOpensNothing)
{
    // Same setup as the refused row for channel 0: all 12 bands locked plus lock bit 10.
    ModVar::SettingsOf(D).setGroupPeqMask(0, 0x0FFF);
    LockUser(10);
    DefaultStateSource source;
    // A refused launch returns false with no parent window and shows exactly one message box,
    // titled "AEQ".
    EXPECT_FALSE(OpenAeqWizard(nullptr, D, 0, source));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, "Filters not available for AEQ");
    EXPECT_EQ(dialogs.messages()[0].title, "AEQ");
}

TEST_F(WizardTest, OpensOnInfoComputesTheDefaultResponseAndDrawsIt)
{
    DefaultStateSource source;
    // Held in a unique_ptr so the window can be destroyed at a chosen point further down.
    auto w = std::make_unique<FrmWizTonvera>(D, 0, AeqChannel::Resources{}, source);
    w->show();
    EXPECT_EQ(w->windowTitle(), "AEQ: CH A");
    EXPECT_EQ(w->currentPage(), FrmWizTonvera::PageInfo);
    // WaitDrawn has to succeed before lastResult is read. An empty Error shows that the default
    // response was computed without failure.
    ASSERT_TRUE(WaitDrawn(*w));
    ASSERT_TRUE(w->lastResult());
    EXPECT_TRUE(w->lastResult()->Error.empty());
    // The page switch is checked straight after the click, with no wait in between.
    QTest::mouseClick(w->pageButton(FrmWizTonvera::PageAeq), Qt::LeftButton);
    EXPECT_EQ(w->currentPage(), FrmWizTonvera::PageAeq);
    EXPECT_TRUE(w->calcPlot(0)->isVisible());
    EXPECT_GT(w->calcPlot(1)->curvesDrawn(), 0);
    // The latency and the band count show in the Latency box and the IIR grid, not in labels of their own.
    for (const QLabel* l : w->findChildren<QLabel*>())
        EXPECT_FALSE(l->text().startsWith("FIR latency") || l->text().startsWith("IIR bands"))
            << l->text().toStdString();
    // The device panel uses the "Inp CH-A" form, while the window title uses "CH A".
    EXPECT_EQ(w->devicePanelLabel(0)->text(), "Inp CH-A");
    // Exactly one page frame shows and one page button is lit.
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(w->pageFrame(p)->isVisible(), p == FrmWizTonvera::PageAeq);
    // Destroying the window mid-design ends the worker.
    QTest::mouseClick(w->typeButton(1), Qt::LeftButton);
    // Destroys the window while the design started by type button 1 may still be running. The test
    // relies on the destructor ending that worker and returning.
    w.reset();
}

TEST_F(WizardTest, CorrectionTypeRefusalsFollowTheCapability)
{
    SetXoverMode(0, 0); // output 1 in IIR crossover mode: IIR only
    DefaultStateSource source;
    // Given the real launch result rather than empty Resources, so the capability limits of output
    // 1 apply. The dereference relies on channel 8 opening while no user lock is set.
    FrmWizTonvera w(D, 8, *AeqChannel::CheckLaunch(D, 8), source);
    // The saved FIR type was brought to IIR before the first design.
    EXPECT_EQ(w.state().Settings.CorrectionType, 1);
    // The engine already holds type 1, so the refusal was applied before the engine received any
    // settings.
    EXPECT_EQ(w.engine().settings().CorrectionType, 1);
    w.show();
    // Both clicks are refused and each records one message. The cause follows the message after
    // two newlines.
    QTest::mouseClick(w.typeButton(0), Qt::LeftButton);
    QTest::mouseClick(w.typeButton(2), Qt::LeftButton);
    // The refusal names the output's crossover mode: the edit window shows an FIR block there.
    const QString cause =
        QStringLiteral("\n\nOut CH-1: its crossover is in IIR mode. The correction uses an output's FIR "
                       "only when the crossover mode is FIR.");
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Can't select FIR or FIR+IIR option, the device has no FIR filters") + cause);
    EXPECT_EQ(dialogs.messages()[0].title, "FIR");
    EXPECT_EQ(dialogs.messages()[1].text,
              QStringLiteral("Can't select FIR+IIR option, the device has no FIR or IIR filters") + cause);
    // Two refusals in a row leave the type where it was.
    EXPECT_EQ(w.state().Settings.CorrectionType, 1);
    ASSERT_TRUE(WaitDrawn(w));
}

TEST_F(WizardTest, RestoreHandsTheSavedStateToTheEngineWithItsRules)
{
    // The lambda edits the saved state before the wizard reads it in its constructor.
    SavedState source([](WizardState& s) {
        s.Settings.CorrectionType = 1;
        s.Settings.CorrPhase.Enabled = true;
        s.Settings.CorrMagn.Enabled = false;
        s.Settings.Target.Enabled = false;
        s.Settings.Mode = 1;
        s.PlotViewCount = 7;
    });
    FrmWizTonvera w(D, 0, AeqChannel::Resources{}, source);
    const aeq::AeqSettings& e = w.engine().settings();
    // The engine does not take every saved value. Phase correction arrives disabled although it
    // was saved enabled, and magnitude and target arrive enabled although they were saved
    // disabled.
    EXPECT_EQ(e.CorrectionType, 1);
    EXPECT_FALSE(e.CorrPhase.Enabled);
    EXPECT_TRUE(e.CorrMagn.Enabled);
    EXPECT_TRUE(e.Target.Enabled);
    EXPECT_EQ(e.Mode, 1);
    // A saved view count of 7 is brought down to 2.
    EXPECT_EQ(w.plotViewCount(), 2);
    EXPECT_EQ(w.modeCombo()->toolTip(), "AEQ mode");
    ASSERT_TRUE(WaitDrawn(w));
}

TEST_F(WizardTest, RestoredValuesAreHeldToTheirEditorsBeforeTheFirstDesign)
{
    struct Case
    {
        int taps;
        double latency;
        int filters;
        double boost;
        int wantTaps;
        double wantLatency;
        int wantFilters;
        double wantBoost;
    };
    // Input 0 takes 512 taps and 12 bands.
    const Case cases[] = {
        {100, 0.5, 0, -3, 256, 1, 1, 0},
        {100000, 50, 99, 45, 512, 9.7, 12, 30},
        {300, 3.456, 7, 12.4, 300, 3.46, 7, 12},
        {512, std::nan(""), 5, std::nan(""), 512, 5, 5, 20},
    };
    for (const Case& c : cases) {
        // Each row has a different tap count, so the count identifies the failing row.
        SCOPED_TRACE(c.taps);
        SavedState source([&c](WizardState& s) {
            s.Settings.Fir.Taps = c.taps;
            s.Settings.Fir.Latency = c.latency;
            // With AutoLatency off, the saved latency itself is what the limits above are checked
            // against.
            s.Settings.Fir.AutoLatency = false;
            s.Settings.Iir.FilterCount = c.filters;
            s.Settings.MaxBoost = c.boost;
        });
        FrmWizTonvera w(D, 0, AeqChannel::Resources{}, source);
        const aeq::AeqSettings& e = w.engine().settings();
        EXPECT_EQ(e.Fir.Taps, c.wantTaps);
        EXPECT_DOUBLE_EQ(e.Fir.Latency, c.wantLatency);
        EXPECT_EQ(e.Iir.FilterCount, c.wantFilters);
        EXPECT_DOUBLE_EQ(e.MaxBoost, c.wantBoost);
        w.show();
        w.ShowWizardPage(FrmWizTonvera::PageAeq);
        PanelFirIir& fir = w.aeqPanel()->firIir();
        EXPECT_EQ(fir.tapsBox()->text(), QString::number(c.wantTaps));
        // QString::number prints the shortest form, so latency 1 is expected as "1" and 3.46 as
        // "3.46".
        EXPECT_EQ(fir.latencyBox()->text(), QString::number(c.wantLatency));
        // Exact comparisons after the page is shown confirm that filling the editors did not move
        // the engine's values.
        EXPECT_EQ(w.engine().settings().Fir.Latency, c.wantLatency);
        EXPECT_EQ(w.engine().settings().Iir.FilterCount, c.wantFilters);
        ASSERT_TRUE(WaitDrawn(w));
    }
}

TEST_F(WizardTest, ModeChoicePanelsAndPlotViews)
{
    DefaultStateSource source;
    FrmWizTonvera w(D, 0, AeqChannel::Resources{}, source);
    w.show();
    // The slot is called directly rather than through the combo box.
    w.AEQModeItemSelected(1);
    EXPECT_EQ(w.engine().settings().Mode, 1);
    QTest::mouseClick(w.pageButton(FrmWizTonvera::PageAeq), Qt::LeftButton);
    // The panel is found by its caption; a null result would mean no panel carries that caption.
    WizardPanel* win = w.panel("IR WINDOW");
    ASSERT_NE(win, nullptr);
    // The closed height is taken first, so opening the panel can be seen to make it taller.
    const int closed = win->height();
    win->toggle();
    EXPECT_TRUE(win->isOpen());
    EXPECT_GT(win->height(), closed);
    // A count of 0 shows only plot 0 of the current page. The measure plots belong to the IR page
    // and stay hidden on the AEQ page.
    w.SetPlotViewCount(0);
    EXPECT_TRUE(w.calcPlot(0)->isVisible());
    EXPECT_FALSE(w.calcPlot(1)->isVisible());
    EXPECT_FALSE(w.measurePlot(0)->isVisible());
    QTest::mouseClick(w.pageButton(FrmWizTonvera::PageIr), Qt::LeftButton);
    // The IR page follows the count already set: with 0, only its first plot shows.
    EXPECT_TRUE(w.measurePlot(0)->isVisible());
    EXPECT_FALSE(w.measurePlot(1)->isVisible());
    EXPECT_FALSE(w.calcPlot(0)->isVisible());
    // A count of 2 reaches plot index 2, the third plot.
    w.SetPlotViewCount(2);
    EXPECT_TRUE(w.measurePlot(2)->isVisible());
    ASSERT_TRUE(WaitDrawn(w));
}

// Before any file is drawn the LISTEN and verify plots already have ranges to draw in.
TEST_F(WizardTest, ListenAndVerifyPlotsStartWithTheirRanges)
{
    using namespace CorrPlot;
    DefaultStateSource source;
    FrmWizTonvera w(D, 0, AeqChannel::Resources{}, source);
    // Three LISTEN plots and three verify plots, each checked against the same default ranges.
    for (int i = 0; i < 3; ++i)
        for (UCPlot* p : {w.listenPlot(i), w.verifyPlot(i)}) {
            SCOPED_TRACE(i);
            struct Want
            {
                int type;
                double lo, hi;
            };
            for (const Want& c : {Want{Time, -0.1, 0.1}, Want{Magnitude, -15, 15},
                                  Want{PhaseUnwrap, -180, 180}, Want{GroupDelay, -180, 180}}) {
                EXPECT_DOUBLE_EQ(p->range(c.type).Lo, c.lo) << c.type;
                EXPECT_DOUBLE_EQ(p->range(c.type).Hi, c.hi) << c.type;
            }
            const AxisRanges& r = p->context().Ranges;
            // Converts the plot index to index the per-plot range arrays.
            const auto k = static_cast<std::size_t>(i);
            EXPECT_EQ(r.Magn[k].XMin, 10);
            EXPECT_EQ(r.Magn[k].XMax, 22000);
            EXPECT_EQ(r.Unwrap[k].ResetYMin, -180);
            EXPECT_EQ(r.GroupDelay[k].ResetYMax, 180);
            EXPECT_EQ(r.FullTimeRange, (std::array<double, 2>{-0.1, 0.1}));
            // The limit boxes show them.
            p->setUcPlotType(Magnitude);
            EXPECT_EQ(p->limitText(0), "-15");
        }
    ASSERT_TRUE(WaitDrawn(w));
}

// The IR page shows the measured response on plots of its own, with ranges of their own.
TEST_F(WizardTest, IrPageDrawsTheMeasuredResponseOnItsOwnPlots)
{
    using namespace CorrPlot;
    DefaultStateSource source;
    FrmWizTonvera w(D, 0, AeqChannel::Resources{}, source);
    w.show();
    // Drawn before the page switch, so the measure plots already hold the new response.
    ASSERT_TRUE(WaitDrawn(w));
    QTest::mouseClick(w.pageButton(FrmWizTonvera::PageIr), Qt::LeftButton);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(w.measurePlot(i)->isVisible()) << i;
        EXPECT_FALSE(w.calcPlot(i)->isVisible()) << i;
        EXPECT_TRUE(w.measurePlot(i)->ucPlotEnabled()) << i;
    }
    EXPECT_EQ(w.measurePlot(1)->caption(), "MAGNITUDE");
    // One curve, "IR", in the calculation plots' "IR" colour; no trace selector.
    UCPlot* time = w.measurePlot(0);
    EXPECT_EQ(time->ucPlotType(), Time);
    EXPECT_EQ(time->curvesDrawn(), 1);
    // The IR curve shares its colour with slot 0 of the Time curves on the AEQ page's time plot.
    EXPECT_EQ(time->curveSlot(Time, 0).Colour, w.calcPlot(0)->curveSlot(Time, 0).Colour);
    EXPECT_EQ(w.measurePlot(1)->curvesDrawn(), 1);
    // Only the calculation plots carry a trace selector.
    EXPECT_EQ(time->picture()->findChild<UCSelTrace*>(), nullptr);
    EXPECT_NE(w.calcPlot(0)->picture()->findChild<UCSelTrace*>(), nullptr);
    // The new response set its ranges: the whole time axis, and whole steps around its phase.
    const AxisPair calcTime = w.calcPlot(0)->range(Time);
    EXPECT_EQ(time->range(Time).Lo, calcTime.Lo);
    EXPECT_EQ(time->range(Time).Hi, calcTime.Hi);
    EXPECT_LT(calcTime.Lo, calcTime.Hi);
    EXPECT_LT(w.measurePlot(2)->range(PhaseUnwrap).Lo, w.measurePlot(2)->range(PhaseUnwrap).Hi);
    // The group delay range is ±10 here, unlike the ±180 that the LISTEN and verify plots start
    // with.
    EXPECT_EQ(w.measurePlot(2)->range(GroupDelay).Lo, -10);
    EXPECT_EQ(w.measurePlot(2)->range(GroupDelay).Hi, 10);

    // A zoom on the IR page leaves the AEQ page's range alone.
    QTest::mouseClick(time->toolButton(UCPlot::Tool::ZoomIn), Qt::LeftButton);
    // The sum of both ends' inward moves is positive, so zooming in pulled at least one end of the
    // time axis inward.
    EXPECT_GT(time->range(Time).Lo - calcTime.Lo + calcTime.Hi - time->range(Time).Hi, 0);
    // The calculation plot's time range is unchanged, so the two pages keep their ranges apart.
    EXPECT_EQ(w.calcPlot(0)->range(Time).Lo, calcTime.Lo);
    EXPECT_EQ(w.calcPlot(0)->range(Time).Hi, calcTime.Hi);
}

TEST_F(WizardTest, ClosingHandsTheStateToItsSinkAndTheFilesBringItBack)
{
    // Every way of closing saves the same, once.
    const std::pair<const char*, std::function<void(FrmWizTonvera&)>> ways[] = {
        {"close box", [](FrmWizTonvera& w) { w.close(); }},
        {"Esc", [](FrmWizTonvera& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        // A fixed folder, removed first so that nothing left from an earlier run can be read back
        // as this run's state.
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "xra_wizard_state_test";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Tmp");
        {
            DefaultStateSource source;
            FrmWizTonvera w(D, 0, AeqChannel::Resources{}, source);
            int saved = 0;
            // Captures by reference. An ASSERT failing inside the lambda returns only from the
            // lambda, not from the test.
            w.setStateSink([&folder, &saved](const WizardState& s) {
                ++saved;
                ASSERT_TRUE(SaveWizardState(s, folder));
            });
            w.show();
            w.AEQModeItemSelected(1);
            // Selects correction type 2, which the reopened window is expected to restore.
            w.LabelSelCorr_Click(2);
            w.SetPlotViewCount(0);
            ASSERT_TRUE(WaitDrawn(w));
            close(w);
            EXPECT_FALSE(w.isVisible());
            // The count is read right after closing, before the window is destroyed at the end of
            // the block.
            EXPECT_EQ(saved, 1);
        }
        FileWizardStateSource files(folder);
        // Built from the files alone, so its mode, type and view count can only have come from the
        // saved state.
        FrmWizTonvera again(D, 0, AeqChannel::Resources{}, files);
        EXPECT_EQ(again.state().Settings.Mode, 1);
        EXPECT_EQ(again.state().Settings.CorrectionType, 2);
        EXPECT_EQ(again.plotViewCount(), 0);
        EXPECT_EQ(again.engine().settings().CorrectionType, 2);
        ASSERT_TRUE(WaitDrawn(again));
        // Cleared again so the next closing method starts from an empty folder.
        std::filesystem::remove_all(folder);
    }
}

TEST_F(WizardTest, BusyImageRunsItsFramesFromStartToEndOfProcessing)
{
    DefaultStateSource source;
    FrmWizTonvera w(D, 0, AeqChannel::Resources{}, source);
    w.show();
    ProcessingImage* image = w.processingImage();
    QTimer* timer = w.processingTimer();
    // Picture 0 is the idle picture shown while nothing is running.
    EXPECT_EQ(image->picture(), 0);
    EXPECT_FALSE(image->isVisible()); // INFO has no busy image
    w.ShowWizardPage(FrmWizTonvera::PageAeq);
    EXPECT_TRUE(image->isVisible());
    ASSERT_TRUE(WaitDrawn(w));
    EXPECT_FALSE(timer->isActive());
    // The frame timer ticks every 150 ms. It is stopped again once the first design has been
    // drawn.
    EXPECT_EQ(timer->interval(), 150);
    EXPECT_EQ(image->picture(), 0);

    // A second start while it runs changes nothing; each tick shows the next frame, 8 wraps to 1.
    emit w.engine().StartProcessing();
    // The second start, arriving while the timer already runs, neither restarts it nor resets the
    // frame.
    emit w.engine().StartProcessing();
    ASSERT_TRUE(timer->isActive());
    EXPECT_TRUE(w.processing());
    std::vector<int> shown;
    for (int i = 0; i < 10; ++i) {
        // Emits the timer's timeout signal directly, so the ticks do not wait for 150 ms each.
        // Frames run 1 to 8 and the ninth tick wraps back to 1.
        QMetaObject::invokeMethod(timer, "timeout");
        shown.push_back(image->picture());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 1, 2}));
    // Ending the run stops the timer and returns the image to picture 0.
    emit w.engine().EndProcessing();
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(image->picture(), 0);
    // The next run starts again from frame 1; an end without a start only shows the idle picture.
    emit w.engine().StartProcessing();
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(image->picture(), 1);
    emit w.engine().EndProcessing();
    // A second end after the run has already stopped leaves picture 0 and an idle timer.
    emit w.engine().EndProcessing();
    EXPECT_EQ(image->picture(), 0);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(WizardTest, ResizeKeepsTheToolBarWideAndThePageFramesLevelWithThePlots)
{
    using ControlStyle::px;
    DefaultStateSource source;
    FrmWizTonvera w(D, 0, AeqChannel::Resources{}, source);
    w.show();
    w.ShowWizardPage(FrmWizTonvera::PageAeq);
    ASSERT_TRUE(WaitDrawn(w));
    // True only when the top of all four page panel columns is level with the top of the first
    // calculation plot.
    const auto framesLevel = [&w] {
        for (int p = 0; p < 4; ++p)
            if (w.panelColumn(p)->y() != w.calcPlot(0)->y())
                return false;
        return true;
    };
    for (double width : {12000.0, 20000.0}) {
        w.resize(px(width), px(9000));
        QApplication::processEvents();
        // The toolbar spans the frame, but never shrinks below the layout's minimum toolbar width.
        EXPECT_EQ(w.toolBar()->width(),
                  std::max(w.frameGeometry().width(), px(WizardLayout::MinToolbarWidth)))
            << width;
        EXPECT_TRUE(framesLevel()) << width;
    }
    // After the wider size, the frame is wider than that minimum, so the toolbar matches the frame
    // exactly.
    EXPECT_EQ(w.toolBar()->width(), w.frameGeometry().width());

    // Minimised, nothing moves; restored, the new size is laid out.
    w.showMinimized();
    QApplication::processEvents();
    const QRect plot = w.calcPlot(0)->geometry();
    const int bar = w.toolBar()->width();
    w.resize(px(24000), px(12000));
    QApplication::processEvents();
    EXPECT_EQ(w.calcPlot(0)->geometry(), plot);
    EXPECT_EQ(w.toolBar()->width(), bar);
    // Restoring the window lays out the larger size set while it was minimised.
    w.showNormal();
    QApplication::processEvents();
    EXPECT_EQ(w.toolBar()->width(), w.frameGeometry().width());
    EXPECT_GT(w.calcPlot(0)->width(), plot.width());
    EXPECT_TRUE(framesLevel());
}

// LOAD PRJ, SAVE PRJ and SETTINGS stay inside a window 1000 pixels wide on every page.
TEST_F(WizardTest, PageButtonsSitAsDesignedAndShowNoFocusFrameUnasked)
{
    DefaultStateSource source;
    FrmWizTonvera w(D, 0, AeqChannel::Resources{}, source);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The buttons are 1185 wide with a 45 gap, so each left edge is 1230 past the one before.
    const double lefts[] = {90, 1320, 2550, 3780};
    for (int page : {FrmWizTonvera::PageIr, FrmWizTonvera::PageAeq, FrmWizTonvera::PageListen,
                     FrmWizTonvera::PageInfo}) {
        SCOPED_TRACE(page);
        QTest::mouseClick(w.pageButton(page), Qt::LeftButton);
        for (int i = 0; i < 4; ++i) {
            const UCButton* b = w.pageButton(i);
            // Clicking a button with the mouse does not bring up its focus frame.
            EXPECT_FALSE(b->focusFrameShown()) << i;
            EXPECT_EQ(b->geometry(), ControlStyle::rect(lefts[i], 150, 1185, 465)) << i;
        }
    }
    ASSERT_TRUE(WaitDrawn(w));
}

TEST_F(WizardTest, PlotLimitBoxesTakeEveryKeyWhileTheControlsAreFilled)
{
    DefaultStateSource source;
    auto w = OpenOnAeqPage(D, source);
    QLineEdit* box = w->calcPlot(0)->limitBox(0);
    for (bool filling : {false, true}) {
        SCOPED_TRACE(filling);
        // Cleared for each pass so that each pass counts only its own messages.
        dialogs.clear();
        // The optional holds the guard only on the filling pass. The guard is destroyed at the end
        // of that iteration.
        std::optional<ModFunc::FillingControls> guard;
        if (filling)
            guard.emplace();
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, "x");
        // Outside filling, typing x is refused with one message and the box drops it. While the
        // guard lives, the box takes the key silently.
        EXPECT_EQ(dialogs.messages().size(), filling ? 0u : 1u);
        EXPECT_EQ(box->text().contains('x'), filling);
    }
    ASSERT_TRUE(WaitDrawn(*w));
}

TEST_F(WizardTest, ToolBarFileButtonsStayInsideANarrowWindow)
{
    DefaultStateSource source;
    FrmWizTonvera w(D, 0, AeqChannel::Resources{}, source);
    w.show();
    ASSERT_TRUE(WaitDrawn(w));
    QWidget* load = w.fileButton(FrmWizTonvera::LoadProject);
    QWidget* save = w.fileButton(FrmWizTonvera::SaveProject);
    QWidget* settings = w.settingsButton();
    for (int page : {FrmWizTonvera::PageListen, FrmWizTonvera::PageIr, FrmWizTonvera::PageAeq}) {
        SCOPED_TRACE(page);
        w.ShowWizardPage(page);
        // Here 1000 is plain pixels, not a ControlStyle unit passed through px.
        w.resize(1000, w.height());
        QApplication::processEvents();
        EXPECT_LT(load->geometry().right(), save->geometry().left());
        EXPECT_LT(save->geometry().right(), settings->geometry().left());
        // The settings button's right edge is mapped into window coordinates, so a clipped button
        // shows up as a value past the window's width.
        EXPECT_LE(settings->mapTo(&w, QPoint(settings->width(), 0)).x(), w.width())
            << "cut by the window's edge";
    }
}

TEST(WizardLayoutTest, PlotStackSplitsTheAreaAndNeverGoesNegative)
{
    const WizardLayout::Box area{100, 200, 9000, 6120};
    const auto three = WizardLayout::PlotStack(area, 3);
    ASSERT_EQ(three.size(), 3u);
    // 6120 high with a gap of 60 splits into three plots: 3 × 2000 + 2 × 60 = 6120, so the third
    // starts at 200 + 2 × 2060.
    EXPECT_DOUBLE_EQ(three[0].Height, 2000);
    EXPECT_DOUBLE_EQ(three[2].Top, 200 + 2 * 2060);
    // Asking for 9 plots still gives 3, and asking for 0 gives 1.
    EXPECT_EQ(WizardLayout::PlotStack(area, 9).size(), 3u);
    EXPECT_EQ(WizardLayout::PlotStack(area, 0).size(), 1u);
    // With a height of 30, the two gaps alone take 120, so each plot's height is held at 0 instead
    // of going negative.
    EXPECT_DOUBLE_EQ(WizardLayout::PlotStack({0, 0, 10, 30}, 3)[0].Height, 0);
}

} // namespace

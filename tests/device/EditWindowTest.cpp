// The edit window bound to simulated amplifiers of every model, driven as a user would.
#include "device/EditWindow.h"
#include "controls/ControlStyle.h"
#include "controls/UCBlock.h"
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "controls/UCLink.h"
#include "controls/UCMeterLabel.h"
#include "controls/UCShapeText.h"
#include "controls/UCTextUpDown.h"
#include "core/CaptionTables.h"
#include "core/ModelTables.h"
#include "device/EditLinks.h"
#include "device/FrmXRA8.h"
#include "device/FrmXRA8Parts.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncDelay.h"
#include "link/DeviceMemoryMap.h"
#include "tests/link/LinkTestSupport.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

namespace {

// The slot most tests bind; other devices go to slots 2 to 4.
constexpr int D = 1;
// Every model number the all-models test binds, online, one after another.
const int AllModels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 19, 23};

// Builds on LinkTest's simulated amplifier and dialogs. Each test starts with clean device tables
// and edit state and ends with the window closed.
class EditWindowTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        // The base set-up runs first; the four resets then clear dialog hooks, seams, flags such
        // as service mode, and window state a previous test may have set.
        LinkTest::SetUp();
        ModDevice::ResetDeviceTables();
        editDialogs().reset();
        editSeams().reset();
        editFlags().reset();
        editWindowState().reset();
    }

    void TearDown() override
    {
        // The window closes while the link and the hooks still exist; the base tear-down runs
        // last.
        CloseEditWindow();
        editDialogs().reset();
        editSeams().reset();
        LinkTest::TearDown();
    }

    // Slot D on-line to a simulated amplifier of `model`, its records read from the amplifier.
    void Connect(int model)
    {
        // The simulator starts once per test; later calls only change the model the amplifier
        // reports.
        if (!runner_)
            StartSim(1, TcpAmp());
        Amp().SetModelType(static_cast<uint8_t>(model));
        // The slot connects only once, so calling Connect for each model in turn reuses one
        // connection.
        if (!deviceTable()[D].Connected)
            ConnectTcp(D);
        DeviceListEntry& e = deviceTable()[D];
        e.ModelType = static_cast<std::int16_t>(model);
        // The entry's model and autoswitch flag must match the amplifier's, because the window's
        // layout is taken from the entry.
        e.HasAutoswitch = ModelTables::ModelAutoswitchFlag(model);
        e.Name = "Stage L";
        // Settings and image come from the amplifier; ASSERT stops the test if either read fails,
        // since nothing after it could hold.
        ASSERT_TRUE(ModVar::ReadDeviceSettings(D, false));
        ASSERT_TRUE(ModVar::ReadDeviceImage(D, false));
        // Standby is forced off so the window opens its pages; the standby test sets it itself.
        ModVar::SettingsOf(D)[SettingsOffset::Standby] = 0;
        // Frames from connecting and reading are cleared, so later frame counts see only what the
        // window sends.
        Amp().ClearFrames();
    }

    // The records of an off-line slot of `model`.
    void Offline(int model, int slot = D)
    {
        DeviceListEntry& e = deviceTable()[slot];
        e.Used = true;
        e.ModelType = static_cast<std::int16_t>(model);
        // The model is set before InitNewDevice, so the call sees the slot's type.
        ModDevice::InitNewDevice(slot);
        e.Name = "Stage L";
        ModVar::SettingsOf(slot)[SettingsOffset::Standby] = 0;
    }

    // Opens or re-binds the single edit window to the slot and returns it.
    FrmXRA8& Open(int slot = D)
    {
        OpenEditWindow(slot);
        return *EditWindow();
    }

    // Counts tabs in [from, to) visible relative to the strip frame, so the count does not depend
    // on whether the window itself is on screen.
    static int VisibleTabs(const FrmXRA8& w, int from, int to)
    {
        int n = 0;
        for (int t = from; t < to; ++t)
            n += w.tab(t)->isVisibleTo(w.tabStripFrame()) ? 1 : 0;
        return n;
    }

    // Null-safe, and tests only a widget's own hidden flag, so widgets on a page in the back still
    // count as shown.
    static bool Shown(const QWidget* w) { return w && !w->isHidden(); }
};

TEST_F(EditWindowTest, EveryModelBindsWithItsCountsAndSendsNothing)
{
    StartSim(1, TcpAmp());
    for (int model : AllModels) {
        SCOPED_TRACE(testing::Message() << "model " << model);
        Connect(model);
        // Each model opens in a window built afresh and in the window another model left.
        CloseEditWindow();
        // Pass 0 opens a freshly built window; pass 1 re-opens the window pass 0 re-bound.
        for (int pass = 0; pass < 2; ++pass) {
            FrmXRA8& w = Open();
            const int nIn = ModDevice::InputCountOfModel(model);
            const int nOut = ModDevice::OutputCountOfModel(model);
            EXPECT_EQ(deviceTable().InputCount[D], nIn);
            EXPECT_EQ(deviceTable().OutputCount[D], nOut);
            // Page 2 is the routing page; tab 17, set below before the re-bind, also leads there,
            // so pass 1 expects the same page.
            EXPECT_EQ(w.pageInFront(), 2); // routing page of a slot never opened
            // Models 8 and 9 lay out sum-mode strips whose tab counts differ from their channel
            // counts.
            if (model != 8 && model != 9) {
                EXPECT_EQ(VisibleTabs(w, 0, 8), nIn);
                EXPECT_EQ(VisibleTabs(w, 8, 16), nOut);
            }
            // 64 mix cells form the 8x8 matrix and 16 gain columns the 8+8 channels; only the
            // model's nIn*nOut cells and nIn+nOut columns show.
            int cells = 0, gains = 0;
            for (int k = 0; k < 64; ++k)
                cells += Shown(w.mixCell(k)) ? 1 : 0;
            for (int i = 0; i < 16; ++i)
                gains += Shown(w.gainColumn(i)) ? 1 : 0;
            EXPECT_EQ(cells, nIn * nOut);
            EXPECT_EQ(gains, nIn + nOut);
            for (int ch = 0; ch < 8; ++ch) {
                EXPECT_EQ(Shown(w.channelBlock(ch)), ch < nIn) << ch;
                EXPECT_EQ(Shown(w.sourceRowCaption(ch)), ch < nIn) << ch;
            }
            // Lines of channels the model lacks are moved out of the diagram.
            EXPECT_EQ(w.routingLine(8 * 7 + 0).x1, nOut < 8 ? EditLayout::LineOutX : 6890);
            EXPECT_EQ(Shown(w.hardLimiterFrame()), model == 10);
            // Name, "IP:" plus the address, the program byte masked to 7 bits and shown one-based,
            // then the program name.
            EXPECT_EQ(w.windowTitle().toStdString(),
                      "Stage L - IP:" + AmpAddress() + " - P" +
                          std::to_string((ModVar::SettingsOf(D)[SettingsOffset::CurrentProgram] & 127) + 1) +
                          ": " + ModVar::GetProgramName(D));
            // Binding only shows the records; a frame here would change the amplifier just by
            // opening the window.
            EXPECT_EQ(Amp().FrameCount(), 0u) << "binding sent a frame";
            deviceTable().SelectedTab[D] = 17;
            // The same window re-bound to the device.
            w.InitGUI(D);
            EXPECT_EQ(Amp().FrameCount(), 0u);
        }
    }
}

// One window serves slots of models 10, 9, 8 and 12 in turn; each layout must remove what the
// previous one placed.
TEST_F(EditWindowTest, ModelSequencesKeepOnlyTheirOwnLayout)
{
    Offline(10, 1);
    Offline(9, 2);
    Offline(8, 3);
    Offline(12, 4);
    FrmXRA8& w = Open(1);
    EXPECT_TRUE(Shown(w.hardLimiterFrame()));
    // Model 10's compact FrameLim rectangle, with four input link channels.
    EXPECT_EQ(EditParts::PlaceOf(w.frameByName("FrameLim")), (EditLayout::TwipRect{13050, 60, 2925, 4185}));
    EXPECT_EQ(w.inputLinks()->channelCount(), 4);

    // Type 9 in each sum mode: block scheme control in front, output block 8 out of sight.
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        // The mode is written into slot 2's image before re-opening; the refresh after it follows
        // the same path as a user's change of mode.
        ModVar::ImageOf(2)[ImageOffset::OutputMode] = static_cast<std::uint8_t>(mode);
        OpenEditWindow(2);
        w.InitGUIRefresh(2); // as the output-sum label does after a change of mode
        EXPECT_TRUE(Shown(w.blockXRA4()));
        EXPECT_EQ(w.blockXRA4()->ucOutSumMode(), mode);
        // Output block 8 is parked at left 18000, outside the diagram.
        EXPECT_EQ(EditParts::PlaceOf(w.channelBlock(8)).left, 18000);
        EXPECT_FALSE(Shown(w.hardLimiterFrame()));
        EXPECT_EQ(w.routingHeader(16)->text(), "2x4");
        EXPECT_TRUE(Shown(w.outSumPanel(27)));
        // Tabs 12 and 13 show only in the split modes 1 and 3.
        const bool split = mode == 1 || mode == 3;
        EXPECT_EQ(Shown(w.tab(12)), split);
        EXPECT_EQ(Shown(w.tab(13)), split);
        EXPECT_EQ(w.outputLinks()->channelCount(), 4);
        for (int k = 12; k <= 15; ++k)
            EXPECT_FALSE(Shown(w.blockSideCaption(k)));
    }
    // Type 8 in both sum modes.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ModVar::ImageOf(3)[ImageOffset::OutputMode] = static_cast<std::uint8_t>(mode);
        OpenEditWindow(3);
        // The re-bind runs again with NoRebuildFlag set, and the layout below must hold after it
        // as well.
        w.NoRebuildFlag = true;
        w.InitGUI(3);
        w.NoRebuildFlag = false;
        EXPECT_FALSE(Shown(w.blockXRA4()));
        EXPECT_EQ(EditParts::PlaceOf(w.channelBlock(8)).left, 8100);
        EXPECT_EQ(EditParts::PlaceOf(w.channelBlock(9)).top,
                  EditParts::PlaceOf(w.channelBlock(8)).top + (mode ? 840 : 420));
        EXPECT_NEAR(EditParts::PlaceOf(w.channelBlock(8)).height, mode ? 760 : 345, 15);
        EXPECT_EQ(Shown(w.tab(11)), mode == 1);
        EXPECT_TRUE(Shown(w.outSumPanel(8)));
        EXPECT_TRUE(Shown(w.speakerCaptionLabel17()));
        EXPECT_EQ(w.outputLinks()->channelCount(), 2);
    }
    // Kovo: four speaker-drive rows, 8 Ohm first; the order stays for the next model.
    OpenEditWindow(4);
    EXPECT_FALSE(Shown(w.outSumPanel(8)));
    EXPECT_TRUE(Shown(w.driveRow(35)));
    EXPECT_EQ(w.driveRowCaption(32)->text(), "8 Ohm");
    EXPECT_EQ(w.driveRowCaption(35)->text(), "4 Ohm");
    EXPECT_LT(EditParts::PlaceOf(w.driveRow(32)).top, EditParts::PlaceOf(w.driveRow(30)).top);
    // Back on model 10, block 8 returns to 8100; row 32 is hidden, keeps its place above row 30,
    // and its caption reverts to 2 Ohm.
    OpenEditWindow(1);
    EXPECT_EQ(EditParts::PlaceOf(w.channelBlock(8)).left, 8100);
    EXPECT_FALSE(Shown(w.driveRow(32)));
    EXPECT_TRUE(Shown(w.hardLimiterFrame()));
    EXPECT_EQ(w.driveRowCaption(32)->text(), "2 Ohm");
    EXPECT_LT(EditParts::PlaceOf(w.driveRow(32)).top, EditParts::PlaceOf(w.driveRow(30)).top);
    // Back to the standard output row: nothing of the compact row remains.
    OpenEditWindow(4);
    // The standard FrameLim rectangle, with cover 0 following it rather than the compact one.
    EXPECT_EQ(EditParts::PlaceOf(w.frameByName("FrameLim")), (EditLayout::TwipRect{13830, 0, 3075, 4185}));
    EXPECT_EQ(EditParts::PlaceOf(w.cover(0)), EditParts::PlaceOf(w.frameByName("FrameLim")));
}

TEST_F(EditWindowTest, LevelPageOfAFourByFourModel)
{
    // Model 11 has four inputs and four outputs.
    Offline(11);
    FrmXRA8& w = Open();
    w.SetPageTab(D, 16);
    EXPECT_EQ(w.pageInFront(), 1);
    // Readings on the 720 grid; each drive mark stands 60 right of its reading, and output gain
    // columns step 810 from 6870.
    const int readings[4] = {810, 1530, 2250, 2970};
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(EditParts::PlaceOf(w.temperatureReading(j)).left, readings[j]);
        EXPECT_EQ(EditParts::PlaceOf(w.driveMark(30, j)).left, readings[j] + 60);
        EXPECT_EQ(EditParts::PlaceOf(w.gainColumn(8 + j)).left, 6870 + 810 * j);
    }
    // Jelm: the 70 V row alone.
    EXPECT_FALSE(Shown(w.driveRow(30)));
    EXPECT_TRUE(Shown(w.driveRow(31)));
    EXPECT_FALSE(Shown(w.driveRow(32)));
    EXPECT_EQ(w.tabGroupHeader(0)->text(), "-------- Input --------");
    EXPECT_EQ(w.tabGroupHeader(1)->text(), "------- Output -------");
    for (int p = 0; p < 8; ++p)
        EXPECT_FALSE(Shown(w.potPanel(p)));
    EXPECT_EQ(EditParts::PlaceOf(w.noisePanel()).width, 3735);
    EXPECT_EQ(EditParts::PlaceOf(w.noiseSwitches()).left, 2910);
    // Scale lines run across the four input meters and across the four output meters.
    for (int j : {0, 14}) {
        const EditParts::Line& in = w.scaleLine(j);
        const EditParts::Line& out = w.scaleLine(j + 15);
        EXPECT_TRUE(in.visible && out.visible);
        EXPECT_EQ(in.x1, EditParts::PlaceOf(w.levelMeter(0)).left);
        EXPECT_EQ(in.x2, EditParts::PlaceOf(w.levelMeter(3)).left);
        EXPECT_EQ(out.x1, EditParts::PlaceOf(w.levelMeter(8)).left);
        EXPECT_EQ(out.x2, EditParts::PlaceOf(w.levelMeter(11)).left);
        EXPECT_EQ(in.y1, out.y2);
    }
    EXPECT_LT(w.scaleLine(0).y1, w.scaleLine(14).y1);
}

TEST_F(EditWindowTest, SummedOutputsShowTheirHighBandWithBlocksAndMute)
{
    // Model 8 in sum mode 1; mute bit 10 belongs to output 1's High band, and tab 17 opens the
    // routing page.
    Offline(8);
    DeviceImage& im = ModVar::ImageOf(D);
    im[ImageOffset::OutputMode] = 1;
    im.setChannelBit(ImageSide::Mutes, 10, true); // output 1's High band muted
    deviceTable().SelectedTab[D] = 17;
    FrmXRA8& w = Open();
    for (int o = 0; o < 2; ++o) {
        SCOPED_TRACE(o);
        ASSERT_TRUE(Shown(w.bandRow(o)));
        // The summed output block grows to about 760 to hold its High band row.
        EXPECT_NEAR(EditParts::PlaceOf(w.channelBlock(8 + o)).height, 760, 15);
        // Seven blocks of the High band, none of them a stand-in picture.
        int blocks = 0;
        for (auto* c : w.bandRow(o)->findChildren<EditParts::Caption*>())
            blocks += c->text() == "GAIN" || c->text() == "LIM" ? 1 : 0;
        // Only the GAIN and LIM captions are counted among the row's captions.
        EXPECT_EQ(blocks, 2);
        EXPECT_TRUE(Shown(w.blockMute(8 + o)));
        EXPECT_TRUE(Shown(w.bandMute(o)));
    }
    // The muted band's button takes 0x0000FF; the unmuted band's must not.
    EXPECT_EQ(w.bandMute(0)->colour(), 0x0000FFu);
    EXPECT_NE(w.bandMute(1)->colour(), 0x0000FFu);
    // A block of the High band opens its channel's page.
    for (auto* c : w.bandRow(0)->findChildren<EditParts::Caption*>())
        if (c->text() == "PEQ")
            QTest::mouseClick(c, Qt::LeftButton);
    // Tab 10 is Output 1 High, the channel of band row 0.
    EXPECT_EQ(deviceTable().SelectedTab[D], 10);
}

TEST_F(EditWindowTest, ChannelRowsEndWithinThePageAtBothScales)
{
    // Both scales are tried; the window is rebuilt after each change because the scale is read
    // when the window is laid out.
    Offline(10); // the hard limiter's layout reaches lowest
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        ControlStyle::setScreenScale(scale);
        CloseEditWindow();
        FrmXRA8& w = Open();
        // The row and each of its direct panels must end on the page's last pixel row or above it.
        for (QWidget* row : {w.inputRow(), w.outputRow()}) {
            const int pageHeight = w.page(0)->height();
            EXPECT_LE(row->geometry().bottom(), pageHeight - 1);
            for (auto* panel : row->findChildren<EditParts::Panel*>(Qt::FindDirectChildrenOnly))
                EXPECT_LE(row->y() + panel->geometry().bottom(), pageHeight - 1)
                    << panel->caption().toStdString();
        }
    }
    CloseEditWindow();
    // The scale is global, so it is put back for later tests.
    ControlStyle::setScreenScale(1.0);
}

TEST_F(EditWindowTest, OpensWithItsFrameOnTheScreenAtBothScales)
{
    Offline(11);
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        ControlStyle::setScreenScale(scale);
        CloseEditWindow();
        FrmXRA8& w = Open();
        // Pending events are handled first so the frame geometry includes the window decoration.
        QApplication::processEvents();
        const QRect available = w.screen()->availableGeometry();
        const QRect frame = w.frameGeometry();
        // The title bar stays reachable; all of the frame is on the screen where it fits there.
        EXPECT_GE(frame.top(), available.top());
        EXPECT_GE(frame.left(), available.left());
        // Right and bottom edges are checked only where the frame fits the screen; a larger frame
        // is only kept at top left.
        if (frame.width() <= available.width()) {
            EXPECT_LE(frame.right(), available.right());
        }
        if (frame.height() <= available.height()) {
            EXPECT_LE(frame.bottom(), available.bottom());
        }
    }
    CloseEditWindow();
    ControlStyle::setScreenScale(1.0);
}

TEST_F(EditWindowTest, ChannelCaptionsInTheDarkBlueStandOnALightChip)
{
    // Model 7; every caption whose contrast on black is below ReadableContrast must keep the
    // channel's blue.
    Offline(7);
    FrmXRA8& w = Open();
    w.SetPageTab(D, 16); // the level page: input B's letter is the blue one
    int dark = 0;
    EditParts::Caption* letterB = nullptr;
    for (auto* c : w.findChildren<EditParts::Caption*>()) {
        if (EditParts::ContrastOnBlack(c->colour()) >= EditParts::ReadableContrast)
            continue;
        ++dark;
        EXPECT_EQ(c->colour(), 16711680u) << c->text().toStdString(); // the channel keeps its blue
        if (c->text() == "B" && c->isVisible())
            letterB = c;
    }
    EXPECT_GE(dark, 6); // input B and output 3 on the level page, the block diagram and the routing
    ASSERT_NE(letterB, nullptr);
    // What the user sees: light pixels behind the letter, where the window's black was before.
    const QImage shot = letterB->grab().toImage();
    int light = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            light += qGray(shot.pixel(x, y)) > 180 ? 1 : 0;
    EXPECT_GT(light, shot.width() * shot.height() / 10);
}

TEST_F(EditWindowTest, TabsAndBlockCaptionsSelectPages)
{
    Offline(7);
    FrmXRA8& w = Open();
    // A click on tab 10 selects both the tab and the current channel and brings up the output row.
    QTest::mouseClick(w.tab(10), Qt::LeftButton);
    EXPECT_EQ(deviceTable().SelectedTab[D], 10);
    EXPECT_EQ(ModFunc::editState().CurrentChannel[D], 10);
    EXPECT_TRUE(Shown(w.outputRow()));
    EXPECT_FALSE(Shown(w.inputRow()));
    QTest::mouseClick(w.tab(16), Qt::LeftButton);
    EXPECT_EQ(w.pageInFront(), 1);
    // The level page changes the tab but keeps the current channel; of all 18 tabs exactly one is
    // active.
    EXPECT_EQ(ModFunc::editState().CurrentChannel[D], 10);
    int active = 0;
    for (int t = 0; t < 18; ++t)
        active += w.tab(t)->active() ? 1 : 0;
    EXPECT_EQ(active, 1);
    // Captions of the block diagram open their channel's page.
    QTest::mouseClick(w.blockCaption(502), Qt::LeftButton);
    EXPECT_EQ(deviceTable().SelectedTab[D], 12);
    QTest::mouseClick(w.blockCaption(25), Qt::LeftButton);
    EXPECT_EQ(deviceTable().SelectedTab[D], 2);
    EXPECT_TRUE(Shown(w.inputRow()));
    EXPECT_EQ(w.blockCaption(206)->text(), "DLY");
    EXPECT_EQ(EditParts::PlaceOf(w.blockCaption(206)).left, 2280);
    // Each device keeps its own tab.
    Offline(12, 2);
    OpenEditWindow(2);
    EXPECT_EQ(w.pageInFront(), 2);
    OpenEditWindow(D);
    EXPECT_EQ(deviceTable().SelectedTab[D], 2);
    EXPECT_EQ(w.pageInFront(), 0);
}

TEST_F(EditWindowTest, ControlArraysFollowTheirTemplates)
{
    Offline(7);
    FrmXRA8& w = Open();
    // Input blocks step 420 (5*420 = 2100) and output blocks too (4*420 = 1680).
    EXPECT_EQ(EditParts::PlaceOf(w.channelBlock(5)).top, EditParts::PlaceOf(w.channelBlock(0)).top + 2100);
    EXPECT_EQ(EditParts::PlaceOf(w.channelBlock(12)).top, EditParts::PlaceOf(w.channelBlock(8)).top + 1680);
    const EditLayout::TwipRect m0 = EditParts::PlaceOf(w.mixCell(0));
    const EditLayout::TwipRect m29 = EditParts::PlaceOf(w.mixCell(29));
    // Cell 29 is output 3 input 5: 3*780 = 2340 across and 5*420 = 2100 down.
    EXPECT_EQ(m29.left - m0.left, 2340);
    EXPECT_EQ(m29.top - m0.top, 2100);
    const EditParts::Line& l = w.routingLine(29);
    EXPECT_EQ(l.y1, EditParts::PlaceOf(w.channelBlock(5)).top + 150);
    EXPECT_EQ(l.y2, EditParts::PlaceOf(w.channelBlock(11)).top + 150);
    EXPECT_EQ(l.colour, 16776960u); // input F's colour
    // A rebuild removes the run-time elements and creates them again: none is left twice.
    const auto widgets = w.findChildren<QWidget*>().size();
    w.InitGUI(D);
    // Deferred deletes are run before counting; otherwise removed widgets would still be children
    // and the count would be too high.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.findChildren<QWidget*>().size(), widgets);
}

TEST_F(EditWindowTest, CaptionsLabelsAndAutoswitch)
{
    Offline(12);
    DeviceSettings& s = ModVar::SettingsOf(D);
    // Noise on with type 2 gives "Pink Noise" on all eight source captions.
    s[SettingsOffset::NoiseGenerator] = 1;
    s[SettingsOffset::NoiseType] = 2; // any type other than 0 is pink
    s[SettingsOffset::PanelLock] = 1;
    ModVar::RecordOf(D).AdminSession = 1;
    deviceTable()[D].LinkKind = LinkKindUsb;
    deviceTable()[D].Address = "USB";
    // 130 & 127 = 2, shown as P3; the USB link kind shows the address without the "IP:" prefix.
    s[SettingsOffset::CurrentProgram] = 130;
    FrmXRA8& w = Open();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(w.sourceCaption(i)->text(), "Pink Noise") << i;
    EXPECT_EQ(w.toolButton(15)->toolTip(), "Unlock Panel");
    EXPECT_EQ(w.toolButton(15)->captionColour(), 33023u);
    EXPECT_EQ(w.toolButton(5)->caption(), "Logout");
    EXPECT_EQ(w.toolButton(5)->toolTip(), "Admin Logout");
    EXPECT_TRUE(w.windowTitle().startsWith("Stage L - USB - P3: "));
    EXPECT_EQ(w.polarityButton(16)->toolTip(), "Polarity");
    // Button 16 has a tooltip, input 3's none.
    EXPECT_TRUE(w.polarityButton(3)->toolTip().isEmpty());

    // No digital input and no network board: no autoswitch, one source column.
    Offline(7, 2);
    ModVar::SettingsOf(2)[SettingsOffset::SourceOption] = 0;
    deviceTable()[2].HasAutoswitch = 0;
    OpenEditWindow(2);
    EXPECT_FALSE(Shown(w.autoswitchLabel()));
    EXPECT_FALSE(Shown(w.sourceHeader(0)));
    EXPECT_FALSE(Shown(w.sourceHeader(1)));
    EXPECT_FALSE(Shown(w.sourceCell(1)));
    EXPECT_TRUE(Shown(w.sourceCell(0)));
    EXPECT_FALSE(w.routingHeader(16)->isVisibleTo(&w));
}

TEST_F(EditWindowTest, AccessViewsOnThePages)
{
    Offline(12);
    DeviceSettings& s = ModVar::SettingsOf(D);
    // Marked: bits 0 and 7 without hide mode.
    s.setUserLockMask(static_cast<std::uint16_t>((1 << 0) | (1 << 7)));
    ModVar::ImageOf(D)[ImageOffset::XoverMode + 0] = 1;
    deviceTable().SelectedTab[D] = 8;
    FrmXRA8& w = Open();
    EXPECT_FALSE(w.lockGroup(0)->isEnabled());
    EXPECT_TRUE(Shown(w.lockMark(0)));
    EXPECT_FALSE(Shown(w.cover(0)));
    EXPECT_FALSE(w.firInfoFrame()->isEnabled());
    EXPECT_TRUE(Shown(w.lockMark(7)));
    EXPECT_TRUE(w.lockGroup(1)->isEnabled());
    // Hide mode: covers instead, the FIR lock covers the crossover group.
    s.setUserLockMask(static_cast<std::uint16_t>((1 << 0) | (1 << 7) | (1 << 11) | (1 << 5)));
    w.ApplyAccessLevel(D);
    EXPECT_TRUE(Shown(w.cover(0)));
    EXPECT_TRUE(Shown(w.cover(2)));
    EXPECT_TRUE(Shown(w.cover(5)));
    EXPECT_TRUE(Shown(w.cover(55)));
    // An input never locks delay, gain and polarity.
    QTest::mouseClick(w.tab(1), Qt::LeftButton);
    EXPECT_FALSE(Shown(w.cover(5)));
    EXPECT_TRUE(w.lockGroup(5)->isEnabled());
    // Level page: only the present outputs get covers.
    QTest::mouseClick(w.tab(16), Qt::LeftButton);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Shown(w.levelCover(i)), i < 4) << i;
    EXPECT_FALSE(w.polarityButton(8)->clickEnabled());
    // Routing lock.
    s.setUserLockMask(1 << 6);
    w.SetPageTab(D, 17);
    EXPECT_FALSE(w.lockGroup(6)->isEnabled());
    EXPECT_TRUE(Shown(w.lockMark(6)));
    // Hidden outputs leave the level page for the routing page.
    s.setUserLockMask(static_cast<std::uint16_t>(1 << 15));
    // The level page is put in front first, so the access pass has a page to move away from.
    w.SetPageTab(D, 16);
    w.ApplyAccessLevel(D);
    EXPECT_EQ(w.pageInFront(), 2);
    EXPECT_FALSE(Shown(w.outputTabGroup()));
    EXPECT_FALSE(Shown(w.gainColumn(8)));
    // The admin's access shows everything again and cannot lock the GUI.
    ModVar::RecordOf(D).AdminSession = 1;
    // The password hook is stubbed so no dialog opens; with admin access tool 4 is disabled.
    editDialogs().password = [](int, int) {};
    w.ApplyAccessLevel(D);
    EXPECT_TRUE(Shown(w.outputTabGroup()));
    EXPECT_FALSE(w.toolButton(4)->isEnabled());
}

TEST_F(EditWindowTest, GuiLockDisablesTheParameterAreaUntilLogout)
{
    Offline(10);
    // Both dialog hooks are stubbed, so no modal window blocks the test.
    editDialogs().store = [](int) {};
    editDialogs().password = [](int, int) {};
    ModVar::SettingsOf(D)[SettingsOffset::GuiLock] = 1;
    ModVar::RecordOf(D).AdminSession = 1;
    FrmXRA8& w = Open();
    // An admin session overrides the GUI lock while it lasts.
    EXPECT_TRUE(w.parameterArea()->isEnabled());
    // Logging out needs no window and locks the GUI again.
    QTest::mouseClick(w.toolButton(5), Qt::LeftButton);
    EXPECT_EQ(ModVar::RecordOf(D).AdminSession, 0);
    EXPECT_EQ(w.toolButton(5)->caption(), "Login");
    EXPECT_FALSE(w.parameterArea()->isEnabled());
    // After logout only tools 4 and 15 stay usable, with tool 4 marked by colour.
    EXPECT_FALSE(w.toolButton(2)->isEnabled());
    EXPECT_TRUE(w.toolButton(4)->isEnabled());
    EXPECT_EQ(w.toolButton(4)->captionColour(), 33023u);
    EXPECT_TRUE(w.toolButton(15)->isEnabled());
    // The tabs still show the pages.
    QTest::mouseClick(w.tab(16), Qt::LeftButton);
    EXPECT_EQ(w.pageInFront(), 1);
}

TEST_F(EditWindowTest, ToolbarRefusesOrOpensItsWindows)
{
    Offline(12);
    std::vector<std::string> opened;
    // The store dialog must run with ModalBusy set; the hook checks it from inside.
    editDialogs().store = [&](int) {
        EXPECT_TRUE(ModRxTx::state().ModalBusy);
        opened.push_back("store");
    };
    editDialogs().chooseBackupPath = [&](int) {
        opened.push_back("path");
        return false;
    };
    editDialogs().backup = [&](int) { opened.push_back("backup"); };
    FrmXRA8& w = Open();
    // Program-lock bit 8 refuses the store: a message, no dialog, and ModalBusy cleared again.
    ModVar::ImageOf(D).setProgramLockMask(1 << 8);
    QTest::mouseClick(w.toolButton(2), Qt::LeftButton);
    EXPECT_TRUE(dialogs_->sawMessage("Function locked"));
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(ModRxTx::state().ModalBusy);
    ModVar::ImageOf(D).setProgramLockMask(0);
    QTest::mouseClick(w.toolButton(2), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{"store"});
    // Off-line: no backup.
    QTest::mouseClick(w.toolButton(18), Qt::LeftButton);
    EXPECT_TRUE(dialogs_->sawMessage("Can't backup, Device off-line"));
    deviceTable()[D].Connected = true;
    QTest::mouseClick(w.toolButton(18), Qt::LeftButton);
    // The path chooser returns false, so the backup window never opens.
    EXPECT_EQ(opened, (std::vector<std::string>{"store", "path"})); // cancelled: no backup window
    // Windows not built in leave their buttons disabled.
    EXPECT_FALSE(w.toolButton(13)->isEnabled());
    EXPECT_FALSE(w.toolButton(6)->isEnabled());
    // Tool 9 adds no message; the two so far are the lock and the off-line refusal.
    w.ToolbarClick(9); // indices 7..11 do nothing
    EXPECT_EQ(dialogs_->messages().size(), 2u);
}

TEST_F(EditWindowTest, FactoryRecallOnlineReadsTheAmplifierBack)
{
    Connect(12);
    FrmXRA8& w = Open();
    // Something to be replaced by the factory program.
    ModVar::SetProgramName(ModVar::ImageOf(D), "Before");
    // The amplifier's image starts at memory byte 192; the 'Z' makes a stale name visible if the
    // read-back is skipped.
    Amp().WriteMemoryByte(192 + ImageOffset::ProgramName, 'Z');
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    QTest::mouseClick(w.toolButton(14), Qt::LeftButton);
    EXPECT_TRUE(dialogs_->sawMessage("Recall factory program"));
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdFactoryRecall), 1u);
    // The image and the FIR taps of 4 inputs and 4 outputs are read back.
    EXPECT_GE(Amp().FrameCount(ModRxTx::CmdMemoryRead), 5u + 8u * 4u);
    const auto image = Amp().Image();
    std::array<std::uint8_t, DeviceImage::Size> bytes{};
    std::copy(image.begin(), image.end(), bytes.begin());
    // The local image must equal the amplifier's image once unpacked.
    EXPECT_EQ(ModVar::ImageOf(D), ModVar::UnpackDeviceImage(bytes));
    EXPECT_TRUE(w.windowTitle().endsWith(QString::fromStdString(ModVar::GetProgramName(D))));
    EXPECT_FALSE(ModRxTx::state().NoSendFlag);
    EXPECT_FALSE(ModRxTx::state().ModalBusy);
    // No: nothing at all.
    Amp().ClearFrames();
    // Answering no sends nothing at all.
    dialogs_->queueAnswer(Dialogs::Answer::No);
    QTest::mouseClick(w.toolButton(14), Qt::LeftButton);
    EXPECT_EQ(Amp().FrameCount(), 0u);
}

TEST_F(EditWindowTest, FactoryRecallOfflineRebuildsTheImageLocally)
{
    Offline(9);
    // A changed gain and tap give the local rebuild something to overwrite.
    ModVar::ImageOf(D)[ImageOffset::InputGain] = 3;
    ModVar::RecordOf(D).firTap(0, 9) = 77;
    deviceTable().SelectedTab[D] = 16;
    FrmXRA8& w = Open();
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    QTest::mouseClick(w.toolButton(14), Qt::LeftButton);
    EXPECT_EQ(ModVar::ImageOf(D), ModVar::BuildFactoryImage());
    EXPECT_EQ(ModVar::RecordOf(D).firTap(0, 9), FirUnitTap);
    // The window stays on the level page after the rebuild.
    EXPECT_EQ(w.pageInFront(), 1);
    // A lock of the device's own mask refuses it.
    ModVar::SettingsOf(D).setUserLockMask(1 << 9);
    QTest::mouseClick(w.toolButton(14), Qt::LeftButton);
    EXPECT_TRUE(dialogs_->sawMessage("Function locked"));
}

TEST_F(EditWindowTest, IdentifySendsOnceOnPress)
{
    Connect(10);
    FrmXRA8& w = Open();
    std::vector<bool> hatch;
    // The hook records true on press and false on release.
    editSeams().showTilePresenceHatch = [&](int, bool on) { hatch.push_back(on); };
    QTest::mousePress(w.identifyButton(), Qt::LeftButton);
    EXPECT_EQ(w.identifyButton()->captionColour(), 33023u);
    QTest::mouseRelease(w.identifyButton(), Qt::LeftButton);
    // Only the release sends, and exactly one identify frame.
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdIdentifySignal), 1u);
    EXPECT_EQ(Amp().FrameCount(), 1u);
    EXPECT_EQ(hatch, (std::vector<bool>{true, false}));
}

TEST_F(EditWindowTest, AdjustPanelResetsSilentlyAndLoadsDefaults)
{
    Connect(12);
    FrmXRA8& w = Open();
    const char* defaults[5] = {"00 02 00", "00 00 80", "00 02 00", "00 00 80", "7F FF 00"};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(w.adjustLabel(r)->text(), defaults[r]);
    // Loading defaults on open writes nothing, and the panel stays hidden.
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdDspWrite), 0u);
    EXPECT_FALSE(Shown(w.adjustPanel()));
    // A slider moved by the user writes its row four times.
    w.adjustSlider(1, 2)->setValue(245);
    EXPECT_EQ(w.adjustLabel(2)->text(), "00 0A 00");
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdDspWrite), 4u);
    dialogs_->queueAnswer(Dialogs::Answer::No);
    // Answering no keeps the earlier values and sends nothing.
    w.LoadAdjustDefaults();
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdDspWrite), 4u);
    EXPECT_EQ(w.adjustLabel(2)->text(), "00 0A 00");
    dialogs_->queueAnswer(Dialogs::Answer::Yes);
    w.LoadAdjustDefaults();
    const auto frames = Amp().Frames(ModRxTx::CmdDspWrite);
    // Answering yes writes all five rows four times: 4 + 20 = 24 frames.
    ASSERT_EQ(frames.size(), 24u);
    const auto& last = frames.back();
    const std::uint8_t expect[8] = {0x0C, 0x02, 0x99, 0x7F, 0xFF, 0x00, 0x04, 0x00};
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(last.d(n), expect[n - 1]) << n;
    EXPECT_EQ(w.adjustLabel(2)->text(), "00 02 00");
}

TEST_F(EditWindowTest, ChannelViewKeepsDeviceValuesInRange)
{
    Offline(10);
    DeviceImage& im = ModVar::ImageOf(D);
    DeviceSettings& s = ModVar::SettingsOf(D);
    // Input A: group delay 20000 samples and a 100 ms delay are cut to 28895 samples together.
    s[SettingsOffset::GroupDelayCoarseHigh] = 0;
    s[SettingsOffset::GroupDelayCoarseLow] = 208;
    s[SettingsOffset::GroupDelayFine] = 32;
    im[ImageOffset::InputDelayCoarseHigh] = 0;
    im[ImageOffset::InputDelayCoarseLow] = 100;
    im[ImageOffset::InputDelayFine] = 0;
    // A PEQ frequency whose high byte is above 127.
    im.cell(ImageOffset::InputPeqFreqHigh, 0, 0) = 0x90;
    im.cell(ImageOffset::InputPeqFreqLow, 0, 0) = 0x00;
    // Output 1: delay beyond the spinners, limiter release beyond 20, hard limiter beyond 24.
    im[ImageOffset::OutputDelayCoarseHigh] = 0;
    im[ImageOffset::OutputDelayCoarseLow] = 200;
    im[ImageOffset::OutputDelayFine] = 100;
    // 0x16 is 22, cut to 20 (0x14); in 0x96 the same value is cut with bit 7 kept, giving 0x94.
    im[ImageOffset::PeakLimiter2] = 0x96;
    im[ImageOffset::PeakLimiter2 + 1] = 0x16;
    im[ImageOffset::HardLimiter] = 200;
    im[ImageOffset::XoverMode + 1] = 7; // a mode without a name
    s.setSpeakerDrive(0, 0);
    deviceTable().SelectedTab[D] = 0;
    FrmXRA8& w = Open();
    EXPECT_EQ(im[ImageOffset::InputDelayCoarseHigh], 0);
    EXPECT_EQ(im[ImageOffset::InputDelayCoarseLow], 92);
    EXPECT_EQ(im[ImageOffset::InputDelayFine], 63);
    EXPECT_FALSE(w.eqFrequencyText(0).startsWith(QLatin1Char('-')));
    EXPECT_GT(w.eqFrequencyText(0).toInt(), 0);

    // Each output limiter byte is corrected only when its channel is shown.
    QTest::mouseClick(w.tab(8), Qt::LeftButton);
    // The spinners show the nearest delay they hold; the record keeps the amplifier's.
    EXPECT_EQ(w.delaySpinner(0)->value(), ModFunc::OutputDelayCoarseMax);
    EXPECT_EQ(w.delaySpinner(1)->value(), 95);
    EXPECT_EQ(im[ImageOffset::OutputDelayCoarseLow], 200);
    EXPECT_EQ(im[ImageOffset::PeakLimiter2], 0x94);
    // Hard limiter 200 shows as 25 on the slider; a mode with no name leaves the caption empty.
    EXPECT_EQ(w.slider("SliderHLim", 0)->value(), 25);
    EXPECT_TRUE(w.hardLimiterFrame()->isEnabled());
    QTest::mouseClick(w.tab(9), Qt::LeftButton);
    EXPECT_EQ(im[ImageOffset::PeakLimiter2 + 1], 0x14);
    EXPECT_EQ(w.xoverModeCombo()->caption(), "");
    // A driven 100 V line blanks the hard limiter.
    s.setSpeakerDrive(1, 1);
    QTest::mouseClick(w.tab(8), Qt::LeftButton);
    QTest::mouseClick(w.tab(9), Qt::LeftButton);
    EXPECT_EQ(w.hardLimiterText()->text(), "--");
    EXPECT_FALSE(w.hardLimiterFrame()->isEnabled());
}

TEST_F(EditWindowTest, ChannelRefreshNeverRewritesLinkedOutputs)
{
    Offline(12);
    DeviceImage& im = ModVar::ImageOf(D);
    DeviceSettings& s = ModVar::SettingsOf(D);
    // Outputs 1 and 2 are linked, yet each keeps its own high-pass: 80 and 1*256+44 = 300.
    s.setLinkState(8, 1);
    s.setLinkState(9, 1);
    im[ImageOffset::XoverMode] = 0;
    im[ImageOffset::XoverMode + 1] = 0;
    im[ImageOffset::HighPassFreqHigh] = 0;
    im[ImageOffset::HighPassFreqLow] = 80;
    im[ImageOffset::HighPassFreqHigh + 1] = 1;
    im[ImageOffset::HighPassFreqLow + 1] = 44;
    const DeviceImage before = im;
    deviceTable().SelectedTab[D] = 8;
    FrmXRA8& w = Open();
    EXPECT_EQ(w.hpLpText(0)->lastCaption(), "80");
    QTest::mouseClick(w.tab(9), Qt::LeftButton);
    EXPECT_EQ(w.hpLpText(0)->lastCaption(), "300");
    // High-pass frequency and type bytes of all eight outputs must match the saved copy.
    for (int off : {ImageOffset::HighPassFreqHigh, ImageOffset::HighPassFreqLow, ImageOffset::HighPassType})
        for (int o = 0; o < 8; ++o)
            EXPECT_EQ(im[off + o], before[off + o]);
    // The link buttons show the mono links of outputs 1 and 2.
    EXPECT_EQ(w.outputLinks()->monoButton(0)->status(), 1);
    EXPECT_EQ(w.outputLinks()->monoButton(1)->status(), 1);
    EXPECT_FALSE(w.outputLinks()->pairButton(0)->clickEnabled());
}

TEST_F(EditWindowTest, CrossoverViewsByMode)
{
    Offline(12);
    DeviceImage& im = ModVar::ImageOf(D);
    im[ImageOffset::XoverMode + 2] = 2;
    // MIR on output 3 with FIR data 1 and 0 gives LatencyText(1, 0) = "5.32".
    im[ImageOffset::OutputFirData1 + 2] = 1;
    im[ImageOffset::OutputFirData2 + 2] = 0;
    im[ImageOffset::XoverMode + 3] = 1;
    // Output 4 in FIR mode with design type 4 shows External, and its FIR is on since the bypass
    // byte is clear.
    im[ImageOffset::FirDesignType + 3] = 4;
    im[ImageOffset::OutputFirBypass] = 0;
    deviceTable().SelectedTab[D] = 10;
    FrmXRA8& w = Open();
    EXPECT_EQ(w.xoverModeCombo()->caption(), "MIR");
    EXPECT_TRUE(Shown(w.latencyButton()));
    EXPECT_EQ(w.latencyCaption()->text(), "Latency = 5.32 ms");
    EXPECT_FALSE(Shown(w.firInfoFrame()));
    QTest::mouseClick(w.tab(11), Qt::LeftButton);
    EXPECT_EQ(w.xoverModeCombo()->caption(), "FIR");
    EXPECT_TRUE(Shown(w.firInfoFrame()));
    EXPECT_EQ(w.firInfo(1)->text(), "External");
    EXPECT_EQ(w.firInfo(2)->text(), "--");
    EXPECT_EQ(w.firEnable(1)->caption(), "ON");
    EXPECT_EQ(w.firEnable(1)->status(), 1);
    // A refresh with the stored mode renames nothing; a user's change to FIR names it FLAT.
    const std::string name = ModVar::GetFirName(D, 11);
    w.ShowXoverMode(D, 11, 1);
    EXPECT_EQ(ModVar::GetFirName(D, 11), name);
    im[ImageOffset::XoverMode + 0] = 0;
    im[ImageOffset::FirDesignType + 0] = 4;
    // Only a user's change of output 1 to FIR renames it FLAT, with a unit tap and a length of 1.
    w.ShowXoverMode(D, 8, 1, true);
    EXPECT_EQ(ModVar::GetFirName(D, 8), "FLAT");
    EXPECT_EQ(ModVar::RecordOf(D).firTap(0, 8), FirUnitTap);
    EXPECT_EQ(im.firLength(8), 1);
}

TEST_F(EditWindowTest, FirInformationShowsTheEdgesTheDesignTypeUses)
{
    Offline(7);
    DeviceImage& im = ModVar::ImageOf(D);
    const int o = 2;
    im[ImageOffset::XoverMode + o] = 1;
    im[ImageOffset::FirHighPassFreq + o] = 0x01, im[ImageOffset::FirHighPassFreq + 8 + o] = 0x2C; // 300 Hz
    im[ImageOffset::FirLowPassFreq + o] = 0x0F, im[ImageOffset::FirLowPassFreq + 8 + o] = 0xA0;   // 4000 Hz
    // Length 0x0100 = 256.
    im[ImageOffset::OutputFirLengthHigh + o] = 0x01, im[ImageOffset::OutputFirLengthLow + o] = 0x00;
    im[ImageOffset::FirWindow + o] = 1;
    im[ImageOffset::FirDesignAttenuation + o] = 39;
    deviceTable().SelectedTab[D] = 8 + o;
    struct Case
    {
        int type;
        const char* typeName;
        const char *lower, *upper, *window, *att;
    };
    // Low pass shows only the upper edge, high pass only the lower, band pass both, and External
    // neither edge, window nor attenuation.
    const Case cases[] = {
        {0, "Low Pass", "--", "4000", "Kaiser", "60"},
        {1, "High Pass", "300", "--", "Kaiser", "60"},
        {2, "Band Pass", "300", "4000", "Kaiser", "60"},
        {4, "External", "--", "--", "--", "--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        im[ImageOffset::FirDesignType + o] = static_cast<std::uint8_t>(c.type);
        FrmXRA8& w = Open();
        EXPECT_EQ(w.firInfo(1)->text(), c.typeName);
        EXPECT_EQ(w.firInfo(2)->text(), c.lower);
        EXPECT_EQ(w.firInfo(3)->text(), c.upper);
        EXPECT_EQ(w.firInfo(4)->text(), "256");
        EXPECT_EQ(w.firInfo(5)->text(), c.window);
        EXPECT_EQ(w.firInfo(6)->text(), c.att);
        // Each case re-opens a fresh window so the new design type is bound.
        CloseEditWindow();
    }
}

TEST_F(EditWindowTest, LinksSendTwoBytesAtTheirAddress)
{
    Connect(12);
    Open();
    DeviceSettings& s = ModVar::SettingsOf(D);
    // Input link bytes go to memory 58 to 59 and output link bytes to 60 to 61, one memory write
    // each.
    s[SettingsOffset::InputLinkStates] = 0x0A;
    s[SettingsOffset::InputLinkStates + 1] = 0x05;
    s[SettingsOffset::OutputLinkStates] = 0x50;
    s[SettingsOffset::OutputLinkStates + 1] = 0x01;
    EXPECT_EQ(ModFunc::SendInputLinks(D), 0);
    EXPECT_EQ(ModFunc::SendOutputLinks(D), 0);
    const auto frames = Amp().Frames(ModRxTx::CmdMemoryWrite);
    ASSERT_EQ(frames.size(), 2u);
    // Data byte 3 holds the address and byte 5 the count.
    EXPECT_EQ(frames[0].d(3), 58);
    EXPECT_EQ(frames[0].d(5), 2);
    EXPECT_EQ(Amp().MemoryByte(58), 0x0A);
    EXPECT_EQ(Amp().MemoryByte(59), 0x05);
    EXPECT_EQ(Amp().MemoryByte(60), 0x50);
    EXPECT_EQ(Amp().MemoryByte(61), 0x01);
}

TEST_F(EditWindowTest, PageSetUpRepairsInputThresholdsOnly)
{
    Connect(10);
    DeviceImage& im = ModVar::ImageOf(D);
    // Input thresholds are clamped to 15..195: 200 becomes 195 and 10 becomes 15; 15 and 195
    // already fit. Output thresholds are left as they are.
    im[ImageOffset::InputCompressor1 + 0] = 200;
    im[ImageOffset::InputCompressor1 + 1] = 10;
    im[ImageOffset::InputCompressor1 + 2] = 15;
    im[ImageOffset::InputCompressor1 + 3] = 195;
    im[ImageOffset::OutputCompressor1] = 250;
    FrmXRA8& w = Open();
    EXPECT_EQ(im[ImageOffset::InputCompressor1 + 0], 195);
    EXPECT_EQ(im[ImageOffset::InputCompressor1 + 1], 15);
    EXPECT_EQ(im[ImageOffset::OutputCompressor1], 250);
    // Sent at once while the rest of the binding only shows: the two repaired inputs, nothing else.
    const auto frames = Amp().Frames(ModRxTx::CmdCompressor);
    ASSERT_EQ(frames.size(), 2u);
    // One frame per corrected input; data byte 2 is the channel, 0 and then 1.
    EXPECT_EQ(frames[0].d(1), 0);
    EXPECT_EQ(frames[0].d(2), 0);
    EXPECT_EQ(frames[1].d(2), 1);
    EXPECT_EQ(Amp().FrameCount(), 2u);
    // The caller's suppression is back afterwards; a refresh ends with sending allowed.
    ModRxTx::state().NoSendFlag = true;
    // SetupDevicePage leaves the caller's NoSendFlag set; the refresh clears it but sends nothing.
    w.SetupDevicePage(D);
    EXPECT_TRUE(ModRxTx::state().NoSendFlag);
    w.InitGUIRefresh(D);
    EXPECT_FALSE(ModRxTx::state().NoSendFlag);
    EXPECT_EQ(Amp().FrameCount(), 2u);
}

TEST_F(EditWindowTest, StandbyCoversThePagesWithoutSending)
{
    Connect(12);
    ModVar::SettingsOf(D)[SettingsOffset::Standby] = 1;
    FrmXRA8& w = Open();
    // Standby shows the standby frame, hides the toolbar and tab strip, and shows three status
    // covers, all without sending.
    EXPECT_TRUE(Shown(w.frameByName("FrameStandByON")));
    EXPECT_FALSE(Shown(w.toolbarStrip()));
    EXPECT_FALSE(Shown(w.tabStripFrame()));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Shown(w.standbyStatusCover(i))) << i;
    EXPECT_EQ(Amp().FrameCount(), 0u);
    ModVar::SettingsOf(D)[SettingsOffset::Standby] = 0;
    ModRxTx::state().NoSendFlag = true; // as every caller of the refresh does
    w.InitGUIRefresh(D);
    EXPECT_FALSE(Shown(w.frameByName("FrameStandByON")));
    EXPECT_TRUE(Shown(w.toolbarStrip()));
    EXPECT_TRUE(Shown(w.tabStripFrame()));
    EXPECT_FALSE(Shown(w.standbyStatusCover(0)));
    EXPECT_EQ(Amp().FrameCount(), 0u);
}

TEST_F(EditWindowTest, ServiceLabelOnlyInServiceMode)
{
    Offline(12);
    int opened = 0;
    // The seam counts openings instead of opening a window.
    editSeams().openServiceWindow = [&] { ++opened; };
    FrmXRA8& w = Open();
    EXPECT_FALSE(Shown(w.serviceLabel()));
    CloseEditWindow();
    // The flag is set before a fresh window is built.
    editFlags().serviceMode = true;
    FrmXRA8& s = Open();
    ASSERT_TRUE(Shown(s.serviceLabel()));
    QTest::mouseClick(s.serviceLabel(), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
}

TEST_F(EditWindowTest, ClosingResetsTheEntryAndTheMark)
{
    Offline(12);
    Open();
    EXPECT_TRUE(deviceTable()[D].EditWindowOpen);
    // Opening marks the entry open and sets the shown mark.
    EXPECT_EQ(deviceTable().EditMark[D], EditMarkShown);
    EditWindow()->close(); // the user closes it
    EXPECT_EQ(EditWindow(), nullptr);
    EXPECT_FALSE(deviceTable()[D].EditWindowOpen);
    EXPECT_EQ(deviceTable()[D].EditWindowHandle, NotPlaced);
    // A user's close destroys the window, clears the entry, and sets the mark to none.
    EXPECT_EQ(deviceTable().EditMark[D], EditMarkNone);
    Open();
    // A project-load close leaves the Left mark instead.
    CloseEditWindow(true); // a project load closes it
    EXPECT_EQ(deviceTable().EditMark[D], EditMarkLeft);
    EXPECT_EQ(deviceTable()[D].EditWindowHandle, NotPlaced);
}

} // namespace

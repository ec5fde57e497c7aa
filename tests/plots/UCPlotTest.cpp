// The edit window's response plot driven as a user would: PEQ points dragged against a simulated amplifier,
// locks, switches.
#include "plots/UCPlot.h"

#include "controls/UCButton.h"
#include "core/ModCommon.h"
#include "core/NumberText.h"
#include "link/ModRxTx.h"
#include "plots/PeqPoints.h"
#include "tests/plots/PlotTestSupport.h"

#include <QTest>

namespace {

// One emission of ReceivePEQFromPlot, with the fields in the signal's argument order.
struct PeqMessage
{
    int device, channel, index, fr, gn;
};

} // namespace

class UCPlotTest : public PlotTest
{
  protected:
    void TearDown() override
    {
        // The plot is destroyed before the base class clears the response-plot hooks and tears the
        // link down, so it does not outlive the state it was bound to.
        plot_.reset();
        PlotTest::TearDown();
    }

    // The plot as the edit window keeps it, bound to slot 1 on channel page `ch`, with a
    // stand-in for the edit window's handler: write the band, send it, recompute, redraw.
    UCPlot& Bind(int ch)
    {
        // Each call replaces the previous plot. LockedPointsDoNotMove binds again for every case.
        plot_ = std::make_unique<UCPlot>();
        plot_->resize(1120, 318);
        plot_->Inizialize(1);
        plot_->connectCurveHooks();
        // Every emission is recorded before the lock rule is checked. A refused drop is therefore
        // still counted in messages_ but sends no frame.
        QObject::connect(
            plot_.get(), &UCPlot::ReceivePEQFromPlot, [this](int d, int c, int i, int fr, int gn) {
                messages_.push_back({d, c, i, fr, gn});
                if (!PeqPoints::ApplyDroppedBand(d, c, i, fr, gn))
                    return;
                const DeviceImage& img = ModVar::ImageOf(d);
                const bool in = c < 8;
                const int band = in ? i : i - 12;
                // Same mapping as in PeqPointsTest: points 12..19 are output bands 0..7, and x
                // indexes band-major, eight channels per band.
                const int x = band * 8 + (in ? c : c - 8);
                const int gainAt = (in ? ImageOffset::InputPeqGain : ImageOffset::OutputPeqGain) + x;
                // The frame's data bytes are read back as d(1) side, d(2) channel within the side,
                // d(3) band, d(5)/d(6) frequency bytes and d(8) gain byte in the drag test.
                ModRxTx::SendCommand(
                    d, ModRxTx::CmdPeqBand, in ? 0 : 1, static_cast<std::uint8_t>(in ? c : c - 8),
                    static_cast<std::uint8_t>(band),
                    img[(in ? ImageOffset::InputPeqType : ImageOffset::OutputPeqType) + x],
                    static_cast<std::uint8_t>(fr >> 8), static_cast<std::uint8_t>(fr & 0xFF),
                    img[(in ? ImageOffset::InputPeqQ : ImageOffset::OutputPeqQ) + x], img[gainAt]);
                // The handler recomputes the band curve, redraws the channel and then re-places
                // the point from the stored image. That is why the point settles on the stored
                // gain after a drag.
                ModGraph::ComputePeqBandCurve(d, i, c);
                ModGraph::UpdateChannelPlot(d, c);
                plot_->SetPosCursor(d, i);
            });
        // Points are shown only with the channel's cursor flag on, and the response must be
        // computed before the first refresh draws it.
        PeqPoints::SetCursorFlag(1, ch, true);
        ModGraph::ComputeChannelResponse(1, ch);
        plot_->SetLabelCursor(1);
        plot_->SetAllPosCursor(1, ch);
        plot_->RefreshPlot(1, ch);
        return *plot_;
    }

    // Press position inside a point label, used as the origin for Drag's offsets.
    QPoint CentreInLabel() const { return QPoint(7, 7); }

    // The curve's colour somewhere in column x, rows y0..y1 of the canvas.
    static bool CurveNear(const QImage& img, int x, int y0, int y1, QColor colour)
    {
        // Rows are clamped to the canvas and colours must match exactly, so this finds only curve
        // pixels, not blended ones.
        for (int y = std::max(0, y0); y <= std::min(img.height() - 1, y1); ++y)
            if (img.pixelColor(x, y) == colour)
                return true;
        return false;
    }

    std::unique_ptr<UCPlot> plot_;
    std::vector<PeqMessage> messages_;
};

TEST_F(UCPlotTest, DraggingAnOutputPointSendsTheBandAndMovesTheCurve)
{
    OnlineDevice(8);
    SetBand(8, 0, 1000, 0.0);
    UCPlot& plot = Bind(8);
    // Point 12 is output band 0, which is the band set on channel 8 above.
    PlotPointLabel* p = plot.point(12);
    ASSERT_TRUE(p->isVisibleTo(plot.picture()));
    ASSERT_TRUE(p->isEnabled());
    const QPointF start = plot.pointCentre(12);
    EXPECT_NEAR(start.x(), PlotMath::FreqToPixelX(plot.scale(), 1000.0), 0.6);
    // 0 dB lies at half height on the default -30..+30 dB axis.
    EXPECT_NEAR(start.y(), plot.scale().H / 2.0, 0.6);

    // Up by 40 pixels (about 9.4 dB on 60 dB over 254 rows) and right by 100 pixels, in steps.
    Drag(p, CentreInLabel(), {QPoint(10, -10), QPoint(10, -10), QPoint(10, -10), QPoint(10, -10)});
    // The moves and the release each emit, so there are at least two messages.
    ASSERT_GE(messages_.size(), 2u);
    const PeqMessage last = messages_.back();
    EXPECT_EQ(last.device, 1);
    EXPECT_EQ(last.channel, 8);
    EXPECT_EQ(last.index, 12);
    // Release repeats the last movement.
    EXPECT_EQ(messages_[messages_.size() - 2].fr, last.fr);
    EXPECT_EQ(messages_[messages_.size() - 2].gn, last.gn);
    // A gain code above 30 means the point went above 0 dB.
    EXPECT_GT(last.fr, 1000);
    EXPECT_GT(last.gn, 30);
    EXPECT_FALSE(plot.dragHold());

    // The amplifier got the band: output side, channel 0, band 0, the new frequency and gain.
    const auto sent = Amp().LastFrame(ModRxTx::CmdPeqBand);
    ASSERT_TRUE(sent.has_value());
    // Side 1 is outputs, and channel 8 is output 0.
    EXPECT_EQ(sent->d(1), 1);
    EXPECT_EQ(sent->d(2), 0);
    EXPECT_EQ(sent->d(3), 0);
    EXPECT_EQ(sent->d(5) * 256 + sent->d(6), last.fr);
    EXPECT_EQ(sent->d(8), last.gn);
    // The handler sends exactly one frame per message, and none are refused here because nothing
    // is locked.
    EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdPeqBand), messages_.size());

    // The curve peaks at the band's gain and the point settled on the stored values.
    const double gainDb = (last.gn - 30) / 2.0;
    // The curve is sampled at the grid point nearest to the sent frequency.
    const int k = PlotMath::NearestGridIndex(last.fr, frequencyGrid().FrequencyGrid);
    EXPECT_NEAR(curveBuffers().ChannelResponseCurves.viewMagnitude(1, 8)[static_cast<std::size_t>(k)], gainDb,
                0.2);
    const QPointF settled = plot.pointCentre(12);
    EXPECT_NEAR(settled.y(), PlotMath::PointRow(plot.axis(), plot.scale(), gainDb), 0.6);
    const int col = static_cast<int>(std::lround(PlotMath::FreqToPixelX(plot.scale(), last.fr)));
    const int row = static_cast<int>(std::lround(PlotMath::PointRow(plot.axis(), plot.scale(), gainDb)));
    EXPECT_TRUE(CurveNear(plot.canvas(), col, row - 3, row + 3, QColor(0, 192, 192)));
    // The curve must have left the 0 dB row at that column, so it was redrawn, not just moved.
    EXPECT_FALSE(
        CurveNear(plot.canvas(), col, plot.scale().H / 2 - 2, plot.scale().H / 2 + 2, QColor(0, 192, 192)));
}

TEST_F(UCPlotTest, DragClampsAtFifteenDecibelsAndPressWithoutMoveSendsNothing)
{
    OnlineDevice(8);
    SetBand(8, 0, 1000, 0.0);
    UCPlot& plot = Bind(8);
    PlotPointLabel* p = plot.point(12);
    // A press and a release with no move emit nothing.
    Drag(p, CentreInLabel(), {});
    EXPECT_TRUE(messages_.empty());
    Drag(p, CentreInLabel(), {QPoint(0, -500)});
    // 500 px up is far past the limit. The move and the release give two messages, both clamped at
    // code 60, (60 - 30) / 2 = +15 dB.
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_.back().gn, 60);
    // The label stands on whole pixels: one column is about 0.7 % of the frequency.
    EXPECT_NEAR(messages_.back().fr, 1000, 7);
    EXPECT_EQ(Amp().LastFrame(ModRxTx::CmdPeqBand)->d(8), 60);
}

TEST_F(UCPlotTest, LockedPointsDoNotMove)
{
    struct Case
    {
        const char* name;
        int ch;
        std::function<void()> lock;
        bool locked;
    };
    const std::vector<Case> cases{
        {"user lock bit 3", 8, [] { ModVar::SettingsOf(1)[(SettingsOffset::UserLockMask + 1)] |= 0x08; },
         true},
        {"program lock bit 3", 8, [] { ModVar::ImageOf(1)[(ImageOffset::ProgramLockMask + 1)] |= 0x08; },
         true},
        {"admin holds the program", 8,
         [] {
             ModVar::ImageOf(1)[(ImageOffset::ProgramLockMask + 1)] |= 0x08;
             ModVar::RecordOf(1).AdminSession = 1;
         },
         false},
        {"input band of a channel group", 0, [] { ModVar::SettingsOf(1).setGroupPeqMask(0, 0x0001); }, true},
    };
    // One device serves all cases, so each iteration clears the locks, the admin session and the
    // group mask by hand.
    OnlineDevice(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModVar::SettingsOf(1)[(SettingsOffset::UserLockMask + 1)] = 0;
        ModVar::ImageOf(1)[(ImageOffset::ProgramLockMask + 1)] = 0;
        ModVar::RecordOf(1).AdminSession = 0;
        ModVar::SettingsOf(1).setGroupPeqMask(0, 0);
        deviceTable().SelectedTab[1] = static_cast<std::int16_t>(c.ch);
        SetBand(c.ch, 0, 1000, 0.0);
        c.lock();
        messages_.clear();
        Amp().ClearFrames();
        UCPlot& plot = Bind(c.ch);
        // Input band 0 is point 0, output band 0 is point 12.
        const int index = c.ch < 8 ? 0 : 12;
        PlotPointLabel* p = plot.point(index);
        EXPECT_TRUE(p->isVisibleTo(plot.picture()));
        // A locked point is still shown but disabled.
        EXPECT_EQ(p->isEnabled(), !c.locked);
        const QPoint before = p->pos();
        Drag(p, CentreInLabel(), {QPoint(30, -30)});
        EXPECT_EQ(messages_.empty(), c.locked);
        // An unlocked drag gives one move plus the release, which is two frames.
        EXPECT_EQ(Amp().FrameCount(ModRxTx::CmdPeqBand), c.locked ? 0u : 2u);
        if (c.locked) {
            EXPECT_EQ(p->pos(), before);
        }
    }
}

TEST_F(UCPlotTest, PointsFollowBypassCursorSwitchAndView)
{
    OnlineDevice(0);
    SetBand(0, 0, 1000, 6.0);
    // The bypassed band stays hidden, as the check on point 1 shows.
    SetBand(0, 1, 200, -6.0, true);
    UCPlot& plot = Bind(0);
    EXPECT_TRUE(plot.point(0)->isVisibleTo(plot.picture()));
    EXPECT_FALSE(plot.point(1)->isVisibleTo(plot.picture()));
    // Output points are hidden on an input page.
    for (int i = 12; i < 20; ++i)
        EXPECT_FALSE(plot.point(i)->isVisibleTo(plot.picture()));
    // +6 dB at 36/60 of the height from the bottom; in PHASE the same, whatever the zoom.
    const double H = plot.scale().H;
    EXPECT_NEAR(plot.pointCentre(0).y(), H * 24.0 / 60.0, 0.6);
    // Axis button 2 zooms in, halving the range from ±30 to ±15 dB.
    QTest::mouseClick(plot.axisButton(2), Qt::LeftButton);
    EXPECT_FLOAT_EQ(plot.axis().AxisYMax, 15.0f);
    // +6 dB on a ±15 dB axis sits (6 + 15) / 30 = 21/30 of the height from the bottom.
    EXPECT_NEAR(plot.pointCentre(0).y(), H * (1.0 - 21.0 / 30.0), 0.6);
    // Menu item 1 is the phase view: the point rows fall back to the fixed ±30 dB scale and the
    // zoom button is hidden.
    plot.PlotMenuItemSelected(1);
    EXPECT_NEAR(plot.pointCentre(0).y(), H * 24.0 / 60.0, 0.6);
    EXPECT_FALSE(plot.axisButton(2)->isVisibleTo(&plot));
    EXPECT_EQ(plot.unitLabel()->text(), "[Deg/Hz]");
    plot.PlotMenuItemSelected(0);
    // Returning to magnitude keeps the zoom set before the switch.
    EXPECT_FLOAT_EQ(plot.axis().AxisYMax, 15.0f);

    // EQ bypass hides every point; a later single-band update shows that band at 0 dB.
    ModVar::ImageOf(1)[ImageOffset::InputEqBypass] = 0x01;
    // Redrawing all points with the channel's EQ bypass bit set hides them. Updating a single band
    // shows it again at 0 dB.
    plot.SetAllPosCursor(1, 0);
    EXPECT_FALSE(plot.point(0)->isVisibleTo(plot.picture()));
    plot.SetPosCursor(1, 0);
    EXPECT_TRUE(plot.point(0)->isVisibleTo(plot.picture()));
    EXPECT_NEAR(plot.pointCentre(0).y(), PlotMath::PointRow(plot.axis(), plot.scale(), 0.0), 0.6);
    ModVar::ImageOf(1)[ImageOffset::InputEqBypass] = 0;

    // The CURSOR switch hides the channel's points and is kept for this channel only.
    PeqPoints::SetCursorFlag(1, 1, true);
    // The switch clears the flag of the shown channel only; channel 1's flag, set above, stays on.
    QTest::mouseClick(plot.cursorSwitch(), Qt::LeftButton);
    EXPECT_EQ(plot.cursorOn(), 0);
    EXPECT_FALSE(PeqPoints::CursorFlag(1, 0));
    EXPECT_TRUE(PeqPoints::CursorFlag(1, 1));
    EXPECT_FALSE(plot.point(0)->isVisibleTo(plot.picture()));
    // The lamp is grey while off and orange while on.
    EXPECT_EQ(plot.cursorLampFill(), QColor(100, 100, 100));
    QTest::mouseClick(plot.cursorSwitch(), Qt::LeftButton);
    EXPECT_TRUE(PeqPoints::CursorFlag(1, 0));
    EXPECT_TRUE(plot.point(0)->isVisibleTo(plot.picture()));
    EXPECT_EQ(plot.cursorLampFill(), QColor(250, 160, 28));
}

TEST_F(UCPlotTest, RefreshForAnotherDeviceLeavesThePlotAlone)
{
    OnlineDevice(8);
    // Device 2 is initialised but not connected, so it only has tables.
    deviceTable()[2].ModelType = Amp().ModelType();
    ModDevice::InitNewDevice(2);
    UCPlot& plot = Bind(8);
    const QImage before = plot.canvas().copy();
    // Another device's output gets a 12 dB boost; its curves change, this plot does not.
    ModVar::ImageOf(2)[ImageOffset::OutputGain] = 240;
    // UpdateChannelPlot returns false because no plot is bound to device 2, and the refresh below
    // leaves this plot's canvas untouched.
    EXPECT_FALSE(ModGraph::UpdateChannelPlot(2, 8));
    plot.RefreshPlot(2, 8);
    EXPECT_EQ(plot.plotDevice(), 1);
    EXPECT_EQ(plot.canvas(), before);
    // Its own device redraws.
    ModVar::ImageOf(1)[ImageOffset::OutputGain] = 240;
    // For the bound device it returns true and the canvas changes.
    EXPECT_TRUE(ModGraph::UpdateChannelPlot(1, 8));
    EXPECT_NE(plot.canvas(), before);
}

TEST_F(UCPlotTest, ZoomShiftButtonsRepeatAndLabelsFollow)
{
    OnlineDevice(8);
    UCPlot& plot = Bind(8);
    EXPECT_EQ(plot.valueLabel(0)->text(), "-30.0");
    EXPECT_EQ(plot.valueLabel(12)->text(), "30.0");
    EXPECT_EQ(plot.freqLabel(4)->text(), "1kHz");
    // Holding "Y Shift Up": one step on the press, the timer at 300 ms, then 100 ms per tick.
    QTest::mousePress(plot.axisButton(4), Qt::LeftButton);
    // The press itself makes one 2.5 dB step before any timer tick.
    EXPECT_FLOAT_EQ(plot.axis().YShift, 2.5f);
    EXPECT_TRUE(plot.repeatTimer()->isActive());
    EXPECT_EQ(plot.repeatTimer()->interval(), 300);
    // The ticks add 2.5, 2.5 and then 5 dB as the repeat accelerates: 2.5 + 2.5 + 2.5 + 5 = 12.5
    // dB.
    for (int t = 0; t < 3; ++t)
        plot.repeatTick();
    EXPECT_EQ(plot.repeatTimer()->interval(), 100);
    EXPECT_FLOAT_EQ(plot.axis().YShift, 12.5f);
    QTest::mouseRelease(plot.axisButton(4), Qt::LeftButton);
    EXPECT_FALSE(plot.repeatTimer()->isActive());
    // The bottom label moves down by the shift: -30 - 12.5 = -42.5.
    EXPECT_EQ(plot.valueLabel(0)->text(), "-42.5");
    // Axis button 0 restores the original axis.
    QTest::mouseClick(plot.axisButton(0), Qt::LeftButton);
    EXPECT_FLOAT_EQ(plot.axis().YShift, 0.0f);
    EXPECT_EQ(plot.valueLabel(0)->text(), "-30.0");
}

TEST_F(UCPlotTest, CursorReadoutAndExtIrSwitch)
{
    OnlineDevice(8);
    ModVar::ImageOf(1)[ImageOffset::OutputGain] = 60; // -6 dB
    UCPlot& plot = Bind(8);
    // The cast truncates, so the pressed column's frequency is at or just under 1000 Hz, hence the
    // "99" in the read-out. The read-out shows the curve's -6 dB, not the value of row 50.
    const int x = static_cast<int>(PlotMath::FreqToPixelX(plot.scale(), 1000.0));
    QTest::mousePress(plot.picture(), Qt::LeftButton, {}, QPoint(x, 50));
    EXPECT_TRUE(plot.readoutLabel()->isVisibleTo(&plot));
    EXPECT_TRUE(plot.readoutLabel()->text().startsWith("-6dB; 99"));
    EXPECT_TRUE(plot.readoutLabel()->text().endsWith("Hz"));
    QTest::mouseRelease(plot.picture(), Qt::LeftButton, {}, QPoint(x, 50));
    EXPECT_FALSE(plot.readoutLabel()->isVisibleTo(&plot));

    // EXT IR on with no imported response: grey flat line at 0 dB, the switch reads ON.
    plot.PrintExtIR(1, 8);
    // With no imported response, the switch reads OFF and the name's tool tip shows a flat
    // response.
    EXPECT_EQ(plot.extIrSwitch()->text(), "OFF");
    EXPECT_EQ(plot.extIrName()->toolTip(), "IR = Flat");
    QTest::mouseClick(plot.extIrSwitch(), Qt::LeftButton);
    // The switch state is kept per device and channel, here device 1, channel 8.
    EXPECT_EQ(workspaceTables().ExtIr[1].On[8], 1);
    EXPECT_EQ(plot.extIrSwitch()->text(), "ON");
    EXPECT_EQ(plot.extIrLampFill(), QColor(250, 160, 28));
    const int mid = plot.scale().H / 2;
    // A flat response draws a grey line at 0 dB, the middle row.
    EXPECT_TRUE(CurveNear(plot.canvas(), x, mid - 2, mid + 2, QColor(192, 192, 192)));

    // The name label opens the import window for the bound device's current channel.
    int opened = -1;
    // The hook packs device and channel as d * 100 + c, so 108 is device 1, channel 8.
    plot.openImportWindow = [&](int d, int c) { opened = d * 100 + c; };
    workspaceTables().ExtIr[1].Names[8] = "room.txt";
    QTest::mouseClick(plot.extIrName(), Qt::LeftButton);
    EXPECT_EQ(opened, 108);
    // The tool tip follows the name stored for the channel.
    EXPECT_EQ(plot.extIrName()->toolTip(), "IR = room.txt");
}

TEST_F(UCPlotTest, ViewButtonIsLitWhileTheOwnerHandlesIt)
{
    OnlineDevice(8);
    UCPlot& plot = Bind(8);
    int litDuring = -1;
    // The button's status is read inside the slot, while ClickView is being handled.
    QObject::connect(&plot, &UCPlot::ClickView, [&] { litDuring = plot.viewButton()->status(); });
    // The click lands in the centre of the button's click area.
    QTest::mouseClick(plot.viewButton(), Qt::LeftButton, {}, plot.viewButton()->clickRect().center());
    EXPECT_EQ(litDuring, 1);
    EXPECT_EQ(plot.viewButton()->status(), 0);
}

TEST_F(UCPlotTest, TypeSelectorUnitAndViewStayApartAtEveryWidth)
{
    OnlineDevice(0);
    UCPlot& plot = Bind(0);
    // Only a shown plot lays itself out on every resize.
    plot.show(); // a shown plot lays itself out on every resize
    // At every width the unit label stays visible, none of the three widgets overlap, and the view
    // button ends inside the plot.
    for (int width : {1120, 577, 430}) {
        SCOPED_TRACE(width);
        plot.resize(width, 318);
        const QRect type = plot.plotTypeSelector()->geometry();
        const QRect unit = plot.unitLabel()->geometry();
        const QRect view = plot.viewButton()->geometry();
        EXPECT_TRUE(plot.unitLabel()->isVisibleTo(&plot));
        EXPECT_EQ(plot.unitLabel()->text(), "[dB/Hz]");
        EXPECT_FALSE(type.intersects(unit));
        EXPECT_FALSE(type.intersects(view));
        EXPECT_FALSE(unit.intersects(view));
        EXPECT_LT(view.right(), width);
    }
}

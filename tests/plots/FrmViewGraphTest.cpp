// The View All window driven as a user would: channel and input-sum buttons, the summed curves, RESET ALL,
// the stored selection.
#include "plots/FrmViewGraph.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/DeviceTable.h"
#include "core/WorkspaceTables.h"
#include "dsp/CurveBuffers.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class FrmViewGraphTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        deviceTable().reset();
        workspaceTables().reset();
        curveBuffers().reset();
        deviceTable()[1].ModelType = 9; // 2 inputs, 4 outputs
        deviceTable()[1].Used = true;
        // Flat curves per channel: input j at j + 1 dB and 170 degrees, output o at -(o + 1) dB and 30
        // degrees.
        for (int c = 0; c < 16; ++c) {
            const float mag = c < 8 ? static_cast<float>(c + 1) : -static_cast<float>(c - 7);
            const Curve m = curveBuffers().ChannelResponseCurves.magnitude(1, c);
            const Curve p = curveBuffers().ChannelResponseCurves.phase(1, c);
            std::fill(m.begin(), m.end(), mag);
            std::fill(p.begin(), p.end(), c < 8 ? 170.0f : 30.0f);
        }
        Dialogs::Install(&dialogs_);
    }
    void TearDown() override { Dialogs::Install(nullptr); }

    static void Click(UCButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->clickRect().center()); }

    ScriptedDialogs dialogs_;
};

} // namespace

TEST_F(FrmViewGraphTest, FirstOpeningShowsTheCurrentChannelAndTheModelsButtons)
{
    FrmViewGraph w(1, 10, nullptr);
    EXPECT_EQ(w.windowTitle(), "View All Graph");
    for (int c = 0; c < 16; ++c) {
        const bool exists = c < 2 || (c >= 8 && c < 12);
        EXPECT_EQ(w.channelButton(c)->isVisibleTo(&w), exists) << c;
        EXPECT_EQ(w.channelButton(c)->status(), c == 10 ? 1 : 0) << c;
        EXPECT_EQ(w.viewState().ViewShownFlags[static_cast<std::size_t>(c)], c == 10 ? 1 : 0);
    }
    EXPECT_EQ(w.channelButton(8)->caption(), "CH 1");
    EXPECT_EQ(w.channelButton(1)->caption(), "CH B");
    for (int o = 0; o < 4; ++o)
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(w.sumButton(j, o)->isVisibleTo(&w), j < 2);
    EXPECT_EQ(w.sumButton(1, 0)->caption(), "+ CH-B");
    // The lower panel ends 240 units under the button of output 4.
    EXPECT_EQ(w.lowerPanel()->height(), ControlStyle::px(1110 + 390 * 3 + 285 + 240));
    // The choice is stored at once.
    EXPECT_EQ(workspaceTables().ViewAllSelection[1][10], 1);
    // The shown output is drawn in its colour.
    const QImage& img = w.plot()->canvas();
    bool found = false;
    for (int y = 0; y < img.height() && !found; ++y)
        found = img.pixelColor(img.width() / 2, y) == QColor(0, 0, 255);
    EXPECT_TRUE(found);
}

TEST_F(FrmViewGraphTest, AnInputAddsToAnOutputOneAtATime)
{
    FrmViewGraph w(1, 8, nullptr);
    Click(w.sumButton(1, 0)); // output 1 + input B
    const auto& st = w.viewState();
    EXPECT_EQ(w.sumButton(1, 0)->status(), 1);
    // -1 dB + 2 dB; 30 + 170 = 200 degrees: the first point keeps the plain sum, the rest wrap.
    EXPECT_FLOAT_EQ(st.Magnitude[8][100], 1.0f);
    EXPECT_FLOAT_EQ(st.Phase[8][0], 200.0f);
    EXPECT_FLOAT_EQ(st.Phase[8][1], 200.0f - 360.0f);
    EXPECT_FLOAT_EQ(st.Phase[8][6826], -160.0f);
    EXPECT_EQ(workspaceTables().ViewAllSelection[1][16 + 8 * 1 + 0], 1);

    Click(w.sumButton(0, 0)); // input A replaces input B
    EXPECT_EQ(w.sumButton(0, 0)->status(), 1);
    EXPECT_EQ(w.sumButton(1, 0)->status(), 0);
    EXPECT_FLOAT_EQ(st.Magnitude[8][100], 0.0f);
    Click(w.sumButton(0, 0)); // released: the output alone
    EXPECT_FLOAT_EQ(st.Magnitude[8][100], -1.0f);
    EXPECT_FLOAT_EQ(st.Phase[8][5], 30.0f);

    // A sum button of a hidden output does nothing; hiding keeps the row's choice.
    Click(w.sumButton(1, 2));
    EXPECT_EQ(st.InputSumSelection[1 * 8 + 2], 0);
    Click(w.sumButton(1, 0));
    Click(w.channelButton(8));
    EXPECT_EQ(w.sumButton(1, 0)->status(), 0);
    EXPECT_EQ(st.InputSumSelection[1 * 8 + 0], 1);
    Click(w.channelButton(8));
    EXPECT_EQ(w.sumButton(1, 0)->status(), 1);
}

TEST_F(FrmViewGraphTest, ResetAllAsksAndTheSelectionComesBack)
{
    {
        FrmViewGraph w(1, 8, nullptr);
        Click(w.channelButton(0));
        Click(w.sumButton(1, 0));
    }
    FrmViewGraph again(1, 9, nullptr);
    EXPECT_EQ(again.channelButton(0)->status(), 1);
    EXPECT_EQ(again.channelButton(8)->status(), 1);
    EXPECT_EQ(again.channelButton(9)->status(), 0);
    EXPECT_EQ(again.sumButton(1, 0)->status(), 1);

    dialogs_.queueAnswer(Dialogs::Answer::No);
    Click(again.resetButton());
    EXPECT_EQ(again.channelButton(0)->status(), 1);
    dialogs_.queueAnswer(Dialogs::Answer::Yes);
    Click(again.resetButton());
    EXPECT_EQ(dialogs_.transcript().size(), 2);
    EXPECT_TRUE(dialogs_.transcript().back().contains("Are yuo sure?"));
    EXPECT_TRUE(dialogs_.transcript().back().contains("RESET ALL"));
    for (int c : {0, 1, 8, 9, 10, 11})
        EXPECT_EQ(again.channelButton(c)->status(), 0);
    for (int k = 0; k < 80; ++k)
        EXPECT_EQ(workspaceTables().ViewAllSelection[1][static_cast<std::size_t>(k)], 0);
    FrmViewGraph third(1, 11, nullptr);
    EXPECT_EQ(third.channelButton(11)->status(), 1);
}

TEST_F(FrmViewGraphTest, SmallWindowIsLaidOutAtTheMinimumSize)
{
    FrmViewGraph w(1, 8, nullptr);
    w.show();
    w.resize(ControlStyle::px(10000), ControlStyle::px(6000));
    EXPECT_EQ(w.plot()->width(), ControlStyle::px(14085 - 150 - 180));
    EXPECT_EQ(w.lowerPanel()->width(), w.plot()->width());
    EXPECT_EQ(w.lowerPanel()->x(), w.plot()->x());
}

TEST_F(FrmViewGraphTest, ThePlotKeepsItsOwnScaleAndReadsTheScalePosition)
{
    FrmViewGraph w(1, 8, nullptr);
    UCPlotViewAll* plot = w.plot();
    UCPlotViewAll other;
    other.Inizialize(1);
    QTest::mouseClick(plot->axisButton(2), Qt::LeftButton);
    EXPECT_FLOAT_EQ(plot->axis().AxisYMax, 15.0f);
    EXPECT_FLOAT_EQ(other.axis().AxisYMax, 30.0f);
    // The read-out is the scale position under the mouse, not a curve value.
    const int x = static_cast<int>(PlotMath::FreqToPixelX(plot->scale(), 1000.0));
    QTest::mousePress(plot->picture(), Qt::LeftButton, {}, QPoint(x, plot->scale().H / 2));
    EXPECT_TRUE(plot->readoutLabel()->text().startsWith("0dB; 99"))
        << plot->readoutLabel()->text().toStdString();
    QTest::mouseRelease(plot->picture(), Qt::LeftButton, {}, QPoint(x, 10));
    EXPECT_FALSE(plot->readoutLabel()->isVisibleTo(plot));
    plot->PlotMenuItemSelected(1);
    EXPECT_EQ(plot->plotTypeLabel()->text(), "PHASE");
    QTest::mousePress(plot->picture(), Qt::LeftButton, {}, QPoint(x, 10));
    EXPECT_FALSE(plot->readoutLabel()->isVisibleTo(plot));
    QTest::mouseRelease(plot->picture(), Qt::LeftButton, {}, QPoint(x, 10));
    // Inizialize goes back to MAGNITUDE at -30..+30 and keeps the shift.
    QTest::mouseClick(other.axisButton(4), Qt::LeftButton);
    other.Inizialize(1);
    EXPECT_FLOAT_EQ(other.axis().YShift, 2.5f);
    EXPECT_FLOAT_EQ(other.axis().AxisYMax, 30.0f);
}

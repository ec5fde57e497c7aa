// Layouts of the edit window by counts and model, checked by numbers.
#include "device/FrmXRA8Layout.h"

#include <gtest/gtest.h>

using namespace EditLayout;

// Each row pairs input and output counts with the strip they must produce. The expected group
// widths fit 300 per visible tab plus 45, e.g. 4 tabs give 4*300+45 = 1245 and 3 output tabs give
// 945.
TEST(EditLayoutTest, TabStripGroupsFollowTheCounts)
{
    struct Case
    {
        int nIn, nOut;
        int inWidth;
        const char* inHeader;
        // Only the 2x2 row has an output header wider than its group (675 against 645); in every
        // other row the two widths match.
        int outWidth, outHeaderWidth;
        const char* outHeader;
    };
    const Case cases[] = {
        {2, 2, 645, "-- Input --", 645, 675, "- Output -"},
        {2, 3, 645, "-- Input --", 945, 945, "--- Output ---"},
        {4, 4, 1245, "-------- Input --------", 1245, 1245, "------- Output -------"},
        {8, 8, 2445, "--------------------- Input ---------------------", 2445, 2445,
         "-------------------- Output --------------------"},
    };
    for (const Case& c : cases) {
        // All rows run in one test, so each failure is labelled with its counts, e.g. "2x3".
        SCOPED_TRACE(testing::Message() << c.nIn << "x" << c.nOut);
        // A fresh design-time strip per row, so no row inherits the layout the row before left.
        TabStrip s = DesignTabStrip();
        ShowBtnChannel(s, c.nIn, c.nOut);
        EXPECT_EQ(s.inputGroupWidth, c.inWidth);
        EXPECT_EQ(s.inputHeader, c.inHeader);
        EXPECT_EQ(s.outputGroupWidth, c.outWidth);
        EXPECT_EQ(s.outputHeaderWidth, c.outHeaderWidth);
        EXPECT_EQ(s.outputHeader, c.outHeader);
        // The output group starts where the input group ends; the strip ends 60 after it and
        // stands 240 left of the version button.
        EXPECT_EQ(s.outputGroupLeft, InputGroupLeft + c.inWidth);
        // stripWidth and stripLeft are dereferenced, so ShowBtnChannel must fill both for every
        // count.
        EXPECT_EQ(*s.stripWidth, s.outputGroupLeft + c.outWidth + 60);
        // The left edge is derived from the width, so a wider strip starts further left and keeps
        // its right end at the same place.
        EXPECT_EQ(*s.stripLeft + *s.stripWidth + 240, VersionButtonLeft);
        // Tabs 0 to 7 belong to inputs and 8 to 15 to outputs; exactly the first nIn and the first
        // nOut of them show.
        for (int t = 0; t < 8; ++t) {
            EXPECT_EQ(s.tabs[t].visible, t < c.nIn) << t;
            EXPECT_EQ(s.tabs[8 + t].visible, t < c.nOut) << t;
        }
        // In the plain order tab 9 stands at 330 and tab 10 at 640 whatever the counts.
        EXPECT_EQ(s.tabs[9].left, 330);
        EXPECT_EQ(s.tabs[10].left, 640);
        EXPECT_EQ(s.tabs[8].toolTip, "View Channel: Output 1");
    }
}

// Sum modes move each output's High tab next to its low tab, relabel the tabs and rewrite the
// output header.
TEST(EditLayoutTest, SumModeStripsOrderLowAndHighChannels)
{
    TabStrip s = DesignTabStrip();
    // Mode 1 on a 2x2 swaps tabs 9 and 10 (tab 10 to 330, tab 9 to 640), shows tab 11 and keeps
    // tab 12 hidden.
    ShowBtnChannelBrix(s, 2, 2, 1);
    EXPECT_EQ(s.outputHeader, "-- Out1 ---- Out2 --");
    EXPECT_EQ(s.tabs[10].left, 330); // Output 1 High stands second
    EXPECT_EQ(s.tabs[9].left, 640);
    EXPECT_EQ(s.tabs[10].caption, " H");
    EXPECT_TRUE(s.tabs[11].visible);
    EXPECT_FALSE(s.tabs[12].visible);
    // Back to the plain order afterwards.
    ShowBtnChannel(s, 2, 2);
    EXPECT_EQ(s.tabs[9].left, 330);
    EXPECT_EQ(s.tabs[10].left, 640);
    EXPECT_EQ(s.tabs[9].caption, " 2");

    TabStrip f = DesignTabStrip();
    // A group width of 1845 fits six output tabs of 300 plus 45 for four outputs in mode 1.
    ShowBtnChannel4Brix(f, 2, 4, 1);
    EXPECT_EQ(f.outputGroupWidth, 1845);
    EXPECT_EQ(f.tabs[12].left, f.tabs[8].left + 300);
    EXPECT_EQ(f.tabs[12].toolTip, "View Channel: Output 1 High");
    EXPECT_TRUE(f.tabs[13].visible);
    ShowBtnChannel4Brix(f, 2, 4, 3);
    EXPECT_EQ(f.outputHeader, "- Out12 --- Out3 ---- Out4 -");
    EXPECT_EQ(f.tabs[10].caption, "L");
    ShowBtnChannel4Brix(f, 2, 4, 2); // laid out like mode 0
    EXPECT_EQ(f.outputHeader, "------ Output ------");
    EXPECT_EQ(f.tabs[12].left, 2540);
    // A full copy, so the strip after the unknown mode can be compared with the one before it.
    const TabStrip before = f;
    ShowBtnChannel4Brix(f, 2, 4, 7); // an unknown mode changes the output tabs not at all
    EXPECT_EQ(f.outputHeader, before.outputHeader);
    EXPECT_EQ(f.tabs[12].left, before.tabs[12].left);
}

TEST(EditLayoutTest, OutputRowByModel)
{
    // Only model 10 gets the hard limiter; its limiter frame ends 15 twips left of it, and its EQ
    // cover differs from the EQ frame.
    const OutputRow hask = OutputRowFor(10);
    EXPECT_TRUE(hask.hardLimVisible);
    EXPECT_EQ(hask.hardLim, (TwipRect{15990, 60, 855, 4185}));
    EXPECT_EQ(hask.lim.left + hask.lim.width + 15, hask.hardLim.left);
    EXPECT_EQ(hask.eqCover, (TwipRect{2400, 120, 5445, 4095}));
    EXPECT_EQ(hask.hpLpCover, hask.hpLp);
    // 255 lies outside the known models and still gets the standard row, where every cover equals
    // the frame it covers.
    for (int model : {0, 9, 12, 14, 255}) {
        const OutputRow r = OutputRowFor(model);
        EXPECT_FALSE(r.hardLimVisible);
        EXPECT_EQ(r.lim.left + r.lim.width, 16905);
        EXPECT_EQ(r.eqCover, r.eq);
        EXPECT_EQ(r.cmpCover, r.cmp);
        EXPECT_EQ(r.limCover, r.lim);
        EXPECT_EQ(r.firInfoWidth, 1530);
    }
}

TEST(EditLayoutTest, LevelPageColumnsAndDriveRows)
{
    // Readings right-aligned on the 720 grid for two to four outputs, the last at 2970.
    EXPECT_EQ(TemperatureColumnFor(4, 0)->readingLeft, 810);
    EXPECT_EQ(TemperatureColumnFor(4, 3)->markLeft, 3030);
    // Fewer outputs start further right on the same grid: two start at 2250 and three at 1530, so
    // the last reading stays at 2970.
    EXPECT_EQ(TemperatureColumnFor(2, 0)->readingLeft, 2250);
    EXPECT_EQ(TemperatureColumnFor(3, 0)->readingLeft, 1530);
    // Eight outputs have no column, and index 4 lies outside a four-output page; both give
    // nullopt.
    EXPECT_FALSE(TemperatureColumnFor(8, 0).has_value());
    EXPECT_FALSE(TemperatureColumnFor(4, 4).has_value());

    struct Case
    {
        int model;
        std::optional<bool> r100, r70, r32, r35;
    };
    // Model 9 gets no value for any row, and only model 12 gets one for row35.
    const Case cases[] = {{10, true, true, false, std::nullopt},
                          {11, false, true, false, std::nullopt},
                          {13, true, true, true, std::nullopt},
                          {12, true, true, true, true},
                          {9, {}, {}, {}, {}},
                          {23, true, true, true, std::nullopt}};
    for (const Case& c : cases) {
        const SpeakerDriveRows r = SpeakerDriveRowsFor(c.model);
        EXPECT_EQ(r.row100, c.r100) << c.model;
        EXPECT_EQ(r.row70, c.r70) << c.model;
        EXPECT_EQ(r.row32, c.r32) << c.model;
        EXPECT_EQ(r.row35, c.r35) << c.model;
    }
    // Model 13 names the third row 4 Ohm and model 12 names it 8 Ohm; other models, such as 3, get
    // 2 Ohm.
    EXPECT_EQ(ThirdDriveRowCaption(13), "4 Ohm");
    EXPECT_EQ(ThirdDriveRowCaption(12), "8 Ohm");
    EXPECT_EQ(ThirdDriveRowCaption(3), "2 Ohm");
}

TEST(EditLayoutTest, RoutingPageRules)
{
    EXPECT_EQ(RoutingSizeCaption(4, 4, 12), "4x4");
    EXPECT_EQ(RoutingSizeCaption(2, 4, 9), "2x4");
    EXPECT_EQ(RoutingSizeCaption(2, 3, 2), "2x3");
    EXPECT_EQ(RoutingSizeCaption(2, 2, 5), "2x2");
    // An 8x8 gives nullopt, while 0x0 gives an empty string.
    EXPECT_FALSE(RoutingSizeCaption(8, 8, 7).has_value());
    EXPECT_EQ(RoutingSizeCaption(0, 0, 14), ""); // keeps the caption it has
    // One column plus one for each flag that is true.
    EXPECT_EQ(SourceColumns(false, false), 1);
    EXPECT_EQ(SourceColumns(true, false), 2);
    EXPECT_EQ(SourceColumns(false, true), 2);
    EXPECT_EQ(SourceColumns(true, true), 3);
    // Over the full 8x8 grid 48 of 64 lines move out for a 4x4, leaving 16, the size of a 4x4
    // matrix.
    int moved = 0;
    for (int out = 0; out < 8; ++out)
        for (int in = 0; in < 8; ++in)
            moved += LineMovedOut(in, out, 4, 4) ? 1 : 0;
    EXPECT_EQ(moved, 48);
    EXPECT_EQ(FourBrixRowsFor(1)->lineBlock, (std::array<int, 4>{8, 10, 12, 13}));
    EXPECT_EQ(FourBrixRowsFor(2)->captionTop, FourBrixRowsFor(0)->captionTop);
    // Row sets exist for modes 0 to 3 only; mode 2 shares mode 0's caption row.
    EXPECT_FALSE(FourBrixRowsFor(4).has_value());
}

TEST(EditLayoutTest, CaptionAndLatencyTexts)
{
    EXPECT_EQ(WindowCaption("Stage L", CaptionLinkText(0, "USB"), CaptionProgramText(2, "Live")),
              "Stage L - USB - P3: Live");
    EXPECT_EQ(WindowCaption("Stage L", CaptionLinkText(2, "192.168.0.20"), CaptionProgramText(2, "Live")),
              "Stage L - IP:192.168.0.20 - P3: Live");
    // Link kind 1 yields an empty part, hence two spaces between the dashes; program 133 shows P6
    // because 133 & 127 = 5, shown one-based.
    EXPECT_EQ(WindowCaption("X", CaptionLinkText(1, "10.0.0.1"), CaptionProgramText(133, "P")),
              "X -  - P6: P");
    EXPECT_EQ(LatencyText(0, 0), "0");
    // The expected texts fit a count of high*256+low at 0.0208 ms each: 256*0.0208 = 5.3248 gives
    // "5.32", and 65535*0.0208 = 1363.128 gives "1363.13". Trailing zeros are dropped, and true
    // selects a decimal comma.
    EXPECT_EQ(LatencyText(1, 0), "5.32");
    EXPECT_EQ(LatencyText(1, 0, true), "5,32");
    EXPECT_EQ(LatencyText(0, 48), "1"); // 0.9984 rounds to 1.00
    // A high byte of 128 or more is a large count, never a negative latency.
    EXPECT_EQ(LatencyText(0xFF, 0xFF), "1363.13");
}

TEST(EditLayoutTest, DispatchCoversEveryModel)
{
    // Model 8 maps to Brix and 9 to FourBrix; models 10 to 13 have fixed four links, and of them
    // only 12 uses the Kovo level page.
    EXPECT_EQ(DispatchFor(8).variant, Variant::Brix);
    EXPECT_EQ(DispatchFor(9).variant, Variant::FourBrix);
    for (int m : {10, 11, 12, 13}) {
        EXPECT_TRUE(DispatchFor(m).fixedFourLinks) << m;
        EXPECT_EQ(DispatchFor(m).kovoLevelPage, m == 12);
    }
    for (int m : {0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 19, 23}) {
        EXPECT_EQ(DispatchFor(m).variant, Variant::Plain) << m;
        EXPECT_FALSE(DispatchFor(m).fixedFourLinks) << m;
    }
}

// Layouts of the edit window by model and channel counts, in layout units; no Qt.
#include "device/FrmXRA8Layout.h"

#include <cmath>
#include <cstdio>

namespace EditLayout {

// Maps a model type to its layout variant. Model 8 is Brix and 9 is FourBrix. Models 10, 11 and 13
// have fixed four links, and 12 adds the level page. Every other model keeps the defaults of
// Dispatch.
Dispatch DispatchFor(int modelType)
{
    Dispatch d;
    switch (modelType) {
    case 8:
        d.variant = Variant::Brix;
        break;
    case 9:
        d.variant = Variant::FourBrix;
        break;
    case 10:
    case 11:
    case 13:
        d.fixedFourLinks = true;
        break;
    case 12:
        d.fixedFourLinks = true;
        d.kovoLevelPage = true;
        break;
    default:
        break;
    }
    return d;
}

namespace {

constexpr int TabStep = 300;
constexpr int FirstTabLeft = 30;

// Tabs sit 300 apart from 30, so place 3 is at 30 + 900 = 930.
constexpr int TabLeft(int place)
{
    return FirstTabLeft + TabStep * place;
}

const char* const OutputTooltips[8] = {
    "View Channel: Output 1", "View Channel: Output 2", "View Channel: Output 3", "View Channel: Output 4",
    "View Channel: Output 5", "View Channel: Output 6", "View Channel: Output 7", "View Channel: Output 8"};

// Shows the first nIn input tabs and hides the rest. An nIn of 0 hides all of them, and any nIn of
// 8 or more shows all eight.
void ShowInputTabs(TabStrip& s, int nIn)
{
    for (int t = 0; t < 8; ++t)
        s.tabs[t].visible = t < nIn;
}

// Only hides tabs: tabs below nIn keep whatever visibility they had. A negative nIn is clamped to
// 0.
void HideInputTabsFrom(TabStrip& s, int nIn)
{
    for (int t = nIn < 0 ? 0 : nIn; t < 8; ++t)
        s.tabs[t].visible = false;
}

void TwoInputGroup(TabStrip& s)
{
    s.inputGroupWidth = GroupWidth(2);
    s.inputHeader = "-- Input --";
}

// Puts the output group directly right of the input group, so it must run after inputGroupWidth is
// final.
void FollowInputGroup(TabStrip& s)
{
    s.outputGroupLeft = InputGroupLeft + s.inputGroupWidth;
}

} // namespace

// Builds the full design strip. Tabs 0..7 are inputs and 8..15 outputs, and the two rows share the
// same lefts. Tabs 16 and 17 sit at fixed places. The strip's left follows from its width, so the
// width is set first.
TabStrip DesignTabStrip()
{
    static const char* const captions[TabCount] = {" A", " B", " C", " D", " E", " F", " G", "H",  " 1",
                                                   " 2", "3",  "4",  "5",  "6",  "7",  "8",  " L", " R"};
    TabStrip s;
    for (int t = 0; t < TabCount; ++t) {
        s.tabs[t].visible = true;
        s.tabs[t].caption = captions[t];
    }
    for (int t = 0; t < 8; ++t) {
        s.tabs[t].left = TabLeft(t);
        s.tabs[8 + t].left = TabLeft(t);
    }
    s.tabs[16].left = 45;
    s.tabs[17].left = 420;
    s.inputGroupWidth = GroupWidth(8);
    s.inputHeader = "-- Input --";
    s.outputGroupWidth = GroupWidth(8);
    s.outputHeaderWidth = GroupWidth(8);
    s.outputHeader = "- Out12 --- Out3 ---- Out4 -";
    FollowInputGroup(s);
    s.stripWidth = s.outputGroupLeft + s.outputGroupWidth + 60;
    s.stripLeft = VersionButtonLeft - *s.stripWidth - 240;
    return s;
}

// Shows nIn input and nOut output tabs and relabels output tabs 8..13. Tabs 14 and 15 keep their
// earlier captions and places.
void ShowBtnChannel(TabStrip& s, int nIn, int nOut)
{
    ShowInputTabs(s, nIn);
    for (int o = 0; o < 8; ++o)
        s.tabs[8 + o].visible = o < nOut;
    static const char* const captions[6] = {"1", " 2", "3", "4", "5", "6"};
    for (int k = 0; k < 6; ++k) {
        s.tabs[8 + k].caption = captions[k];
        s.tabs[8 + k].toolTip = OutputTooltips[k];
        s.tabs[8 + k].left = TabLeft(k);
    }
    // Only 2 or 4 inputs get a narrower group; any other count gets the eight-wide group.
    if (nIn == 2) {
        TwoInputGroup(s);
    } else if (nIn == 4) {
        s.inputGroupWidth = GroupWidth(4);
        s.inputHeader = "-------- Input --------";
    } else {
        s.inputGroupWidth = GroupWidth(8);
        s.inputHeader = "--------------------- Input ---------------------";
    }
    switch (nOut) {
    case 2:
        s.outputGroupWidth = GroupWidth(2);
        // With two outputs the header width is fixed at 675, apart from the group width.
        s.outputHeaderWidth = 675;
        s.outputHeader = "- Output -";
        break;
    case 3:
        s.outputGroupWidth = s.outputHeaderWidth = GroupWidth(3);
        s.outputHeader = "--- Output ---";
        break;
    case 4:
        s.outputGroupWidth = s.outputHeaderWidth = GroupWidth(4);
        s.outputHeader = "------- Output -------";
        break;
    default:
        s.outputGroupWidth = s.outputHeaderWidth = GroupWidth(8);
        s.outputHeader = "-------------------- Output --------------------";
        break;
    }
    // Runs after both group widths are set, because the strip width and left depend on the output
    // group's place.
    FollowInputGroup(s);
    s.stripWidth = s.outputGroupLeft + s.outputGroupWidth + 60;
    s.stripLeft = VersionButtonLeft - *s.stripWidth - 240;
    s.tabs[9].left = 330;
    // Tab 10 ends at 640, not TabLeft(2) = 630.
    s.tabs[10].left = 640;
    s.tabs[8].caption = "1";
    s.tabs[9].caption = " 2";
    s.tabs[10].caption = "3";
    s.tabs[11].caption = "4";
}

// Lays out a Brix strip with two inputs. It does not recompute stripWidth or stripLeft, so those
// keep their earlier values.
void ShowBtnChannelBrix(TabStrip& s, int nIn, int nOut, int sumMode)
{
    HideInputTabsFrom(s, nIn);
    TwoInputGroup(s);
    if (sumMode == 0) {
        // Hides output tabs from nOut upward but does not show those below it, so they keep their
        // earlier visibility.
        for (int t = 8 + (nOut < 0 ? 0 : nOut); t < 16; ++t)
            s.tabs[t].visible = false;
        s.outputGroupWidth = GroupWidth(2);
        s.outputHeaderWidth = 675;
        s.outputHeader = "- Output -";
        s.tabs[8].toolTip = OutputTooltips[0];
        s.tabs[9].toolTip = OutputTooltips[1];
        FollowInputGroup(s);
        s.tabs[8].caption = "1";
        s.tabs[9].caption = " 2";
        s.tabs[10].caption = "3";
        s.tabs[11].caption = "4";
        s.tabs[9].left = 330;
        s.tabs[10].left = 640;
    } else {
        // Tabs 8..11 are visible and 12..15 hidden.
        for (int t = 8; t < 16; ++t)
            s.tabs[t].visible = t < 12;
        s.outputGroupWidth = s.outputHeaderWidth = GroupWidth(4);
        s.outputHeader = "-- Out1 ---- Out2 --";
        s.tabs[8].toolTip = "View Channel: Output 1 Low";
        s.tabs[9].toolTip = "View Channel: Output 2 Low";
        s.tabs[10].toolTip = "View Channel: Output 1 High";
        s.tabs[11].toolTip = "View Channel: Output 2 High";
        FollowInputGroup(s);
        // Tabs 9 and 10 swap places. With tabs 8 and 11 at their design lefts (30 and 930), the
        // order left to right becomes Out1 L, Out1 H, Out2 L, Out2 H.
        s.tabs[9].left = 640;
        s.tabs[10].left = 330;
        s.tabs[8].caption = " L";
        s.tabs[9].caption = " L";
        s.tabs[10].caption = " H";
        s.tabs[11].caption = "H";
    }
}

// Lays out a FourBrix strip. The order lambda puts the k-th listed tab at TabLeft(k) with its
// caption and tip. A sumMode outside 0..3 changes only the input group and the output group's
// left.
void ShowBtnChannel4Brix(TabStrip& s, int nIn, int nOut, int sumMode)
{
    HideInputTabsFrom(s, nIn);
    TwoInputGroup(s);
    struct Place
    {
        int tab;
        const char* caption;
        const char* tip;
    };
    auto order = [&](const std::array<Place, 6>& places, int count) {
        for (int k = 0; k < count; ++k) {
            TabView& v = s.tabs[places[k].tab];
            v.left = TabLeft(k);
            v.caption = places[k].caption;
            v.toolTip = places[k].tip;
        }
    };
    if (sumMode == 0 || sumMode == 2) {
        for (int t = 8 + (nOut < 0 ? 0 : nOut); t < 16; ++t)
            s.tabs[t].visible = false;
        s.outputGroupWidth = s.outputHeaderWidth = GroupWidth(4);
        s.outputHeader = "------ Output ------";
        // Only the first four entries are used. The two empty entries just fill the six-slot
        // array.
        order({{{8, "1", OutputTooltips[0]},
                {9, "2", OutputTooltips[1]},
                {10, "3", OutputTooltips[2]},
                {11, "4", OutputTooltips[3]},
                {0, "", ""},
                {0, "", ""}}},
              4);
        // Beyond the group's right edge, where the group cuts them off.
        s.tabs[12].left = 2540;
        s.tabs[13].left = 2540;
    } else if (sumMode == 1 || sumMode == 3) {
        for (int t = 8; t < 16; ++t)
            s.tabs[t].visible = t < 14;
        s.outputGroupWidth = s.outputHeaderWidth = GroupWidth(6);
        if (sumMode == 1) {
            s.outputHeader = "-- Out1 ---- Out2 -- Out34 --";
            // Output 1 High is tab 12, placed second at TabLeft(1) = 330.
            order({{{8, "L", "View Channel: Output 1 Low"},
                    {12, "H", "View Channel: Output 1 High"},
                    {9, "L", "View Channel: Output 2 Low"},
                    {13, "H", "View Channel: Output 2 High"},
                    {10, "3", OutputTooltips[2]},
                    {11, "4", OutputTooltips[3]}}},
                  6);
        } else {
            s.outputHeader = "- Out12 --- Out3 ---- Out4 -";
            order({{{8, "1", OutputTooltips[0]},
                    {9, " 2", OutputTooltips[1]},
                    {10, "L", "View Channel: Output 3 Low"},
                    {12, "H", "View Channel: Output 3 High"},
                    {11, "L", "View Channel: Output 4 Low"},
                    {13, "H", "View Channel: Output 4 High"}}},
                  6);
        }
    }
    FollowInputGroup(s);
}

// Eight or more inputs give no caption at all (nullopt). An output count other than 2..4 gives an
// empty string instead. Four outputs read "2x4" only for model 9.
std::optional<std::string> RoutingSizeCaption(int nIn, int nOut, int modelType)
{
    if (nIn >= 8)
        return std::nullopt;
    switch (nOut) {
    case 2:
        return std::string("2x2");
    case 3:
        return std::string("2x3");
    case 4:
        return std::string(modelType == 9 ? "2x4" : "4x4");
    default:
        return std::string();
    }
}

int SourceColumns(bool hasDigitalInput, bool networkAudioBoard)
{
    // Counts source columns from 1 to 3: analog always, plus one column for a digital input and
    // one for a network audio board.
    return 1 + (hasDigitalInput ? 1 : 0) + (networkAudioBoard ? 1 : 0);
}

std::optional<FourBrixRows> FourBrixRowsFor(int sumMode)
{
    // Each sumMode picks fixed row values and the four tabs they belong to. Any other sumMode
    // gives nullopt.
    switch (sumMode) {
    case 0:
    case 2:
        return FourBrixRows{{1020, 1440, 1860}, {8, 9, 10, 11}};
    case 1:
        return FourBrixRows{{1440, 2280, 2700}, {8, 10, 12, 13}};
    case 3:
        return FourBrixRows{{1020, 1440, 2280}, {8, 9, 10, 12}};
    default:
        return std::nullopt;
    }
}

bool LineMovedOut(int in, int out, int nIn, int nOut)
{
    // True when either end lies beyond the counts, for example input 3 with nIn 2.
    return out >= nOut || in >= nIn;
}

bool LineMovedOut4Brix(int in, int out)
{
    // The same test with the FourBrix counts fixed at 2 inputs and 4 outputs.
    return in >= 2 || out >= 4;
}

NoisePanel NoisePanelFor(int fmode, int nIn)
{
    // The larger panel is used when fmode is 0 or there are five or more inputs. Otherwise the
    // smaller one is used.
    if (fmode == 0)
        return {3735, 2910};
    if (nIn >= 5)
        return {3735, 2910};
    return {2955, 2130};
}

std::optional<TemperatureColumn> TemperatureColumnFor(int nOut, int j)
{
    // Columns are right-aligned in four slots (k = 4 - nOut + j). For nOut 2 and j 0, k is 2,
    // giving {2250, 2310}. Counts outside 2..4 and j outside 0..nOut-1 give nullopt.
    if (nOut < 2 || nOut > 4 || j < 0 || j >= nOut)
        return std::nullopt;
    const int k = 4 - nOut + j;
    return TemperatureColumn{810 + 720 * k, 870 + 720 * k};
}

TemperatureColumn DesignTemperatureColumn(int j)
{
    // Eight columns fill the same 3435-wide frame at 390 steps.
    return TemperatureColumn{90 + 390 * j, 150 + 390 * j};
}

int DesignDriveMarkLeft(int j)
{
    // The captions end at 810; 330 steps keep the eighth mark (150 wide) inside the 3435 frame.
    return 810 + 330 * j;
}

SpeakerDriveRows SpeakerDriveRowsFor(int modelType)
{
    // Only model 12 gets a value in the fourth, optional entry. Unlisted models get a
    // default-built SpeakerDriveRows.
    switch (modelType) {
    case 0:
    case 1:
    case 4:
    case 5:
    case 6:
    case 8:
    case 10:
    case 16:
    case 17:
        return {true, true, false, std::nullopt};
    case 2:
    case 11:
        return {false, true, false, std::nullopt};
    case 3:
    case 7:
    case 13:
    case 19:
    case 23:
        return {true, true, true, std::nullopt};
    case 12:
        return {true, true, true, true};
    default:
        return {};
    }
}

std::string ThirdDriveRowCaption(int modelType)
{
    // Models 13 and 12 have their own captions. Every other model reads "2 Ohm".
    if (modelType == 13)
        return "4 Ohm";
    if (modelType == 12)
        return "8 Ohm";
    return "2 Ohm";
}

OutputRow OutputRowFor(int modelType)
{
    OutputRow r;
    // Model 10 uses its own geometry with the hard-limit block shown. Every other model shares one
    // layout in which that block keeps its geometry but is hidden.
    if (modelType == 10) {
        r.hpLp = {30, 60, 2355, 4185};
        r.hpLpCover = {30, 60, 2355, 4185};
        r.firInfo = {30, 810, 2355, 4185};
        r.eq = {2400, 60, 5505, 4185};
        r.eqCover = {2400, 120, 5445, 4095};
        r.cmp = {7920, 60, 5115, 4185};
        r.cmpCover = {7920, 120, 5025, 4095};
        r.lim = {13050, 60, 2925, 4185};
        r.limCover = {13050, 120, 2835, 4095};
        r.hardLim = {15990, 60, 855, 4185};
        r.hardLimVisible = true;
        r.xoverModeLeft = 1110;
        r.hpLpTextLeft = 1380;
        r.hpLpSlopeLeft = 360;
        r.latencyButtonLeft = 960;
        r.firButtonsLeft = 1530;
        r.firInfoLeft = 720;
    } else {
        r.hpLp = {0, 0, 3045, 4185};
        r.hpLpCover = {0, 0, 3045, 4185};
        r.firInfo = {30, 810, 3045, 4185};
        r.eq = {3090, 0, 5505, 4185};
        r.eqCover = {3090, 0, 5505, 4185};
        r.cmp = {8640, 0, 5145, 4185};
        r.cmpCover = {8640, 0, 5145, 4185};
        r.lim = {13830, 0, 3075, 4185};
        r.limCover = {13830, 0, 3075, 4185};
        r.hardLim = {15990, 60, 855, 4185};
        r.hardLimVisible = false;
        r.xoverModeLeft = 1800;
        r.hpLpTextLeft = 2070;
        r.hpLpSlopeLeft = 1050;
        r.latencyButtonLeft = 1650;
        r.firButtonsLeft = 2190;
        r.firInfoLeft = 1320;
    }
    // Every model gets the same FIR info width.
    r.firInfoWidth = 1530;
    return r;
}

std::string CaptionLinkText(int linkKind, const std::string& address)
{
    // Link kind 0 reads "USB" and kind 2 reads "IP:" plus the address. Any other kind gives an
    // empty string.
    if (linkKind == 0)
        return "USB";
    if (linkKind == 2)
        return "IP:" + address;
    return std::string();
}

std::string CaptionProgramText(int programByte, const std::string& programName)
{
    // The top bit of programByte is masked off and numbering starts at 1. A byte of 0 gives P1,
    // and 130 gives 130 & 127 = 2, so P3.
    return " - P" + std::to_string((programByte & 127) + 1) + ": " + programName;
}

std::string WindowCaption(const std::string& name, const std::string& linkText,
                          const std::string& programText)
{
    // An empty link text still leaves the " - " separator, giving "name - " followed by the
    // program text.
    return name + " - " + linkText + programText;
}

std::string LatencyText(int high, int low, bool decimalComma)
{
    // The two bytes form a sample count, high byte first. High 0x01 and low 0x2C give 300 samples,
    // which is 624 hundredths and reads "6.24".
    const unsigned samples = (static_cast<unsigned>(high & 0xFF) << 8) | static_cast<unsigned>(low & 0xFF);
    // Hundredths, halves to even. 0.0208 ms a sample: hundredths = samples * 2.08.
    const double hundredths = samples * 2.08;
    const double rounded = std::nearbyint(hundredths);
    const long h = static_cast<long>(rounded);
    std::string text = std::to_string(h / 100);
    const long frac = h % 100;
    // A whole number of milliseconds shows no decimal part, and a trailing zero is dropped. For
    // example, 520 hundredths reads "5.2".
    if (frac != 0) {
        // Four bytes hold the two digits of frac (0..99) plus the terminator.
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02ld", frac);
        std::string f(buf);
        if (f.back() == '0')
            f.pop_back();
        text += decimalComma ? "," : ".";
        text += f;
    }
    return text;
}

} // namespace EditLayout

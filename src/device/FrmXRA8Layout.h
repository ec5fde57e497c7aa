// Layouts of the edit window by model and channel counts, in layout units (1/1440 inch); no Qt.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace EditLayout {

struct TwipRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipRect&) const = default;
};

inline constexpr int WindowWidth = 17175;
inline constexpr int WindowHeight = 10000;

// Which layout variants a model gets. Models with an output sum mode (8, 9) use the sum-mode
// block diagram and tab strip; the four-channel models 10..13 keep their fixed four-by-four
// link layout; every other model is laid out by its channel counts.
enum class Variant { Plain, Brix, FourBrix };
struct Dispatch
{
    Variant variant = Variant::Plain;
    bool fixedFourLinks = false; // both link rows laid out for four channels
    bool kovoLevelPage = false;  // level page with the fourth speaker-drive row first
};
Dispatch DispatchFor(int modelType);

// --- Tab strip -----------------------------------------------------------------------------------

inline constexpr int TabCount = 18;
// A tab group holding n tab places is 300 n + 45 wide.
inline constexpr int GroupWidth(int places)
{
    return 300 * places + 45;
}

struct TabView
{
    bool visible = false;
    int left = 0; // inside its group
    std::string caption;
    std::string toolTip;
};

struct TabStrip
{
    std::array<TabView, TabCount> tabs{};
    int inputGroupWidth = 0;
    std::string inputHeader;
    int outputGroupLeft = 0;
    int outputGroupWidth = 0;
    int outputHeaderWidth = 0;
    std::string outputHeader;
    // Set only by the plain strip: the strip is resized and right-aligned to the toolbar.
    std::optional<int> stripWidth;
    std::optional<int> stripLeft;
};

// The design strip: every tab visible at 300 steps, design captions.
TabStrip DesignTabStrip();
// Left edge (in the strip frame) of the toolbar button the strip is aligned to.
inline constexpr int VersionButtonLeft = 16200;
inline constexpr int InputGroupLeft = 780;

// Each adapts `strip` (the strip as the window shows it now) to the counts; what a variant does
// not set keeps its value, as the window keeps it.
void ShowBtnChannel(TabStrip& strip, int nIn, int nOut);
void ShowBtnChannelBrix(TabStrip& strip, int nIn, int nOut, int sumMode);
void ShowBtnChannel4Brix(TabStrip& strip, int nIn, int nOut, int sumMode);

// --- Routing page --------------------------------------------------------------------------------

// Size caption of the routing matrix: nullopt hides it (eight inputs); an empty text keeps the
// caption it has.
std::optional<std::string> RoutingSizeCaption(int nIn, int nOut, int modelType);
// Source columns shown: 1 (first only), 2 or 3.
int SourceColumns(bool hasDigitalInput, bool networkAudioBoard);

// Output rows of the four-output sum-mode diagram: caption tops of outputs 2..4 and the block
// whose top gives the line ends of outputs 1..4; nullopt for a mode without a row table.
struct FourBrixRows
{
    std::array<int, 3> captionTop{};
    std::array<int, 4> lineBlock{};
};
std::optional<FourBrixRows> FourBrixRowsFor(int sumMode);

// Routing line in + 8 out is moved out of the diagram (x ends at -200).
bool LineMovedOut(int in, int out, int nIn, int nOut);
bool LineMovedOut4Brix(int in, int out);
inline constexpr int LineOutX = -200;

// Noise generator panel width and the left of its switch frame for a pot layout mode.
struct NoisePanel
{
    int width = 0;
    int switchLeft = 0;
};
NoisePanel NoisePanelFor(int fmode, int nIn);

// --- Level page ----------------------------------------------------------------------------------

inline constexpr int InputColumnLeft(int i)
{
    return 60 + 810 * i;
}
inline constexpr int OutputColumnLeft(int i)
{
    return 6870 + 810 * i;
}

// Left edges of output j's temperature reading and of its marks, on the 720 grid used for two
// to four outputs; nullopt keeps the design place.
struct TemperatureColumn
{
    int readingLeft = 0;
    int markLeft = 0;
};
std::optional<TemperatureColumn> TemperatureColumnFor(int nOut, int j);
// Design places of the eight temperature columns.
TemperatureColumn DesignTemperatureColumn(int j);
// Design left edge of output j's speaker-drive marks (and of the number over them): eight columns
// right of the rows' captions, which the temperature columns' 390 steps from the frame's edge
// would run into.
int DesignDriveMarkLeft(int j);

// Speaker-drive rows 30, 31, 32, 35 (100 V, 70 V, the low-impedance row, the fourth row);
// nullopt leaves a row as it is.
struct SpeakerDriveRows
{
    std::optional<bool> row100;
    std::optional<bool> row70;
    std::optional<bool> row32;
    std::optional<bool> row35;
};
SpeakerDriveRows SpeakerDriveRowsFor(int modelType);
// Caption of the third row by model ("2 Ohm", "4 Ohm", "8 Ohm").
std::string ThirdDriveRowCaption(int modelType);
inline constexpr std::array<int, 4> DriveRowDesignTops{270, 450, 630, 810};

// --- Output row of the channel page ---------------------------------------------------------------

struct OutputRow
{
    TwipRect hpLp, hpLpCover, firInfo, eq, eqCover, cmp, cmpCover, lim, limCover, hardLim;
    bool hardLimVisible = false;
    int xoverModeLeft = 0, hpLpTextLeft = 0, hpLpSlopeLeft = 0, latencyButtonLeft = 0;
    int firButtonsLeft = 0, firInfoLeft = 0, firInfoWidth = 0;
};
// The compact row with the hard limiter (model type 10) or the standard row.
OutputRow OutputRowFor(int modelType);

// --- Captions ------------------------------------------------------------------------------------

// "USB", "IP:" + address, or "".
std::string CaptionLinkText(int linkKind, const std::string& address);
// " - P" + program number + ": " + program name.
std::string CaptionProgramText(int programByte, const std::string& programName);
std::string WindowCaption(const std::string& name, const std::string& linkText,
                          const std::string& programText);

// Output latency in milliseconds (samples at 48 kHz x 0.0208, two decimals, halves to even,
// no trailing zeros); the two bytes are read as one unsigned 16-bit count.
std::string LatencyText(int high, int low, bool decimalComma = false);

} // namespace EditLayout

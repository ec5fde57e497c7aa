// The response plots' arithmetic: axis mappings, axis labels, grid bitmap, curve points and their thinning,
// read-outs.
#pragma once

#include "core/AxisMap.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace PlotMath {

inline constexpr int PlotMagnitude = 0;
inline constexpr int PlotPhase = 1;

inline constexpr float DefaultAxisYMin = -30.0f;
inline constexpr float DefaultAxisYMax = 30.0f;
inline constexpr double AxisFreqMin = 20.0;
inline constexpr double AxisFreqMax = 20000.0;

// What the user chose for the vertical axis of one plot.
struct YAxis
{
    float AxisYMin = DefaultAxisYMin;
    float AxisYMax = DefaultAxisYMax;
    float YShift = 0.0f;
    int PlotType = PlotMagnitude;
};

// The scale of one redraw of a W x H picture.
struct Scale
{
    int W = 1023;
    int H = 254;
    // 20 Hz .. 20 kHz logarithmic; the pixels per decade are kept to 32-bit precision.
    AxisMap::FreqAxis X{true, AxisMap::Log10Hz(AxisFreqMin), 1023.0f / 3.0f};
    float YRange = 60.0f;
    float PixelsPerUnitY = 254.0f / 60.0f;
    float ZeroRowY = 127.0f;
    float ShiftRowY = 127.0f;
};

// The vertical axis of a redraw: the chosen range in MAGNITUDE, the fixed +-30 dB point scale in PHASE.
AxisMap::LevelAxis LevelAxisOf(const YAxis& y, const Scale& s);

// Picture rows and columns of values and frequencies, and back.
double ValueToPixelY(const YAxis& y, const Scale& s, double value);
// The gain of a row with the shift removed, to 0.1 dB; in PHASE the fixed +-30 dB point scale.
float PixelYToValue(const YAxis& y, const Scale& s, float row);
double FreqToPixelX(const Scale& s, double freq);
double PixelXToFreq(const Scale& s, double column);

// Recomputes the scale for the picture size and the axis (a plot type other than MAGNITUDE
// and PHASE leaves the vertical scale as it was).
void UpdateScale(const YAxis& y, Scale& s, int W, int H);

// Picture size from the control size and the picture's offsets: the width one less than a
// multiple of 4 (so a grid row of W + 1 bytes is whole 32-bit words), the height even; the
// control counts as at least 400 x 200.
struct PicSize
{
    int W = 0;
    int H = 0;
};
PicSize LayoutPicSize(double controlWidth, double controlHeight, double picLeft, double picTop);

// Value label i (0 bottom .. 12 top) of either column: its text and whether it is shown
// (even i). MAGNITUDE appends ".0" to whole numbers, always with a point.
struct ValueLabel
{
    std::string Text;
    bool Visible = false;
};
std::array<ValueLabel, 13> ValueLabels(const YAxis& y, bool decimalComma);
// Top of value label i relative to the picture's top, before centring on its row.
double ValueLabelRow(int i, int H);

// The 8 frequency labels ("20Hz" .. "20kHz") and their columns.
extern const std::array<double, 8> MajorFreqs;
extern const std::array<const char*, 8> MajorFreqLabels;
// The 28 grid frequencies (each decade's 1..9 multiples, then 20 kHz).
extern const std::array<double, 28> GridFreqs;

// The grid bitmap: bottom-up rows of W + 1 bytes holding palette indices (0 black, 1 grid);
// (W + 1) x H + 1 bytes. Lines are drawn only when `ready`.
std::vector<std::uint8_t> PaintGrid(const Scale& s, bool ready);
// Palette entries: 0 black, 1 (64,64,64), 2 (192,192,192), 10..25 the curve colours.
std::array<std::uint32_t, 256> GridPalette();

// The 16 curve colours (inputs 0..7, outputs 8..15) as 0xRRGGBB.
extern const std::array<std::uint32_t, 16> CurveColors;

struct CurvePoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const CurvePoint&) const = default;
};

// One point per grid point: x = pixels per decade x logPos, y from the value. mode 0 magnitude
// (raised by shift), 1 phase. Both rounded halves to even.
std::vector<CurvePoint> CurvePoints(std::span<const float> logPos, std::span<const float> values,
                                    const Scale& s, int mode, float shift);
void CurvePointsInto(std::span<const float> logPos, std::span<const float> values, const Scale& s, int mode,
                     float shift, std::vector<CurvePoint>& out);

// At most two points per pixel column besides the first: the first point always; points left
// of x = -20 dropped; a run in one column keeps its first point plus the farthest point above
// and below it (topmost then bottommost when both exist).
std::vector<CurvePoint> ThinCurvePoints(std::span<const CurvePoint> in);
void ThinCurvePointsInto(std::span<const CurvePoint> in, std::vector<CurvePoint>& out);

// The grid point nearest to f: an equal point at once, a tie to the lower, the ends beyond.
int NearestGridIndex(double f, std::span<const float> grid);

// "<value>dB; <freq>Hz" in the shortest decimal form.
std::string ReadoutText(double valueDb, double freqHz, bool decimalComma);
// "Freq=<f>Hz; Gain=<g>dB".
std::string DragText(double freqHz, double gainDb, bool decimalComma);

// The read-out of the edit window's plot at pointer column x: the grid point nearest to the
// pointer's frequency and its frequency to 0.1 Hz; none at the picture's left or right edge.
struct GridReadout
{
    bool Shown = false;
    int Index = 0;
    double FreqHz = 0.0;
};
GridReadout CursorGridPoint(const Scale& s, double x, std::span<const float> grid);

// The read-out of the all-channels plot: the scale position under the pointer; empty text on
// an edge row or column.
std::string ScaleReadout(const YAxis& y, const Scale& s, double x, double row, bool decimalComma);

// Y zoom and shift with their auto-repeat, one per plot.
class ZoomShift
{
  public:
    // "Y Zoom +" (in) halves both limits, "Y Zoom -" doubles them; refused outside a 15..240 dB
    // span. True when the axis changed.
    static bool ZoomY(YAxis& y, bool zoomIn);
    // Up or down by 2.5 dB x ShiftSteps; refused past +-240 (limits plus shift), which also
    // restarts the acceleration.
    bool ShiftY(YAxis& y, bool up);

    // Presses on image i (0 out/down, 1 in/up); each acts once at once. True when changed.
    bool PressZoom(YAxis& y, int i);
    bool PressShift(YAxis& y, int i);
    // One auto-repeat tick (the first 300 ms after the press, then every 100 ms).
    bool Tick(YAxis& y);
    void Release();
    // Back to -30..+30 and no shift.
    static void ToOriginal(YAxis& y);

    bool ZoomHeld = false;
    bool ShiftHeld = false;
    int RepeatIndex = 0;
    int RepeatTicks = 0;
    int ShiftSteps = 1;
};

// A PEQ point dragged on the plot: clamps to the picture, to +-15 dB and to 20 Hz..20 kHz;
// frequency to whole Hz (halves to even), gain floored to 0.5 dB.
struct PeqDrag
{
    float PointHalf = 7.0f;
    float DragLeft = 0.0f;
    float DragTop = 0.0f;
    float DragTopLimit = 0.0f;
    float DragBottomLimit = 0.0f;
    float DragFreq = 0.0f;
    float DragGain = 0.0f;

    // Mouse down on a point whose label is at (left, top).
    void Begin(const YAxis& y, const Scale& s, float left, float top, float pointHalf);
    // The pointer moved by (dx, dy) picture pixels from the grab point.
    void Move(const YAxis& y, const Scale& s, float dx, float dy);
    int GainCode() const; // DragGain x 2 + 30, 0..60
    int FreqHz() const;

  private:
    void Read(const YAxis& y, const Scale& s);
};

// The frequency and gain at which a point stands; rows on the fixed +-30 dB scale in PHASE.
double PointRow(const YAxis& y, const Scale& s, double gainDb);

} // namespace PlotMath

// The correction plot: one widget for the calculation, measurement, LISTEN and verify families.
//
// A plot shows one plot type at a time (TIME, MAGNITUDE, PHASE, PHASE UNWRAP, GROUP DELAY) of
// the curves its family's context holds, over a grid with axis labels, with a tool bar (Log/Lin,
// reset, zoom mode, zoom in/out, limit boxes, undo/redo, auto-fit, shift mode), a plot-type menu,
// a hover read-out, rubber-band zoom and shift drag. What differs between the families is data
// (PlotFamilies.h); the three plots of a family share one PlotFamilyContext (axis ranges, trace
// hand-over, curves, colours, the wizard's callbacks).
//
// The wizard sets a plot up as: setUcPlotIdx(i); InitCurve(counts); setUcPlotType(t);
// InitPlot(i, t, false); later it sizes the plot, LoaPlotTraces(i) and setUcPlotEnabled(true).
// Around a batch of AddCurve calls it turns drawing off and on again so the plot draws once.
//
// Other widgets attach to a plot through two hook sets:
// - a trace selector (attachSelector): the plot fills the family's TraceHandOver and calls
//   `Initialize(plotIdx, plotType)`; after a user change the selector writes the hand-over back and calls
//   UpdateTraceOrder(ucPlotType(), selected). `setCheckbox` receives the shown flags after a
//   layout load or reset. The plot keeps the selector in the top right corner of its picture and
//   shows it while drawing is on.
// - the editing handles (handles()): children of picture(); they map through the plot's own axes
//   (frequencyAxis(), magnitudeAxis(), timeAxis(), mapping().gainAxis()) and read its trace flags
//   when they use them, and are told after every redraw, type switch, Log/Lin change and layout
//   (each a possible change of the mapping). Their drag steps go through the plot's one dispatcher
//   (dragDispatcher(): one step per 10 ms, with the latest position) and come back through the DragStep hook.
#pragma once

#include "correction/model/CorrectionShow.h"
#include "correction/plots/CurveMapper.h"
#include "correction/plots/DragDispatch.h"
#include "correction/plots/PlotCurveStore.h"
#include "correction/plots/PlotFamilies.h"
#include "correction/plots/PlotGrid.h"
#include "correction/plots/PlotTypes.h"
#include "correction/plots/PlotZoom.h"

#include <QPoint>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLabel;
class QPainter;
class QTimer;

namespace CorrPlot {

class PlotCanvas;
class PlotLimitBox;
class PlotSideScale;
class PlotToolButton;

// What the three plots of a family share; owned by the wizard.
struct PlotFamilyContext
{
    explicit PlotFamilyContext(Family family);

    Family Id;
    AxisRanges Ranges;
    TraceHandOver HandOver;
    PlotCurveStore Curves;
    // The wizard's SHOW flags: a lit side draws its correction amount and the 100/50/0 scale.
    const CorrectionShow* Show = &NoCorrectionShow();
    // The user trace colours: the wizard model's, read only, so a change there reaches every plot.
    const TraceColourList* TraceColours = &DefaultTraceColours;
    // The folder of the layout files; empty: the AEQ "Tmp" folder under the program's folder.
    std::string LayoutFolder;
    // The index of the plot that last handed its list to its selector or opened the menu.
    int PlotMenuIdx = 0;

    // The wizard's side (each may be empty):
    // highest and lowest dB of the stored magnitude curves, for the MAGNITUDE auto-fit;
    std::function<std::pair<double, double>()> StoredGainRange;
    // fit PHASE UNWRAP / GROUP DELAY of every plot of the family (rows and reset pairs);
    std::function<void()> CheckMinMaxUnwrap;
    std::function<void()> CheckMinMaxGroupDelay;
    // save the layout files of every plot after a trace change (else the plot saves its own);
    std::function<void()> SaveLayouts;
    // whether the hover read-out may show now (always when empty);
    std::function<bool()> HoverReadout;
    // whether the program is filling its controls: the limit boxes then take every key unfiltered.
    std::function<bool()> FillingControls;

    // User trace colour i (0..10).
    Bgr traceColour(std::size_t i) const { return (*TraceColours)[i]; }
    // The colour of curve `curve` of a plot type from the trace colours; 0 where the family has none.
    Bgr curveColour(int plotType, int curve) const;
};

struct PlotSelectorHooks
{
    QWidget* Widget = nullptr;
    std::function<void(int plotIdx, int plotType)> Initialize;
    std::function<void(const std::vector<bool>& shown)> SetCheckbox;
};

struct PlotHandleHooks
{
    std::function<void(int plotType)> AfterRedraw;  // after the curves, before the repaint
    std::function<void(int plotType)> TypeSwitched; // a new plot type from the menu or the property
    std::function<void()> XModeChanged;             // a Log/Lin click
    std::function<void(int width, int height)> LaidOut;
    // MAGNITUDE: which handles the +-15 dB side scale serves: 0 target PEQ, 1 post EQ, -1 none.
    std::function<int()> InternalScaleMode;
    // A deferred drag step of a handle (every kind but the area zoom).
    std::function<void(const ::DragStep& step)> DragStep;
};

class UCPlot : public QWidget
{
    Q_OBJECT
  public:
    // Design pixels: a plot smaller than this lays its picture out as at this size, running past the
    // control's edge (the wizard's layout floors keep its plots above it).
    static constexpr int MinPlotWidth = 822;
    static constexpr int MinPlotHeight = 154;

    enum class Tool { Log, Lin, ToOriginal, Zoom, ZoomIn, ZoomOut, Undo, Redo, Adapt, Shift };

    UCPlot(PlotFamilyContext& context, QWidget* parent = nullptr);
    ~UCPlot() override;

    const FamilyDescription& family() const { return family_; }
    PlotFamilyContext& context() { return ctx_; }

    // --- properties ---
    int ucPlotIdx() const { return plotIdx_; }
    void setUcPlotIdx(int idx); // stores; the next drawing uses that row of every range
    int ucPlotType() const { return plotType_; }
    void setUcPlotType(int type); // caption, tool bar, selector, redraw
    bool ucPlotEnabled() const { return enabled_; }
    void setUcPlotEnabled(bool on); // redraws (drawing is off while false)
    bool ucShowCursor() const { return showCursor_; }
    void setUcShowCursor(bool on);
    bool ucShowCursorPost() const { return showCursorPost_; }
    void setUcShowCursorPost(bool on);
    bool ucShowCursorSmooth() const { return showCursorSmooth_; }
    void setUcShowCursorSmooth(bool on);

    // --- set-up and curves ---
    void InitCurve(int nTime, int nMagn, int nPhase, int nUnwrap, int nGroupDelay);
    void InitPlot(int plotIdx, int plotType, bool enabled);
    // Curve ix of a type gets a colour of its own and may be drawn; redraws when the type is shown.
    void AddCurve(int ix, int plotType, Bgr colour);
    // As above in the family's trace colour, which follows the trace colours as they change.
    void AddCurve(int ix, int plotType);
    // Redraws after new trace colours.
    void RefreshColorCurve();
    void ReInitPosTrace(int nTime, int nMagn, int nPhase, int nUnwrap, int nGroupDelay);
    void UpdateTraceOrder(int plotType, int selectedTrace);
    void ReInitUndo();
    void MenuPlotType(int plotType);
    void hideLabelShowAxis();
    void plotRefresh();

    // --- layout files (families that keep them) ---
    bool SavePlotPosTraces(int idx);
    bool LoaPlotPosTraces(int idx);
    bool SavePlotTraces(int idx);
    bool LoaPlotTraces(int idx);

    // --- attachments ---
    void attachSelector(PlotSelectorHooks hooks);
    PlotHandleHooks& handles() { return handles_; }
    // Stores a drag step and runs it within 10 ms (later steps before then replace it).
    void scheduleDrag(const ::DragStep& step);
    // True while a stored drag step waits for its 10 ms tick.
    bool dragStepPending() const { return drag_->hasPending(); }
    // The one dispatcher of the plot's drags, its area zoom's and its handles'.
    DragDispatcher& dragDispatcher() { return *drag_; }

    // --- state the handles, the wizard and tests read ---
    QWidget* picture() const;
    const QImage& image() const;
    const PlotMapping& mapping() const { return map_; }
    AxisPair range(int plotType) const;
    int xAxisMode(int plotType) const;
    double shift(int plotType) const;
    // The axes the editing handles map through, asked for when they are used:
    // the frequency axis as the last grid laid it over the picture, Log or Lin as the shown type is;
    AxisMap::FreqAxis frequencyAxis() const;
    // the MAGNITUDE level axis (its range as it is) over `height` rows;
    AxisMap::LevelAxis magnitudeAxis(double height) const;
    // the TIME axis (its range and shift as they are) over `width` columns.
    AxisMap::TimeAxis timeAxis(double width) const;
    // Whether the trace of that name is shown on that plot type.
    bool traceShown(int plotType, std::string_view name) const;
    bool zoomMode() const { return zoomMode_; }
    bool shiftMode() const { return shiftMode_; }
    const std::vector<TraceEntry>& traceList(int plotType) const;
    const std::vector<std::int16_t>& drawPositions(int plotType) const;
    // The curve's slot, with the colour it is drawn in.
    CurveSlot curveSlot(int plotType, int curve) const;
    const ZoomUndoStack& undoStack(int plotType) const;
    // The curve drawn at a position: the lowest curve holding it, 0 when none does.
    int CurveAtPosition(int position) const;
    QString limitText(int box) const;
    QString readoutText() const;
    bool readoutVisible() const;
    QString caption() const;
    QLabel* readoutLabel() const { return labelShowAxis_; }
    PlotToolButton* toolButton(Tool tool) const;
    PlotLimitBox* limitBox(int box) const;
    QWidget* plotTypeLabel() const;
    QLabel* xLabel(int i) const;
    QLabel* yLabel(int i) const;
    // How many curves the last redraw drew, and how many times the plot was drawn.
    int curvesDrawn() const { return curvesDrawn_; }
    int redrawCount() const { return redrawCount_; }

  signals:
    // An auto-fit or reset wrote ranges; the wizard redraws the other plots of the family.
    void rangesChanged(int plotType);

  protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // set-up and traces (UCPlot.cpp)
    void buildChildren();
    void applyPlotType();
    void fillTraceHandOver();
    void setTraceEntries(bool fromFile);
    void pushShownToSelector();
    void saveLayouts();
    AxisRangeRecord* record(int plotType);
    const AxisRangeRecord* record(int plotType) const;
    std::string layoutPath(bool positions, int idx) const;
    int dp(double designPixels) const;

    // drawing (UCPlotDraw.cpp)
    void layoutControls();
    int toolStripRight() const;
    int visiblePictureWidth() const;
    void placeSelector();
    void redrawPlot();
    void applyLabels(const GridResult& grid);
    void drawCurve(int curve, bool side);
    void updateEqScale();

    // tool bar, limits, undo (UCPlotTools.cpp)
    void setupToolbar();
    void showAxisLimits();
    void showLinLogPictures();
    void showModePictures();
    void toggleZoom();
    void toggleShift();
    void linLogClick(int mode);
    void limitEnter(int box);
    void refuse();
    void autoFit();
    void resetRange();
    void undoRedo(bool redo);
    void setRange(int plotType, AxisPair r);
    void pushUndo(int plotType);
    void resetUndo(int plotType);
    // The plot's own shift of a type; none for the types that have no shift (PHASE, TRACK).
    double* shiftOf(int plotType);
    void clearShift(int plotType);

    // mouse (UCPlotMouse.cpp)
    void mousePress(double x, double y);
    void mouseMove(double x, double y, int buttons, int modifiers);
    void mouseRelease();
    void hover(double x, double y);
    void dragAreaSelect(double x, double y);
    void applyBand(double p0, double p1);
    void zoomStep(bool zoomIn);
    void openPlotTypeMenu();
    void runDrag(const ::DragStep& step);
    void showReadout(const QString& text);

    PlotFamilyContext& ctx_;
    const FamilyDescription& family_;

    int plotIdx_ = 0;
    int plotType_ = Magnitude;
    bool enabled_ = false;
    bool showCursor_ = false, showCursorPost_ = false, showCursorSmooth_ = false;

    std::array<int, CurveTypeCount> highest_{};
    // Per curve: whether its data exist, and a colour of its own if AddCurve gave one (else it takes
    // the family's trace colour when drawn).
    struct Slot
    {
        bool Enabled = false;
        std::optional<Bgr> OwnColour;
    };
    PerType<Slot> slots_;
    void addCurve(int ix, int plotType, std::optional<Bgr> colour);
    PerType<TraceEntry> traces_;
    PerType<std::int16_t> positions_;
    PerType<std::int16_t> storedPositions_;
    std::array<int, 6> xMode_{};

    PlotMapping map_;
    bool zoomMode_ = false, shiftMode_ = false;
    double timeShift_ = 0, magnShift_ = 0, unwrapShift_ = 0, groupDelayShift_ = 0;
    double lastShiftStep_ = 0.5;
    std::array<ZoomUndoStack, CurveTypeCount> undo_{};

    // drag state
    bool dragActive_ = false;
    double dragStartX_ = 0, dragStartY_ = 0, dragValue_ = 0, dragValue2_ = 0;
    double dragScale_ = 0, dragZero_ = 0; // the level axis of a band zoom
    AxisMap::TimeAxis dragTime_;          // the TIME axis of a band zoom
    float readoutValue_ = 0;

    int curvesDrawn_ = 0;
    int redrawCount_ = 0;
    bool topCurve_ = false;
    std::vector<MapPoint> points_;
    std::vector<double> dbCopy_;

    PlotSelectorHooks selector_;
    PlotHandleHooks handles_;

    PlotCanvas* pic_ = nullptr;
    QLabel* labelPlotTypeFix_ = nullptr;
    QLabel* labelPlotType_ = nullptr;
    QLabel* imagePlotType_ = nullptr;
    QLabel* labelShowAxis_ = nullptr;
    std::array<QLabel*, XLabelCount> labelX_{};
    std::array<QLabel*, YLabelCount> labelY_{};
    std::array<PlotToolButton*, 10> tools_{};
    std::array<PlotToolButton*, 2> frames_{};
    std::array<PlotLimitBox*, 2> boxes_{};
    PlotSideScale* scaleInternal_ = nullptr;
    PlotSideScale* scaleAeq_ = nullptr;
    // The one deferral of every drag on this plot: its area zoom and its handles' steps.
    std::unique_ptr<DragDispatcher> drag_;
};

} // namespace CorrPlot

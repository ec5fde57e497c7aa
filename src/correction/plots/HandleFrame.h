// The editing handles of a calculation plot, laid over its picture: target and post-EQ bands, the
// slope segment, the smoothing and correction range lines, the correction cursors and the IR cut
// window. The frame is as large as the picture; it maps values through the plot's own axes, asked
// for when it uses them, places the handles from the model's rows and settings, runs the deferred
// drags and reports every press, step and release through its signals. It never changes a setting
// itself.
#pragma once

#include "correction/model/DesignShown.h"
#include "correction/plots/DragDispatch.h"
#include "correction/plots/HandleContext.h"
#include "correction/plots/HandleMath.h"

#include <QWidget>

#include <array>

class QLabel;
class GridTab;
namespace CorrPlot {
class UCPlot;
}
class UCCursor;
class UCverticalLine;
class HandleSpot;

class CalcEditFrame : public QWidget
{
    Q_OBJECT
  public:
    // context: shared by the three plots and the wizard; plot: the plot whose axes the handles map
    // through and whose dispatcher defers the frame's drag steps (handing each back through
    // runStep). Both must outlive the frame.
    CalcEditFrame(HandleContext* context, CorrPlot::UCPlot& plot, QWidget* parent = nullptr);
    ~CalcEditFrame() override;

    // The plot drew, took a new size, type or Log/Lin mode: its mapping may be new, so the handles
    // placed from the model stand again where its axes put them now (not while a drag holds one).
    void MappingChanged();
    // The read-out label (the plot's; by default the frame's own, at its top right).
    void setReadoutLabel(QLabel* label);
    QLabel* readout() const { return readout_; }
    // The correction grids whose row marks a cursor's focus loss clears.
    void setCorrectionGrids(GridTab* magnitude, GridTab* phase);
    // Trace colours of the target and post-EQ handles (0xBBGGRR).
    void setPeqColours(quint32 target, quint32 post);
    quint32 peqColour(int set) const { return peq_[std::size_t(set & 1)].colour; }

    // Target and post-EQ bands (set 0 target, 1 post EQ).
    void ShowPeqCursors(int set, bool fmode);
    void SetPeqCursor(int set, int nCursor, double CurFreq, double CurGain);
    void SetPeqFocus(int set, int Index);
    void LostPeqFocus(int set);
    // Whether the plot wants its target and post-EQ handles and its smoothing lines: the plot's
    // own properties, read where they are used.
    bool ucShowCursor() const;
    bool ucShowCursorPost() const;
    bool ucShowCursorSmooth() const;

    // Slope segment.
    void SetCursorSeg(int indexSeg);
    void HideCursorSeg();

    // Smoothing and correction range lines (modeSmooth 0 magnitude, 1 phase).
    void ShowCursorSmooth(bool fmode, int tipeGrid);
    void SetCursorSmooth(int modeSmooth, double CurFreqS, double CurFreqE);
    void SetFocusSmoothMagn(int Index);
    void SetFocusSmoothPhase(int Index);
    void LostFocusSmoothMagn();
    void LostFocusSmoothPhase();
    void SetCursorCorr(int modeSmooth, double CurFreqS, double CurFreqE);
    void SetFocusCorrMagn();
    void SetFocusCorrPhase();
    void LostFocusCorrMagn() {}
    void LostFocusCorrPhase() {}

    // Correction cursors (side 0 magnitude, 1 phase).
    void ShowCorrCursors(int side);
    void SetCorrCursor(int side, int nCursor, double CurFreq, double CurValue);
    void SetCorrFocus(int side, int Index); // -1: none
    void LostCorrFocus(int side) { SetCorrFocus(side, -1); }
    // Cursor i shown when its row is used and committed, or hidden.
    void ShowCorrCursor(int side, int i);
    void HideCorrCursor(int side, int i);

    // IR cut window lines, placed at the model's window (a line being dragged stays where the drag
    // put it).
    void PlaceWindowLines();

    // The plot's refresh of the handles for its plot type and options, and its change of type.
    void RefreshHandles();
    void ApplyPlotType();
    // Places the handles again from their rows and the model's ranges.
    void ReplaceFromSources();

    // The controls, for the plot and for checks.
    HandleSpot* peqHandle(int set, int i) const { return peq_[std::size_t(set)].spots[std::size_t(i)]; }
    HandleSpot* segHandle(int i) const { return seg_[std::size_t(i)]; }
    UCverticalLine* rangeLine(int pair, int i) const { return lines_[std::size_t(pair)][std::size_t(i)]; }
    UCverticalLine* windowLine(int i) const { return window_[std::size_t(i)]; }
    UCCursor* corrCursor(int phase, int i) const { return cursors_[std::size_t(phase)][std::size_t(i)]; }
    QLineF segmentLine() const { return segLine_; }
    DragDispatcher& dispatcher() { return drag_; }
    // One deferred step of a handle drag, as the plot's dispatcher hands it back.
    void runStep(const DragStep& s);
    int HandleHalfSize() const { return handleHalf_; }
    int lineHalfWidth() const { return lineHalf_; }
    double DragValueA() const { return valueA_; }
    double DragValueB() const { return valueB_; }

    // Range-line pairs: 0 magnitude smoothing, 1 phase smoothing, 2 magnitude correction, 3 phase
    // correction.
    enum RangePair { SmoothMagn = 0, SmoothPhase = 1, CorrMagn = 2, CorrPhase = 3 };

  signals:
    void UpdateIrCutWindow(float xstart, float xstop);
    void SendPEQ(int nFiltro, double myF, double myG);
    void SendPEQSelected(int nFiltro);
    void SendAeqCorrCurSelected(int nFiltro);
    void SendAeqCorrCurPhaseSelected(int nFiltro);
    void SendAeqCorrCurVal(int ntype, double myF, double myG);
    void SendAeqCorrCurPhaseVal(int ntype, double myF, double myG);
    void SendPEQPost(int nFiltro, double myF, double myG);
    void SendPEQSelectedPost(int nFiltro);
    void SendSmoothVal(int ntype, double myF, double myG);
    void SendSmoothPhaseVal(int ntype, double myF, double myG);
    void SendCorrMagnVal(int ntype, double myF, double myG);
    void SendCorrPhaseVal(int ntype, double myF, double myG);
    void SendFocusToTargetPEQ(int Item);
    void SendFocusToTargetPEQPost(int Item);
    void SendFocusToGridSmoothMagn(int Item);
    void SendFocusToGridSmoothPhase(int Item);
    void SendFocusToGridAEQMagn(int Item);  // declared for the wizard; never raised
    void SendFocusToGridAEQPhase(int Item); // declared for the wizard; never raised
    void SendFocusToCorrMagn(int Item);
    void SendFocusToCorrPhase(int Item);
    void SendFocusToAeqCorrCur(int Item);
    void SendFocusToAeqCorrCurPhase(int Item);
    // Segment Item dragged to start and stop (Hz) and slope (dB per octave).
    void CursorSegChanged(int Item, double start, double stop, double slope);
    void SendFocusToGridSeg(int Item);
    // The PEQ side scale should be decided again (the plot's side scale).
    void UpdateEqScaleWanted();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    struct PeqSet
    {
        std::array<HandleSpot*, 10> spots{};
        std::array<float, 10> left{}, top{};
        quint32 colour = 0;
    };

    // The plot's frequency axis as its grid was last drawn.
    AxisMap::FreqAxis axis() const;
    // The TIME axis of the IR window over the frame as it is now.
    AxisMap::TimeAxis timeAxis() const;
    int plotType() const;
    float xs(double freq);
    std::optional<double> freqAt(double p) const;
    void writeReadout(const QString& text);
    void showReadout(bool show);
    static QString num(double v);
    bool isPhaseType() const;

    // PEQ bands.
    void placeSpot(HandleSpot* spot, float left, float top);
    void peqDown(int set, int i, float x, float y);
    void peqStep(int set, int i, float x, float y);
    void peqUp(int set, int i);
    const GridRowTable& peqRows(int set) const;
    bool peqTraceShown(int set) const;

    // Slope segment.
    void segDown(int i, float x, float y);
    void segStep(int i, float x, float y);
    void segUp();
    void placeSeg(int i);
    void updateSegLine();
    HandleMath::SegmentMeasure measureSeg() const;
    // The row of a level (dB) on the plot's MAGNITUDE axis over the frame.
    double levelRow(double dB) const;
    double magnShift() const;

    // Range lines and window lines.
    void setLineLeft(UCverticalLine* line, float left);
    void rangeDown(int pair, int i, float x);
    void rangeStep(int pair, int i, float x);
    void rangeUp(int pair);
    void applyRangeLimits(int pair);
    void rangeReadout();
    void windowDown(int i, float x);
    void windowStep(int i, float x);
    void windowUp();
    void windowReadout();
    // The model's window (start, stop) and its centre (s).
    ShownSpan shownWindow() const;

    // Correction cursors.
    const GridRowTable& cursorRows(int phase) const;
    void cursorDown(int phase, int i, float x, float y);
    void cursorStep(int phase, int i, float x, float y);
    void cursorUp(int phase, int i);
    void cursorLostFocus(int phase, int i);

    HandleContext* ctx_;
    const CorrPlot::UCPlot& plot_;
    DragDispatcher& drag_;
    QLabel* readout_ = nullptr;
    GridTab* corrGrids_[2] = {nullptr, nullptr};
    int handleHalf_ = 4, lineHalf_ = 8, cursorOffset_ = 4;

    std::array<PeqSet, 2> peq_{};
    std::array<HandleSpot*, 2> seg_{};
    std::array<float, 2> segLeft_{}, segTop_{};
    QLineF segLine_;
    int segRow_ = 0;
    double segStart_ = 0.1, segStop_ = 0, segOctaves_ = 0, segGainDelta_ = 0;
    double segK_ = 1, segY0_ = 0, segTopLimit_ = 0, segBottomLimit_ = 0;
    bool segShown_ = false;

    std::array<std::array<UCverticalLine*, 2>, 4> lines_{};
    std::array<std::array<float, 2>, 4> lineLeft_{};
    std::array<UCverticalLine*, 2> window_{};
    std::array<float, 2> windowLeft_{};
    AxisMap::TimeAxis irTime_;
    double irMin_ = 0, irMax_ = 0;
    bool irPressed_ = false;
    int irLine_ = 0; // the line the press took

    std::array<std::array<UCCursor*, 10>, 2> cursors_{};
    std::array<std::array<float, 10>, 2> cursorLeft_{}, cursorTop_{};

    float pressX_ = 0, pressY_ = 0, lastDragX_ = 0;
    float handlePosX_ = 0, handlePosY_ = 0;
    double valueA_ = 0, valueB_ = 0;
};

// A band or segment handle: a small mark the user drags (circle or rounded square).
class HandleSpot : public QWidget
{
  public:
    HandleSpot(bool round, QWidget* parent);
    quint32 fill = 0x000000, border = 0x00FFFF;
    void setColours(quint32 fillColour, quint32 borderColour);
    std::function<void(int button, int shift, float x, float y)> onDown, onMove, onUp;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    bool round_;
    bool held_ = false;
};

// The two FIR windows (inputs and outputs): show, import or design, analyse and store a channel's FIR.
#pragma once

#include "fir/FirAnalysis.h"
#include "fir/FirPlotMath.h"
#include "fir/ModFirFile.h"
#include "fir/ModFirStore.h"

#include <QDialog>

#include <array>
#include <optional>
#include <string>
#include <vector>

class FirPlotWidget;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

// Opens the FIR window of channel 0..15 of device 1..32 modally (the input window for isInput,
// else the output window) with ModalBusy set meanwhile. Returns when it has closed; the caller
// then redraws the channel's response and aligns linked latencies.
void OpenFirWindow(int device, int channel, bool isInput);

// Dialog for one channel's FIR: it shows the stored response, takes a new FIR from a file or
// (outputs only) from the designer, analyses it into pending_ and writes it to the device on
// Store.
class FrmFirImport : public QDialog
{
    Q_OBJECT
  public:
    // device is 1..32 and channel 0..15; output windows take channels 8..15, since the design code
    // indexes the image by channel - 8.
    FrmFirImport(int device, int channel, bool isInput, QWidget* parent = nullptr);

    bool isInputWindow() const { return isInput_; }
    // True from a successful import or design until a successful store; it drives the blink and
    // the exit question.
    bool firNotStored() const { return notStored_; }
    bool storeLit() const { return storeLit_; }
    const std::string& firName() const { return name_; }
    int importedTapCount() const { return tapCount_; }
    const FirPlot::ViewState& viewState() const { return view_; }
    const FirPlot::Scale& plotScale() const { return scale_; }
    double phaseThreshold() const { return threshold_; }
    int sliderPosition() const { return sliderPos_; }
    long peakLatency() const { return curves_.peakLatency; }
    const FirAnalysis::Curves& curves() const { return curves_; }
    int designMode() const { return designMode_; }
    int lowEdge() const { return lowEdge_; }
    int highEdge() const { return highEdge_; }

    // Controls, for the headless tests and the picture tool.
    QPushButton* loadButton() const { return loadBtn_; }
    QPushButton* storeButton() const { return storeBtn_; }
    QPushButton* typeButton(int type) const { return typeBtns_.at(static_cast<std::size_t>(type)); }
    QRadioButton* viewButton(int view) const { return viewBtns_.at(static_cast<std::size_t>(view)); }
    QComboBox* phaseModeCombo() const { return phaseCombo_; }
    QComboBox* scaleXCombo() const { return scaleXCombo_; }
    QComboBox* zoomYCombo() const { return zoomCombo_; }
    QCheckBox* latencyCheck() const { return latencyCheck_; }
    QLineEdit* thresholdEdit() const { return thrEdit_; }
    QLineEdit* edgeBox(int i) const { return edgeBoxes_.at(static_cast<std::size_t>(i)); }
    QComboBox* tapsCombo() const { return tapsCombo_; }
    QComboBox* windowCombo() const { return windowCombo_; }
    QComboBox* attCombo() const { return attCombo_; }
    QFrame* viewFrame() const { return viewFrame_; }
    QFrame* thresholdFrame() const { return thrFrame_; }
    QFrame* zoomFrame() const { return zoomFrame_; }
    QFrame* phaseFrame() const { return phaseFrame_; }
    FirPlotWidget* plot() const { return plot_; }
    QLabel* valueLabel(int i) const { return ampLabels_.at(static_cast<std::size_t>(i)); }

    // One tick of the store button's blink.
    void blinkTick();

  protected:
    // Asks before closing while a FIR is unstored, and stops the blink timer.
    void closeEvent(QCloseEvent* event) override;
    // Escape goes through the close guard; Enter and Return are swallowed here.
    void keyPressEvent(QKeyEvent* event) override;
    // Turns mouse drags on the threshold box into slider steps.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void buildDesignControls();
    void loadCurrentFir();
    void redrawPlot();
    void placeAxisLabels();
    void showViewChoice();
    void setView(int view);

    void importFile();
    void takeOrigin(const ModFirFile::Imported& imported);
    // Whole numbers only (digits, one leading minus, the editing keys); Enter goes on to the box.
    bool filterNumberKey(QLineEdit* box, QKeyEvent& event);
    bool prepare(); // analyse the imported coefficients: the window's pending FIR
    void store();

    void thresholdEntered();
    void showPhaseThreshold();

    // Output design.
    void initFirParam();
    void loadFirParam();
    void typeClicked(int type);
    void edgeEntered(int box);
    void windowChosen();

    int device_;
    int channel_;
    bool isInput_;

    bool notStored_ = false;
    // Which half of the blink the store button is in.
    bool blinkPhase_ = false;
    // Whether the lit style is currently on the store button.
    bool storeLit_ = false;
    // Raised while controls are being set from code, so their handlers do nothing.
    bool filling_ = false;
    std::string name_;
    // Passed to ModFirFile::ReadFirFile as the file filter; reset to 0 on opening.
    int fileFilterIndex_ = 0;
    int tapCount_ = 0;
    std::vector<double> coefficients_;
    // Analysis of coefficients_, present only after a successful prepare; store writes nothing
    // without it.
    std::optional<FirAnalysis::Result> pending_;

    FirAnalysis::Curves curves_;
    // The views the plot reads through the pointers given in setContent; rebuilt whenever curves_
    // changes.
    FirPlot::CurveSet curveSet_;
    FirPlot::ViewState view_;
    FirPlot::Scale scale_;
    double threshold_ = -80.0;
    // Position of the threshold slider, 0..SliderMax; threshold_ is derived from it.
    int sliderPos_ = FirPlot::SliderMax;
    bool thresholdDragging_ = false;
    double dragY_ = 0.0;

    // 0 Low Pass, 1 High Pass, 2 Band Pass, 4 External.
    int designMode_ = 0;
    // Index into the taps list, mapped to a count by FirDesignForm::TapsOfIndex.
    int tapsIndex_ = 8;
    int lowEdge_ = 1000;
    int highEdge_ = 1000;
    int windowIndex_ = 0;
    // Index into the attenuation list; the dB value is the index plus 21.
    int attIndex_ = 0;

    QPushButton* loadBtn_ = nullptr;
    QLabel* loadLabel_ = nullptr;
    QPushButton* storeBtn_ = nullptr;
    QLabel* storeLabel_ = nullptr;
    // Indexed by design mode; entry 3 is never created.
    std::array<QPushButton*, 5> typeBtns_{};
    QFrame* viewFrame_ = nullptr;
    std::array<QRadioButton*, 3> viewBtns_{};
    std::array<QLabel*, 3> unitLabels_{};
    QFrame* thrFrame_ = nullptr;
    QLineEdit* thrEdit_ = nullptr;
    QFrame* plotFrame_ = nullptr;
    FirPlotWidget* plot_ = nullptr;
    std::array<QLabel*, 5> freqLabels_{};
    // Entries 0..6 are the left column of value captions and 7..13 the right column.
    std::array<QLabel*, 14> ampLabels_{};
    QFrame* phaseFrame_ = nullptr;
    QComboBox* phaseCombo_ = nullptr;
    QFrame* scaleXFrame_ = nullptr;
    QComboBox* scaleXCombo_ = nullptr;
    QFrame* zoomFrame_ = nullptr;
    QComboBox* zoomCombo_ = nullptr;
    QFrame* latencyFrame_ = nullptr;
    QCheckBox* latencyCheck_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTimer* timer_ = nullptr;
    std::array<QLineEdit*, 2> edgeBoxes_{};
    std::array<QLabel*, 2> edgeLabels_{};
    QComboBox* tapsCombo_ = nullptr;
    QComboBox* windowCombo_ = nullptr;
    QComboBox* attCombo_ = nullptr;
    std::array<QLabel*, 3> listLabels_{};
};

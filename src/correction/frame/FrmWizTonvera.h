// The correction wizard window: opened modally for one channel of one amplifier, four pages (INFO,
// IR, AEQ, LISTEN) with collapsible parameter panels beside a stack of one to three plots, and the
// correction engine computing on its own thread. The window never waits for the engine.
#pragma once

#include "correction/files/AeqCorrectionFile.h"
#include "correction/files/AeqFolders.h"
#include "correction/files/AeqStateFiles.h"
#include "correction/kit/WizardWheel.h"
#include "correction/plots/HandleContext.h"
#include "correction/plots/KitTimer.h"
#include "correction/plots/UCPlot.h"
#include "correction/session/ModAEQSession.h"
#include "correction/state/AeqEngine.h"
#include "correction/state/WizardRestore.h"
#include "correction/state/WizardState.h"
#include "correction/store/AeqChannel.h"

#include <QDialog>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AsioCardPanel;
class CalcEditFrame;
class PanelCorrection;
class PanelListen;
class PanelIrWindow;
class PanelMeasure;
class PanelPostEq;
class PanelSmoothing;
class PanelTarget;
class ProcessingImage;
class QLabel;
class QMenu;
class QTimer;
class UCButton;
class UCComboLabel;
class WizardPanel;
class WizardPanelColumn;

namespace audio {
class MeasureEngine;
}

class FrmWizTonvera : public QDialog
{
    Q_OBJECT
  public:
    enum Page : int { PageInfo = 0, PageIr = 1, PageAeq = 2, PageListen = 3 };

    FrmWizTonvera(int device, int channel, const AeqChannel::Resources& resources, WizardStateSource& source,
                  QWidget* parent = nullptr);
    ~FrmWizTonvera() override;

    // --- what the pages and tests use ---
    void ShowWizardPage(int page);
    int currentPage() const { return page_; }
    void SetPlotViewCount(int count); // 0..2: plots shown minus one
    int plotViewCount() const { return state_.PlotViewCount; }
    void AEQModeItemSelected(int index);
    // The INFO page's loudspeaker geometry 0..2: its label lit, its pictures shown. Shown only, never
    // saved; every opening starts at 0.
    void ShowGeometry(int geometry);
    int geometry() const { return geometry_; }
    QLabel* geometryLabel(int i) const { return geometryLabels_[static_cast<std::size_t>(i)]; }
    // 0 the set-up picture, 1 the clearances.
    QLabel* geometryImage(int i) const { return geometryImages_[static_cast<std::size_t>(i)]; }
    QLabel* infoNote() const { return infoNote_; }
    const std::vector<QLabel*>& infoLines() const { return infoLines_; }
    // On the AEQ and LISTEN pages: asks whether to take another user's change of the channel, and
    // on Yes shows the channel again (DEVICE INFO, correction type and limits, bypass buttons).
    void PromptExternalChange();
    // The window's FIR coefficient export: kept as the entry other windows may call, it exports
    // nothing (a correction's taps go out through SAVE and STORE) and answers 0.
    int ExportFIRcoef() const { return 0; }
    // Another user changed the channel: the next hover tick asks.
    void NotifyExternalChange() { externalChange_ = true; }
    // The amplifier slot the wizard corrects a channel of.
    int deviceIndex() const { return device_; }
    // The wizards open now, oldest first: what reaches an amplifier's wizard from outside finds it
    // here.
    static const std::vector<FrmWizTonvera*>& openWizards();
    // Correction type 0 FIR, 1 IIR, 2 FIR+IIR; refused (with its message) when the channel cannot
    // take it.
    void LabelSelCorr_Click(int type);
    void LoadInfoDevice();
    // A stored correction's design and response back on the AEQ page (the LISTEN page's EDIT, a
    // loaded project); false when the user kept the response in use.
    bool LoadEdit(const AeqStateFiles::StateData& loaded, const AeqCorrectionFile::IrBlock& ir);
    // STORE: the latest design's FIR and IIR into the channel; true when every part was written.
    bool StoreCurrentCorrection();
    UCButton* storeButton() const { return storeButton_; }
    // Writes the correction on screen (the last result's filters and curves, the page's design)
    // as pathWithoutExtension + ".aeq"; false (with error) when no correction has been computed
    // yet or the file cannot be written.
    bool SaveCorrectionFile(const std::filesystem::path& pathWithoutExtension, std::string* error = nullptr);
    // The LISTEN page's entry for the channel: the correction last stored from here, else the one
    // on screen.
    bool SaveChannelCorrection(const std::filesystem::path& pathWithoutExtension);
    // True after the AEQ page's correction was stored from the tool bar.
    bool currentAeqStored() const { return currentAeqStored_; }

    // --- sessions and projects of the tool bar ---
    enum FileButton : int { SaveInSession = 1, AddSession = 3, SaveProject = 6, LoadProject = 7 };
    // Re-reads the session folders; the current index stays within the list.
    void ListSessions();
    // Makes session index the current one: the tool bar shows it and the LISTEN page lists it.
    void SessionMenuItemSelect(int index);
    const AeqFolders::SessionList& sessions() const { return sessions_; }
    int currentSessionIndex() const { return currentSession_; }
    // Pops up the project list, or says "Project Folder Empty".
    void LoadAEQPrj();
    // Loads the project of that name onto the AEQ page; a refused file changes nothing but the
    // trace colours of its colour file.
    bool LoadProjectNamed(const std::string& name);
    // The project's design as last accepted (none before the first project load).
    const std::optional<ModAEQSession::LoadedProject>& loadedProject() const { return loadedProject_; }
    UCComboLabel* sessionSelector() const { return sessionCombo_; }
    UCButton* fileButton(int index) const;
    QMenu* sessionMenu() const { return sessionMenu_; }
    QMenu* projectMenu() const { return projectMenu_; }

    // --- plot settings (FrmWizTonveraSettings.cpp) ---
    // Opens the modal plot settings dialog.
    void OpenPlotSettings();
    // Redraws every plot in the model's trace colours.
    void ApplyTraceColors();
    // Default drawing order and shown traces on the calculation and LISTEN plots, then saved.
    void ResetPlotLayouts();
    // Writes the trace layout files of the calculation and LISTEN plots: every shown-traces file,
    // then every drawing-order file.
    void SavePlotLayouts();
    // Reads the shown traces of the calculation and LISTEN plots back from their files (the
    // defaults where a file is missing).
    void LoadPlotLayouts();
    UCButton* settingsButton() const { return settingsButton_; }

    // --- pointer, wheel and read-outs (FrmWizTonveraPointer.cpp) ---
    // The hover tick: brings the wheel target up to date and hides the read-outs of the plots the
    // pointer is not over. Inactive until the first results are drawn.
    void TrackPointer();
    // One wheel notch (up when rotation >= 0) to the target of the last hover tick; true when it
    // scrolled a panel strip or a grid.
    bool MouseWheel(int rotation);
    // Where the hover tick reads the pointer (screen pixels); the system pointer unless set.
    void setPointerSource(std::function<QPoint()> source) { pointerSource_ = std::move(source); }
    const WizardWheel::Target& wheelTarget() const { return wheelTarget_; }
    bool wheelScrollHold() const { return wheelScrollHold_; }
    // Ends the hold a second after the strip's last wheel step.
    KitTimer* scrollHoldTimer() const { return timerCheckScroll_.get(); }
    bool wheelHooked() const { return wheelHooked_; }
    QTimer* hoverTimer() const { return timerMouseDisplay_; }
    WizardPanelColumn* panelColumn(int page) const { return columns_[static_cast<std::size_t>(page)]; }

    const WizardState& state() const { return state_; }
    const WizardModel& model() const { return model_; }
    WizardModel& model() { return model_; }
    // Called with the state when the window closes (the state files); none in tests that keep none.
    // The plots' trace layouts are written after it.
    void setStateSink(std::function<void(const WizardState&)> sink);
    // The same for a writer that puts the trace layouts among its own files: it calls writeLayouts
    // where they belong. Layouts it did not write are written after it.
    using StateWriter = std::function<void(const WizardState&, const std::function<void()>& writeLayouts)>;
    void setStateWriter(StateWriter writer) { stateWriter_ = std::move(writer); }
    AeqEngine& engine() { return *engine_; }
    audio::MeasureEngine& measureEngine() { return *measure_; }
    PanelMeasure* measurePanel() const { return measurePanel_; }
    PanelListen* listenPanel() const { return listenPanel_; }
    CorrPlot::UCPlot* listenPlot(int i) const { return listenPlots_[static_cast<std::size_t>(i)]; }
    CorrPlot::UCPlot* verifyPlot(int i) const { return verifyPlots_[static_cast<std::size_t>(i)]; }
    AsioCardPanel* asioPanel(int page) const { return asioPanels_[page == PageListen ? 1 : 0]; }
    CorrPlot::UCPlot* calcPlot(int i) const { return calcPlots_[static_cast<std::size_t>(i)]; }
    // The IR page's plots of the measured response.
    CorrPlot::UCPlot* measurePlot(int i) const { return misPlots_[static_cast<std::size_t>(i)]; }
    UCButton* pageButton(int page) const { return pageButtons_[static_cast<std::size_t>(page)]; }
    PanelCorrection* aeqPanel() const { return aeqPanel_; }
    PanelIrWindow* irWindowPanel() const { return irWindow_; }
    PanelSmoothing* smoothingPanel() const { return smoothing_; }
    PanelTarget* targetPanel() const { return target_; }
    PanelPostEq* postEqPanel() const { return postEq_; }
    CalcEditFrame* editFrame(int i) const { return editFrames_[static_cast<std::size_t>(i)]; }
    UCButton* typeButton(int type) const { return typeButtons_[static_cast<std::size_t>(type)]; }
    UCButton* modeCombo() const { return modeCombo_; }
    QWidget* pageFrame(int page) const { return pages_[static_cast<std::size_t>(page)]; }
    WizardPanel* panel(const QString& title) const;
    QLabel* devicePanelLabel(int i) const { return deviceLabels_[static_cast<std::size_t>(i)]; }
    // Shown when the response on screen was measured on another channel than the wizard's.
    QLabel* responseNote() const { return responseNote_; }
    UCButton* bypassButton(int i) const;
    QWidget* bypassLinkButton() const;
    bool processing() const;
    // The busy image and the timer that advances it while the engine designs.
    ProcessingImage* processingImage() const { return imageProcessing_; }
    QTimer* processingTimer() const { return timerProcessing_; }
    // The strip across the top that holds the tool bar's items.
    QWidget* toolBar() const { return toolBar_; }
    // Results delivered and drawn since the window opened.
    int resultsDrawn() const { return resultsDrawn_; }
    // A delivered result waits for the plotting pass.
    bool drawPending() const { return pendingData_; }
    // Set by the first plotting pass; until then the plots' hover read-out and the hover tick rest.
    bool resultsPlotted() const { return resultsDrawn_ > 0; }
    const std::shared_ptr<const aeq::DesignResult>& lastResult() const { return latest_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Esc, the close box and a close from code all end here, and all save the same.
    void done(int result) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void startEngine();
    void buildToolbar();
    void buildSettingsButton();
    void startPointerTimers();
    void HookWheel();
    bool wheelRouted() const;
    void UnhookWheel();
    void hideReadouts(const std::array<CorrPlot::UCPlot*, 3>& plots);
    void buildPages();
    QWidget* buildInfoPage();
    QWidget* buildIrPage();
    QWidget* buildAeqPage();
    QWidget* buildListenPage();
    WizardPanel* addPanel(QWidget* page, const QString& title, const QString& tab, double openHeight,
                          bool open);
    void stackPanels(QWidget* page);
    void setUpPlots();
    void layoutWindow();
    // What a resize does to a window that is not minimised.
    void applyResize();
    void saveAtClose();
    // The whole window, frame and all, within the screen's available area: smaller where it must
    // be (the plots give way), moved where it ran past an edge.
    void keepOnScreen();
    void showPageButtons();
    void newIr();
    void drawListenCurves();
    void showTypeButtons();
    void showDevicePanel();
    void layoutInfoPage();
    // Every panel shows the state again after a stored design was loaded into it.
    void showLoadedState();
    void openModeMenu();
    void onDataAvailable(std::shared_ptr<const aeq::DesignResult> result);
    // Shows a design the engine refused, once for each new reason.
    void showEngineError(const std::string& error);
    void plotPending();
    void buildFileBar();
    void showSessionCaption();
    void syncSessions();
    void openSessionMenu();
    void fileButtonClicked(int index);
    void openNameDialog(int mode);
    ModAEQSession::ChannelFit channelFit() const;
    bool writeCorrection(const std::filesystem::path& pathWithoutExtension, const WizardState& state,
                         const std::shared_ptr<const aeq::DesignResult>& result,
                         const CorrPlot::AxisRanges& ranges, const CorrectionShow& show,
                         std::string* error) const;

    int device_;
    int channel_;
    StateWriter stateWriter_;
    bool closingSaved_ = false; // the state of this showing went to its files
    bool placedOnScreen_ = false;
    AeqChannel::Resources resources_;
    PresetRestore presetRestore_;
    // The wizard's facts, each once; the panels, grids, handles and plots are its views.
    WizardModel model_;
    WizardModel::Subscription coloursView_;
    WizardState& state_;
    int page_ = -1;
    bool firstResult_ = true;
    std::string shownEngineError_; // the refusal on screen or last shown; empty after a design
    int resultsDrawn_ = 0;
    std::shared_ptr<const aeq::DesignResult> latest_;
    std::shared_ptr<const aeq::DesignResult> snapshot_; // every group of the latest design
    std::shared_ptr<const aeq::DesignResult> toDraw_;   // the last result read into the curves
    bool pendingData_ = false;

    std::unique_ptr<AeqEngine> engine_;
    std::unique_ptr<audio::MeasureEngine> measure_;
    PanelMeasure* measurePanel_ = nullptr;
    PanelListen* listenPanel_ = nullptr;
    CorrPlot::PlotFamilyContext mis_{CorrPlot::Family::Measurement};
    std::array<CorrPlot::UCPlot*, 3> misPlots_{};
    CorrPlot::PlotFamilyContext listen_{CorrPlot::Family::Listen};
    CorrPlot::PlotFamilyContext verify_{CorrPlot::Family::Verify};
    std::array<CorrPlot::UCPlot*, 3> listenPlots_{};
    std::array<CorrPlot::UCPlot*, 3> verifyPlots_{};
    std::array<AsioCardPanel*, 2> asioPanels_{};
    CorrPlot::PlotFamilyContext calc_{CorrPlot::Family::Calculation};
    std::array<CorrPlot::UCPlot*, 3> calcPlots_{};
    HandleContext handles_;
    std::array<CalcEditFrame*, 3> editFrames_{};
    PanelCorrection* aeqPanel_ = nullptr;

    std::array<UCButton*, 4> pageButtons_{};
    std::array<UCButton*, 3> viewButtons_{};
    UCButton* storeButton_ = nullptr;
    UCButton* settingsButton_ = nullptr;
    QTimer* timerMouseDisplay_ = nullptr;
    std::unique_ptr<KitTimer> timerCheckScroll_; // the hold after a strip step
    std::function<QPoint()> pointerSource_;
    QPoint hoverPoint_;
    WizardWheel::Target wheelTarget_;
    bool wheelScrollHold_ = false;
    bool wheelHooked_ = false;
    int wheelRemainder_ = 0;
    QWidget* toolBar_ = nullptr;
    ProcessingImage* imageProcessing_ = nullptr;
    std::array<QWidget*, 4> pages_{};
    std::array<WizardPanelColumn*, 4> columns_{};
    std::vector<WizardPanel*> panels_;
    UCButton* modeCombo_ = nullptr;
    std::vector<QWidget*> speakerOnly_;
    QLabel* infoTitle_ = nullptr;
    QLabel* infoNote_ = nullptr;
    std::vector<QLabel*> infoLines_;
    std::array<QLabel*, 3> geometryLabels_{};
    std::array<QLabel*, 2> geometryImages_{};
    int geometry_ = 0;
    bool externalChange_ = false;
    std::array<UCButton*, 3> typeButtons_{};
    std::array<QLabel*, 3> deviceLabels_{};
    // The DEVICE panel's note when the response on screen was measured on another channel, read
    // again whenever the AEQ page is shown and at STORE.
    static constexpr double DevicePanelHeight = 2040;
    static constexpr quint32 ResponseNoteColour = 0x8080FF;
    WizardPanel* devicePanel_ = nullptr;
    QLabel* responseNote_ = nullptr;
    std::string measuredOn_;
    void showResponseOrigin();
    PanelIrWindow* irWindow_ = nullptr;
    PanelSmoothing* smoothing_ = nullptr;
    PanelTarget* target_ = nullptr;
    PanelPostEq* postEq_ = nullptr;
    AeqFolders::SessionList sessions_;
    int currentSession_ = 0;
    bool currentAeqStored_ = false; // the design on screen was stored into the channel
    std::optional<ModAEQSession::LoadedProject> loadedProject_;
    QWidget* sessionFrame_ = nullptr;
    UCComboLabel* sessionCombo_ = nullptr;
    std::array<UCButton*, 8> fileButtons_{};
    QMenu* sessionMenu_ = nullptr;
    QMenu* projectMenu_ = nullptr;
    QTimer* timerPlot_ = nullptr;
    QTimer* timerProcessing_ = nullptr;
};

// Opens the wizard modally for a channel after the launch check; shows "Filters not available for
// AEQ" instead when the channel has nothing left. Returns false when it did not open.
bool OpenAeqWizard(QWidget* parent, int device, int channel, WizardStateSource& source);
// The same with the state files of the AEQ folder: restored at opening, written at closing.
bool OpenAeqWizard(QWidget* parent, int device, int channel);
// "CH " and the channel's letter (inputs) or number (outputs): "CH A", "CH 1".
QString ChannelCaption(int channel);

// The correction wizard window: opened modally for one channel of one amplifier, four pages (INFO,
// IR, AEQ, LISTEN) with collapsible parameter panels beside a stack of one to three plots, and the
// correction engine computing on its own thread. The window never waits for the engine.
#pragma once

#include "correction/files/AeqCorrectionFile.h"
#include "correction/files/AeqFolders.h"
#include "correction/files/AeqStateFiles.h"
#include "correction/frame/WizardChannel.h"
#include "correction/frame/WizardDesign.h"
#include "correction/frame/WizardFiles.h"
#include "correction/frame/WizardInfoPage.h"
#include "correction/frame/WizardPages.h"
#include "correction/frame/WizardPlotSettings.h"
#include "correction/frame/WizardPointer.h"
#include "correction/kit/WizardWheel.h"
#include "correction/listen/WizardListenPage.h"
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
    // The page numbers, named here as the callers of the window know them.
    static constexpr WizardPages::Page PageInfo = WizardPages::PageInfo;
    static constexpr WizardPages::Page PageIr = WizardPages::PageIr;
    static constexpr WizardPages::Page PageAeq = WizardPages::PageAeq;
    static constexpr WizardPages::Page PageListen = WizardPages::PageListen;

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
    void ShowGeometry(int geometry) { info_->ShowGeometry(geometry); }
    int geometry() const { return info_->geometry(); }
    QLabel* geometryLabel(int i) const { return info_->geometryLabel(i); }
    // 0 the set-up picture, 1 the clearances.
    QLabel* geometryImage(int i) const { return info_->geometryImage(i); }
    QLabel* infoNote() const { return info_->infoNote(); }
    const std::vector<QLabel*>& infoLines() const { return info_->infoLines(); }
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
    void LabelSelCorr_Click(int type) { channelRoad_->LabelSelCorr_Click(type); }
    void LoadInfoDevice() { channelRoad_->LoadInfoDevice(); }
    // A stored correction's design and response back on the AEQ page (the LISTEN page's EDIT, a
    // loaded project); false when the user kept the response in use.
    bool LoadEdit(const AeqStateFiles::StateData& loaded, const AeqCorrectionFile::IrBlock& ir);
    // STORE: the latest design's FIR and IIR into the channel, and its record kept on disk; true
    // when every part was written.
    bool StoreCurrentCorrection();
    UCButton* storeButton() const { return storeButton_; }
    // The file road's correction files (WizardFiles).
    bool SaveCorrectionFile(const std::filesystem::path& pathWithoutExtension, std::string* error = nullptr)
    {
        return files_->SaveCorrectionFile(pathWithoutExtension, error);
    }
    bool SaveChannelCorrection(const std::filesystem::path& pathWithoutExtension)
    {
        return files_->SaveChannelCorrection(pathWithoutExtension);
    }
    // True after the AEQ page's correction was stored from the tool bar.
    bool currentAeqStored() const { return model_.design().InChannel; }

    // --- sessions and projects of the tool bar (WizardFiles) ---
    static constexpr WizardFiles::FileButton SaveInSession = WizardFiles::SaveInSession;
    static constexpr WizardFiles::FileButton AddSession = WizardFiles::AddSession;
    static constexpr WizardFiles::FileButton SaveProject = WizardFiles::SaveProject;
    static constexpr WizardFiles::FileButton LoadProject = WizardFiles::LoadProject;
    WizardFiles& files() { return *files_; }
    void ListSessions() { files_->ListSessions(); }
    void SessionMenuItemSelect(int index) { files_->SessionMenuItemSelect(index); }
    const AeqFolders::SessionList& sessions() const { return files_->sessions(); }
    int currentSessionIndex() const { return files_->currentSessionIndex(); }
    void LoadAEQPrj() { files_->LoadAEQPrj(); }
    bool LoadProjectNamed(const std::string& name) { return files_->LoadProjectNamed(name); }
    const std::optional<ModAEQSession::LoadedProject>& loadedProject() const
    {
        return files_->loadedProject();
    }
    UCComboLabel* sessionSelector() const { return files_->sessionSelector(); }
    UCButton* fileButton(int index) const { return files_->fileButton(index); }
    QMenu* sessionMenu() const { return files_->sessionMenu(); }
    QMenu* projectMenu() const { return files_->projectMenu(); }

    // --- plot settings (WizardPlotSettings) ---
    void OpenPlotSettings() { plotSettings_->OpenPlotSettings(); }
    void ApplyTraceColors() { plotSettings_->ApplyTraceColors(); }
    void ResetPlotLayouts() { plotSettings_->ResetPlotLayouts(); }
    void SavePlotLayouts() { plotSettings_->SavePlotLayouts(); }
    void LoadPlotLayouts() { plotSettings_->LoadPlotLayouts(); }
    UCButton* settingsButton() const { return plotSettings_->settingsButton(); }

    // --- pointer, wheel and read-outs (WizardPointer) ---
    void TrackPointer() { pointer_->TrackPointer(); }
    bool MouseWheel(int rotation) { return pointer_->MouseWheel(rotation); }
    void setPointerSource(std::function<QPoint()> source) { pointer_->setPointerSource(std::move(source)); }
    const WizardWheel::Target& wheelTarget() const { return pointer_->wheelTarget(); }
    bool wheelScrollHold() const { return pointer_->wheelScrollHold(); }
    KitTimer* scrollHoldTimer() const { return pointer_->scrollHoldTimer(); }
    bool wheelHooked() const { return pointer_->wheelHooked(); }
    QTimer* hoverTimer() const { return pointer_->hoverTimer(); }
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
    AeqEngine& engine() { return design_->engine(); }
    audio::MeasureEngine& measureEngine() { return *measure_; }
    PanelMeasure* measurePanel() const { return measurePanel_; }
    PanelListen* listenPanel() const { return listenPage_->panel(); }
    CorrPlot::UCPlot* listenPlot(int i) const
    {
        return listenPage_->listenPlots()[static_cast<std::size_t>(i)];
    }
    CorrPlot::UCPlot* verifyPlot(int i) const
    {
        return listenPage_->verifyPlots()[static_cast<std::size_t>(i)];
    }
    AsioCardPanel* asioPanel(int page) const
    {
        return page == PageListen ? listenPage_->asioPanel() : irAsioPanel_;
    }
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
    UCButton* modeCombo() const { return info_->modeCombo(); }
    QWidget* pageFrame(int page) const { return pages_[static_cast<std::size_t>(page)]; }
    WizardPanel* panel(const QString& title) const;
    QLabel* devicePanelLabel(int i) const { return channelRoad_->devicePanelLabel(i); }
    // Shown when the response on screen was measured on another channel than the wizard's.
    QLabel* responseNote() const { return channelRoad_->responseNote(); }
    UCButton* bypassButton(int i) const;
    QWidget* bypassLinkButton() const;
    bool processing() const { return design_->processing(); }
    // The busy image and the timer that advances it while the engine designs.
    ProcessingImage* processingImage() const { return imageProcessing_; }
    QTimer* processingTimer() const { return design_->processingTimer(); }
    // The strip across the top that holds the tool bar's items.
    QWidget* toolBar() const { return toolBar_; }
    // Results delivered and drawn since the window opened.
    int resultsDrawn() const { return design_->resultsDrawn(); }
    // A delivered result waits for the plotting pass.
    bool drawPending() const { return design_->drawPending(); }
    // Set by the first plotting pass; until then the plots' hover read-out and the hover tick rest.
    bool resultsPlotted() const { return resultsDrawn() > 0; }
    const std::shared_ptr<const aeq::DesignResult>& lastResult() const { return model_.design().Latest; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Esc, the close box and a close from code all end here, and all save the same.
    void done(int result) override;
    void changeEvent(QEvent* event) override;

  private:
    void buildToolbar();
    void startPointer();
    void buildPages();
    QWidget* buildIrPage();
    QWidget* buildAeqPage();
    WizardPanel* addPanel(QWidget* page, const QString& title, const QString& tab, double openHeight,
                          bool open);
    void stackPanels(QWidget* page);
    void setUpPlots();
    // The calculation, measurement, LISTEN and verify families.
    std::array<CorrPlot::PlotFamilyContext*, 4> allFamilies();
    void layoutWindow();
    // What a resize does to a window that is not minimised.
    void applyResize();
    void saveAtClose();
    // The whole window, frame and all, within the screen's available area: smaller where it must
    // be (the plots give way), moved where it ran past an edge.
    void keepOnScreen();
    void showPageButtons();
    void newIr();
    void showTypeButtons();
    void layoutInfoPage();

    // The mode the INFO page was laid out for; -1 until the pages are built.
    int shownMode_ = -1;
    int device_;
    int channel_;
    StateWriter stateWriter_;
    bool closingSaved_ = false; // the state of this showing went to its files
    bool placedOnScreen_ = false;
    AeqChannel::Resources resources_;
    PresetRestore presetRestore_;
    // The wizard's facts, each once; the panels, grids, handles and plots are its views.
    WizardModel model_;
    WizardModel::Subscription modelView_;
    const WizardState& state_;
    int page_ = -1;

    std::unique_ptr<audio::MeasureEngine> measure_;
    PanelMeasure* measurePanel_ = nullptr;
    CorrPlot::PlotFamilyContext mis_{CorrPlot::Family::Measurement};
    std::array<CorrPlot::UCPlot*, 3> misPlots_{};
    // Made before the tool bar: the plot settings and the pointer keep its plots' addresses.
    std::unique_ptr<WizardListenPage> listenPage_;
    AsioCardPanel* irAsioPanel_ = nullptr;
    CorrPlot::PlotFamilyContext calc_{CorrPlot::Family::Calculation};
    std::array<CorrPlot::UCPlot*, 3> calcPlots_{};
    HandleContext handles_;
    std::array<CalcEditFrame*, 3> editFrames_{};
    PanelCorrection* aeqPanel_ = nullptr;

    std::array<UCButton*, 4> pageButtons_{};
    std::array<UCButton*, 3> viewButtons_{};
    UCButton* storeButton_ = nullptr;
    QWidget* toolBar_ = nullptr;
    ProcessingImage* imageProcessing_ = nullptr;
    std::array<QWidget*, 4> pages_{};
    std::array<WizardPanelColumn*, 4> columns_{};
    std::vector<WizardPanel*> panels_;
    bool externalChange_ = false;
    std::array<UCButton*, 3> typeButtons_{};
    PanelIrWindow* irWindow_ = nullptr;
    PanelSmoothing* smoothing_ = nullptr;
    PanelTarget* target_ = nullptr;
    PanelPostEq* postEq_ = nullptr;
    std::unique_ptr<WizardFiles> files_;
    // Owns the engine; reset first when the window goes.
    std::unique_ptr<WizardDesign> design_;
    std::unique_ptr<WizardPointer> pointer_;
    std::unique_ptr<WizardChannel> channelRoad_;
    std::unique_ptr<WizardPlotSettings> plotSettings_;
    std::unique_ptr<WizardInfoPage> info_;
};

// Opens the wizard modally for a channel after the launch check; shows "Filters not available for
// AEQ" instead when the channel has nothing left. Returns false when it did not open.
bool OpenAeqWizard(QWidget* parent, int device, int channel, WizardStateSource& source);
// The same with the state files of the AEQ folder: restored at opening, written at closing.
bool OpenAeqWizard(QWidget* parent, int device, int channel);
// "CH " and the channel's letter (inputs) or number (outputs): "CH A", "CH 1".
QString ChannelCaption(int channel);

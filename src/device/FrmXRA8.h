// The device edit window: one window, bound to one amplifier at a time, laid out by its model.
#pragma once

#include "device/CorrectionWrites.h"
#include "device/EditAdjust.h"
#include "device/EditAdjustPanel.h"
#include "device/FirInfoPanel.h"
#include "device/FrmXRA8Access.h"
#include "device/FrmXRA8Layout.h"
#include "device/FrmXRA8Parts.h"
#include "device/ModFuncPeq.h"
#include "device/NoiseGeneratorPanel.h"
#include "device/ReductionColumn.h"
#include "device/RemoteVolumePots.h"

#include <QSlider>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QMenu;
class QTimer;
class UCBlock;
class UCButton;
class UCCombo;
class UCLatencyShow;
class UCLink;
class UCMeterChn;
class UCMeterLabel;
class UCShapeText;
class UCTextUpDown;

// Windows of other parts of the program the toolbar opens for the bound device. A function left
// empty means that window is not built in: its button stays disabled.
struct EditDialogs
{
    std::function<void(int)> loadProgram, saveProgram, exportProgram, store, recall, version, firmwareUpdate,
        settings, copy, restore, backup, programPassword;
    // The password dialog in its mode (0 GUI lock, 1 admin login, 10 front panel).
    std::function<void(int device, int mode)> password;
    // The backup save-path dialog: true when a path was chosen.
    std::function<bool(int)> chooseBackupPath;
    // The correction tool on a channel (device, channel 0..15), shown modally; the channel page's
    // "AEQ" button is enabled only while this is set.
    std::function<void(int device, int channel)> aeqOpen;
    void reset() { *this = EditDialogs{}; }
};
EditDialogs& editDialogs();

// What the window calls in parts built elsewhere; empty ones do nothing.
struct EditSeams
{
    // The tile of a device: its edit picture (open or closed) and its presence hatch.
    std::function<void(int, bool)> showTileEditPicture;
    std::function<void(int, bool)> showTilePresenceHatch;
    // The service window of the service mode.
    std::function<void()> openServiceWindow;
    void reset() { *this = EditSeams{}; }
};
EditSeams& editSeams();

// Start-up flags the window reads.
struct EditFlags
{
    bool serviceMode = false;
    bool factoryFirmwareMode = false;
    bool pollPauseConnect = false;
    bool settingsWindowOpen = false;
    void reset() { *this = EditFlags{}; }
};
EditFlags& editFlags();

// Per-device view state the window keeps between bindings.
struct EditWindowState
{
    std::array<std::string, 33> CaptionLinkText;
    std::array<std::string, 33> CaptionProgramText;
    std::array<int, 33> EditPlotType{};
    EditAdjust::Rows AdjustBytes{};
    void reset() { *this = EditWindowState{}; }
};
EditWindowState& editWindowState();

// Creates the response plot of the channel page.
QWidget* CreateEditPlot(QWidget* parent, int device);

class FrmXRA8 : public QWidget
{
    Q_OBJECT
  public:
    // The load: builds every control for eight inputs and eight outputs and binds `device`.
    explicit FrmXRA8(int device, QWidget* parent = nullptr);
    ~FrmXRA8() override;

    int currentDevice() const { return currentDevice_; }

    // --- Binding and refresh ---
    void InitGUI(int device);
    void InitGUIRefresh(int device);
    bool NoRebuildFlag = false;
    // Set when code (not the user) closes the window: the tile keeps a red mark.
    bool UnloadByCode = false;
    // What closing does to the bound device's entry and tile (the window never refuses).
    void QueryUnload();

    // --- Pages ---
    void SetPageTab(int device, int tab);
    void SetPageChannel(int device);
    void SetupDevicePage(int device);
    void ShowInputSourceLabels(int device);
    void RefreshChannelView(int device);
    // After a store of a correction: the channel page again from the records when it shows a
    // channel the store changed (its PEQ bands, FIR, switches and response).
    void ShowCorrectionWrites(const ModFunc::CorrectionWrites& writes);
    void ShowChannelBlocks(int device);

    // --- Access ---
    void ApplyAccessLevel(int device);
    void ShowChannelLocks(int device, int tab);
    void ShowLevelPageLocks(int device);
    void ShowRoutingPageLocks(int device);

    // --- Meters, links, crossover ---
    void ShowMeterScales(int device);
    void ShowLevelMeterScales(int device);
    // The output meters' scales and the output threshold captions in the chosen output unit.
    void ApplyOutputUnit(int device);
    // The status label: "ON-LINE" or "OFF-LINE".
    void ShowOnline(bool connected);
    // One cell of the latency display (n 0..7 of the side shown).
    void ShowLatency(int n, const QString& caption, bool linked);
    void ShowInputLinks(int device, int even, int odd);
    void ShowOutputLinks(int device, int even, int odd);
    // userChange: the user picked the mode (the IIR filters then follow on linked outputs);
    // a refresh with the stored mode only shows it.
    void ShowXoverMode(int device, int channel, int mode, bool userChange = false);
    void ShowHpLpCaptions(int device, int channel);
    void ShowMirCaptions(int device, int channel);
    void ShowFirInfo(int device, int channel);
    // The crossover controls of the mode the output's record holds; designs nothing.
    void showXoverControls(int device, int channel);

    // --- Layouts ---
    void configureIntefacePageRouting(int device);
    void configureIntefacePageLevel(int device);
    void ShowBlockScheme(int device);
    void ShowBlockSchemeBrix(int device);
    void ShowBlockScheme4Brix(int device);
    void ShowRoutingMatrix(int device);
    void ShowSource(int device);
    void ShowBtnChannel(int device);
    void ShowBtnChannelBrix(int device);
    void ShowBtnChannel4Brix(int device);
    void ShowExtPot(int device, int fmode);
    void ShowLinkZK(int device);
    void ShowLink(int device);
    void ShowGains(int device, bool kovo);
    void ShowOutputFrames(int device);

    // --- Status painted by the poll ---
    // Gain-reduction bar 0 (input compressor), 1 (output compressor) or 2 (peak limiter): its
    // height in layout units (0 hides it, full at ReductionColumn::BarFull), activity text and LED.
    void ShowReduction(int bar, int height, const QString& text, bool led);
    void ShowTemperature(int sensor, int degrees, bool alarm);
    // An external volume pot: its text and needle position 0..31, on a grey face while off.
    void ShowRemoteVolume(int pot, bool enabled, const QString& text, int position);
    QWidget* reductionBar(int n) const { return reduction_[static_cast<std::size_t>(n)].bar; }
    EditParts::Caption* activityText(int n) const { return reduction_[static_cast<std::size_t>(n)].text; }
    EditParts::Panel* limitLed(int n) const { return reduction_[static_cast<std::size_t>(n)].led; }
    EditParts::Caption* remoteVolumeText(int pot) const { return pots_->text(pot); }
    int remoteVolumePosition(int pot) const { return pots_->position(pot); }
    bool remoteVolumeOn(int pot) const { return pots_->enabled(pot); }

    // --- Toolbar and service ---
    void ToolbarClick(int index);
    // The lock and login buttons' colours and tool tips from the device's records.
    void showToolbarStates(int device);
    // The window's caption: device name, link, program number and name.
    void showCaption(int device);
    // The same with another program part (" - " and a loaded file's title).
    void showCaption(int device, const std::string& programText);
    void IdentifyDown();
    void IdentifyUp();
    void FactoryRecall();
    void LoadAdjustDefaults() { adjust_->loadDefaults(); }

    // --- What is on screen (read by the tests and the screenshot tool) ---
    // The widget a parameter view (ModFunc::Control) of the given index draws on, or nullptr.
    QWidget* paramTarget(int control, int index) const;
    int pageInFront() const;
    EditParts::PageTab* tab(int t) const { return tabs_[t]; }
    const EditLayout::TabStrip& tabStrip() const { return strip_; }
    QWidget* tabStripFrame() const { return frameParam13_; }
    QWidget* toolbarStrip() const { return frameBtnIcon_; }
    QWidget* standbyStatusCover(int i) const { return standbyStatusCovers_[static_cast<std::size_t>(i)]; }
    QWidget* inputTabGroup() const { return frameParam25_; }
    QWidget* outputTabGroup() const { return frameParam26_; }
    EditParts::Caption* tabGroupHeader(int side) const { return lblNameTab_[side]; }
    EditParts::ToolButton* toolButton(int index) const;
    EditParts::ToolButton* identifyButton() const { return identify_; }
    EditParts::Caption* statusLabel() const { return labelStatusEdit_; }
    QWidget* parameterArea() const { return frame1_; }
    QWidget* page(int i) const { return pages_[i]; }
    QWidget* inputRow() const { return frameIn0_; }
    QWidget* outputRow() const { return frameOut_; }
    QWidget* cover(int n) const;
    EditParts::LockMark* lockMark(int n) const;
    QWidget* lockGroup(int n) const;
    QWidget* levelCover(int i) const { return levelCovers_[i]; }
    EditParts::LockMark* levelLock(int i) const { return levelLocks_[i]; }
    QWidget* gainColumn(int i) const { return frameGain_[i]; }
    QWidget* muteFrame(int i) const { return muteFrames_[i]; }
    UCMeterLabel* levelMeter(int i) const { return meterLevel_[i]; }
    UCMeterChn* channelMeter() const { return meterChannel_; }
    UCButton* polarityButton(int i) const { return polarity_[i]; }
    QWidget* channelBlock(int ch) const { return channelBlock_[ch]; }
    EditParts::Caption* blockCaption(int index) const;
    EditParts::Caption* blockSideCaption(int ch) const { return label300_[ch]; }
    EditParts::Caption* sourceCaption(int in) const { return labelNGenFix_[in]; }
    const EditParts::Line& routingLine(int index) const { return lineOut1_[index]; }
    QWidget* mixCell(int index) const { return frameMix_[index]; }
    EditParts::Caption* routingHeader(int i) const { return labelRoutIn_[i]; }
    QWidget* sourceCell(int cell) const { return frame5_[cell]; }
    EditParts::Caption* sourceRowCaption(int in) const { return labelInputSrc_[in]; }
    EditParts::Caption* sourceHeader(int i) const { return label7_[i]; }
    QWidget* autoswitchLabel() const { return labelAutoswitch_; }
    QWidget* potPanel(int p) const { return pots_->panel(p); }
    QWidget* noisePanel() const { return noise_->frame(); }
    QWidget* noiseSwitches() const { return noise_->switches(); }
    EditParts::Caption* noiseSwitch() const { return noise_->onOff(); }
    EditParts::Caption* noiseTypeChoice(int type) const { return noise_->type(type); }
    EditParts::Panel* noiseLamp(int row) const { return noise_->lamp(row); }
    UCLink* inputLinks() const { return linkInp_; }
    UCLink* outputLinks() const { return linkOut_; }
    UCBlock* blockXRA4() const { return blockXRA4_; }
    QWidget* outSumPanel(int n) const { return n == 8 ? frameParam8_ : frameParam27_; }
    QWidget* bridgePicture(int p) const { return imgBlockBridge_[p]; }
    QWidget* bandRow(int o) const { return imageOut2Band_[static_cast<std::size_t>(o)]; }
    EditParts::Caption* bandMute(int o) const { return imgMute1_[static_cast<std::size_t>(o)]; }
    EditParts::Caption* blockMute(int ch) const { return imgMute_[static_cast<std::size_t>(ch)]; }
    QWidget* temperatureReading(int j) const { return labelTemp_[j]; }
    QWidget* temperatureLed(int j) const { return ledTherm_[j]; }
    QWidget* driveMark(int row, int j) const;
    QWidget* driveRow(int row) const;
    EditParts::Caption* driveRowCaption(int row) const;
    QWidget* frameByName(const QString& name) const;
    UCCombo* xoverModeCombo() const { return comboXoverMode_; }
    UCShapeText* hpLpText(int i) const { return textHpLpF_[i]; }
    UCCombo* hpLpSlope(int i) const { return comboHpLpS_[i]; }
    UCButton* latencyButton() const { return btnLatency_; }
    EditParts::Caption* latencyCaption() const { return labelLatency_; }
    QWidget* firInfoFrame() const { return frameParam61_; }
    EditParts::Caption* firInfo(int i) const { return firInfo_->value(i); }
    UCButton* firEnable(int side) const { return btnFirEn_[side]; }
    UCButton* firEditButton() const { return btnEdit_; }
    UCButton* aeqButton() const { return btnAeq_; }
    UCButton* delayUnitButton(int i) const { return btnUnityDelay_[i]; }
    QString eqFrequencyText(int band) const { return eqFreq_[band]->text(); }
    UCTextUpDown* delaySpinner(int i) const { return i == 0 ? upDownDlyA_ : upDownDlyF_; }
    QSlider* slider(const QString& array, int index) const;
    EditParts::Caption* adjustLabel(int row) const { return adjust_->label(row); }
    QSlider* adjustSlider(int which, int row) const { return adjust_->slider(which, row); }
    QWidget* adjustPanel() const { return adjust_->frame(); }
    QWidget* serviceLabel() const { return label12_; }
    QWidget* plotWidget() const { return plot_; }
    UCLatencyShow* latencyShow() const { return latShow_; }
    EditParts::Caption* speakerCaptionLabel17() const { return label17_6_; }
    const EditParts::Line& scaleLine(int j) const { return line2_[static_cast<std::size_t>(j)]; }
    QWidget* hardLimiterFrame() const { return frameHLim_; }
    EditParts::Caption* hardLimiterText() const { return hLimText_; }

    // --- PEQ editors ---
    // Applies band column `band` (0..11 input, 12..19 output) from its controls.
    void LoadPEQ(int device, int band, int channel);
    // A type chosen from the PEQ menu for the column in PopupOwnerIndex.
    void PEQItemSelected(int index);
    int PopupOwnerIndex = -1;
    QMenu* peqMenu() const { return peqMenu_; }
    // Opens the typed entry of a band column (field 0 frequency, 1 Q, 2 gain); nullptr when the
    // field is disabled.
    QLineEdit* openPeqEntry(int band, int field);
    EditParts::Caption* eqTypeLabel(int band) const { return eqType_[band]; }
    EditParts::Caption* eqFrequencyLabel(int band) const { return eqFreq_[band]; }
    EditParts::Caption* eqQLabel(int band) const { return eqQ_[band]; }
    EditParts::Caption* eqBypassLabel(int band) const { return eqBypass_[band]; }
    UCButton* flatButton(int page) const { return btnFlat_[page]; }
    UCButton* eqBypassButton(int page) const { return btnEqByp_[page]; }

    // --- Crossover and speaker-drive editors ---
    void OutXoverModeMenuItemSelected(int index);
    void HpLpItemSelected(int index);
    void SpeakerDriveItemSelected(int index);
    int HpLpMenuFilter = 0;
    QMenu* xoverModeMenu() const { return xoverModeMenu_; }
    QMenu* hpLpMenu() const { return hpLpMenu_; }
    QMenu* speakerDriveMenu() const { return speakerDriveMenu_; }
    EditParts::Caption* speakerDriveLabel(int output) const { return labelComboVoltage_[output]; }

    // --- FIR, link and latency-link editors ---
    void FirMenuItemSelected(int index);
    void SaveInpFirToPC();
    int FirEditChannel = 0;
    int FirMenuChoice = 0;
    QMenu* firMenu() const { return firMenu_; }
    EditParts::Caption* firMenuLabel() const { return label13_9_; }
    EditParts::Caption* latencySideLabel(int side) const { return labelLatencySel_[side]; }

    // --- Source editors ---
    void SourceItemSelected(int index);
    // Shows the auto-switch window modally for the bound device.
    void OpenAutoSwitchWindow();
    int SourceMenuKind = 0;
    QMenu* sourceMenu() const { return sourceMenu_; }
    EditParts::Caption* autoSwitchEnableLabel() const { return labelAutoSwitchEn_; }

    // --- Editors (FrmXRA8Edit*.cpp) ---
    // The typed-value box of a control array ("GainText", "NGText", ...), or null.
    EditParts::Caption* textBox(const QString& array, int index) const;
    void ToggleChannelMute(int index);
    // The hard limiter's unit menu: 0 Vrms, 1 Watt @4Ohm, 2 Watt @8Ohm.
    void WattMenuItemSelected(int index);
    EditParts::Caption* hardLimiterUnit() const;
    // The master mute and the output-sum labels, built with the editors.
    EditParts::Caption* masterMuteCaption() const { return masterMute_; }
    EditParts::Caption* outSumLabel(int model, int index) const;
    EditParts::Caption* standbySwitch() const { return standbySwitch_; }
    UCButton* compressorSwitch(int side) const { return btnCmpEn_[static_cast<std::size_t>(side)]; }
    UCButton* compressorAuto(int i) const { return btnAutoCmp_[static_cast<std::size_t>(i)]; }
    UCButton* thresholdUnitButton() const { return btnUnitCmp_[1]; }
    EditParts::Caption* compressorCaption(int i) const;
    EditParts::Caption* gainGroupLabel(int i) const { return labelGainGroup_[static_cast<std::size_t>(i)]; }
    EditParts::Caption* delayGroupLabel() const { return labelDelayGrp_; }
    UCButton* gateSwitch() const { return btnGateEn_; }
    UCButton* lfBoostSwitch() const { return btnDlfEn_; }

  signals:
    void closedByUser(int device);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend struct FrmXRA8Builder;
    void buildWindow();
    void buildToolbar();
    void buildTabStrip();
    void buildChannelPage();
    void buildInputRow();
    void buildOutputRow();
    void buildLevelPage();
    void buildRoutingPage();
    void buildStatusRow();
    void buildStatusParts();
    // The block diagram's channel blocks of the model's inputs and outputs, and no bridge of an
    // absent output pair.
    void showPresentBlocks(int inputs, int outputs);
    // Routing lines that leave an absent channel step out of the diagram; then it repaints.
    void finishBlockLines(int inputs, int outputs);
    void installParamViews();
    void connectPeqEditors();
    void openPeqTypeMenu(int band);
    ModFunc::PeqBandInput peqInput(int band) const;
    int peqChannel() const;
    void bindPlot(int device);
    void connectXoverEditors();
    void showXoverLatency();
    void connectFirAndLinkEditors();
    void firMenuTick();
    void showLatencySide(int side);
    void connectSourceEditors();
    void openSourceMenu(int input, int column);
    void initialiseKitControls();

    void CreateControlArrays();
    void UnloadControlArrays();
    void RebuildForDevice(int device);
    void loadSteps(int device); // steps 3, 7, 8, 9 of the load
    void blockDiagramSetup(int device);
    void thresholdUnitButtons(int device);
    void applyTabStrip();
    void showSourceCaptions(int device);
    void tabClicked(int t);
    void blockCaptionClicked(int index);
    void applyGroupView(int group, EditAccess::GroupView view);
    void applyOutputsView(int device, const EditAccess::Inputs& in);
    void updateToolbarEnables();
    void placeRowLines();

    // Editors: the user's actions on the controls call the parameter procedures.
    void connectLevelEditors();
    void connectDynamicsEditors();
    void connectRoutingEditors(); // the matrix cells, again after every rebuild of the arrays
    void connectAeqButton();
    void aeqClicked();
    EditParts::Caption* masterMute_ = nullptr;
    EditParts::Caption* standbySwitch_ = nullptr;
    std::array<EditParts::Caption*, 4> outSumLabels_{}; // type 8 "Enable", type 9 0..2

    void refreshInputPage(int device, int ch);
    void refreshOutputPage(int device, int ch);
    void showGain(int index, int byte, int maximum);
    // The level page's meter scales: the inputs' by the amplifier gain (the index is returned),
    // the outputs' by the output unit and each output's speaker drive.
    int showInputMeterScales(int device);
    void showOutputMeterScales(int device);

    int currentDevice_ = 0;
    bool formLoading_ = false;
    bool guiLocked_ = false;

    EditLayout::TabStrip strip_;

    // Window regions.
    QWidget* frameBtnIcon_ = nullptr;
    std::array<EditParts::ToolButton*, 19> imageBtn_{};
    EditParts::ToolButton* identify_ = nullptr;
    QWidget* label12_ = nullptr;
    QWidget* frameParam13_ = nullptr;
    QWidget* frameParam25_ = nullptr;
    QWidget* frameParam26_ = nullptr;
    std::array<EditParts::Caption*, 18> lblNameTab_{};
    std::array<EditParts::PageTab*, 18> tabs_{};
    QWidget* frame1_ = nullptr;
    std::array<QWidget*, 3> pages_{};
    QWidget* standbyCover_ = nullptr;
    std::vector<QWidget*> standbyStatusCovers_;

    // Channel page.
    UCMeterChn* meterChannel_ = nullptr;
    QWidget* plot_ = nullptr;
    QWidget* frameImpedence_ = nullptr;
    EditParts::Caption* channelTitle_ = nullptr;
    QWidget* frameAeq_ = nullptr;
    UCButton* btnAeq_ = nullptr;
    QWidget* frameGain18_ = nullptr;
    QWidget* frameParam20_ = nullptr;
    QWidget* frameParam21_ = nullptr;
    EditParts::Caption* muteG16_ = nullptr;
    QWidget* frameDly_ = nullptr;
    UCTextUpDown* upDownDlyA_ = nullptr;
    UCTextUpDown* upDownDlyF_ = nullptr;
    EditParts::Caption* textDly_ = nullptr;
    std::array<UCButton*, 2> btnUnityDelay_{};
    QWidget* frameIn0_ = nullptr;
    QWidget* frameOut_ = nullptr;
    QWidget* frameParam10_ = nullptr;
    EditParts::Caption* label13_9_ = nullptr;
    QWidget* frameDlf_ = nullptr;
    QWidget* frameNg_ = nullptr;
    std::array<QWidget*, 2> frameCmp_{};
    std::array<QWidget*, 2> frameEq_{};
    QWidget* frameHpLp2_ = nullptr;
    QWidget* frameLim_ = nullptr;
    QWidget* frameHLim_ = nullptr;
    EditParts::Caption* hLimText_ = nullptr;
    QWidget* frameParam61_ = nullptr; // firInfo_'s frame, the lock group of the output's FIR
    UCCombo* comboXoverMode_ = nullptr;
    std::array<UCShapeText*, 2> textHpLpF_{};
    std::array<UCCombo*, 2> comboHpLpS_{};
    UCButton* btnLatency_ = nullptr;
    EditParts::Caption* labelLatency_ = nullptr;
    std::array<UCButton*, 2> btnFirEn_{};
    UCButton* btnEdit_ = nullptr;
    std::array<UCButton*, 2> btnFlat_{};
    std::array<UCButton*, 2> btnEqByp_{};
    std::array<UCButton*, 3> btnUnitCmp_{};
    // Captions the parameter layer writes: 0 input make-up, 9 output threshold, 10 output
    // make-up, 16 output threshold unit, 6 limiter threshold, 17 limiter threshold unit.
    std::map<int, EditParts::Caption*> labelCmpPar_;
    std::array<EditParts::Caption*, 19> labelGainGroup_{}; // 0..7 level page, 18 channel page
    EditParts::Caption* labelDelayGrp_ = nullptr;
    std::array<UCButton*, 2> btnCmpEn_{};
    UCButton* btnLimEn_ = nullptr;
    std::array<UCButton*, 6> btnAutoCmp_{};
    UCButton* btnGateEn_ = nullptr;
    UCButton* btnDlfEn_ = nullptr;
    std::array<UCTextUpDown*, 3> textZ_{};
    std::map<QString, std::map<int, QSlider*>> sliders_;
    std::map<QString, std::map<int, EditParts::Caption*>> texts_;
    std::array<EditParts::Caption*, 20> eqType_{};
    std::array<EditParts::Caption*, 20> eqFreq_{};
    std::array<EditParts::Caption*, 20> eqQ_{};
    std::array<EditParts::Caption*, 20> eqBypass_{};
    std::map<int, EditParts::Cover*> covers_;
    std::map<int, EditParts::LockMark*> locks_;
    std::map<int, QWidget*> lockGroups_;

    // Level page.
    std::array<QWidget*, 18> frameGain_{};
    std::array<QWidget*, 16> muteFrames_{};
    std::array<EditParts::Caption*, 17> imgMuteG_{};
    std::array<UCMeterLabel*, 16> meterLevel_{};
    std::array<EditParts::Caption*, 16> label15_{};
    std::array<UCButton*, 17> polarity_{};
    std::array<EditParts::Caption*, 2> label10_{};
    std::array<EditParts::Line, 4> line3_{};
    std::array<EditParts::Line, 30> line2_{}; // scale lines: 0..14 inputs, 15..29 outputs
    EditParts::LineLayer* levelLines_ = nullptr;
    std::array<EditParts::Cover*, 8> levelCovers_{};
    std::array<EditParts::LockMark*, 8> levelLocks_{};
    QWidget* tempFrame_ = nullptr;
    QWidget* driveFrame_ = nullptr;
    std::array<EditParts::Caption*, 8> labelTemp_{};
    std::array<QWidget*, 8> ledTherm_{};
    std::map<int, EditParts::Caption*> label8_;
    std::map<int, QWidget*> driveRows_;                 // 30, 31, 32, 35
    std::map<int, std::array<QWidget*, 8>> driveMarks_; // by row

    // Routing page.
    QWidget* frameParam23_ = nullptr;
    EditParts::LineLayer* blockLines_ = nullptr;
    std::array<QWidget*, 16> channelBlock_{};
    std::array<EditParts::Line, 16> lineChn_{};
    std::array<EditParts::LineLayer*, 16> rowLines_{};
    std::map<int, QWidget*> imgBlock_;
    std::map<int, EditParts::Caption*> label100_;
    std::array<EditParts::Caption*, 16> label300_{};
    std::array<EditParts::Caption*, 8> labelNGenFix_{};
    std::array<EditParts::Caption*, 16> imgMute_{};
    std::array<EditParts::Line, 64> lineOut1_{};
    std::array<EditParts::Line, 16> lineChnOut_{};
    std::array<QWidget*, 4> imgBlockBridge_{};
    std::array<EditParts::Line, 4> lineBridge_{};
    std::array<EditParts::Line, 4> lineChnBridge_{};
    std::array<EditParts::Caption*, 8> labelComboVoltage_{};
    std::array<EditParts::Caption*, 8> labelComboVoltageFix_{};
    std::array<QWidget*, 2> imageOut2Band_{};       // the High band rows of summed outputs 1, 2
    std::array<EditParts::Caption*, 2> imgMute1_{}; // their mute marks (channels 10, 11)
    QWidget* frameParam8_ = nullptr;
    QWidget* frameParam27_ = nullptr;
    UCBlock* blockXRA4_ = nullptr;
    EditParts::Caption* label17_6_ = nullptr;
    EditParts::Line line1_6_;
    QWidget* frameParam15_ = nullptr;
    std::array<QWidget*, 64> frameMix_{};
    std::array<EditParts::Caption*, 64> textMix_{};
    std::array<EditParts::Caption*, 17> labelRoutIn_{};
    QWidget* frameParam9_ = nullptr;
    std::array<QWidget*, 24> frame5_{};
    std::array<EditParts::Caption*, 8> labelInputSrc_{};
    std::array<EditParts::Caption*, 8> label1Priority2_{};
    std::array<EditParts::Caption*, 8> label1Priority3_{};
    std::array<EditParts::Caption*, 3> label7_{};
    QWidget* labelAutoswitch_ = nullptr;
    EditParts::Caption* label11_13_ = nullptr;
    EditParts::Caption* labelAutoSwitchEn_ = nullptr;
    std::array<ReductionColumn, 3> reduction_{};

    // Status row.
    EditParts::Caption* labelStatusEdit_ = nullptr;
    UCLink* linkInp_ = nullptr;
    UCLink* linkOut_ = nullptr;
    QWidget* frameParam28_ = nullptr;
    UCLatencyShow* latShow_ = nullptr;
    std::array<EditParts::Caption*, 2> labelLatencySel_{};
    std::array<EditParts::Caption*, 2> labelOutLatency_{};

    // PEQ editors.
    QMenu* peqMenu_ = nullptr;
    QLineEdit* peqEntry_ = nullptr;
    QMenu* xoverModeMenu_ = nullptr;
    QMenu* hpLpMenu_ = nullptr;
    QMenu* speakerDriveMenu_ = nullptr;
    QMenu* firMenu_ = nullptr;
    QTimer* timerMenuFir_ = nullptr;
    QMenu* sourceMenu_ = nullptr;

    std::unique_ptr<EditAdjustPanel> adjust_;
    std::unique_ptr<FirInfoPanel> firInfo_;
    std::unique_ptr<RemoteVolumePots> pots_;
    std::unique_ptr<NoiseGeneratorPanel> noise_;
};

// The edit window: its load and closing, binding to a device, page tabs and the caption.
#include "device/FrmXRA8.h"
#include "device/EditXoverCopy.h"
#include "device/ModFuncCommon.h"
#include "device/ModFuncDevice.h"
#include "device/ModFuncPeq.h"
#include "device/ParamViews.h"
#include "dsp/ChannelResponse.h"

#include "controls/ControlHooks.h"
#include "controls/ControlStyle.h"
#include "controls/UCBlock.h"
#include "controls/UCButton.h"
#include "controls/UCLatencyShow.h"
#include "core/CaptionTables.h"
#include "core/DeviceImage.h"
#include "core/DeviceRecord.h"
#include "core/DeviceSettings.h"
#include "core/DeviceTable.h"
#include "core/ModCommon.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"
#include "plots/UCPlot.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPainter>

// Each of these accessors returns one function-local static, built on its first call and shared by
// every caller for the rest of the run.
EditDialogs& editDialogs()
{
    static EditDialogs d;
    return d;
}

EditSeams& editSeams()
{
    static EditSeams s;
    return s;
}

EditFlags& editFlags()
{
    static EditFlags f;
    return f;
}

EditWindowState& editWindowState()
{
    static EditWindowState s;
    return s;
}

// The device is ignored; every edit plot is a plain UCPlot.
QWidget* CreateEditPlot(QWidget* parent, int /*device*/)
{
    return new UCPlot(parent);
}

FrmXRA8::FrmXRA8(int device, QWidget* parent) : QWidget(parent)
{
    // Closing does not delete the window, so the object outlives a close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    currentDevice_ = device;
    buildWindow();
    initialiseKitControls();
    // 1. the run-time elements of the control arrays.
    CreateControlArrays();
    // 2..12.
    currentDevice_ = device;
    loadSteps(device);
    frameImpedence_->hide();
    blockDiagramSetup(device);
    thresholdUnitButtons(device);
    sliders_[QStringLiteral("SliderLim")][1]->setMaximum(21);
    installParamViews();
    connectPeqEditors();
    connectXoverEditors();
    connectFirAndLinkEditors();
    connectSourceEditors();
    connectLevelEditors();
    connectDynamicsEditors();
    connectRoutingEditors();
    connectAeqButton();
    // 13.
    formLoading_ = true;
    InitGUI(device);
    formLoading_ = false;
}

FrmXRA8::~FrmXRA8()
{
    // The destructor resets the parameter edit views and empties the standby and FIR-name tooltip
    // view hooks.
    ModFunc::paramViews().resetEditViews();
    ModDevice::views().showEditStandby.clear();
    ModDevice::views().showFirNameTooltip.clear();
}

void FrmXRA8::loadSteps(int device)
{
    EditParts::Place(this, 0, 0, EditLayout::WindowWidth, EditLayout::WindowHeight);
    // The native window id is masked to 31 bits so it fits a non-negative 32-bit handle.
    deviceTable()[device].EditWindowHandle = static_cast<std::int32_t>(winId() & 0x7FFFFFFF);
    // The service label is visible and enabled only in service mode; eventFilter also checks that
    // it is enabled.
    label12_->setVisible(editFlags().serviceMode);
    label12_->setEnabled(editFlags().serviceMode);
    editWindowState().EditPlotType[device] = 0;
}

void FrmXRA8::blockDiagramSetup(int device)
{
    const int model = deviceTable()[device].ModelType;
    const DeviceSettings& s = ModVar::SettingsOf(device);
    const DeviceImage& im = ModVar::ImageOf(device);
    // Only model 9 shows blockXRA4_, filled from the output mode, two speaker drives and the
    // output mutes, and pushes channelBlock_[8] out to 18000 at its current top; every other model
    // hides it and puts channelBlock_[8] at 8100, 565.
    if (model == 9) {
        blockXRA4_->show();
        blockXRA4_->InitializeParam(im[ImageOffset::OutputMode], s.speakerDrive(0), s.speakerDrive(1),
                                    im[ImageOffset::OutputMutes], 0);
        EditParts::Place(blockXRA4_, 8100, 580, 7695, 2445);
        blockXRA4_->raise();
        EditParts::MoveTo(channelBlock_[8], 18000, EditParts::PlaceOf(channelBlock_[8]).top);
    } else {
        blockXRA4_->hide();
        EditParts::MoveTo(channelBlock_[8], 8100, 565);
    }
}

void FrmXRA8::thresholdUnitButtons(int device)
{
    const int model = deviceTable()[device].ModelType;
    auto& units = ModVar::RecordOf(device).ThresholdUnits;
    // Both branches zero threshold units 1 and 2; models 8 and 9 show their unit buttons and the
    // listed models hide them, while any other model keeps units and buttons as they were.
    if (model == 8 || model == 9) {
        units[1] = units[2] = 0;
        btnUnitCmp_[1]->show();
        btnUnitCmp_[2]->show();
    } else if ((model >= 0 && model <= 7) || (model >= 10 && model <= 13) || model == 16 || model == 17 ||
               model == 19 || model == 23) {
        units[1] = units[2] = 0;
        btnUnitCmp_[1]->hide();
        btnUnitCmp_[2]->hide();
    }
}

void FrmXRA8::RebuildForDevice(int device)
{
    currentDevice_ = device;
    // The arrays are unloaded, the block diagram set, then the arrays rebuilt and only the routing
    // editors connected again before the load steps run.
    UnloadControlArrays();
    blockDiagramSetup(device);
    CreateControlArrays();
    connectRoutingEditors();
    currentDevice_ = device;
    loadSteps(device);
    blockDiagramSetup(device);
    thresholdUnitButtons(device);
}

void FrmXRA8::InitGUI(int device)
{
    auto& st = ModRxTx::state();
    const int d = device;
    currentDevice_ = d;
    ModFunc::editState().CurrentDevice = d;
    bindPlot(d);
    // A rebuild happens only when neither formLoading_ nor NoRebuildFlag is set.
    if (!formLoading_ && !NoRebuildFlag)
        RebuildForDevice(d);
    DeviceTable& table = deviceTable();
    const int model = table[d].ModelType;
    // The device table's input and output counts are refreshed before the routing and level pages
    // are configured.
    table.InputCount[d] = static_cast<std::int16_t>(ModDevice::GetInputCount(d));
    table.OutputCount[d] = static_cast<std::int16_t>(ModDevice::GetOutputCount(d));
    configureIntefacePageRouting(d);
    configureIntefacePageLevel(d);
    const DeviceImage& im = ModVar::ImageOf(d);
    if (model == 9) {
        blockXRA4_->setUcOutSumMode(im[ImageOffset::OutputMode]);
        blockXRA4_->raise();
    }
    update();
    driveRowCaption(32)->setCaptionIfChanged(QString::fromStdString(EditLayout::ThirdDriveRowCaption(model)));
    if (model == 12)
        driveRowCaption(35)->setCaptionIfChanged(QStringLiteral("4 Ohm"));
    labelOutLatency_[0]->setText(QStringLiteral("LATENCY"));
    labelOutLatency_[1]->setText(QStringLiteral("LINK"));
    labelLatencySel_[0]->setText(QStringLiteral("INP"));
    labelLatencySel_[1]->setText(QStringLiteral("OUT"));
    // The latency display follows the selected side: 0 is the input side with the input count, any
    // other value the output side with the output count.
    const int side = ModFunc::editState().LatencySide[d];
    labelLatencySel_[0]->setColour(side == 0 ? EditParts::ActiveOrange : EditParts::CaptionGrey);
    labelLatencySel_[1]->setColour(side != 0 ? EditParts::ActiveOrange : EditParts::CaptionGrey);
    // The hook captures the device number, so each call reads that device's latency side as it is
    // then, not the value seen here.
    ControlHooks::hooks().latencySide = [d] { return ModFunc::editState().LatencySide[d]; };
    latShow_->Inizialize(side == 0 ? ModDevice::GetInputCountVar(d) : ModDevice::GetOutputCountVar(d));
    if (ModFunc::xoverCopyHooks().alignLinkedLatency)
        ModFunc::xoverCopyHooks().alignLinkedLatency(d);
    // The display is kept 60 units from the right edge of frameParam28_, at top 45.
    EditParts::MoveTo(latShow_,
                      EditParts::PlaceOf(frameParam28_).width - EditParts::PlaceOf(latShow_).width - 60, 45);
    // NoSendFlag is held true only across SetupDevicePage and again across SendStandbyState, then
    // cleared; it is cleared once more at the end.
    st.NoSendFlag = true;
    SetupDevicePage(d);
    st.NoSendFlag = false;
    SetPageTab(d, table.SelectedTab[d]);
    ShowOutputFrames(d);
    // The standby view only shows here.
    standbyCover_->setVisible(ModVar::SettingsOf(d)[SettingsOffset::Standby] == 1);
    if (standbyCover_->isVisible())
        standbyCover_->raise();
    st.NoSendFlag = true;
    ModFunc::SendStandbyState(d);
    st.NoSendFlag = false;
    showSourceCaptions(d);
    showToolbarStates(d);
    ApplyAccessLevel(d);
    showCaption(d);
    if (model == 9)
        blockXRA4_->raise();
    const DeviceSettings& s = ModVar::SettingsOf(d);
    // The autoswitch captions show when the table marks the device as having autoswitch or its
    // SourceOption byte is non-zero.
    const bool autoswitch = table[d].HasAutoswitch != 0 || s[SettingsOffset::SourceOption] != 0;
    label7_[0]->setVisible(autoswitch);
    label11_13_->setVisible(autoswitch);
    labelAutoswitch_->setVisible(autoswitch);
    labelAutoSwitchEn_->setVisible(autoswitch);
    adjust_->bind(d);
    ShowOnline(table[d].Connected);
    st.NoSendFlag = false;
}

void FrmXRA8::ShowOnline(bool connected)
{
    labelStatusEdit_->setText(connected ? QStringLiteral("ON-LINE") : QStringLiteral("OFF-LINE"));
    labelStatusEdit_->setColour(connected ? 0x00C000 : 0x808080);
}

void FrmXRA8::InitGUIRefresh(int device)
{
    // Like InitGUI without the plot binding, rebuild, latency display, autoswitch captions and
    // online status; here SetupDevicePage runs without raising NoSendFlag.
    auto& st = ModRxTx::state();
    const int d = device;
    DeviceTable& table = deviceTable();
    table.InputCount[d] = static_cast<std::int16_t>(ModDevice::GetInputCount(d));
    table.OutputCount[d] = static_cast<std::int16_t>(ModDevice::GetOutputCount(d));
    configureIntefacePageRouting(d);
    configureIntefacePageLevel(d);
    if (table[d].ModelType == 9) {
        blockXRA4_->setUcOutSumMode(ModVar::ImageOf(d)[ImageOffset::OutputMode]);
        blockXRA4_->raise();
    }
    update();
    SetupDevicePage(d);
    SetPageTab(d, table.SelectedTab[d]);
    standbyCover_->setVisible(ModVar::SettingsOf(d)[SettingsOffset::Standby] == 1);
    st.NoSendFlag = true;
    ModFunc::SendStandbyState(d);
    st.NoSendFlag = false;
    showSourceCaptions(d);
    showToolbarStates(d);
    ApplyAccessLevel(d);
    showCaption(d);
    if (table[d].ModelType == 9)
        blockXRA4_->raise();
    st.NoSendFlag = false;
}

void FrmXRA8::showSourceCaptions(int d)
{
    const DeviceSettings& s = ModVar::SettingsOf(d);
    const DeviceImage& im = ModVar::ImageOf(d);
    for (int i = 0; i < 8; ++i) {
        // Each caption starts from its current text, so a source code outside 0..2 leaves it
        // unchanged; with the noise generator on, every input shows the noise type's name instead.
        QString caption = labelNGenFix_[i]->text();
        const int src = im[ImageOffset::InputSource + i];
        if (src >= 0 && src <= 2)
            caption = QString::fromUtf8(CaptionTables::CaptionAt(CaptionTables::InputSourceNames, src));
        if (s[SettingsOffset::NoiseGenerator] != 0) {
            const std::string_view n = CaptionTables::NoiseTypeName(s[SettingsOffset::NoiseType]);
            caption = QString::fromUtf8(n.data(), static_cast<int>(n.size()));
        }
        labelNGenFix_[i]->setCaptionIfChanged(caption);
    }
}

void FrmXRA8::showToolbarStates(int d)
{
    const DeviceSettings& s = ModVar::SettingsOf(d);
    // Each lock counts as on only for a byte of exactly 1; the admin session counts for any
    // non-zero value.
    const bool panel = s[SettingsOffset::PanelLock] == 1;
    imageBtn_[15]->setCaptionColour(panel ? EditParts::ActiveOrange : EditParts::CaptionGrey);
    imageBtn_[15]->setToolTip(panel ? QStringLiteral("Unlock Panel") : QStringLiteral("Lock Panel"));
    const bool admin = ModVar::RecordOf(d).AdminSession != 0;
    imageBtn_[5]->setCaptionColour(admin ? EditParts::ActiveOrange : EditParts::CaptionGrey);
    imageBtn_[5]->setCaption(admin ? QStringLiteral("Logout") : QStringLiteral("Login"));
    imageBtn_[5]->setToolTip(admin ? QStringLiteral("Admin Logout") : QStringLiteral("Login as Admin"));
    const bool gui = s[SettingsOffset::GuiLock] == 1;
    imageBtn_[4]->setCaption(QStringLiteral("GUI"));
    imageBtn_[4]->setCaptionColour(gui ? EditParts::ActiveOrange : EditParts::CaptionGrey);
    imageBtn_[4]->setToolTip(gui ? QStringLiteral("Unlock GUI") : QStringLiteral("Lock GUI"));
}

void FrmXRA8::showCaption(int d)
{
    showCaption(d, EditLayout::CaptionProgramText(ModVar::SettingsOf(d)[SettingsOffset::CurrentProgram],
                                                  ModVar::GetProgramName(d)));
}

void FrmXRA8::showCaption(int d, const std::string& programText)
{
    const DeviceListEntry& e = deviceTable()[d];
    auto& ws = editWindowState();
    // The link and program texts are kept per device in the window state, beside the title built
    // from them and the device name.
    ws.CaptionLinkText[d] = EditLayout::CaptionLinkText(e.LinkKind, e.Address);
    ws.CaptionProgramText[d] = programText;
    setWindowTitle(
        QString::fromStdString(EditLayout::WindowCaption(e.Name, ws.CaptionLinkText[d], programText)));
}

// --- Page tabs -------------------------------------------------------------------------------------

void FrmXRA8::SetPageTab(int device, int t)
{
    // A tab outside 0..TabCount-1 is ignored and changes nothing.
    if (t < 0 || t >= EditLayout::TabCount)
        return;
    const int d = device;
    for (int k = 0; k < EditLayout::TabCount; ++k)
        tabs_[k]->setActive(k == t);
    auto& st = ModRxTx::state();
    // Tabs 0..15 are channel pages on page 0, tab 16 the level page on page 1, and any higher tab
    // the routing page on page 2, stored as 17.
    if (t <= 15) {
        ModFunc::editState().CurrentChannel[d] = static_cast<std::int16_t>(t);
        deviceTable().SelectedTab[d] = static_cast<std::int16_t>(t);
        SetPageChannel(d);
        st.NoSendFlag = true;
        // The channel view is refreshed with NoSendFlag raised, and the flag is cleared afterward.
        RefreshChannelView(d);
        st.NoSendFlag = false;
        {
            ModGraph::UpdateChannelPlot(d, t);
            ModFunc::SetPlotCursors(d, t);
        }
        pages_[0]->raise();
    } else if (t == 16) {
        deviceTable().SelectedTab[d] = 16;
        ShowLevelPageLocks(d);
        pages_[1]->raise();
    } else {
        deviceTable().SelectedTab[d] = 17;
        ShowRoutingPageLocks(d);
        pages_[2]->raise();
    }
    // t - 15 maps tab 16 to page 1 and 17 to page 2; only that page stays visible.
    for (int i = 0; i < 3; ++i)
        pages_[i]->setVisible(pages_[i] == pages_[t <= 15 ? 0 : t - 15]);
    // The standby cover is raised again so a newly raised page does not hide it.
    if (standbyCover_->isVisible())
        standbyCover_->raise();
}

void FrmXRA8::SetPageChannel(int device)
{
    // Channels 0..7 are inputs and 8..15 outputs, so channel 8 shows frameOut_.
    const bool output = ModFunc::editState().CurrentChannel[device] > 7;
    frameIn0_->setVisible(!output);
    frameOut_->setVisible(output);
    (output ? frameOut_ : frameIn0_)->raise();
}

int FrmXRA8::pageInFront() const
{
    // The first page visible within frame1_ is returned, or -1 when none is.
    for (int i = 0; i < 3; ++i)
        if (pages_[i]->isVisibleTo(frame1_))
            return i;
    return -1;
}

void FrmXRA8::tabClicked(int t)
{
    // Clicking the tab already selected does nothing.
    if (t == deviceTable().SelectedTab[currentDevice_])
        return;
    SetPageTab(currentDevice_, t);
    setFocus();
}

void FrmXRA8::blockCaptionClicked(int index)
{
    // Indices from 100 give index / 100 + 7, so 300 selects tab 10; smaller ones give index / 10,
    // so 25 selects tab 2.
    const int t = index >= 100 ? index / 100 + 7 : index / 10;
    SetPageTab(currentDevice_, t);
}

void FrmXRA8::closeEvent(QCloseEvent* event)
{
    QueryUnload();
    event->accept();
    // closedByUser is emitted only when UnloadByCode is false.
    if (!UnloadByCode)
        emit closedByUser(currentDevice_);
}

bool FrmXRA8::eventFilter(QObject* watched, QEvent* event)
{
    // The service label opens the service window (it is shown only in service mode).
    if (watched == label12_ && event->type() == QEvent::MouseButtonPress && label12_->isEnabled() &&
        editSeams().openServiceWindow)
        editSeams().openServiceWindow();
    // The event is never consumed here, so the label still gets its press.
    return QWidget::eventFilter(watched, event);
}

void FrmXRA8::QueryUnload()
{
    const int d = currentDevice_;
    DeviceListEntry& e = deviceTable()[d];
    // The device entry is marked closed with no window handle, its tile picture is cleared through
    // the seam when one is set, and EditMark records whether the unload was by code.
    e.EditWindowOpen = false;
    e.EditWindowHandle = NotPlaced;
    if (editSeams().showTileEditPicture)
        editSeams().showTileEditPicture(d, false);
    deviceTable().EditMark[d] = UnloadByCode ? EditMarkLeft : EditMarkNone;
}

// The correction wizard window: start-up, pages, panels, plots and the engine's results.
#include "correction/frame/FrmWizTonvera.h"

#include "controls/ClickLabel.h"
#include "controls/ControlStyle.h"
#include "controls/PopupMenus.h"
#include "controls/UCButton.h"
#include "controls/WarningState.h"
#include "core/CaptionTables.h"
#include "core/DeviceTable.h"
#include "core/ModCommon.h"
#include "correction/audio/MeasureEngine.h"
#include "correction/design/PanelCorrection.h"
#include "correction/design/PanelFirIir.h"
#include "correction/design/PanelIrWindow.h"
#include "correction/design/PanelPostEq.h"
#include "correction/design/PanelSmoothing.h"
#include "correction/design/PanelTarget.h"
#include "correction/files/TargetPresetFile.h"
#include "correction/frame/GeometryPictures.h"
#include "correction/frame/WizardWidgets.h"
#include "correction/kit/ProcessingImage.h"
#include "correction/kit/WizardLayout.h"
#include "correction/kit/WizardPanel.h"
#include "correction/kit/WizardPanelColumn.h"
#include "correction/listen/PanelListen.h"
#include "correction/measure/AsioCardPanel.h"
#include "correction/measure/ModAEQAsio.h"
#include "correction/measure/PanelMeasure.h"
#include "correction/plots/HandleAttach.h"
#include "correction/plots/HandleFrame.h"
#include "correction/plots/HandleRows.h"
#include "correction/session/IrOrigin.h"
#include "correction/session/ModAEQProject.h"
#include "correction/session/WizardLoadEdit.h"
#include "correction/session/WizardStateFiles.h"
#include "correction/state/TargetRows.h"
#include "correction/state/WizardCurves.h"
#include "correction/state/WizardRangeFit.h"
#include "correction/store/CorrectionTypeRefusal.h"
#include "correction/store/ModAEQDevice.h"
#include "device/ModFuncCommon.h"
#include "dsp/ChannelResponse.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>
#include <initializer_list>

using WizardWidgets::MakeButton;
using WizardWidgets::MakeLabel;
using WizardWidgets::Place;

namespace {

const std::array<const char*, 4> PageCaptions{"INFO", "IR", "AEQ", "LISTEN"};
constexpr std::array<double, 4> PageButtonLefts{90, 1320, 2550, 3780};
constexpr double PageButtonWidth = 1185;
const std::array<const char*, 3> TypeCaptions{"FIR", "IIR", "FIR+IIR"};

std::vector<FrmWizTonvera*>& OpenWizards()
{
    static std::vector<FrmWizTonvera*> open;
    return open;
}

// The hidden families keep their plots level with the shown ones, plot i with plot i; only the top
// moves, so a hidden plot keeps the size it was drawn at and is not redrawn.
void LineUpHiddenTops(const PlotFamily& shown, std::initializer_list<const PlotFamily*> families)
{
    for (const PlotFamily* family : families) {
        if (family == &shown)
            continue;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            CorrPlot::UCPlot* plot = (*family)[i];
            if (plot && shown[i] && plot->y() != shown[i]->y())
                plot->move(plot->x(), shown[i]->y());
        }
    }
}

} // namespace

FrmWizTonvera::FrmWizTonvera(int device, int channel, const AeqChannel::Resources& resources,
                             WizardStateSource& source, QWidget* parent)
    : QDialog(parent), device_(device), channel_(channel), resources_(resources),
      model_(RestoreCheckedState(source, resources, device, channel, ModAEQProject::AeqFolderPath(),
                                 &presetRestore_)),
      state_(model_.state())
{
    // Every opening asks again before a store overwrites a FIR crossover.
    Warning::state().DontAskAeqLoad = 0;
    setWindowTitle(QStringLiteral("AEQ: ") + ChannelCaption(channel));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(ControlStyle::PanelBack));
    setPalette(pal);

    // The sound card chosen at an earlier run, when it is still there.
    ModAEQAsio::setKeptChoiceFile(ModAEQProject::AeqFolderPath() / ModAEQAsio::KeptChoiceFileName);
    ModAEQAsio::RestoreKeptChoice();
    ModAEQAsio::FillAsioDrivers();
    measure_ = std::make_unique<audio::MeasureEngine>(ModAEQAsio::host());
    listenPage_ = std::make_unique<WizardListenPage>(this, model_, device_, channel_, resources_, *measure_);
    // The plots' handles read the grids' rows where the panels keep them.
    handles_.rows = &state_.Rows;
    handles_.settings = &model_.settings();
    handles_.design = &model_.design();
    handles_.show = &model_.show();
    calc_.Show = &model_.show();
    // Every plot family draws in the model's trace colours and redraws when they change.
    for (CorrPlot::PlotFamilyContext* ctx : allFamilies())
        ctx->TraceColours = &model_.traceColours();
    modelView_ = model_.listen([this](const WizardModel::Change& c) {
        if (c.What == WizardModel::Part::Colours) {
            ApplyTraceColors();
        } else if (c.What == WizardModel::Part::Design) {
            // A design's filters can be stored; a refusal leaves the button as it was.
            if (const aeq::DesignResult* r = model_.design().answer())
                storeButton_->eEnabled(bool(r->Correction));
        } else if (c.What == WizardModel::Part::Rows) {
            HandleRows::Follow(c, editFrames_);
        } else if (c.What == WizardModel::Part::Settings && shownMode_ >= 0 &&
                   model_.settings().Mode != shownMode_) {
            // The INFO page and the note's place follow the mode (once the pages are built).
            layoutInfoPage();
        }
    });

    buildToolbar();
    // What an earlier opening or run stored into the channel is what it still plays.
    files_->RestoreStoredRecord();
    buildPages();
    setUpPlots();
    design_->setViews({this, &calc_, &mis_, &calcPlots_, &misPlots_, irWindow_});
    ApplyTraceColors();

    // The engine's first design follows the restored state, on the last response worked on (else
    // the built-in one).
    design_->request();
    QString irName;
    if (ModAEQProject::LoadLastIr(engine(), irName) && !irName.isEmpty())
        measurePanel_->showLastIr(irName);

    PopupMenus::receivers().wizardModeItemSelected = [this](int index) { AEQModeItemSelected(index); };
    // As wide as the INFO page and as tall as the pages below the tool bar were designed: the plots
    // start above their floors.
    resize(ControlStyle::px(20325), ControlStyle::px(WizardLayout::PageTop + 12315));
    channelRoad_->showDevicePanel();
    showTypeButtons();
    layoutInfoPage();
    ShowWizardPage(PageInfo);
    ShowGeometry(0);
    startPointer();
    // Found from outside only once it is whole; the destructor takes it out again.
    OpenWizards().push_back(this);
}

const std::vector<FrmWizTonvera*>& FrmWizTonvera::openWizards()
{
    return OpenWizards();
}

FrmWizTonvera::~FrmWizTonvera()
{
    std::erase(OpenWizards(), this);
    pointer_.reset();
    PopupMenus::receivers().wizardModeItemSelected = nullptr;
    // The focus leaves the window while the state its panels edit still exists: a grid that lost
    // it later, as the panels go, would report to a panel whose state is gone.
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
    // The engine's worker ends before the plots it fed go.
    design_.reset();
}

void FrmWizTonvera::buildToolbar()
{
    toolBar_ = new QWidget(this);
    toolBar_->setGeometry(
        ControlStyle::rect(0, 0, WizardLayout::MinToolbarWidth, WizardLayout::ToolbarHeight));
    for (int i = 0; i < 4; ++i) {
        UCButton* b = MakeButton(toolBar_, QString::fromLatin1(PageCaptions[static_cast<std::size_t>(i)]),
                                 QString(), PageButtonWidth, 465);
        Place(b, PageButtonLefts[static_cast<std::size_t>(i)], 150);
        connect(b, &UCButton::Click, this, [this, i] {
            if (i != page_)
                ShowWizardPage(i);
        });
        pageButtons_[static_cast<std::size_t>(i)] = b;
    }
    // The right-hand group (session, store, plot views, busy image) is placed by the layout pass.
    const std::array<const char*, 3> viewTips{"View 1 plot", "View 2 plots", "View 3 plots"};
    for (int i = 0; i < 3; ++i) {
        UCButton* b = MakeButton(toolBar_, QString::number(i + 1),
                                 QString::fromLatin1(viewTips[static_cast<std::size_t>(i)]), 405);
        Place(b, 0, 120);
        connect(b, &UCButton::Click, this, [this, i] { SetPlotViewCount(i); });
        viewButtons_[static_cast<std::size_t>(i)] = b;
    }
    imageProcessing_ = new ProcessingImage(toolBar_);
    imageProcessing_->setGeometry(ControlStyle::rect(0, 120, 480, 480));
    design_ = std::make_unique<WizardDesign>(model_, *imageProcessing_);
    storeButton_ = MakeButton(toolBar_, QStringLiteral("STORE"),
                              QStringLiteral("Store the correction in the device"), 1005);
    Place(storeButton_, 0, 120);
    storeButton_->eEnabled(false);
    connect(storeButton_, &UCButton::Click, this, [this] { StoreCurrentCorrection(); });
    WizardFiles::Hooks fileHooks;
    fileHooks.designBusy = [this] { return engine().isBusy(); };
    fileHooks.loadEdit = [this](const AeqStateFiles::StateData& loaded,
                                const AeqCorrectionFile::IrBlock& ir) { return LoadEdit(loaded, ir); };
    fileHooks.projectLoaded = [this](const std::string& name) {
        setWindowTitle(QStringLiteral("AEQ: ") + ChannelCaption(channel_) + QStringLiteral(" - ") +
                       QString::fromStdString(name));
    };
    files_ = std::make_unique<WizardFiles>(toolBar_, this, model_, calc_.Ranges, device_, channel_,
                                           resources_, std::move(fileHooks));
    plotSettings_ = std::make_unique<WizardPlotSettings>(
        toolBar_, this, model_,
        WizardPlotSettings::Plots{&calcPlots_, &misPlots_, &listenPage_->listenPlots(),
                                  &listenPage_->verifyPlots()});
}

WizardPanel* FrmWizTonvera::addPanel(QWidget* page, const QString& title, const QString& tab,
                                     double openHeight, bool open)
{
    auto* p = new WizardPanel(title, openHeight, page);
    p->setTabText(tab);
    p->setOpen(open);
    panels_.push_back(p);
    connect(p, &WizardPanel::toggled, this, [this, page] { stackPanels(page); });
    return p;
}

UCButton* FrmWizTonvera::bypassButton(int i) const
{
    return listenPanel()->UCBtnByp[static_cast<std::size_t>(i)];
}

QWidget* FrmWizTonvera::bypassLinkButton() const
{
    return listenPanel()->ImageBypBtnLink;
}

WizardPanel* FrmWizTonvera::panel(const QString& title) const
{
    for (WizardPanel* p : panels_)
        if (p->title() == title)
            return p;
    return nullptr;
}

void FrmWizTonvera::stackPanels(QWidget* page)
{
    // A column that gains or loses its scroll bar moves the plots beside it (widthChanged).
    for (WizardPanelColumn* column : columns_)
        if (column && column->content() == page)
            column->layoutPanels();
}

QWidget* FrmWizTonvera::buildIrPage()
{
    auto* page = new QWidget(this);
    // The IR page's panels start open.
    WizardPanel* card = addPanel(page, QStringLiteral("ASIO CARD SETTINGS"), QStringLiteral("ASIO CARD"),
                                 AsioCardPanel::OpenHeight, true);
    irAsioPanel_ = new AsioCardPanel(0, card->body());
    WizardPanel* measure = addPanel(page, QStringLiteral("MEASURE"), QStringLiteral("MEASURE"), 1080, true);
    WizardPanel* files =
        addPanel(page, QStringLiteral("IMPORT/EXPORT"), QStringLiteral("IMPORT IR"), 1170, true);
    measurePanel_ = new PanelMeasure(
        device_, channel_, engine(), *measure_, [this] { newIr(); }, measure->body(), files->body());
    return page;
}

QWidget* FrmWizTonvera::buildAeqPage()
{
    auto* page = new QWidget(this);
    // The AEQ page's panels start closed; the variable ones size themselves from their contents.
    WizardPanel* dev = addPanel(page, QStringLiteral("DEVICE INFO"), QStringLiteral("DEVICE"),
                                WizardChannel::DevicePanelHeight, false);
    WizardPanel* win = addPanel(page, QStringLiteral("IR WINDOW"), QStringLiteral("IR WIN"), 2640, false);
    irWindow_ = new PanelIrWindow(win->body(), model_, calc_.Curves, calcPlots_, editFrames_);
    WizardPanel* smooth = addPanel(page, QStringLiteral("SMOOTHING"), QStringLiteral("SMOOTH"), 3520, false);
    smoothing_ = new PanelSmoothing(*smooth, model_, handles_, calcPlots_, editFrames_);
    const std::filesystem::path folder = ModAEQProject::AeqFolderPath();
    WizardPanel* target = addPanel(page, QStringLiteral("TARGET"), QStringLiteral("TARGET"), 4845, false);
    target_ = new PanelTarget(*target, model_, handles_, calcPlots_, editFrames_, folder,
                              presetRestore_.TargetKind);
    WizardPanel* corr = addPanel(page, QStringLiteral("AEQ"), QStringLiteral("AEQ"), 9705, false);
    aeqPanel_ =
        new PanelCorrection(*corr, model_, device_, channel_, resources_, handles_, calcPlots_, editFrames_);
    channelRoad_ =
        std::make_unique<WizardChannel>(*dev, *aeqPanel_, model_, calc_.Ranges, device_, channel_, resources_,
                                        [this] { return processing() || engine().isBusy(); });
    for (int i = 0; i < 3; ++i)
        typeButtons_[static_cast<std::size_t>(i)] = aeqPanel_->typeButton(i);
    connect(aeqPanel_, &PanelCorrection::typeClicked, this, &FrmWizTonvera::LabelSelCorr_Click);
    WizardPanel* post = addPanel(page, QStringLiteral("POST EQ"), QStringLiteral("POST EQ"), 2745, false);
    postEq_ = new PanelPostEq(*post, model_, handles_, calcPlots_, editFrames_, folder);
    // A saved preset that no longer matched comes back as FLAT, shown without its edited mark.
    if (presetRestore_.TargetUnmatched)
        target_->presets().showNameOnly();
    if (presetRestore_.PostUnmatched)
        postEq_->presets().showNameOnly();
    return page;
}

bool FrmWizTonvera::StoreCurrentCorrection()
{
    if (!channelRoad_->StoreCurrentCorrection())
        return false;
    files_->KeepStoredRecord();
    return true;
}

bool FrmWizTonvera::LoadEdit(const AeqStateFiles::StateData& loaded, const AeqCorrectionFile::IrBlock& ir)
{
    LoadEditContext ctx;
    ctx.capability = AeqChannel::GetCorrectionCapability(resources_, device_, channel_);
    ctx.capabilityCause = CorrectionTypeRefusal::Cause(resources_, device_, channel_);
    const ModAEQSession::ChannelFit fit = ChannelFitOf(resources_, device_, channel_);
    ctx.maxIirFilters = fit.freePeqCount;
    ctx.maxFirTaps = fit.firLength;
    ctx.targetPresetNames = target_->presets().names();
    ctx.postPresetNames = postEq_->presets().names();
    std::string name = ModAEQProject::ToAnsi(measurePanel_->irName());
    if (!::LoadEdit(loaded, ir, model_, name, ctx, ModAEQProject::AeqFolderPath(), &engine()))
        return false;
    measurePanel_->setIrName(ModAEQProject::FromAnsi(name));
    newIr();
    return true;
}

void FrmWizTonvera::buildPages()
{
    info_ = std::make_unique<WizardInfoPage>(this, state_);
    QWidget* irPage = buildIrPage();
    QWidget* aeqPage = buildAeqPage();
    QWidget* listenPage = listenPage_->buildPage(
        [this](QWidget* page, const QString& title, const QString& tab, double openHeight, bool open) {
            return addPanel(page, title, tab, openHeight, open);
        },
        {[this] { return engine().isBusy(); },
         [this](const std::filesystem::path& p) { return SaveChannelCorrection(p); }},
        [this] { layoutWindow(); });
    // The toolbar's session follows the one the LISTEN page made current (or renamed, or deleted).
    connect(listenPanel(), &PanelListen::sessionChanged, this, [this] {
        files_->ListSessions();
        const int i = AeqFolders::FindSession(files_->sessions(), state_.SessionName);
        if (i >= 0)
            files_->SessionMenuItemSelect(i);
    });
    connect(listenPanel(), &PanelListen::editRequested, this, [this] {
        const ModListenLoad::ListenFile& f = listenPanel()->selection().File;
        if (LoadEdit(f.Loaded.Design, f.Loaded.Ir))
            ShowWizardPage(PageAeq);
    });
    pages_ = {info_->page(), irPage, aeqPage, listenPage};
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        // The IR page's tabs only mark themselves; the others open their panel and scroll to it.
        columns_[i] = new WizardPanelColumn(pages_[i], i != PageIr, this);
        connect(columns_[i], &WizardPanelColumn::widthChanged, this, [this] { layoutWindow(); });
    }
}

void FrmWizTonvera::setUpPlots()
{
    using namespace CorrPlot;
    for (int i = 0; i < 3; ++i) {
        UCPlot* plot = MakeFamilyPlot(calc_, this, i);
        calcPlots_[static_cast<std::size_t>(i)] = plot;
        editFrames_[static_cast<std::size_t>(i)] = HandleAttach::Attach(*plot, handles_);
    }
    misPlots_ = MakeHiddenFamilyPlots(mis_, this);
    listenPage_->makePlots();
    irWindow_->ConnectPlots();
    smoothing_->ConnectPlots();
    target_->ConnectPlots();
    postEq_->ConnectPlots();
    aeqPanel_->ConnectPlots();
    // The adapt buttons fit from the stored curves' extremes; a fit of the unwrapped phase or the
    // group delay reaches the calculation and the measurement plots alike.
    for (PlotFamilyContext* ctx : {&calc_, &mis_}) {
        ctx->StoredGainRange = [this] { return StoredGainRange(MagnCurveExtremes(calc_.Curves)); };
        ctx->CheckMinMaxUnwrap = [this] { CheckMinMaxPlotUnWrap(calc_.Curves, &calc_.Ranges, &mis_.Ranges); };
        ctx->CheckMinMaxGroupDelay = [this] {
            CheckMinMaxPlotGroupDly(calc_.Curves, &calc_.Ranges, &mis_.Ranges);
        };
    }
    // While the program fills its controls, the limit boxes take keys as they come.
    for (PlotFamilyContext* ctx : allFamilies())
        ctx->FillingControls = [] { return ModFunc::editState().FillingControls; };
    // A trace change on one plot writes the layouts of every plot that keeps them.
    for (PlotFamilyContext* ctx : {&calc_, &listenPage_->listenContext()})
        ctx->SaveLayouts = [this] { SavePlotLayouts(); };
    // The hover tick that hides a read-out waits for the first results; so does the read-out.
    for (PlotFamilyContext* ctx : allFamilies())
        ctx->HoverReadout = [this] { return resultsPlotted(); };
    // The plots come up with the layouts the user left; closing before a page was shown then
    // writes them back unchanged.
    LoadPlotLayouts();
}

std::array<CorrPlot::PlotFamilyContext*, 4> FrmWizTonvera::allFamilies()
{
    return {&calc_, &mis_, &listenPage_->listenContext(), &listenPage_->verifyContext()};
}

void FrmWizTonvera::setStateSink(std::function<void(const WizardState&)> sink)
{
    if (!sink) {
        stateWriter_ = nullptr;
        return;
    }
    stateWriter_ = [sink = std::move(sink)](const WizardState& state, const std::function<void()>& layouts) {
        sink(state);
        layouts();
    };
}

void FrmWizTonvera::SetPlotViewCount(int count)
{
    count = std::clamp(count, 0, 2);
    if (count == state_.PlotViewCount)
        return;
    // The layouts as they stand go to their files first; the pages with trace selectors then show
    // them again.
    SavePlotLayouts();
    model_.setPlotViewCount(count);
    layoutWindow();
    if (page_ == PageAeq || page_ == PageListen)
        LoadPlotLayouts();
}

void FrmWizTonvera::showPageButtons()
{
    for (int i = 0; i < 4; ++i)
        pageButtons_[static_cast<std::size_t>(i)]->eStatus(
            i == page_ ? 1 : 0, QString::fromLatin1(PageCaptions[static_cast<std::size_t>(i)]));
}

void FrmWizTonvera::newIr()
{
    // A new response has its own time and level ranges: the next result sets the axes afresh.
    design_->newIr();
    showPageButtons();
}

void FrmWizTonvera::ShowWizardPage(int page)
{
    if (page < PageInfo || page > PageListen)
        return;
    page_ = page;
    const bool plots = page != PageInfo;
    imageProcessing_->setVisible(plots);
    for (UCButton* b : viewButtons_)
        b->setVisible(plots);
    storeButton_->setVisible(page == PageAeq);
    files_->sessionFrame()->setVisible(page == PageAeq);
    if (page == PageAeq) {
        LoadInfoDevice();
        files_->syncSessions();
        channelRoad_->showResponseOrigin();
    }
    if (page == PageAeq || page == PageListen)
        LoadPlotLayouts();
    listenPanel()->setChecking(page == PageListen);
    if (page == PageListen) {
        listenPanel()->EnterPage(model_.stored().has_value());
        listenPanel()->ShowBypassButtons();
    }
    showPageButtons();
    for (int i = 0; i < 4; ++i)
        columns_[static_cast<std::size_t>(i)]->setVisible(i == page);
    layoutWindow();
}

void FrmWizTonvera::layoutWindow()
{
    using namespace WizardLayout;
    using ControlStyle::units;
    const double outerWidth = units(frameGeometry().width()), outerHeight = units(frameGeometry().height());

    // The tool bar's right-hand group keeps to the bar's right edge, one frame thickness inside.
    const double frame = (outerWidth - units(width())) / 2;
    ToolbarWidths widths;
    widths.Processing = units(imageProcessing_->width());
    for (std::size_t i = 0; i < 3; ++i)
        widths.View[i] = units(viewButtons_[i]->width());
    widths.Store = units(storeButton_->width());
    widths.Session = units(files_->sessionFrame()->width());
    const ToolbarLefts lefts = ToolbarRightGroup(units(toolBar_->width()), frame, widths);
    const auto moveLeft = [](QWidget* w, double left) { w->move(ControlStyle::px(left), w->y()); };
    moveLeft(imageProcessing_, lefts.Processing);
    for (std::size_t i = 0; i < 3; ++i)
        moveLeft(viewButtons_[i], lefts.View[i]);
    moveLeft(storeButton_, lefts.Store);
    moveLeft(files_->sessionFrame(), lefts.Session);

    // Every page frame sits level with the plots; the plot pages are as tall as their plot stack
    // and as wide as their panel column, the INFO page as wide as the tool bar.
    const double infoHeight = InfoPageHeight(outerHeight);
    const QRect info = ControlStyle::rect(0, PageTop, units(toolBar_->width()), infoHeight);
    if (columns_[PageInfo]->geometry() != info)
        columns_[PageInfo]->setGeometry(info);
    info_->layout(columns_[PageInfo]->width(), infoHeight);
    for (std::size_t i = PageIr; i < pages_.size(); ++i) {
        const double pageWidth = columns_[i]->widthUnits();
        const Box area = PlotArea(outerWidth, outerHeight, 0, pageWidth);
        const QRect want = ControlStyle::rect(0, PageTop, pageWidth, area.Height);
        if (columns_[i]->geometry() != want)
            columns_[i]->setGeometry(want);
        else
            columns_[i]->layoutPanels();
    }

    const bool plots = page_ != PageInfo && page_ >= 0;
    const double pageWidth = plots ? columns_[static_cast<std::size_t>(page_)]->widthUnits() : 0;
    const std::vector<Box> stack =
        PlotStack(PlotArea(outerWidth, outerHeight, 0, pageWidth), state_.PlotViewCount + 1);
    const auto place = [](CorrPlot::UCPlot* plot, bool shown, const Box& b) {
        if (plot->isVisibleTo(plot->parentWidget()) != shown)
            plot->setVisible(shown);
        const QRect want = ControlStyle::rect(b.Left, b.Top, b.Width, b.Height);
        if (shown && plot->geometry() != want)
            plot->setGeometry(want);
    };
    const bool verifyShown = listenPage_->verifyShown();
    const PlotFamily& listenPlots = listenPage_->listenPlots();
    const PlotFamily& verifyPlots = listenPage_->verifyPlots();
    for (std::size_t i = 0; i < 3; ++i) {
        const Box b = i < stack.size() ? stack[i] : Box{};
        for (CorrPlot::UCPlot* plot : {listenPlots[i], verifyPlots[i]})
            if (plot)
                place(plot,
                      page_ == PageListen && i < stack.size() && (plot == verifyPlots[i]) == verifyShown, b);
        // The IR page shows its own measurement plots; the calculation plots belong to the AEQ page.
        place(misPlots_[i], plots && page_ == PageIr && i < stack.size(), b);
        place(calcPlots_[i], plots && page_ == PageAeq && i < stack.size(), b);
    }
    if (plots)
        LineUpHiddenTops(page_ == PageIr       ? misPlots_
                         : page_ != PageListen ? calcPlots_
                         : verifyShown         ? verifyPlots
                                               : listenPlots,
                         {&misPlots_, &calcPlots_, &verifyPlots, &listenPlots});
    for (int i = 0; i < 3; ++i)
        viewButtons_[static_cast<std::size_t>(i)]->eStatus(i == state_.PlotViewCount ? 1 : 0,
                                                           QString::number(i + 1));
}

void FrmWizTonvera::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A minimised window keeps its controls where they were; restoring it lays them out.
    if (!isMinimized())
        applyResize();
}

void FrmWizTonvera::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The frame is known once the window is shown: the first showing brings the window on screen.
    if (!placedOnScreen_) {
        placedOnScreen_ = true;
        keepOnScreen();
    }
}

void FrmWizTonvera::keepOnScreen()
{
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    const QSize fits = size().boundedTo(area.size() - frame);
    if (fits != size())
        resize(fits);
    const QRect outer = frameGeometry();
    const QPoint at(
        std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
        std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    if (at != outer.topLeft())
        move(at);
}

void FrmWizTonvera::applyResize()
{
    const double outer = ControlStyle::units(frameGeometry().width());
    toolBar_->resize(ControlStyle::px(WizardLayout::ToolbarWidth(outer)), toolBar_->height());
    // Places the page columns level with the plots beside them, and the plots.
    layoutWindow();
}

void FrmWizTonvera::changeEvent(QEvent* event)
{
    // Coming back from minimised is a resize of its own: what changed meanwhile is laid out now.
    if (event->type() == QEvent::WindowStateChange && !isMinimized() &&
        (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized))
        applyResize();
    if (event->type() == QEvent::ActivationChange && pointer_) {
        if (isActiveWindow())
            pointer_->HookWheel();
        else
            pointer_->UnhookWheel();
    }
    QDialog::changeEvent(event);
}

void FrmWizTonvera::closeEvent(QCloseEvent* event)
{
    saveAtClose();
    QDialog::closeEvent(event);
}

void FrmWizTonvera::done(int result)
{
    saveAtClose();
    QDialog::done(result);
}

void FrmWizTonvera::saveAtClose()
{
    // A close box runs both the close event and done(): the state goes out once.
    if (closingSaved_)
        return;
    closingSaved_ = true;
    pointer_->UnhookWheel();
    design_->stop();
    bool layoutsWritten = false;
    const std::function<void()> writeLayouts = [this, &layoutsWritten] {
        SavePlotLayouts();
        layoutsWritten = true;
    };
    if (stateWriter_)
        stateWriter_(state_, writeLayouts);
    // The layouts are the plots' own: kept also without state files, or when those failed first.
    if (!layoutsWritten)
        SavePlotLayouts();
}

void FrmWizTonvera::startPointer()
{
    WizardPointer::Views v;
    v.window = this;
    v.page = &page_;
    v.columns = &columns_;
    v.misPlots = &misPlots_;
    v.calcPlots = &calcPlots_;
    v.listenPlots = &listenPage_->listenPlots();
    v.verifyPlots = &listenPage_->verifyPlots();
    v.aeqPanel = aeqPanel_;
    v.postEq = postEq_;
    v.target = target_;
    v.smoothing = smoothing_;
    v.listen = listenPanel();
    v.resultsPlotted = [this] { return resultsPlotted(); };
    v.afterTick = [this] {
        // Cleared before asking: the question's own event loop delivers further ticks.
        if (externalChange_) {
            externalChange_ = false;
            PromptExternalChange();
        }
    };
    pointer_ = std::make_unique<WizardPointer>(state_, std::move(v));
}

void FrmWizTonvera::showTypeButtons()
{
    aeqPanel_->Refresh();
}

void FrmWizTonvera::AEQModeItemSelected(int index)
{
    if (index < 0 || index > 1 || state_.Settings.Mode == index)
        return;
    // The INFO page and the IR window panel follow the mode.
    model_.setMode(index);
}

void FrmWizTonvera::layoutInfoPage()
{
    shownMode_ = model_.settings().Mode;
    info_->showMode();
    // The note's place follows the mode.
    layoutWindow();
}

void FrmWizTonvera::PromptExternalChange()
{
    if (page_ != PageAeq && page_ != PageListen)
        return;
    if (Dialogs::message(QStringLiteral("An external User have changed the channel settings.\r\n"
                                        "do you want to update the AEQ intefarce settings?"),
                         QStringLiteral("AEQ"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    channelRoad_->showDevicePanel();
    LoadInfoDevice();
    listenPanel()->ShowBypassButtons();
}

QString ChannelCaption(int channel)
{
    const std::size_t i = static_cast<std::size_t>(std::clamp(channel, 0, 15));
    return QStringLiteral("CH ") +
           QString::fromLatin1(CaptionTables::ChannelLetters[i].data(),
                               static_cast<qsizetype>(CaptionTables::ChannelLetters[i].size()));
}

namespace {

// The launch check, then the wizard modally; the sink (when given) receives the state at closing.
bool OpenWizard(QWidget* parent, int device, int channel, WizardStateSource& source,
                FrmWizTonvera::StateWriter writer)
{
    const std::optional<AeqChannel::Resources> r = AeqChannel::CheckLaunch(device, channel);
    if (!r) {
        Dialogs::message(QString::fromLatin1(AeqChannel::NotAvailableText),
                         QString::fromLatin1(AeqChannel::MessageTitle), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Warning);
        return false;
    }
    FrmWizTonvera wizard(device, channel, *r, source, parent);
    wizard.setStateWriter(std::move(writer));
    wizard.exec();
    return true;
}

} // namespace

bool OpenAeqWizard(QWidget* parent, int device, int channel, WizardStateSource& source)
{
    return OpenWizard(parent, device, channel, source, nullptr);
}

bool OpenAeqWizard(QWidget* parent, int device, int channel)
{
    const std::filesystem::path folder = ModAEQProject::AeqFolderPath();
    FileWizardStateSource source(folder);
    return OpenWizard(parent, device, channel, source,
                      [folder](const WizardState& state, const std::function<void()>& layouts) {
                          std::string error;
                          if (!SaveWizardState(state, folder, &error, layouts))
                              Dialogs::message(QStringLiteral("The wizard's settings could not be saved: ") +
                                                   QString::fromStdString(error),
                                               QStringLiteral("AEQ"), Dialogs::Buttons::Ok,
                                               Dialogs::Icon::Warning);
                      });
}

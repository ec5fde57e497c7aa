// The correction wizard window: start-up, pages, panels, plots and the engine's results.
#include "correction/FrmWizTonvera.h"

#include "controls/ClickLabel.h"
#include "controls/ControlStyle.h"
#include "controls/PopupMenus.h"
#include "controls/UCButton.h"
#include "core/DeviceTable.h"
#include "core/ModCommon.h"
#include "correction/AeqLoadEdit.h"
#include "correction/AsioCardPanel.h"
#include "correction/CorrectionTypeRefusal.h"
#include "correction/ModAEQAsio.h"
#include "correction/ModAEQDevice.h"
#include "correction/ModAEQProject.h"
#include "correction/PanelCorrection.h"
#include "correction/PanelIrWindow.h"
#include "correction/PanelListen.h"
#include "correction/PanelMeasure.h"
#include "correction/PanelPostEq.h"
#include "correction/PanelSmoothing.h"
#include "correction/PanelTarget.h"
#include "correction/ProcessingImage.h"
#include "correction/TargetRows.h"
#include "correction/WizardCurves.h"
#include "correction/WizardLayout.h"
#include "correction/WizardPanel.h"
#include "correction/WizardPanelColumn.h"
#include "correction/WizardRangeFit.h"
#include "correction/WizardSnapshot.h"
#include "correction/WizardStateFiles.h"
#include "correction/audio/MeasureEngine.h"
#include "correction/files/TargetPresetFile.h"
#include "correction/plots/HandleAttach.h"
#include "correction/plots/HandleFrame.h"
#include "correction/plots/PlotSelectorLink.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QTimer>

#include <cmath>

namespace {

// Runs the correction wizard for one device channel as a dialog. The constructor restores the
// saved WizardState, creates the design engine and the measure engine, builds a toolbar and four
// pages (INFO, IR, AEQ, LISTEN), each held in a WizardPanelColumn, and sets up three calculation
// plots plus hidden three-plot sets for listening and verifying. The panels edit state_ and drive
// engine_. Each result the engine emits is merged into the curve store at once by onDataAvailable
// and drawn later by plotPending from a short single-shot timer, while StartProcessing and
// EndProcessing run the animated processing picture. layoutWindow places the columns and the
// visible plot stack; StoreCurrentCorrection writes the latest correction to the device, and
// OpenAeqWizard checks the channel before running the dialog.
constexpr quint32 ButtonBack = 1315860;
constexpr quint32 Lit = ControlStyle::LitFill;
constexpr quint32 Grey = 0x808080;
// The four page captions are indexed by page number, the same index as page_, pageButtons_ and
// columns_.
const std::array<const char*, 4> PageCaptions{"INFO", "IR", "AEQ", "LISTEN"};
const std::array<const char*, 2> AeqModeNames{"ROOM CORRECTION", "SPEAKER CORRECTION"};
const std::array<const char*, 3> TypeCaptions{"FIR", "IIR", "FIR+IIR"};

// The width comes before the height here, while Initialize takes the height before the width.
UCButton* MakeButton(QWidget* parent, const QString& caption, const QString& tip, float width,
                     float height = 345)
{
    auto* b = new UCButton(parent);
    b->Initialize(caption, 8, tip, 0, ButtonBack, 0, true, height, width);
    return b;
}

// Position and size are in style units converted by ControlStyle::rect; the colour is a value
// turned into a QColor by bgrColour.
QLabel* MakeLabel(QWidget* parent, const QString& text, double left, double top, double width,
                  double height = 255, quint32 colour = 0xC0C0C0, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setFont(ControlStyle::font(8, bold));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, ControlStyle::bgrColour(colour));
    l->setPalette(p);
    l->setGeometry(ControlStyle::rect(left, top, width, height));
    return l;
}

void Place(QWidget* w, double left, double top)
{
    w->move(ControlStyle::px(left), ControlStyle::px(top));
}

} // namespace

FrmWizTonvera::FrmWizTonvera(int device, int channel, const AeqChannel::Resources& resources,
                             WizardStateSource& source, QWidget* parent)
    : QDialog(parent), device_(device), channel_(channel), resources_(resources)
{
    setWindowTitle(QStringLiteral("AEQ: ") + ChannelCaption(channel));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(ControlStyle::PanelBack));
    setPalette(pal);

    // The saved state first, so that the engine's first design already follows it.
    state_ = DefaultWizardState();
    // The saved state is restored and then passed through ApplyRestoreRules before any panel or
    // the engine reads it.
    source.restore(state_);
    ApplyRestoreRules(state_);

    engine_ = std::make_unique<AeqEngine>();
    // The animation timer is only started if it is not already running, so repeated
    // StartProcessing signals do not restart it.
    connect(engine_.get(), &AeqEngine::StartProcessing, this, [this] {
        if (!timerProcessing_->isActive())
            timerProcessing_->start();
    });
    connect(engine_.get(), &AeqEngine::DataAvailable, this, &FrmWizTonvera::onDataAvailable);
    connect(engine_.get(), &AeqEngine::EndProcessing, this, [this] {
        // A design already queued behind this one keeps the animation going.
        if (engine_->isBusy())
            return;
        timerProcessing_->stop();
        imageProcessing_->showPicture(0);
    });

    // A single-shot 2 ms timer: QTimer::start restarts a running timer, so results that arrive
    // close together collapse into one drawing pass.
    timerPlot_ = new QTimer(this);
    timerPlot_->setSingleShot(true);
    timerPlot_->setInterval(2);
    connect(timerPlot_, &QTimer::timeout, this, &FrmWizTonvera::plotPending);
    timerProcessing_ = new QTimer(this);
    // A new processing-picture frame every 150 ms while the engine works.
    timerProcessing_->setInterval(150);
    connect(timerProcessing_, &QTimer::timeout, this,
            [this] { imageProcessing_->showPicture(NextProcessingFrame(imageProcessing_->picture())); });

    // The kept-choice file has to be set before RestoreKeptChoice reads it, and the driver list
    // has to be filled before the measure engine is built on the host.
    ModAEQAsio::setKeptChoiceFile(ModAEQProject::AeqFolderPath() / ModAEQAsio::KeptChoiceFileName);
    ModAEQAsio::RestoreKeptChoice();
    ModAEQAsio::FillAsioDrivers();
    measure_ = std::make_unique<audio::MeasureEngine>(ModAEQAsio::host());

    // The pages need engine_ and state_, and setUpPlots calls the panels' ConnectPlots, so this
    // order is required.
    buildToolbar();
    buildPages();
    setUpPlots();
    ApplyTraceColors();

    // The channel decides which correction types are possible before the engine designs anything.
    const int allowed = AeqChannel::AllowedCorrectionType(
        AeqChannel::GetCorrectionCapability(resources_, device_, channel_), state_.Settings.CorrectionType);
    // A negative value means no type is allowed; the saved type is then kept as it is.
    if (allowed >= 0)
        state_.Settings.CorrectionType = allowed;
    engine_->setSettings(state_.Settings);
    // The last response worked on, else the built-in one.
    QString irName;
    // The panel's IR name changes only when the load succeeds and yields a non-empty name.
    if (ModAEQProject::LoadLastIr(*engine_, irName) && !irName.isEmpty())
        measurePanel_->setIrName(irName);

    // The shared popup menu reports mode choices here; the destructor clears this receiver again.
    PopupMenus::receivers().wizardModeItemSelected = [this](int index) { AEQModeItemSelected(index); };
    resize(ControlStyle::px(16200), ControlStyle::px(10200));
    showDevicePanel();
    showTypeButtons();
    layoutInfoPage();
    ShowWizardPage(PageInfo);
    startPointerTimers();
}

FrmWizTonvera::~FrmWizTonvera()
{
    // Clearing the receiver stops a later popup choice from calling into a wizard that no longer
    // exists.
    UnhookWheel();
    PopupMenus::receivers().wizardModeItemSelected = nullptr;
    // The focus leaves the window while the state its panels edit still exists: a grid that lost
    // it later, as the panels go, would report to a panel whose state is gone.
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
    // The engine's worker ends before the plots it fed go.
    engine_.reset();
}

void FrmWizTonvera::buildToolbar()
{
    toolBar_ = new QWidget(this);
    toolBar_->setGeometry(
        ControlStyle::rect(0, 0, WizardLayout::MinToolbarWidth, WizardLayout::ToolbarHeight));
    // Page buttons sit 1095 units apart: INFO at 120, IR at 1215, AEQ at 2310, LISTEN at 3405.
    for (int i = 0; i < 4; ++i) {
        UCButton* b = MakeButton(toolBar_, QString::fromLatin1(PageCaptions[static_cast<std::size_t>(i)]),
                                 QString(), 1005);
        Place(b, 120 + i * 1095, 120);
        connect(b, &UCButton::Click, this, [this, i] {
            // A click on the page already shown does nothing.
            if (i != page_)
                ShowWizardPage(i);
        });
        pageButtons_[static_cast<std::size_t>(i)] = b;
    }
    // Button "1" sets PlotViewCount 0; layoutWindow stacks PlotViewCount + 1 plots, so it shows
    // one plot.
    for (int i = 0; i < 3; ++i) {
        UCButton* b = MakeButton(toolBar_, QString::number(i + 1), QStringLiteral("Plots shown"), 405);
        Place(b, 4800 + i * 465, 120);
        connect(b, &UCButton::Click, this, [this, i] { SetPlotViewCount(i); });
        viewButtons_[static_cast<std::size_t>(i)] = b;
    }
    imageProcessing_ = new ProcessingImage(toolBar_);
    imageProcessing_->setGeometry(ControlStyle::rect(6300, 60, 480, 480));
    storeButton_ = MakeButton(toolBar_, QStringLiteral("STORE"),
                              QStringLiteral("Store the correction in the device"), 1005);
    Place(storeButton_, 8200, 120);
    // STORE stays disabled until plotPending draws a result that carries a correction.
    storeButton_->eEnabled(false);
    connect(storeButton_, &UCButton::Click, this, [this] { StoreCurrentCorrection(); });
    buildFileBar();
    buildSettingsButton();
}

WizardPanel* FrmWizTonvera::addPanel(QWidget* page, const QString& title, double openHeight)
{
    // Every panel goes into panels_ for lookup by title; opening or closing one restacks its
    // page's column.
    auto* p = new WizardPanel(title, openHeight, page);
    panels_.push_back(p);
    connect(p, &WizardPanel::toggled, this, [this, page] { stackPanels(page); });
    return p;
}

UCButton* FrmWizTonvera::bypassButton(int i) const
{
    // The listen panel exists only after buildListenPage, so bypassButton and bypassLinkButton
    // must not be called before it.
    return listenPanel_->UCBtnByp[static_cast<std::size_t>(i)];
}

QWidget* FrmWizTonvera::bypassLinkButton() const
{
    return listenPanel_->ImageBypBtnLink;
}

WizardPanel* FrmWizTonvera::panel(const QString& title) const
{
    // The first panel with the title wins; "SOUND CARD" exists on both the IR and the LISTEN page,
    // and the IR page is built first, so its panel is the one returned.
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

QWidget* FrmWizTonvera::buildInfoPage()
{
    auto* page = new QWidget(this);
    const std::array<const char*, 5> text{
        "Welcome to TONVERA Wizard",
        "TONVERA is a tool for correcting the impulse response of a loudspeaker or a room by means of "
        "FIR/IIR "
        "filtering.",
        "- \"IR\": in this page the impulse response can be measured by means of an ASIO sound card and a "
        "measurement "
        "microphone. It is also possible to import an existing impulse response file and skip the "
        "measurement "
        "process.",
        "- \"AEQ\": in this view the FIR/IIR filters (i.e. the AEQ), which correct the impulse response "
        "function, are "
        "computed and can be directly loaded in the processor or saved in a tuning \"session\".",
        "- \"LISTEN\": the LISTEN view allows to quickly load and compare a set of AEQ in a session, while "
        "an audio "
        "track is playing."};
    // The heading takes 480 units and each paragraph 760, so the MODE row lands at 120 + 480 + 4 ×
    // 760 = 3640.
    double top = 120;
    for (std::size_t i = 0; i < text.size(); ++i) {
        QLabel* l = MakeLabel(page, QString::fromLatin1(text[i]), 120, top, 9000, i == 0 ? 360 : 700,
                              i == 0 ? Lit : 0xC0C0C0, i == 0);
        l->setWordWrap(true);
        top += i == 0 ? 480 : 760;
    }
    MakeLabel(page, QStringLiteral("MODE"), 120, top + 45, 900, 255, 0xC0C0C0, true);
    modeCombo_ =
        MakeButton(page, QString::fromLatin1(AeqModeNames[static_cast<std::size_t>(state_.Settings.Mode)]),
                   QStringLiteral("AEQ mode"), 2805);
    Place(modeCombo_, 1100, top);
    connect(modeCombo_, &UCButton::Click, this, &FrmWizTonvera::openModeMenu);
    top += 600;
    // The widgets collected in speakerOnly_ are shown only while the mode is not 0 (see
    // layoutInfoPage).
    speakerOnly_.push_back(MakeLabel(page, QStringLiteral("GEOMETRY:"), 120, top, 1500, 255, 0xC0C0C0, true));
    const std::array<const char*, 3> geometries{"P.A. suspended loudspeaker", "P.A. loudspeaker on ground",
                                                "Ground monitor loudspeaker"};
    // Only the first geometry is shown lit; the other two are grey.
    for (std::size_t i = 0; i < geometries.size(); ++i)
        speakerOnly_.push_back(MakeLabel(page, QString::fromLatin1(geometries[i]),
                                         1700 + 2700 * static_cast<double>(i), top, 2600, 255,
                                         i == 0 ? Lit : Grey));
    speakerOnly_.push_back(
        MakeLabel(page,
                  QStringLiteral("Obstancles distance must be equal or greater than the values in "
                                 "the pictures"),
                  120, top + 360, 9000));
    speakerOnly_.push_back(
        MakeLabel(page, QStringLiteral("Cabinet-microphone distance should be the one indicated."), 120,
                  top + 660, 9000));
    MakeLabel(
        page,
        QStringLiteral("Note: every change to the selected channel parameters will be applied to the linked "
                       "channels too"),
        120, top + 1080, 9000);
    return page;
}

QWidget* FrmWizTonvera::buildIrPage()
{
    auto* page = new QWidget(this);
    WizardPanel* win = addPanel(page, QStringLiteral("IR WINDOW"), 1560);
    // The IR window shares the calculation curve store, the handles and the plot and frame arrays
    // with the other panels; it is connected to the plots later by setUpPlots.
    irWindow_ =
        new PanelIrWindow(win->body(), state_, *engine_, handles_, calc_.Curves, calcPlots_, editFrames_);
    WizardPanel* card = addPanel(page, QStringLiteral("SOUND CARD"), AsioCardPanel::Height + 300);
    asioPanels_[0] = new AsioCardPanel(0, card->body());
    WizardPanel* measure = addPanel(page, QStringLiteral("MEASURE IR"), PanelMeasure::Height + 300);
    // A response measured or imported in this panel calls newIr, so the next design result resets
    // the plot ranges.
    measurePanel_ = new PanelMeasure(
        device_, channel_, *engine_, *measure_, [this] { newIr(); }, measure->body());
    return page;
}

QWidget* FrmWizTonvera::buildAeqPage()
{
    auto* page = new QWidget(this);
    WizardPanel* dev = addPanel(page, QStringLiteral("DEVICE"), 1170);
    const std::array<const char*, 3> names{"Channel", "IIR", "FIR"};
    for (std::size_t i = 0; i < 3; ++i) {
        // Three rows 285 units apart (60, 345, 630); the value labels beside them are filled by
        // showDevicePanel.
        MakeLabel(dev->body(), QString::fromLatin1(names[i]), 120, 60 + 285 * static_cast<double>(i), 1000);
        deviceLabels_[i] =
            MakeLabel(dev->body(), QString(), 1200, 60 + 285 * static_cast<double>(i), 2800, 255, 0xFFFFFF);
    }
    WizardPanel* smooth = addPanel(page, QStringLiteral("SMOOTHING"), 1920);
    smoothing_ = new PanelSmoothing(*smooth, state_, *engine_, handles_, editFrames_);
    const std::filesystem::path folder = ModAEQProject::AeqFolderPath();
    // The saved target and post EQ come back only while their presets still name the same files.
    const int kind = TargetRows::RestorePresets(state_, TargetPresetFile::ListTargets(folder),
                                                TargetPresetFile::ListPostTargets(folder));
    WizardPanel* target = addPanel(page, QStringLiteral("TARGET"), 4845);
    target_ = new PanelTarget(*target, state_, *engine_, handles_, calcPlots_, editFrames_, folder, kind);
    WizardPanel* corr = addPanel(page, QStringLiteral("AEQ"), 1320);
    aeqPanel_ = new PanelCorrection(*corr, state_, *engine_, device_, channel_, resources_, handles_,
                                    calcPlots_, editFrames_);
    for (int i = 0; i < 3; ++i)
        typeButtons_[static_cast<std::size_t>(i)] = aeqPanel_->typeButton(i);
    connect(aeqPanel_, &PanelCorrection::typeClicked, this, &FrmWizTonvera::LabelSelCorr_Click);
    // The latency and band-count labels live inside the FIR and IIR blocks and are filled by
    // plotPending.
    latencyLabel_ = MakeLabel(aeqPanel_->firIir().firBlock(), QString(), 1200, 0, 3000);
    iirBandsLabel_ = MakeLabel(aeqPanel_->firIir().iirBlock(), QString(), 1200, 0, 3000);
    WizardPanel* post = addPanel(page, QStringLiteral("POST EQ"), 2745);
    postEq_ = new PanelPostEq(*post, state_, *engine_, handles_, calcPlots_, editFrames_, folder);
    return page;
}

QWidget* FrmWizTonvera::buildListenPage()
{
    auto* page = new QWidget(this);
    WizardPanel* card = addPanel(page, QStringLiteral("SOUND CARD"), AsioCardPanel::Height + 300);
    asioPanels_[1] = new AsioCardPanel(3, card->body());
    WizardPanel* listen = addPanel(page, QStringLiteral("LISTEN"), 1620);
    listenPanel_ = new PanelListen(*listen, state_, device_, channel_, resources_, *measure_);
    // The listen panel asks through these hooks whether the engine is busy and saves a correction
    // file through the wizard.
    listenPanel_->setHooks({[this] { return engine_->isBusy(); },
                            [this](const std::filesystem::path& p) { return SaveCorrectionFile(p); }});
    // The toolbar's session follows the one the LISTEN page made current (or renamed, or deleted).
    connect(listenPanel_, &PanelListen::sessionChanged, this, [this] {
        ListSessions();
        // A session that is no longer listed gives -1 and leaves the toolbar's selection as it
        // was.
        const int i = AeqFolders::FindSession(sessions_, state_.SessionName);
        if (i >= 0)
            SessionMenuItemSelect(i);
    });
    connect(listenPanel_, &PanelListen::curvesChanged, this, &FrmWizTonvera::drawListenCurves);
    connect(listenPanel_, &PanelListen::editRequested, this, [this] {
        const ModListenLoad::ListenFile& f = listenPanel_->selection().File;
        // The page switches to AEQ only when the selected file was loaded into the wizard.
        if (LoadEdit(f.Loaded.Design, f.Loaded.Ir))
            ShowWizardPage(PageAeq);
    });
    return page;
}

bool FrmWizTonvera::LoadEdit(const AeqStateFiles::StateData& loaded, const AeqCorrectionFile::IrBlock& ir)
{
    // The context carries the channel's correction capability, its refusal cause, its free IIR
    // filter count and the preset names the loaded state may refer to.
    LoadEditContext ctx;
    ctx.capability = AeqChannel::GetCorrectionCapability(resources_, device_, channel_);
    ctx.capabilityCause = CorrectionTypeRefusal::Cause(resources_, device_, channel_);
    ctx.maxIirFilters = channelFit().freePeqCount;
    ctx.targetPresetNames = target_->presets().names();
    ctx.postPresetNames = postEq_->presets().names();
    ctx.decimalComma = ModCommon::DecimalComma;
    std::string name = ModAEQProject::ToAnsi(measurePanel_->irName());
    // When the load fails, the IR name and panels are left alone and false is returned.
    if (!::LoadEdit(loaded, ir, state_, name, ctx, ModAEQProject::AeqFolderPath(), engine_.get()))
        return false;
    measurePanel_->setIrName(ModAEQProject::FromAnsi(name));
    // The panels show the loaded state first; newIr then makes the next result reset the plot
    // ranges.
    showLoadedState();
    newIr();
    return true;
}

void FrmWizTonvera::buildPages()
{
    // A braced list is evaluated left to right, so the pages are built in page-number order and
    // the IR page's panels exist before the AEQ and LISTEN pages use the engine and measure
    // engine.
    pages_ = {buildInfoPage(), buildIrPage(), buildAeqPage(), buildListenPage()};
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        // The IR page's tabs only mark themselves; the others open their panel and scroll to it.
        columns_[i] = new WizardPanelColumn(pages_[i], i != PageIr, this);
        connect(columns_[i], &WizardPanelColumn::widthChanged, this, [this] { layoutWindow(); });
    }
}

void FrmWizTonvera::setUpPlots()
{
    using namespace CorrPlot;
    const FamilyDescription& d = Describe(Family::Calculation);
    // Plot 0 shows time, 1 magnitude and 2 phase; each calculation plot also gets an edit frame
    // tied to the shared handles.
    for (int i = 0; i < 3; ++i) {
        auto* plot = new UCPlot(calc_, this);
        AttachTraceSelector(*plot);
        plot->setUcPlotIdx(i);
        plot->InitCurve(d.HighestCurve[0], d.HighestCurve[1], d.HighestCurve[2], d.HighestCurve[3],
                        d.HighestCurve[4]);
        plot->InitPlot(i, i == 0 ? Time : (i == 1 ? Magnitude : Phase), false);
        calcPlots_[static_cast<std::size_t>(i)] = plot;
        editFrames_[static_cast<std::size_t>(i)] = HandleAttach::Attach(*plot, handles_);
    }
    // The listen and verify families each get the same three kinds of plot, hidden until
    // layoutWindow shows one set on the LISTEN page.
    for (PlotFamilyContext* ctx : {&listen_, &verify_}) {
        const FamilyDescription& f = Describe(ctx->Id);
        auto& plots = ctx == &listen_ ? listenPlots_ : verifyPlots_;
        for (int i = 0; i < 3; ++i) {
            auto* plot = new UCPlot(*ctx, this);
            AttachTraceSelector(*plot);
            plot->setUcPlotIdx(i);
            plot->InitCurve(f.HighestCurve[0], f.HighestCurve[1], f.HighestCurve[2], f.HighestCurve[3],
                            f.HighestCurve[4]);
            plot->InitPlot(i, i == 0 ? Time : (i == 1 ? Magnitude : Phase), false);
            plot->hide();
            plots[static_cast<std::size_t>(i)] = plot;
        }
    }
    // The panels are connected only now that all calculation plots exist.
    irWindow_->ConnectPlots();
    smoothing_->ConnectPlots();
    target_->ConnectPlots();
    postEq_->ConnectPlots();
    aeqPanel_->ConnectPlots();
    // The adapt buttons fit every calculation plot from the stored curves' extremes.
    calc_.StoredGainRange = [this] { return StoredGainRange(MagnCurveExtremes(calc_.Curves)); };
    calc_.CheckMinMaxUnwrap = [this] { CheckMinMaxPlotUnWrap(calc_.Curves, &calc_.Ranges, nullptr); };
    calc_.CheckMinMaxGroupDelay = [this] { CheckMinMaxPlotGroupDly(calc_.Curves, &calc_.Ranges, nullptr); };
    // The hover tick that hides a read-out waits for the first results; so does the read-out.
    for (PlotFamilyContext* ctx : {&calc_, &listen_, &verify_})
        ctx->HoverReadout = [this] { return resultsPlotted(); };
}

void FrmWizTonvera::SetPlotViewCount(int count)
{
    // Clamped to 0..2, so a count of 5 becomes 2 and shows three plots.
    state_.PlotViewCount = std::clamp(count, 0, 2);
    layoutWindow();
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
    firstResult_ = true;
    showPageButtons();
}

void FrmWizTonvera::drawListenCurves()
{
    const bool verify = listenPanel_->verifyShown();
    CorrPlot::PlotFamilyContext& ctx = verify ? verify_ : listen_;
    // A refused file leaves nothing drawn on the LISTEN plots either.
    if (verify)
        ctx.Curves = listenPanel_->verification().Curves;
    else if (listenPanel_->selection().Loaded)
        ctx.Curves = listenPanel_->selection().File.Curves;
    else
        ctx.Curves.clear();
    // The time range comes from the verification or the selected file even when no curves were
    // loaded.
    const double t0 =
        verify ? listenPanel_->verification().TimeFirst : listenPanel_->selection().File.TimeFirst;
    const double t1 =
        verify ? listenPanel_->verification().TimeLast : listenPanel_->selection().File.TimeLast;
    // The unwrapped phases' range reaches one whole 180 degree step past the curves, never less than +-180.
    double lo = 0, hi = 0;
    for (int c = 0; c < CorrPlot::PlotCurveStore::MaxCurves; ++c)
        if (const CorrPlot::CurveArrays* a = ctx.Curves.get(3, c); a && a->YLin)
            for (double v : *a->YLin) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    // For example hi = 250 gives floor(1.39) + 1 = 2, so uMax = 360; lo = -10 gives floor(0.06) +
    // 1 = 1, so uMin = -180. With no curves, lo and hi stay 0 and the range is ±180.
    const double uMax = (std::floor(hi / 180) + 1) * 180, uMin = -(std::floor(std::fabs(lo) / 180) + 1) * 180;
    ctx.Ranges.FullTimeRange = {t0, t1};
    for (std::size_t i = 0; i < 3; ++i) {
        ctx.Ranges.Time[i] = {t0, t1, 0, 0, 0, 0, 0};
        // The magnitude and group-delay ranges are fixed over 10 to 22000; only the time and
        // unwrapped-phase ranges follow the curves.
        ctx.Ranges.Magn[i] = {10, 22000, -15, 15, -15, 15, 0};
        ctx.Ranges.Unwrap[i] = {10, 22000, uMin, uMax, uMin, uMax, 0};
        ctx.Ranges.GroupDelay[i] = {10, 22000, -10, 10, -10, 10, 0};
    }
    const CorrPlot::FamilyDescription& d = CorrPlot::Describe(ctx.Id);
    for (CorrPlot::UCPlot* plot : verify ? verifyPlots_ : listenPlots_) {
        // The plot is disabled while the curves are added, and its zoom history restarts from the
        // ranges set above.
        plot->setUcPlotEnabled(false);
        for (int t = 0; t < CorrPlot::CurveTypeCount; ++t)
            for (int c = 0; c <= d.HighestCurve[static_cast<std::size_t>(t)]; ++c)
                if (ctx.Curves.get(t, c))
                    plot->AddCurve(c, t);
        plot->setUcPlotEnabled(true);
        plot->ReInitUndo();
    }
    layoutWindow();
}

void FrmWizTonvera::ShowWizardPage(int page)
{
    // Pages outside INFO..LISTEN are ignored and page_ keeps its value.
    if (page < PageInfo || page > PageListen)
        return;
    page_ = page;
    const bool plots = page != PageInfo;
    imageProcessing_->setVisible(plots);
    for (UCButton* b : viewButtons_)
        b->setVisible(plots);
    storeButton_->setVisible(page == PageAeq);
    sessionFrame_->setVisible(page == PageAeq);
    if (page == PageAeq) {
        // Entering AEQ checks the channel's allowed correction type and limits again and re-syncs
        // the session list.
        LoadInfoDevice();
        syncSessions();
    }
    // The listen panel checks only while its page is shown.
    listenPanel_->setChecking(page == PageListen);
    if (page == PageListen) {
        // The LISTEN page is told whether the design shown is the one stored in the channel.
        listenPanel_->EnterPage(currentAeqStored_);
        listenPanel_->ShowBypassButtons();
    }
    showPageButtons();
    // Only the current page's column is visible.
    for (int i = 0; i < 4; ++i)
        columns_[static_cast<std::size_t>(i)]->setVisible(i == page);
    layoutWindow();
}

void FrmWizTonvera::layoutWindow()
{
    using namespace WizardLayout;
    const double w = ControlStyle::units(width()), h = ControlStyle::units(height());
    // A negative page_ counts as no page, so all plots stay hidden.
    const bool plots = page_ != PageInfo && page_ >= 0;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        // The INFO column fills the plot area; every other column gets a panel column of its own
        // width.
        const Box col = i != PageInfo ? PanelColumn(w, h, columns_[i]->widthUnits()) : PlotArea(w, h, false);
        const QRect want = ControlStyle::rect(col.Left, col.Top, col.Width, col.Height);
        // When the geometry is unchanged, the panels are restacked directly instead.
        if (columns_[i]->geometry() != want)
            columns_[i]->setGeometry(want);
        else
            columns_[i]->layoutPanels();
    }
    const double columnWidth = plots ? columns_[static_cast<std::size_t>(page_)]->widthUnits() : 0;
    // The plot area is what remains beside the current page's column, split into PlotViewCount + 1
    // boxes.
    const std::vector<Box> stack = PlotStack(PlotArea(w, h, true, columnWidth), state_.PlotViewCount + 1);
    const bool verifyShown = listenPanel_ && listenPanel_->verifyShown();
    for (std::size_t i = 0; i < 3; ++i) {
        for (CorrPlot::UCPlot* plot : {listenPlots_[i], verifyPlots_[i]}) {
            if (!plot)
                continue;
            // A listen or verify plot shows only on LISTEN, only if its index fits the stack, and
            // only from the set that matches verifyShown.
            const bool shown =
                page_ == PageListen && i < stack.size() && (plot == verifyPlots_[i]) == verifyShown;
            plot->setVisible(shown);
            if (shown)
                plot->setGeometry(
                    ControlStyle::rect(stack[i].Left, stack[i].Top, stack[i].Width, stack[i].Height));
        }
    }
    for (std::size_t i = 0; i < calcPlots_.size(); ++i) {
        CorrPlot::UCPlot* plot = calcPlots_[i];
        // Calculation plots show on the IR and AEQ pages only.
        const bool shown = plots && page_ != PageListen && i < stack.size();
        plot->setVisible(shown);
        if (shown)
            plot->setGeometry(
                ControlStyle::rect(stack[i].Left, stack[i].Top, stack[i].Width, stack[i].Height));
    }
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

void FrmWizTonvera::applyResize()
{
    const double outer = ControlStyle::units(frameGeometry().width());
    // The toolbar width follows the outer frame width; its height is kept.
    toolBar_->resize(ControlStyle::px(WizardLayout::ToolbarWidth(outer)), toolBar_->height());
    // Places the page columns level with the plots beside them, and the plots.
    layoutWindow();
}

void FrmWizTonvera::closeEvent(QCloseEvent* event)
{
    UnhookWheel();
    timerPlot_->stop();
    timerProcessing_->stop();
    // The sink receives the state at closing; the file-based OpenAeqWizard uses it to save the
    // state.
    if (stateSink_)
        stateSink_(state_);
    QDialog::closeEvent(event);
}

void FrmWizTonvera::showDevicePanel()
{
    const AeqChannel::DevicePanel p = AeqChannel::ShowDevicePanel(resources_, device_, channel_);
    deviceLabels_[0]->setText(QString::fromStdString(p.Channel));
    deviceLabels_[1]->setText(QString::fromStdString(p.Iir));
    deviceLabels_[2]->setText(QString::fromStdString(p.Fir));
}

void FrmWizTonvera::showTypeButtons()
{
    aeqPanel_->Refresh();
}

void FrmWizTonvera::LoadInfoDevice()
{
    const int capability = AeqChannel::GetCorrectionCapability(resources_, device_, channel_);
    const int allowed = AeqChannel::AllowedCorrectionType(capability, state_.Settings.CorrectionType);
    // The allowed type passes through LabelSelCorr_Click, so the capability check and refusal
    // message apply as they do for a click.
    if (allowed >= 0)
        LabelSelCorr_Click(allowed);
    // The FIR taps and the IIR bands the channel can hold.
    aeqPanel_->firIir().SetLimitFIRTap();
    aeqPanel_->firIir().SetLimitNrIIR();
}

void FrmWizTonvera::LabelSelCorr_Click(int type)
{
    // Only types 0..2 (FIR, IIR, FIR+IIR) are accepted.
    if (type < 0 || type > 2)
        return;
    const int capability = AeqChannel::GetCorrectionCapability(resources_, device_, channel_);
    // A refused type shows the refusal's message and leaves the selected type unchanged.
    if (const auto refusal = CorrectionTypeRefusal::Refusal(
            type, capability, CorrectionTypeRefusal::Cause(resources_, device_, channel_))) {
        Dialogs::message(QString::fromStdString(refusal->Text), QString::fromStdString(refusal->Title),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    aeqPanel_->SelectType(type);
}

void FrmWizTonvera::openModeMenu()
{
    PopupMenus::MenuSet* menus = PopupMenus::shared();
    // Without the shared menu set, the mode menu does not open.
    if (!menus)
        return;
    using PopupMenus::Menu;
    for (int i = 0; i < menus->itemCount(Menu::Generic); ++i) {
        QAction* item = menus->item(Menu::Generic, i);
        // The first two generic items become the two modes, with the current one checked; the rest
        // are hidden.
        if (i < 2) {
            item->setText(QString::fromLatin1(AeqModeNames[static_cast<std::size_t>(i)]));
            item->setVisible(true);
            item->setCheckable(true);
            item->setChecked(i == state_.Settings.Mode);
        } else {
            item->setVisible(false);
        }
    }
    PopupMenus::owners().PopupMenuOwner = 14;
    menus->popup(Menu::Generic, modeCombo_->mapToGlobal(QPoint(0, modeCombo_->height())));
}

void FrmWizTonvera::AEQModeItemSelected(int index)
{
    // Out-of-range indexes and the mode already set are ignored, so the engine is not asked to
    // redesign for nothing.
    if (index < 0 || index > 1 || state_.Settings.Mode == index)
        return;
    state_.Settings.Mode = index;
    modeCombo_->cCaption(QString::fromLatin1(AeqModeNames[static_cast<std::size_t>(index)]));
    layoutInfoPage();
    irWindow_->RefreshIrWindowState();
    engine_->setMode(index);
}

void FrmWizTonvera::showLoadedState()
{
    // Pushes the state_ written by LoadEdit into the mode caption and every panel.
    modeCombo_->cCaption(QString::fromLatin1(AeqModeNames[static_cast<std::size_t>(state_.Settings.Mode)]));
    layoutInfoPage();
    irWindow_->RefreshIrWindowState();
    smoothing_->ShowState();
    aeqPanel_->Refresh();
    aeqPanel_->ranges().Refresh();
    aeqPanel_->points().Refresh();
    aeqPanel_->firIir().ShowState();
    target_->ShowState();
    postEq_->ShowState();
}

void FrmWizTonvera::layoutInfoPage()
{
    for (QWidget* w : speakerOnly_)
        w->setVisible(state_.Settings.Mode != 0);
}

bool FrmWizTonvera::processing() const
{
    // The wizard counts as processing for as long as the animation timer runs.
    return timerProcessing_->isActive();
}

void FrmWizTonvera::onDataAvailable(std::shared_ptr<const aeq::DesignResult> result)
{
    if (!result)
        return;
    latest_ = std::move(result);
    // A result carries only the groups that changed; the snapshot merges them with the earlier
    // ones.
    snapshot_ = MergeIntoSnapshot(snapshot_, latest_);
    // Every result is read into the curve store as it arrives: a result carries only the groups
    // that changed, so one drawn after a later result would otherwise lose them (a new response's
    // curves among them).
    if (!StoreDesignCurves(*latest_, state_.Settings.Mode, calc_.Curves))
        return;
    // The automatic ranges and points show at once; the curves follow in the plotting pass.
    if (latest_->Correction) {
        aeqPanel_->ranges().ShowResult(latest_->Correction->MagnRange, latest_->Correction->PhaseRange);
        aeqPanel_->points().ShowResult(latest_->Correction->MagnAutoPoints,
                                       latest_->Correction->PhaseAutoPoints);
    }
    // Only the latest result is kept for drawing; an earlier one still waiting is replaced.
    toDraw_ = latest_;
    pendingData_ = true;
    timerPlot_->start();
}

void FrmWizTonvera::plotPending()
{
    if (!pendingData_ || !toDraw_)
        return;
    // A message box of ours is open: draw once it has closed.
    QWidget* modal = QApplication::activeModalWidget();
    // While another modal window is open, drawing retries after 50 ms instead of drawing
    // underneath it.
    if (modal && modal != this) {
        timerPlot_->start(50);
        return;
    }
    pendingData_ = false;
    // A new design is no longer the one in the channel.
    currentAeqStored_ = false;
    const aeq::DesignResult& r = *toDraw_;
    // The first result after newIr sets the time, magnitude, unwrap and group-delay ranges from
    // the new response.
    if (firstResult_) {
        ResetRangesForNewIr(r, calc_.Ranges);
        InitUnwrapRange(calc_.Curves, &calc_.Ranges, nullptr);
        InitGroupDelayRange(&calc_.Ranges, nullptr);
        // The zoom histories start again from the new response's ranges.
        for (CorrPlot::UCPlot* plot : calcPlots_)
            plot->ReInitUndo();
        firstResult_ = false;
    }
    irWindow_->ShowResult(r);
    // STORE is enabled only while the drawn result carries a correction.
    storeButton_->eEnabled(bool(r.Correction));
    if (r.Correction) {
        latencyLabel_->setText(
            QStringLiteral("FIR latency: %1 ms").arg(r.Correction->FirLatencyMs, 0, 'f', 2));
        iirBandsLabel_->setText(QStringLiteral("IIR bands: %1").arg(r.Correction->IirFreq.size()));
        // A FIR design has no bands: the grid keeps the last IIR design's.
        if (state_.Settings.CorrectionType != 0)
            aeqPanel_->firIir().FillIirResultGrid(*r.Correction);
        aeqPanel_->firIir().ShowEngineLatency(r.Correction->FirLatencyMs);
    }
    const CorrPlot::FamilyDescription& d = CorrPlot::Describe(CorrPlot::Family::Calculation);
    for (CorrPlot::UCPlot* plot : calcPlots_) {
        plot->setUcPlotEnabled(false);
        for (int t = 0; t < CorrPlot::CurveTypeCount; ++t)
            for (int c = 0; c <= d.HighestCurve[static_cast<std::size_t>(t)]; ++c)
                if (calc_.Curves.get(t, c))
                    plot->AddCurve(c, t);
        plot->setUcPlotEnabled(true);
    }
    irWindow_->AfterPlotting();
    ++resultsDrawn_;
}

bool FrmWizTonvera::StoreCurrentCorrection()
{
    // A design still running would store filters the page does not show yet.
    if (engine_->isBusy() || !latest_ || !latest_->Correction)
        return false;
    // An offline device is refused with a message before anything is sent.
    if (!deviceTable()[device_].Connected) {
        Dialogs::message(QStringLiteral("Can't upload AEQ, Device off-line"), QStringLiteral("Store"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return false;
    }
    // The busy guard stays in place for the whole store.
    const ModRxTx::ModalBusyGuard busy;
    const aeq::CorrectionGroup& c = *latest_->Correction;
    // The taps are copied because the request holds a pointer to a modifiable vector.
    std::vector<double> taps = c.FirTaps;
    ModAEQDevice::StoreRequest request;
    request.device = device_;
    request.channel = channel_;
    request.correctionType = state_.Settings.CorrectionType;
    request.resetUnused = state_.ResetUnusedFilters;
    request.access = {resources_.LockedPeqCount, resources_.FirUnavailable};
    request.firTaps = &taps;
    // The IIR fields are filled only when the design has bands; otherwise the request keeps its
    // defaults.
    if (!c.IirFreq.empty()) {
        request.iir.Frequency = c.IirFreq;
        request.iir.Gain = c.IirGainCode;
        request.iir.Q = c.IirQIndex;
    }
    // Only the Stored outcome counts as success and marks the design as stored in the channel.
    const bool stored = ModAEQDevice::StoreCorrection(request) == ModAEQDevice::StoreOutcome::Stored;
    if (stored)
        currentAeqStored_ = true;
    return stored;
}

namespace {

// The launch check, then the wizard modally; the sink (when given) receives the state at closing.
bool OpenWizard(QWidget* parent, int device, int channel, WizardStateSource& source,
                std::function<void(const WizardState&)> sink)
{
    // CheckLaunch gives the channel's resources, or nothing when the wizard cannot run on this
    // channel.
    const std::optional<AeqChannel::Resources> r = AeqChannel::CheckLaunch(device, channel);
    if (!r) {
        Dialogs::message(QString::fromLatin1(AeqChannel::NotAvailableText),
                         QString::fromLatin1(AeqChannel::MessageTitle), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Warning);
        return false;
    }
    // The wizard lives on the stack and runs modally; true is returned however the dialog was
    // closed.
    FrmWizTonvera wizard(device, channel, *r, source, parent);
    wizard.setStateSink(std::move(sink));
    wizard.exec();
    return true;
}

} // namespace

bool OpenAeqWizard(QWidget* parent, int device, int channel, WizardStateSource& source)
{
    // The caller's own source is used, and no state is saved at closing.
    return OpenWizard(parent, device, channel, source, nullptr);
}

bool OpenAeqWizard(QWidget* parent, int device, int channel)
{
    const std::filesystem::path folder = ModAEQProject::AeqFolderPath();
    // The state is read from the AEQ folder and saved back there at closing; a failed save is
    // reported with its error text.
    FileWizardStateSource source(folder);
    return OpenWizard(parent, device, channel, source, [folder](const WizardState& state) {
        std::string error;
        if (!SaveWizardState(state, folder, &error))
            Dialogs::message(QStringLiteral("The wizard's settings could not be saved: ") +
                                 QString::fromStdString(error),
                             QStringLiteral("AEQ"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    });
}

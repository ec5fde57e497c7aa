// The correction plot: set-up, properties, curve slots, trace lists and their layout files.
#include "correction/plots/UCPlot.h"

#include "controls/ControlStyle.h"
#include "correction/plots/PlotLayoutFile.h"
#include "correction/plots/PlotWidgets.h"
#include "platform/AppFolder.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace CorrPlot {

PlotFamilyContext::PlotFamilyContext(Family family) : Id(family) {}

// Returns 0 for a type outside the curve types or a negative curve. Otherwise it maps the curve
// through the family's colour-index table for that type to a user trace colour. Example: with
// ColourIndex[type] = {3, 5}, curve 1 gives traceColour(5) and curve 2 gives 0.
Bgr PlotFamilyContext::curveColour(int plotType, int curve) const
{
    if (plotType < 0 || plotType >= CurveTypeCount || curve < 0)
        return 0;
    const auto& index = Describe(Id).ColourIndex[static_cast<std::size_t>(plotType)];
    const auto k = static_cast<std::size_t>(curve);
    return k < index.size() ? traceColour(static_cast<std::size_t>(index[k])) : 0;
}

// family_ binds to the family's description for the plot's lifetime. The children are built before
// the frequency range is reset, and the size is set last, in scaled design pixels.
UCPlot::UCPlot(PlotFamilyContext& context, QWidget* parent)
    : QWidget(parent), ctx_(context), family_(Describe(context.Id))
{
    buildChildren();
    // A new plot: MAGNITUDE, index 0, drawing off, everything in Log, no shift, no mode.
    map_.resetFreqRange();
    resize(dp(1084), dp(341));
}

UCPlot::~UCPlot() = default;

int UCPlot::dp(double designPixels) const
{
    // Scales design pixels by the screen scale and rounds half away from zero. Example: 15 at
    // scale 1.5 is 22.5, which gives 23.
    return static_cast<int>(std::lround(designPixels * ControlStyle::screenScale()));
}

void UCPlot::buildChildren()
{
    // The plot's own background is filled from the palette, so the areas between the children show
    // this colour.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(0x404040));
    setPalette(pal);

    pic_ = new PlotCanvas(this);
    pic_->setGeometry(dp(family_.PicLeft), dp(26), dp(1024), dp(286));
    // The canvas forwards mouse positions in its own coordinates; buttons and modifiers are passed
    // on as plain ints.
    pic_->onPress = [this](QMouseEvent* e) { mousePress(e->position().x(), e->position().y()); };
    pic_->onMove = [this](QMouseEvent* e) {
        mouseMove(e->position().x(), e->position().y(), int(e->buttons()), int(e->modifiers()));
    };
    pic_->onRelease = [this](QMouseEvent*) { mouseRelease(); };

    const QColor grey = ControlStyle::bgrColour(0xC0C0C0);
    // Axis labels ignore the mouse, so presses and hovers over them reach the picture beneath.
    auto makeLabel = [&](QWidget* parent, Qt::Alignment align) {
        auto* l = new QLabel(parent);
        l->setFont(ControlStyle::font(7.5, false));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, grey);
        l->setPalette(p);
        l->setAlignment(align);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    // Every label is created up front; only the first five X labels and the first seven Y labels
    // start visible.
    for (int i = 0; i < XLabelCount; ++i) {
        labelX_[static_cast<std::size_t>(i)] = makeLabel(this, Qt::AlignHCenter | Qt::AlignTop);
        labelX_[static_cast<std::size_t>(i)]->setGeometry(0, dp(317), dp(family_.XLabelWidth), dp(13));
        labelX_[static_cast<std::size_t>(i)]->setVisible(i <= 4);
    }
    for (int i = 0; i < YLabelCount; ++i) {
        labelY_[static_cast<std::size_t>(i)] = makeLabel(this, Qt::AlignRight | Qt::AlignVCenter);
        labelY_[static_cast<std::size_t>(i)]->setGeometry(0, 0, dp(29), dp(13));
        labelY_[static_cast<std::size_t>(i)]->setVisible(i <= 6);
    }

    imagePlotType_ = new QLabel(this);
    imagePlotType_->setPixmap(
        PlotImages::Picture(PlotImages::Kind::PlotType, 0, ControlStyle::screenScale()));
    imagePlotType_->setGeometry(dp(468), dp(2), dp(174), dp(22));
    // The caption text is replaced by setUcPlotType and InitPlot from PlotTypeCaptions.
    labelPlotTypeFix_ = new QLabel(QStringLiteral("IR TIME"), this);
    labelPlotTypeFix_->setFont(ControlStyle::font(12, true));
    {
        QPalette p = labelPlotTypeFix_->palette();
        p.setColor(QPalette::WindowText, ControlStyle::bgrColour(0x1CA0FA));
        labelPlotTypeFix_->setPalette(p);
    }
    labelPlotTypeFix_->setAlignment(Qt::AlignCenter);
    labelPlotTypeFix_->setGeometry(dp(family_.PicLeft + 2), dp(4), dp(1019), dp(19));
    labelPlotTypeFix_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // An empty label over the plot-type picture acts as the menu's click area; eventFilter catches
    // its button release.
    labelPlotType_ = new QLabel(this);
    labelPlotType_->setGeometry(dp(470), dp(4), dp(172), dp(21));
    labelPlotType_->setToolTip(QStringLiteral("Select Plot type"));
    labelPlotType_->setCursor(ControlStyle::pointer(99));
    labelPlotType_->installEventFilter(this);
    labelPlotType_->setAttribute(Qt::WA_Hover);

    using K = PlotImages::Kind;
    // The order must match enum Tool, because tool() indexes tools_ by the enum value, so ShiftY
    // in slot 9 is Tool::Shift. The second number is the button's x position in design pixels.
    const std::array<std::pair<K, int>, 10> tools{{{K::Log, 42},
                                                   {K::Lin, 66},
                                                   {K::ToOriginal, 90},
                                                   {K::Zoom, 114},
                                                   {K::ZoomIn, 138},
                                                   {K::ZoomOut, 162},
                                                   {K::Undo, 292},
                                                   {K::Redo, 316},
                                                   {K::Adapt, 340},
                                                   {K::ShiftY, 364}}};
    for (std::size_t i = 0; i < tools.size(); ++i) {
        auto* b = new PlotToolButton(tools[i].first, this);
        b->setGeometry(dp(tools[i].second), dp(2), dp(22), dp(22));
        tools_[i] = b;
    }
    // Box 0 is the lower limit and box 1 the upper. Enter applies the typed value, a refused key
    // goes to refuse(), and leaving the box restores the texts of the stored limits.
    for (int i = 0; i < 2; ++i) {
        auto* f = new PlotToolButton(K::LimitFrame, this);
        f->setGeometry(dp(i == 0 ? 186 : 239), dp(2), dp(51), dp(22));
        frames_[static_cast<std::size_t>(i)] = f;
        auto* box = new PlotLimitBox(this);
        box->setFont(ControlStyle::font(7, false));
        box->setGeometry(dp(i == 0 ? 190 : 243), dp(6), dp(43), dp(14));
        box->onEnter = [this, i] { limitEnter(i); };
        box->onRefused = [this] { refuse(); };
        box->onLeave = [this] { showAxisLimits(); };
        // Keys pass unfiltered only while the FillingControls hook is set and returns true.
        box->unfiltered = [this] { return ctx_.FillingControls && ctx_.FillingControls(); };
        boxes_[static_cast<std::size_t>(i)] = box;
    }

    // The press and release lambdas below capture a copy of this lookup, which holds only `this`.
    auto tool = [this](Tool t) { return tools_[static_cast<std::size_t>(t)]; };
    // Log, Lin, ToOriginal, Zoom and Shift act on a click. Zoom in/out, Undo, Redo and Adapt act
    // on the press and show state 1 until they are released.
    tool(Tool::Log)->onClick = [this] { linLogClick(Log); };
    tool(Tool::Lin)->onClick = [this] { linLogClick(Lin); };
    tool(Tool::ToOriginal)->onClick = [this] { resetRange(); };
    tool(Tool::Zoom)->onClick = [this] { toggleZoom(); };
    tool(Tool::Shift)->onClick = [this] { toggleShift(); };
    tool(Tool::ZoomOut)->onPress = [this, tool] {
        tool(Tool::ZoomOut)->setState(1);
        zoomStep(false);
    };
    tool(Tool::ZoomOut)->onRelease = [tool] { tool(Tool::ZoomOut)->setState(0); };
    tool(Tool::ZoomIn)->onPress = [this, tool] {
        tool(Tool::ZoomIn)->setState(1);
        zoomStep(true);
    };
    tool(Tool::ZoomIn)->onRelease = [tool] { tool(Tool::ZoomIn)->setState(0); };
    tool(Tool::Undo)->onPress = [this, tool] {
        tool(Tool::Undo)->setState(1);
        undoRedo(false);
    };
    tool(Tool::Redo)->onPress = [this, tool] {
        tool(Tool::Redo)->setState(1);
        undoRedo(true);
    };
    // Undo and Redo share one release handler that clears both buttons, whichever of them was
    // pressed.
    for (Tool t : {Tool::Undo, Tool::Redo})
        tool(t)->onRelease = [tool] {
            tool(Tool::Undo)->setState(0);
            tool(Tool::Redo)->setState(0);
        };
    tool(Tool::Adapt)->onPress = [this, tool] {
        tool(Tool::Adapt)->setState(1);
        autoFit();
    };
    tool(Tool::Adapt)->onRelease = [tool] { tool(Tool::Adapt)->setState(0); };

    // The hover read-out stays hidden until a hover shows it.
    labelShowAxis_ = new QLabel(this);
    labelShowAxis_->setFont(ControlStyle::font(12, true));
    {
        QPalette p = labelShowAxis_->palette();
        p.setColor(QPalette::WindowText, ControlStyle::bgrColour(0x00C000));
        labelShowAxis_->setPalette(p);
    }
    labelShowAxis_->setGeometry(dp(1004), dp(4), dp(51), dp(19));
    labelShowAxis_->setAttribute(Qt::WA_TransparentForMouseEvents);
    labelShowAxis_->hide();

    // Only families with side curves get the two scales, as children of the picture. Elsewhere the
    // pointers stay null, which is why later code checks them before use.
    if (family_.HasSideCurves) {
        scaleInternal_ = new PlotSideScale("+15", "0", "-15", 0x008000, pic_);
        scaleAeq_ = new PlotSideScale("100", "50", "0", 0x1CA0FA, pic_);
        scaleInternal_->hide();
        scaleAeq_->hide();
    }

    // Every deferred drag step of this plot comes back through runDrag.
    drag_ = std::make_unique<DragDispatcher>(this);
    drag_->onStep = [this](const ::DragStep& s) { runDrag(s); };
}

bool UCPlot::eventFilter(QObject* watched, QEvent* event)
{
    // A release on the plot-type label opens the menu and is consumed; all other events take the
    // default path.
    if (watched == labelPlotType_ && event->type() == QEvent::MouseButtonRelease) {
        openPlotTypeMenu();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- properties ------------------------------------------------------------------------------

void UCPlot::setUcPlotIdx(int idx)
{
    // Only stores the index; nothing is redrawn until the next drawing reads that row of the
    // ranges.
    plotIdx_ = idx;
}

void UCPlot::setUcPlotType(int type)
{
    plotType_ = type;
    // The caption index is clamped to 0..Track, so an out-of-range type shows the nearest caption.
    labelPlotTypeFix_->setText(
        QString::fromLatin1(PlotTypeCaptions[static_cast<std::size_t>(std::clamp(type, 0, int(Track)))]));
    // The tool bar, hand-over and redraw run before the handles are told, so they see the new
    // type's mapping.
    applyPlotType();
    if (handles_.TypeSwitched)
        handles_.TypeSwitched(plotType_);
}

void UCPlot::setUcPlotEnabled(bool on)
{
    enabled_ = on;
    redrawPlot();
}

void UCPlot::setUcShowCursor(bool on)
{
    // Only the handles are told, through TypeSwitched with the current type; the plot is not
    // redrawn here.
    showCursor_ = on;
    if (handles_.TypeSwitched)
        handles_.TypeSwitched(plotType_);
}

void UCPlot::setUcShowCursorPost(bool on)
{
    showCursorPost_ = on;
    if (handles_.TypeSwitched)
        handles_.TypeSwitched(plotType_);
}

void UCPlot::setUcShowCursorSmooth(bool on)
{
    showCursorSmooth_ = on;
    if (handles_.TypeSwitched)
        handles_.TypeSwitched(plotType_);
}

// --- set-up ----------------------------------------------------------------------------------

void UCPlot::InitCurve(int nTime, int nMagn, int nPhase, int nUnwrap, int nGroupDelay)
{
    // highest_ holds the highest curve index per type. Each table gets max(h, -1) + 1 entries, so
    // h = 3 gives 4 entries and h = -1 or lower gives none.
    highest_ = {nTime, nMagn, nPhase, nUnwrap, nGroupDelay};
    for (std::size_t t = 0; t < highest_.size(); ++t) {
        const auto n = static_cast<std::size_t>(std::max(highest_[t], -1) + 1);
        slots_[t].resize(n);
        traces_[t].resize(n);
        // Positions are zeroed first; setTraceEntries then fills every entry from index 0 to
        // highest_.
        positions_[t].assign(n, 0);
    }
    setTraceEntries(true);
    map_.resetFreqRange();
}

void UCPlot::setTraceEntries(bool fromFile)
{
    // Stored positions are used only when loading was asked for, the family keeps layout files and
    // the positions file was read.
    const bool stored = fromFile && family_.HasLayoutFiles && LoaPlotPosTraces(plotIdx_);
    for (std::size_t t = 0; t < highest_.size(); ++t) {
        for (int i = 0; i <= highest_[t]; ++i) {
            const auto k = static_cast<std::size_t>(i);
            TraceEntry& e = traces_[t][k];
            e.CurveIndex = i;
            // An entry past the family's tables is shown, has an empty name, and takes its own
            // index as its position.
            e.Shown = k < family_.ShownAfterInit[t].size() ? family_.ShownAfterInit[t][k] : true;
            e.Name = k < family_.Names[t].size() ? family_.Names[t][k] : std::string();
            const auto& source = stored ? storedPositions_[t] : family_.DefaultPositions[t];
            // Example: with DefaultPositions {1, 0} and three curves, the positions become 1, 0,
            // 2.
            positions_[t][k] = k < source.size() ? source[k] : static_cast<std::int16_t>(i);
        }
    }
}

// Resets the view state of a plot: the frequency range, X modes, shifts, drag, modes and read-out.
// The group-delay shift survives unless the family says otherwise.
void UCPlot::InitPlot(int plotIdx, int plotType, bool enabled)
{
    for (QLabel* l : labelX_)
        l->resize(dp(family_.XLabelWidth), l->height());
    map_.resetFreqRange();
    plotType_ = plotType;
    enabled_ = enabled;
    plotIdx_ = plotIdx;
    dragActive_ = false;
    pic_->setBand(false, true, 0, 0);
    if (scaleAeq_)
        scaleAeq_->hide();
    xMode_ = {};
    magnShift_ = unwrapShift_ = timeShift_ = 0;
    if (family_.InitResetsGroupDelayShift)
        groupDelayShift_ = 0;
    lastShiftStep_ = 0.5;
    zoomMode_ = shiftMode_ = false;
    labelPlotTypeFix_->setText(QString::fromLatin1(
        PlotTypeCaptions[static_cast<std::size_t>(std::clamp(plotType_, 0, int(Track)))]));
    labelShowAxis_->hide();
    // applyPlotType runs before layoutControls, so the layout works on the new type's tool bar.
    applyPlotType();
    layoutControls();
}

void UCPlot::applyPlotType()
{
    // The hand-over is filled before the redraw, so the selector and the curves agree on order and
    // colours.
    showLinLogPictures();
    setupToolbar();
    fillTraceHandOver();
    redrawPlot();
}

void UCPlot::AddCurve(int ix, int plotType, Bgr colour)
{
    addCurve(ix, plotType, colour);
}

void UCPlot::AddCurve(int ix, int plotType)
{
    // Without a colour of its own, the curve takes the family colour each time it is drawn.
    addCurve(ix, plotType, std::nullopt);
}

void UCPlot::addCurve(int ix, int plotType, std::optional<Bgr> colour)
{
    // A type or index outside the tables sized by InitCurve is ignored without notice.
    if (plotType < 0 || plotType >= CurveTypeCount)
        return;
    auto& curveSlots = slots_[static_cast<std::size_t>(plotType)];
    if (ix < 0 || ix >= static_cast<int>(curveSlots.size()))
        return;
    // A later call for the same curve replaces its slot.
    curveSlots[static_cast<std::size_t>(ix)] = Slot{true, colour};
    // A curve of another type is picked up by the next redraw of that type.
    if (plotType == plotType_)
        redrawPlot();
}

void UCPlot::RefreshColorCurve()
{
    // The curves read the trace colours when drawn; the side scale and the selector are told here.
    if (scaleInternal_)
        scaleInternal_->setColour(ctx_.traceColour(8));
    // applyPlotType refills the hand-over's colour texts and redraws.
    applyPlotType();
}

void UCPlot::ReInitPosTrace(int nTime, int nMagn, int nPhase, int nUnwrap, int nGroupDelay)
{
    // Counts that fit never shrink the tables: every entry up to highest_ is rebuilt.
    const std::array<int, CurveTypeCount> counts{nTime, nMagn, nPhase, nUnwrap, nGroupDelay};
    for (std::size_t t = 0; t < counts.size(); ++t)
        if (counts[t] > highest_[t])
            return; // the tables were never sized for these counts
    // The default positions are used here, never the positions file.
    setTraceEntries(false);
    for (std::size_t t = 0; t < highest_.size(); ++t)
        for (std::size_t i = 0; i < traces_[t].size(); ++i)
            traces_[t][i].Shown = i < family_.DefaultShown[t].size() && family_.DefaultShown[t][i];
    pushShownToSelector();
    applyPlotType();
}

void UCPlot::fillTraceHandOver()
{
    // PlotMenuIdx is set even for a family without a selector.
    ctx_.PlotMenuIdx = plotIdx_;
    if (!family_.HasSelector || plotType_ < 0 || plotType_ >= CurveTypeCount)
        return;
    const auto t = static_cast<std::size_t>(plotType_);
    TraceHandOver& h = ctx_.HandOver;
    h.List = traces_[t];
    for (std::size_t k = 0; k < h.List.size(); ++k)
        h.List[k].Colour = ColourText(ctx_.curveColour(plotType_, static_cast<int>(k)));
    h.Order.assign(positions_[t].begin(), positions_[t].end());
    // SelectedTrace becomes the last curve whose position is 0. When no position is 0, it keeps
    // its previous value.
    for (std::size_t i = 0; i < h.Order.size(); ++i)
        if (h.Order[i] == 0)
            h.SelectedTrace = static_cast<int>(i);
    if (selector_.Initialize)
        selector_.Initialize(plotIdx_, plotType_);
}

void UCPlot::pushShownToSelector()
{
    // Needs a curve type and the SetCheckbox hook; the flags go out in curve-index order.
    if (plotType_ < 0 || plotType_ >= CurveTypeCount || !selector_.SetCheckbox)
        return;
    std::vector<bool> shown;
    for (const TraceEntry& e : traces_[static_cast<std::size_t>(plotType_)])
        shown.push_back(e.Shown);
    selector_.SetCheckbox(shown);
}

// The selector's chosen trace is not used; only the hand-over is read back.
void UCPlot::UpdateTraceOrder(int plotType, int)
{
    if (plotType >= 0 && plotType < CurveTypeCount) {
        const auto t = static_cast<std::size_t>(plotType);
        const TraceHandOver& h = ctx_.HandOver;
        for (std::size_t i = 0; i < traces_[t].size() && i < h.List.size(); ++i) {
            // An entry's shown flag goes to the curve its CurveIndex names, while Order[i] becomes
            // the position of curve i.
            const int k = h.List[i].CurveIndex;
            if (k >= 0 && k < static_cast<int>(traces_[t].size()))
                traces_[t][static_cast<std::size_t>(k)].Shown = h.List[i].Shown;
            if (i < h.Order.size())
                positions_[t][i] = static_cast<std::int16_t>(h.Order[i]);
        }
    }
    // Saving and redrawing happen even when the type is not a curve type.
    saveLayouts();
    redrawPlot();
}

void UCPlot::saveLayouts()
{
    // The wizard's hook, when set, saves every plot, and it replaces this plot's own save.
    if (ctx_.SaveLayouts) {
        ctx_.SaveLayouts();
        return;
    }
    if (family_.HasLayoutFiles) {
        SavePlotTraces(plotIdx_);
        SavePlotPosTraces(plotIdx_);
    }
}

int UCPlot::CurveAtPosition(int position) const
{
    // A position no curve holds (a damaged order file, a gap in the defaults) and TRACK give
    // curve 0: the redraw then draws it once more beneath the others.
    if (plotType_ < 0 || plotType_ >= CurveTypeCount)
        return 0;
    const auto& pos = positions_[static_cast<std::size_t>(plotType_)];
    // When several curves hold the position, the lowest index is found first.
    for (std::size_t i = 0; i < pos.size(); ++i)
        if (pos[i] == position)
            return static_cast<int>(i);
    return 0;
}

// --- layout files ----------------------------------------------------------------------------

std::string UCPlot::layoutPath(bool positions, int idx) const
{
    // An empty folder falls back to \AEQ\Tmp joined to the program's folder. The flag chooses the
    // positions stem or the shown stem.
    const std::string folder = ctx_.LayoutFolder.empty() ? AppFolder::Join("\\AEQ\\Tmp") : ctx_.LayoutFolder;
    return LayoutFilePath(folder, positions ? family_.PositionsStem : family_.ShownStem, idx);
}

bool UCPlot::SavePlotPosTraces(int idx)
{
    if (!family_.HasLayoutFiles)
        return false;
    return WriteLayoutFile(layoutPath(true, idx), positions_);
}

bool UCPlot::LoaPlotPosTraces(int idx)
{
    if (!family_.HasLayoutFiles)
        return false;
    // A failed read leaves storedPositions_ as it was and returns false; a successful read
    // replaces every group.
    auto groups = ReadPositionsFile(layoutPath(true, idx), family_);
    if (!groups)
        return false;
    storedPositions_ = *groups;
    return true;
}

bool UCPlot::SavePlotTraces(int idx)
{
    if (!family_.HasLayoutFiles)
        return false;
    LayoutGroups shown;
    for (std::size_t t = 0; t < traces_.size(); ++t)
        for (const TraceEntry& e : traces_[t])
            shown[t].push_back(e.Shown ? -1 : 0);
    return WriteLayoutFile(layoutPath(false, idx), shown);
}

bool UCPlot::LoaPlotTraces(int idx)
{
    if (!family_.HasLayoutFiles)
        return false;
    // For a family without layout files, the method has already returned before this point,
    // leaving the flags and the selector untouched.
    const auto groups = ReadShownFile(layoutPath(false, idx), family_);
    for (std::size_t t = 0; t < traces_.size(); ++t)
        for (std::size_t i = 0; i < traces_[t].size(); ++i) {
            const auto& source = groups ? (*groups)[t] : std::vector<std::int16_t>{};
            if (groups)
                traces_[t][i].Shown = i < source.size() && source[i] != 0;
            else
                traces_[t][i].Shown = i < family_.DefaultShown[t].size() && family_.DefaultShown[t][i];
        }
    // The selector gets the flags whether or not the file was read; the return value tells which
    // case it was.
    pushShownToSelector();
    return groups.has_value();
}

// --- attachments and state -------------------------------------------------------------------

void UCPlot::attachSelector(PlotSelectorHooks hooks)
{
    selector_ = std::move(hooks);
    // The widget moves into the picture, is placed at its corner and is visible only while drawing
    // is on.
    if (selector_.Widget) {
        selector_.Widget->setParent(pic_);
        placeSelector();
        selector_.Widget->setVisible(enabled_);
    }
    // The hand-over is filled at once, so a new selector starts from the current list and order.
    fillTraceHandOver();
}

QWidget* UCPlot::picture() const
{
    return pic_;
}

const QImage& UCPlot::image() const
{
    return pic_->image();
}

AxisRangeRecord* UCPlot::record(int plotType)
{
    // plotIdx_ is clamped to 0..2, so it always picks one of the three rows.
    const auto i = static_cast<std::size_t>(std::clamp(plotIdx_, 0, 2));
    switch (plotType) {
    case Time:
        return &ctx_.Ranges.Time[i];
    case Magnitude:
        return &ctx_.Ranges.Magn[i];
    case PhaseUnwrap:
        return &ctx_.Ranges.Unwrap[i];
    case GroupDelay:
        return &ctx_.Ranges.GroupDelay[i];
    // PHASE and TRACK keep no range record.
    default:
        return nullptr;
    }
}

const AxisRangeRecord* UCPlot::record(int plotType) const
{
    // Casting away const only shares the lookup; nothing is changed.
    return const_cast<UCPlot*>(this)->record(plotType);
}

AxisPair UCPlot::range(int plotType) const
{
    const AxisRangeRecord* r = record(plotType);
    // PHASE always spans -180..180; TRACK gives 0..0.
    if (!r)
        return plotType == Phase ? AxisPair{-180, 180} : AxisPair{};
    // TIME keeps its zoomed range in X and every other type in Y.
    return plotType == Time ? AxisPair{r->XMin, r->XMax} : AxisPair{r->YMin, r->YMax};
}

int UCPlot::xAxisMode(int plotType) const
{
    // Types outside 0..5 read as Log.
    return plotType >= 0 && plotType < 6 ? xMode_[static_cast<std::size_t>(plotType)] : Log;
}

double UCPlot::shift(int plotType) const
{
    // Types without a shift, for which shiftOf gives null, read as 0.
    const double* s = const_cast<UCPlot*>(this)->shiftOf(plotType);
    return s ? *s : 0.0;
}

AxisMap::FreqAxis UCPlot::frequencyAxis() const
{
    // Spans the mapping's PlotWidthPx in the shown type's Log or Lin mode.
    return map_.freqAxis(xAxisMode(plotType_), map_.PlotWidthPx);
}

AxisMap::LevelAxis UCPlot::magnitudeAxis(double height) const
{
    const AxisPair r = range(Magnitude);
    return AxisMap::LevelAxis{r.Lo, r.Hi, height};
}

AxisMap::TimeAxis UCPlot::timeAxis(double width) const
{
    const AxisPair r = range(Time);
    // The TIME shift is kept in milliseconds and the axis in seconds; for example, a shift of 250
    // moves the axis by 0.25 s.
    return AxisMap::TimeAxisOver(r.Lo, r.Hi, width, shift(Time) / 1000);
}

bool UCPlot::traceShown(int plotType, std::string_view name) const
{
    // The first entry of that name decides; an unknown name gives false.
    for (const TraceEntry& e : traceList(plotType))
        if (e.Name == name)
            return e.Shown;
    return false;
}

const std::vector<TraceEntry>& UCPlot::traceList(int plotType) const
{
    // Out-of-range types are clamped to the nearest table rather than rejected.
    return traces_.at(static_cast<std::size_t>(std::clamp(plotType, 0, CurveTypeCount - 1)));
}

const std::vector<std::int16_t>& UCPlot::drawPositions(int plotType) const
{
    return positions_.at(static_cast<std::size_t>(std::clamp(plotType, 0, CurveTypeCount - 1)));
}

CurveSlot UCPlot::curveSlot(int plotType, int curve) const
{
    // Unlike traceList, the type and curve are not clamped here. The family colour is read at call
    // time, so trace colour changes show at the next draw.
    const Slot& s = slots_.at(static_cast<std::size_t>(plotType)).at(static_cast<std::size_t>(curve));
    return CurveSlot{s.OwnColour.value_or(ctx_.curveColour(plotType, curve)), s.Enabled};
}

const ZoomUndoStack& UCPlot::undoStack(int plotType) const
{
    return undo_.at(static_cast<std::size_t>(std::clamp(plotType, 0, CurveTypeCount - 1)));
}

QString UCPlot::limitText(int box) const
{
    // box is 0 for the lower box and 1 for the upper.
    return boxes_.at(static_cast<std::size_t>(box))->text();
}

QString UCPlot::readoutText() const
{
    return labelShowAxis_->text();
}

bool UCPlot::readoutVisible() const
{
    return labelShowAxis_->isVisible();
}

QString UCPlot::caption() const
{
    return labelPlotTypeFix_->text();
}

PlotToolButton* UCPlot::toolButton(Tool tool) const
{
    return tools_.at(static_cast<std::size_t>(tool));
}

PlotLimitBox* UCPlot::limitBox(int box) const
{
    return boxes_.at(static_cast<std::size_t>(box));
}

QWidget* UCPlot::plotTypeLabel() const
{
    return labelPlotType_;
}

QLabel* UCPlot::xLabel(int i) const
{
    return labelX_.at(static_cast<std::size_t>(i));
}

QLabel* UCPlot::yLabel(int i) const
{
    return labelY_.at(static_cast<std::size_t>(i));
}

void UCPlot::resizeEvent(QResizeEvent*)
{
    // Every resize re-runs the layout of the children and the picture.
    layoutControls();
}

} // namespace CorrPlot

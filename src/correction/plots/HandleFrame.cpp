// The calculation plot's editing frame: construction, the drag steps, the read-out and the target
// and post-EQ band handles.
#include "correction/plots/HandleFrame.h"

#include "controls/ControlStyle.h"
#include "core/ModCommon.h"
#include "core/NumberText.h"
#include "correction/plots/DragMarkers.h"
#include "correction/plots/PlotNumbers.h"
#include "correction/plots/UCPlot.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

using ControlStyle::bgrColour;
using ControlStyle::px;
using CorrPlot::Round;

// ---- handle spot ---------------------------------------------------------------------------------

HandleSpot::HandleSpot(bool round, QWidget* parent) : QWidget(parent), round_(round)
{
    // The translucent background lets the picture show around the circle or rounded square, since
    // the widget is a full rectangle.
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::SizeAllCursor);
    // The frame takes half of this width as handleHalf_ and offsets every band handle by it, so
    // the centre of the mark, not its corner, sits on the value.
    resize(px(120), px(120));
    // A spot stays hidden until a Show or Set call places it from a row.
    hide();
}

void HandleSpot::setColours(quint32 fillColour, quint32 borderColour)
{
    // Repaints only when a colour really differs, because ShowPeqCursors and the focus calls set
    // the colours of all ten handles each time.
    if (fill != fillColour || border != borderColour) {
        fill = fillColour;
        border = borderColour;
        update();
    }
}

void HandleSpot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(bgrColour(border));
    p.setBrush(bgrColour(fill));
    // The half-pixel inset keeps the one-pixel outline inside the widget, so its outer edge is not
    // clipped.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Target band handles and segment ends are round; post-EQ band handles are rounded squares.
    if (round_)
        p.drawEllipse(r);
    else
        p.drawRoundedRect(r, 2, 2);
}

void HandleSpot::mousePressEvent(QMouseEvent* e)
{
    // held_ makes only a drag that began on this spot report moves and a release.
    held_ = true;
    // The pressing button is OR-ed in, so the button code always contains it.
    if (onDown)
        onDown(DragMarkers::ButtonCode(e->buttons() | e->button()), DragMarkers::ShiftCode(e->modifiers()),
               float(e->position().x()), float(e->position().y()));
}

void HandleSpot::mouseMoveEvent(QMouseEvent* e)
{
    if (held_ && onMove)
        onMove(DragMarkers::ButtonCode(e->buttons()), DragMarkers::ShiftCode(e->modifiers()),
               float(e->position().x()), float(e->position().y()));
}

void HandleSpot::mouseReleaseEvent(QMouseEvent* e)
{
    // A release with no press here, for example after a press elsewhere, reports nothing.
    if (!held_)
        return;
    held_ = false;
    // Only the released button is reported, since buttons() no longer holds it at this point.
    if (onUp)
        onUp(DragMarkers::ButtonCode(e->button()), DragMarkers::ShiftCode(e->modifiers()),
             float(e->position().x()), float(e->position().y()));
}

// ---- the frame -----------------------------------------------------------------------------------

CalcEditFrame::CalcEditFrame(HandleContext* context, CorrPlot::UCPlot& plot, QWidget* parent)
    : QWidget(parent), ctx_(context), plot_(plot), drag_(plot.dragDispatcher())
{
    // A translucent background lets the plot's picture show everywhere the frame has no handle.
    setAttribute(Qt::WA_TranslucentBackground);
    // The frame itself takes no pointer event: with tracking on, its moves (ignored by the base
    // handlers) reach the picture below, as its presses do, for the hover read-out and the zoom.
    setMouseTracking(true);
    // These are default trace colours in 0xBBGGRR order, kept until setPeqColours gives the side
    // scale's colours.
    peq_[0].colour = 0x00FF00;
    peq_[1].colour = 0xFF0000;

    // Each set has ten band handles: set 0 target (round), set 1 post EQ (square). Press and
    // release act at once, but a move only goes to the dispatcher, which defers it and hands it
    // back through runStep.
    for (int set = 0; set < 2; ++set) {
        for (int i = 0; i < 10; ++i) {
            auto* spot = new HandleSpot(set == 0, this);
            spot->onDown = [this, set, i](int, int, float x, float y) { peqDown(set, i, x, y); };
            spot->onMove = [this, set, i](int b, int s, float x, float y) {
                drag_.move(set == 0 ? DragKind::TargetPeq : DragKind::PostPeq, i, b, s, x, y);
            };
            spot->onUp = [this, set, i](int, int, float, float) { peqUp(set, i); };
            peq_[std::size_t(set)].spots[std::size_t(i)] = spot;
        }
    }
    // Half the real handle size, after px scaling, with integer division: a width of 9 gives 4.
    handleHalf_ = peq_[0].spots[0]->width() / 2;
    // These are the two cyan end handles of the slope segment.
    for (int i = 0; i < 2; ++i) {
        auto* spot = new HandleSpot(true, this);
        spot->setColours(0x00FFFF, 0x00FFFF);
        spot->onDown = [this, i](int, int, float x, float y) { segDown(i, x, y); };
        spot->onMove = [this, i](int b, int s, float x, float y) {
            drag_.move(DragKind::Segment, i, b, s, x, y);
        };
        spot->onUp = [this](int, int, float, float) { segUp(); };
        seg_[std::size_t(i)] = spot;
    }
    // There are four pairs of range lines, indexed as in RangePair; RangeDragKind turns a pair
    // index into its drag kind.
    for (int pair = 0; pair < 4; ++pair) {
        for (int i = 0; i < 2; ++i) {
            auto* line = new UCverticalLine(this);
            line->hide();
            connect(line, &UCverticalLine::mMouseDown, this,
                    [this, pair, i](int, int, float x, float) { rangeDown(pair, i, x); });
            connect(line, &UCverticalLine::mMouseMove, this, [this, pair, i](int b, int s, float x, float y) {
                drag_.move(RangeDragKind(pair), i, b, s, x, y);
            });
            connect(line, &UCverticalLine::mMouseUp, this,
                    [this, pair](int, int, float, float) { rangeUp(pair); });
            lines_[std::size_t(pair)][std::size_t(i)] = line;
        }
    }
    // Half the line width centres a line on a frequency or time pixel: its left is that pixel
    // minus lineHalf_.
    lineHalf_ = lines_[0][0]->width() / 2;
    // These are the start (0) and stop (1) lines of the IR cut window.
    for (int i = 0; i < 2; ++i) {
        auto* line = new UCverticalLine(this);
        line->hide();
        connect(line, &UCverticalLine::mMouseDown, this,
                [this, i](int, int, float x, float) { windowDown(i, x); });
        connect(line, &UCverticalLine::mMouseMove, this,
                [this, i](int b, int s, float x, float y) { drag_.move(DragKind::IrWindow, i, b, s, x, y); });
        connect(line, &UCverticalLine::mMouseUp, this, [this](int, int, float, float) { windowUp(); });
        window_[std::size_t(i)] = line;
    }
    // There are ten correction cursors per side (0 magnitude, 1 phase). A cursor that loses the
    // focus reports it through cursorLostFocus.
    for (int phase = 0; phase < 2; ++phase) {
        for (int i = 0; i < 10; ++i) {
            auto* c = new UCCursor(this);
            c->hide();
            connect(c, &UCCursor::mMouseDown, this,
                    [this, phase, i](int, int, float x, float y) { cursorDown(phase, i, x, y); });
            connect(c, &UCCursor::mMouseMove, this, [this, phase, i](int b, int s, float x, float y) {
                drag_.move(CursorDragKind(phase), i, b, s, x, y);
            });
            connect(c, &UCCursor::mMouseUp, this,
                    [this, phase, i](int, int, float, float) { cursorUp(phase, i); });
            connect(c, &UCCursor::LostFocus, this, [this, phase, i] { cursorLostFocus(phase, i); });
            cursors_[std::size_t(phase)][std::size_t(i)] = c;
        }
    }
    // The default read-out is a right-aligned green label, shown only while a drag runs.
    auto* label = new QLabel(this);
    label->setFont(ControlStyle::font(QStringLiteral("Liberation Sans"), 12, true));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, bgrColour(0x00C000));
    label->setPalette(pal);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->hide();
    // setReadoutLabel may replace this label with the plot's own label.
    readout_ = label;
}

CalcEditFrame::~CalcEditFrame()
{
    // A cursor that holds the focus loses it while the children go; its report must not reach
    // a frame that is already half gone.
    for (auto& set : cursors_)
        for (auto* c : set)
            disconnect(c, nullptr, this, nullptr);
}

void CalcEditFrame::MappingChanged()
{
    // Handles placed through the old mapping (before the first drawing, before a resize or a zoom)
    // would stay where that mapping put them.
    if (!drag_.active)
        ReplaceFromSources();
}

void CalcEditFrame::ReplaceFromSources()
{
    // Only a pair whose lines are already visible moves, to the grid row marked Changed. A missing
    // column places that line at frequency 0.
    const auto replaceSmooth = [this](int pair, const GridRowTable& rows, int mode) {
        const GridRow* r = rows.row(rows.Changed);
        if (r && lines_[std::size_t(pair)][0]->isVisible())
            SetCursorSmooth(mode, r->Col1.value_or(0), r->Col2.value_or(0));
    };
    // Type 1 is the magnitude plot and types 2 to 4 are phase plots. Any other type re-places
    // nothing here.
    if (plotType() == 1) {
        SetFocusCorrMagn();
        replaceSmooth(SmoothMagn, ctx_->rows->SmoothMagnRows, 0);
        if (segShown_) {
            // The segment state flag is saved around SetCursorSeg, so a mere re-placement leaves
            // it as it was.
            const bool state = ctx_->flags.SegCursorState;
            SetCursorSeg(segRow_);
            ctx_->flags.SegCursorState = state;
        }
        ShowCorrCursors(0);
    } else if (isPhaseType()) {
        SetFocusCorrPhase();
        replaceSmooth(SmoothPhase, ctx_->rows->SmoothPhaseRows, 1);
        ShowCorrCursors(1);
    }
}

void CalcEditFrame::setReadoutLabel(QLabel* label)
{
    // A null label is ignored. The old label is deleted only when this frame is its parent, so the
    // frame's own default goes but a label owned elsewhere stays.
    if (!label)
        return;
    if (readout_ && readout_->parentWidget() == this)
        delete readout_;
    readout_ = label;
}

void CalcEditFrame::setCorrectionGrids(GridTab* magnitude, GridTab* phase)
{
    corrGrids_[0] = magnitude;
    corrGrids_[1] = phase;
}

void CalcEditFrame::setPeqColours(quint32 target, quint32 post)
{
    // The side scale took new colours: every band handle black with a border of its trace.
    const std::array<quint32, 2> colours{target, post};
    for (std::size_t set = 0; set < 2; ++set) {
        peq_[set].colour = colours[set];
        for (auto* spot : peq_[set].spots)
            spot->setColours(0x000000, colours[set]);
    }
}

void CalcEditFrame::resizeEvent(QResizeEvent*)
{
    // Range lines span the height from y = 1, window lines from y = 0. Each keeps its x and is
    // resized only when its height differs.
    for (auto& pair : lines_)
        for (auto* line : pair)
            if (line->height() != height())
                line->setGeometry(line->x(), 1, line->width(), height());
    for (auto* line : window_)
        if (line->height() != height() || line->y() != 0)
            line->setGeometry(line->x(), 0, line->width(), height());
}

void CalcEditFrame::paintEvent(QPaintEvent*)
{
    // The segment line is drawn only while the segment handles are shown.
    if (!segShown_)
        return;
    QPainter p(this);
    p.setPen(bgrColour(0x00FFFF));
    p.drawLine(segLine_);
}

AxisMap::FreqAxis CalcEditFrame::axis() const
{
    return plot_.frequencyAxis();
}

AxisMap::TimeAxis CalcEditFrame::timeAxis() const
{
    return plot_.timeAxis(width());
}

int CalcEditFrame::plotType() const
{
    return plot_.ucPlotType();
}

bool CalcEditFrame::ucShowCursor() const
{
    return plot_.ucShowCursor();
}

bool CalcEditFrame::ucShowCursorPost() const
{
    return plot_.ucShowCursorPost();
}

bool CalcEditFrame::ucShowCursorSmooth() const
{
    return plot_.ucShowCursorSmooth();
}

bool CalcEditFrame::isPhaseType() const
{
    const int type = plotType();
    return type >= 2 && type <= 4;
}

float CalcEditFrame::xs(double freq)
{
    // The frequency's pixel is rounded to a whole pixel, so handles and lines land on pixel
    // columns.
    return float(Round(axis().toPixel(freq), 0));
}

std::optional<double> CalcEditFrame::freqAt(double p) const
{
    // With no scale a drag keeps the frequency it had.
    const AxisMap::FreqAxis a = axis();
    // An invalid axis gives no frequency, and each caller then keeps the value it had.
    if (!a.valid())
        return std::nullopt;
    return a.toFreq(p);
}

QString CalcEditFrame::num(double v)
{
    // The decimal separator follows the application's DecimalComma setting.
    return QString::fromStdString(NumberText::FormatNumber(v, ModCommon::DecimalComma));
}

void CalcEditFrame::writeReadout(const QString& text)
{
    readout_->setText(text);
    readout_->adjustSize();
    // The label is right-aligned. As the frame's child it uses the frame's width. Otherwise it
    // uses x() + width(), the frame's right edge in its parent's coordinates.
    const int right = readout_->parentWidget() == this ? width() : x() + width();
    // adjustSize may change the width, so the label moves to keep its right edge fixed; its y
    // stays.
    readout_->move(right - readout_->width(), readout_->y());
}

void CalcEditFrame::showReadout(bool show)
{
    readout_->setVisible(show);
    // Raising keeps the read-out above the handles that were raised while placing.
    if (show)
        readout_->raise();
}

void CalcEditFrame::runStep(const DragStep& s)
{
    const float x = float(s.x), y = float(s.y);
    switch (s.kind) {
    case DragKind::IrWindow:
        windowStep(s.index, x);
        break;
    case DragKind::TargetPeq:
    case DragKind::PostPeq:
        // TargetPeq maps to set 0 and PostPeq to set 1.
        peqStep(s.kind == DragKind::TargetPeq ? 0 : 1, s.index, x, y);
        break;
    case DragKind::SmoothMagnRange:
    case DragKind::SmoothPhaseRange:
    case DragKind::CorrMagnRange:
    case DragKind::CorrPhaseRange:
        rangeStep(RangePairOf(s.kind), s.index, x);
        break;
    case DragKind::CorrMagnCursor:
    case DragKind::CorrPhaseCursor:
        cursorStep(CursorSideOf(s.kind), s.index, x, y);
        break;
    case DragKind::Segment:
        segStep(s.index, x, y);
        break;
    // The plot handles area zoom itself, so the frame does nothing for it.
    case DragKind::AreaZoom: // the plot's own
    case DragKind::None:
        break;
    }
}

// ---- target and post-EQ bands --------------------------------------------------------------------

bool CalcEditFrame::peqTraceShown(int set) const
{
    return plot_.traceShown(CorrPlot::Magnitude, set == 0 ? "Target" : "PostEQ");
}

const GridRowTable& CalcEditFrame::peqRows(int set) const
{
    return set == 0 ? ctx_->rows->TargetPeqRows : ctx_->rows->PostPeqRows;
}

void CalcEditFrame::placeSpot(HandleSpot* spot, float left, float top)
{
    // Rounds to the nearest pixel and moves only on change. The spot is raised every time, so a
    // band handle stays above the lines.
    const QPoint at(int(std::lround(left)), int(std::lround(top)));
    if (spot->pos() != at)
        spot->move(at);
    spot->raise();
}

void CalcEditFrame::SetPeqCursor(int set, int n, double f, double g)
{
    // Band indices outside 0–9 are ignored.
    if (n < 0 || n > 9)
        return;
    PeqSet& ps = peq_[std::size_t(set)];
    // The handle's centre sits on (f, g). For example, a frequency at pixel 200 with handleHalf_ 4
    // gives left 196.
    ps.top[std::size_t(n)] = float(plot_.mapping().gainAxis().toRow(g) - handleHalf_);
    ps.left[std::size_t(n)] = xs(f) - float(handleHalf_);
    placeSpot(ps.spots[std::size_t(n)], ps.left[std::size_t(n)], ps.top[std::size_t(n)]);
}

void CalcEditFrame::ShowPeqCursors(int set, bool fmode)
{
    PeqSet& ps = peq_[std::size_t(set)];
    const GridRowTable& rows = peqRows(set);
    bool anySelected = false;
    // Only the first ten rows are checked, one for each handle.
    for (int i = 0; i < 10; ++i)
        if (const GridRow* r = rows.row(i); r && r->Selected)
            anySelected = true;
    // Band handles exist only on the magnitude plot; every other type hides them all.
    if (plotType() != 1) {
        for (auto* spot : ps.spots)
            spot->hide();
        return;
    }
    // When the trace is hidden or no band is selected, all handles hide, and the side scale is
    // still asked to update.
    if (!peqTraceShown(set) || !anySelected) {
        for (auto* spot : ps.spots)
            spot->hide();
        emit UpdateEqScaleWanted();
        return;
    }
    emit UpdateEqScaleWanted();
    for (int i = 0; i < 10; ++i) {
        const GridRow* r = rows.row(i);
        HandleSpot* spot = ps.spots[std::size_t(i)];
        // A band's row is its one home: the handle sits at the row's frequency and gain.
        if (fmode && r && r->Used && r->Enabled && r->filled()) {
            SetPeqCursor(set, i, *r->Col1, *r->Col2);
            spot->show();
            spot->raise();
        } else {
            spot->hide();
        }
        // A selected row's handle is filled with the trace colour, even if hidden; the border
        // stays as it was.
        spot->setColours(r && r->Selected ? ps.colour : 0x000000, spot->border);
    }
}

void CalcEditFrame::SetPeqFocus(int set, int index)
{
    PeqSet& ps = peq_[std::size_t(set)];
    // Only the handle at index is highlighted; an index outside 0–9, such as -1, clears all ten.
    for (int i = 0; i < 10; ++i)
        ps.spots[std::size_t(i)]->setColours(i == index ? ps.colour : 0x000000,
                                             ps.spots[std::size_t(i)]->border);
    // A hidden trace forces fmode false, which hides the handles.
    const bool mode = set == 0 ? ucShowCursor() : ucShowCursorPost();
    ShowPeqCursors(set, peqTraceShown(set) ? mode : false);
}

void CalcEditFrame::LostPeqFocus(int set)
{
    for (auto* spot : peq_[std::size_t(set)].spots)
        spot->setColours(0x000000, spot->border);
    // Colours are cleared in any case; handles are shown again only while the trace is visible.
    if (peqTraceShown(set))
        ShowPeqCursors(set, set == 0 ? ucShowCursor() : ucShowCursorPost());
}

void CalcEditFrame::peqDown(int set, int i, float x, float y)
{
    // Positions arrive in the spot's own coordinates. As the spot follows the drag, x - pressX_ in
    // each step is the move since the last placement.
    pressX_ = x;
    pressY_ = y;
    showReadout(true);
    // Every fill is cleared first, so only the pressed handle ends up in the trace colour.
    LostPeqFocus(set);
    HandleSpot* spot = peq_[std::size_t(set)].spots[std::size_t(i)];
    spot->setColours(peq_[std::size_t(set)].colour, spot->border);
    if (set == 0)
        emit SendPEQSelected(i);
    else
        emit SendPEQSelectedPost(i);
    // An active drag makes MappingChanged skip re-placement and lets peqStep act.
    drag_.active = true;
}

void CalcEditFrame::peqStep(int set, int i, float x, float y)
{
    if (!drag_.active || i < 0 || i > 9)
        return;
    PeqSet& ps = peq_[std::size_t(set)];
    const float c = float(handleHalf_);
    float& left = ps.left[std::size_t(i)];
    float& top = ps.top[std::size_t(i)];
    // The handle centre is kept between the pixels of 20 Hz and 20 kHz.
    left += x - pressX_;
    if (left + c >= xs(20000))
        left = xs(20000) - c;
    if (left + c <= xs(20))
        left = xs(20) - c;
    // Gain is kept within ±15 dB at the centre; +15 dB is the upper, smaller row.
    top += y - pressY_;
    const AxisMap::LevelAxis gains = plot_.mapping().gainAxis();
    if (top + c < gains.toRow(15))
        top = float(gains.toRow(15) - c);
    if (top + c > gains.toRow(-15))
        top = float(gains.toRow(-15) - c);
    placeSpot(ps.spots[std::size_t(i)], left, top);
    // With no valid axis the frequency keeps its last value; the gain is always recomputed.
    if (const auto f = freqAt(left + c))
        valueA_ = Round(*f, 1);
    // The values sent keep one decimal, but the read-out shows whole Hz. For example, 1234.56 Hz
    // is sent as 1234.6 and shown as 1235Hz.
    valueB_ = Round(gains.toValue(top + c), 1);
    writeReadout(num(Round(valueA_, 0)) + QStringLiteral("Hz; ") + num(Round(valueB_, 1)) +
                 QStringLiteral("dB"));
    // A band value goes out on every step, not only on release.
    if (set == 0)
        emit SendPEQ(i, valueA_, valueB_);
    else
        emit SendPEQPost(i, valueA_, valueB_);
}

void CalcEditFrame::peqUp(int set, int i)
{
    // Ending the drag lets MappingChanged re-place handles again. The focus signal then goes to
    // the grid row of the band.
    drag_.active = false;
    showReadout(false);
    if (set == 0)
        emit SendFocusToTargetPEQ(i);
    else
        emit SendFocusToTargetPEQPost(i);
}

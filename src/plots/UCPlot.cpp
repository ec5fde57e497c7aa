// The edit window's response plot: one channel's curve, its draggable PEQ points, the CURSOR and EXT IR
// switches, VIEW.
#include "plots/UCPlot.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/DeviceImage.h"
#include "core/DeviceTable.h"
#include "core/ModCommon.h"
#include "core/Rounding.h"
#include "core/WorkspaceTables.h"
#include "dsp/ChannelResponse.h"
#include "dsp/CurveBuffers.h"
#include "plots/FrmImportFdt.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include <cmath>

namespace {

int PointSize()
{
    // Scaled by the control kit, so points keep the same size on every screen scale.
    return PlotFrame::Px(14);
}
float PointHalfOf()
{
    // Half the point size, which converts between a point label's top-left corner and its centre.
    return static_cast<float>(PointSize()) / 2.0f;
}
const QColor LampOn(250, 160, 28);
const QColor LampOffFill(100, 100, 100);
const QColor LampOffBorder(82, 99, 131);

// Takes 0xRRGGBB from CurveColors into a QColor.
QColor FromRgb(std::uint32_t rgb)
{
    return QColor::fromRgb(static_cast<QRgb>(rgb));
}

// Casts an int index for std::array and vector subscripts.
std::size_t U(int i)
{
    return static_cast<std::size_t>(i);
}

} // namespace

PlotPointLabel::PlotPointLabel(int index, QWidget* parent) : QLabel(parent), index_(index)
{
    // Output points number their bands from 1 again, so point FirstOutputPoint shows "1".
    const int band = index < PeqPoints::FirstOutputPoint ? index : index - PeqPoints::FirstOutputPoint;
    setText(QString::number(band + 1));
    setAlignment(Qt::AlignCenter);
    setFont(ControlStyle::font(QStringLiteral("Arial"), 6.5, true));
    setFixedSize(PointSize(), PointSize());
    setStyleSheet(QStringLiteral("QLabel { color: black; background: rgb(255,255,255); border: 1px solid "
                                 "rgb(64,64,64); border-radius: 3px; }"
                                 "QLabel:disabled { color: rgb(64,64,64); background: rgb(150,150,150); }"));
    setCursor(Qt::SizeAllCursor);
}

void PlotPointLabel::mousePressEvent(QMouseEvent* event)
{
    // Positions are in the label's own coordinates; onPointMoved relies on the label moving with
    // the pointer.
    emit pointPressed(index_, event->position().toPoint());
}

void PlotPointLabel::mouseMoveEvent(QMouseEvent* event)
{
    emit pointMoved(index_, event->position().toPoint());
}

void PlotPointLabel::mouseReleaseEvent(QMouseEvent*)
{
    emit pointReleased(index_);
}

UCPlot::UCPlot(QWidget* parent) : PlotFrame(parent)
{
    btnView_ = new UCButton(this);
    initViewButton();
    connect(btnView_, &UCButton::Click, this, &UCPlot::clickView);

    frameExtIr_ = new QWidget(this);
    frameExtIr_->resize(Px(160), Px(20));
    auto* extFix = new QLabel(QStringLiteral("EXT IR"), frameExtIr_);
    extFix->setGeometry(0, 0, Px(44), Px(20));
    extFix->setFont(ControlStyle::font(QStringLiteral("Arial"), 7, true));
    shapeExtIr_ = new QLabel(frameExtIr_);
    shapeExtIr_->setGeometry(Px(46), Px(2), Px(40), Px(16));
    labelExtIr_[0] = new PlotClickLabel(QStringLiteral("OFF"), frameExtIr_);
    // The OFF/ON click label has the same geometry as the lamp, so its text shows on the lamp and
    // clicks on the lamp toggle EXT IR.
    labelExtIr_[0]->setGeometry(Px(46), Px(2), Px(40), Px(16));
    labelExtIr_[0]->setAlignment(Qt::AlignCenter);
    labelExtIr_[0]->setFont(ControlStyle::font(QStringLiteral("Arial"), 7, true));
    labelExtIr_[0]->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    labelExtIr_[1] = new PlotClickLabel(QStringLiteral("IR \u25BE"), frameExtIr_);
    labelExtIr_[1]->setGeometry(Px(92), 0, Px(60), Px(20));
    labelExtIr_[1]->setAlignment(Qt::AlignCenter);
    labelExtIr_[1]->setCursor(Qt::PointingHandCursor);
    labelExtIr_[1]->setStyleSheet(
        QStringLiteral("color: rgb(192,192,192); border: 1px solid rgb(132,129,130);"));
    setLamp(shapeExtIr_, false, extIrFill_);
    connect(labelExtIr_[0], &PlotClickLabel::clicked, this, &UCPlot::toggleExtIr);
    connect(labelExtIr_[1], &PlotClickLabel::clicked, this, &UCPlot::clickExtIrName);

    labelCursorFix_ = new QLabel(QStringLiteral("CURSOR"), this);
    labelCursorFix_->resize(Px(50), Px(20));
    labelCursorFix_->setFont(ControlStyle::font(QStringLiteral("Arial"), 7, true));
    shapeCursor_ = new QLabel(this);
    shapeCursor_->resize(Px(30), Px(16));
    labelCursor_ = new PlotClickLabel(this);
    labelCursor_->resize(Px(30), Px(16));
    labelCursor_->setCursor(Qt::PointingHandCursor);
    setLamp(shapeCursor_, false, cursorFill_);
    connect(labelCursor_, &PlotClickLabel::clicked, this, &UCPlot::toggleCursor);

    for (int i = 0; i < PeqPoints::PointCount; ++i) {
        // Point labels are children of the picture, so their positions are picture pixels. They
        // stay hidden until SetPosCursor or SetAllPosCursor shows them.
        auto* p = new PlotPointLabel(i, pic_);
        p->hide();
        connect(p, &PlotPointLabel::pointPressed, this, &UCPlot::onPointPressed);
        connect(p, &PlotPointLabel::pointMoved, this, &UCPlot::onPointMoved);
        connect(p, &PlotPointLabel::pointReleased, this, &UCPlot::onPointReleased);
        points_[U(i)] = p;
    }
    ShowAxisButtons();
}

UCPlot::~UCPlot()
{
    // Clears the hooks so no lambda capturing this outlives the plot.
    disconnectCurveHooks();
}

void UCPlot::initViewButton()
{
    btnView_->Initialize(QStringLiteral("VIEW"), 8, QStringLiteral("View all channels"), 0, 0x141414, 0, true,
                         285, 615);
}

void UCPlot::setLamp(QLabel* lamp, bool on, QColor& fill)
{
    // fill is stored back into the member passed in. When on, the border takes the same orange as
    // the fill.
    fill = on ? LampOn : LampOffFill;
    const QColor border = on ? LampOn : LampOffBorder;
    lamp->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 4px;")
                            .arg(fill.name(), border.name()));
}

void UCPlot::layoutTopRow()
{
    // Clears the five 20-pixel axis buttons with their 4-pixel gaps, plus an 8-pixel margin.
    const int afterButtons = PicLeft() + 5 * (Px(20) + Px(4)) + Px(8);
    if (frameExtIr_->pos() != QPoint(afterButtons, Px(6)))
        frameExtIr_->move(afterButtons, Px(6));
    const int cursorLeft = afterButtons + frameExtIr_->width() + Px(12);
    labelCursorFix_->move(cursorLeft, Px(6));
    shapeCursor_->move(cursorLeft + Px(52), Px(8));
    labelCursor_->move(cursorLeft + Px(52), Px(8));
    // The type selector stands centred over the picture, its unit caption and VIEW after it. On
    // a narrow plot the three move left, but never over the switches; where even that is too
    // narrow, the unit caption and VIEW take a second row.
    const int switchesRight = labelCursor_->x() + labelCursor_->width() + Px(2);
    const int gap = Px(2);
    const int rowWidth = framePlotType_->width() + labelUnit_->width() + gap + btnView_->width();
    const int centred = PicLeft() + pic_->width() / 2 - framePlotType_->width() / 2;
    // The row sits centred when it fits, moves left when the right edge would cut it, and never
    // starts before switchesRight; that last clamp wins when the plot is too narrow.
    const int left = std::max(switchesRight, std::min(centred, width() - rowWidth - gap));
    framePlotType_->move(left, Px(6));
    labelUnit_->setVisible(true);
    if (left + rowWidth + gap <= width()) {
        labelUnit_->move(left + framePlotType_->width(), Px(6));
        btnView_->move(labelUnit_->x() + labelUnit_->width() + gap, Px(6));
    } else {
        // Inside the picture's top right corner, clear of the value labels beside it.
        const int top = Px(6) + framePlotType_->height() + gap;
        btnView_->move(pic_->x() + pic_->width() - btnView_->width() - gap, top);
        labelUnit_->move(btnView_->x() - labelUnit_->width() - gap, top);
        btnView_->raise();
        labelUnit_->raise();
    }
    // Keeps the read-out above the rearranged labels and the VIEW button.
    labelShowAxis_->raise();
}

int UCPlot::pageTab(int device) const
{
    // An installed currentPageTabOf overrides the device table; outside that, devices out of range
    // give -1.
    if (currentPageTabOf)
        return currentPageTabOf(device);
    if (device < 0 || device >= DeviceSlotCount)
        return -1;
    return deviceTable().SelectedTab[U(device)];
}

int UCPlot::channelOf(int device) const
{
    if (currentChannelOf)
        return currentChannelOf(device);
    if (device < 0 || device >= DeviceSlotCount)
        return 0;
    // Remembers the last tab in 0..15 for each device, so a page outside that range keeps showing
    // the previous channel.
    const int tab = pageTab(device);
    if (tab >= 0 && tab <= 15)
        lastChannel_[U(device)] = tab;
    return lastChannel_[U(device)];
}

int UCPlot::currentChannel() const
{
    return channelOf(plotDevice_);
}

void UCPlot::Inizialize(int tidx)
{
    plotDevice_ = tidx;
    plotReady_ = false;
    initViewButton();
    // resetAxisStart also marks the plot ready; the layout then sizes the picture that PlacePoint
    // reads.
    resetAxisStart();
    LayoutPlot();
    // Puts point 0 at 10 dB and 1 kHz on the new layout.
    PlacePoint(0, 10.0, 1000.0);
    ShowAxisButtons();
    labelPlotTypeFix_->setText(QStringLiteral("MAGNITUDE"));
}

void UCPlot::connectCurveHooks()
{
    ModGraph::ResponsePlotHooks& h = ModGraph::responsePlotHooks();
    // Reports no channel until the plot is ready, so callers skip an uninitialised plot.
    h.shownChannel = [this](int& device, int& channel) {
        if (!plotReady_)
            return false;
        device = plotDevice_;
        channel = currentChannel();
        return true;
    };
    // The passed curves are ignored; RefreshPlot redraws from the shared curve buffers.
    h.redraw = [this](int device, int channel, ConstCurve, ConstCurve) { RefreshPlot(device, channel); };
    hooksInstalled_ = true;
}

void UCPlot::disconnectCurveHooks()
{
    if (!hooksInstalled_)
        return;
    // Resets the whole shared hook set, including any hook this plot did not install.
    ModGraph::responsePlotHooks() = {};
    hooksInstalled_ = false;
}

void UCPlot::RefreshPlot(int tidx, int)
{
    // Only the bound device is drawn: a group push or another device's refresh recomputes its
    // curves elsewhere and leaves this plot alone.
    if (tidx != plotDevice_)
        return;
    RedrawPlot();
}

void UCPlot::drawCurves(QPainter& painter)
{
    const int dev = plotDevice_;
    const int ch = currentChannel();
    // Bounds come from the curve tables, which can differ from the device-slot limits used
    // elsewhere.
    if (dev < 0 || dev >= CurveDeviceCount || ch < 0 || ch >= CurveChannelCount)
        return;
    const CurveBuffers& cb = curveBuffers();
    const bool magnitude = axis_.PlotType == PlotMath::PlotMagnitude;
    const int mode = magnitude ? 0 : 1;
    const float shift = magnitude ? axis_.YShift : 0.0f;
    // The EXT IR curve is drawn first, in grey, so the channel's own curve is painted over it. In
    // PHASE it uses the single ClippedPhaseCurve.
    if (workspaceTables().ExtIr[U(dev)].On[U(ch)] == 1) {
        if (magnitude)
            DrawCurve(painter, cb.ExtIrCurves.viewMagnitude(dev, ch), mode, shift, QColor(192, 192, 192));
        else
            DrawCurve(painter, cb.ClippedPhaseCurve, mode, shift, QColor(192, 192, 192));
    }
    const CurveTable& t = cb.ChannelResponseCurves;
    DrawCurve(painter, magnitude ? t.viewMagnitude(dev, ch) : t.viewPhase(dev, ch), mode, shift,
              FromRgb(PlotMath::CurveColors[U(ch)]));
}

void UCPlot::PrintExtIR(int idx, int)
{
    if (idx < 0 || idx >= DeviceSlotCount)
        return;
    // The second argument is ignored; the channel always comes from the device's current page.
    const int k = channelOf(idx);
    if (k < 0 || k > 15)
        return;
    const ExtIrState& st = workspaceTables().ExtIr[U(idx)];
    const bool on = st.On[U(k)] == 1;
    setLamp(shapeExtIr_, on, extIrFill_);
    labelExtIr_[0]->setText(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    const std::string& name = st.Names[U(k)];
    // An empty IR name reads as "Flat".
    labelExtIr_[1]->setToolTip(QStringLiteral("IR = ") +
                               (name.empty() ? QStringLiteral("Flat") : QString::fromStdString(name)));
    frameExtIr_->show();
}

void UCPlot::toggleExtIr()
{
    const int dev = plotDevice_;
    const int k = currentChannel();
    if (dev < 0 || dev >= DeviceSlotCount || k < 0 || k > 15)
        return;
    std::int16_t& on = workspaceTables().ExtIr[U(dev)].On[U(k)];
    // Flips 1 and 0 in the workspace table itself.
    on = static_cast<std::int16_t>(1 - on);
    PrintExtIR(dev, k);
    // The response is recomputed before the refresh, so the redraw reads the new curves.
    ModGraph::ComputeChannelResponse(dev, k);
    RefreshPlot(dev, k);
}

void UCPlot::clickExtIrName()
{
    const int dev = plotDevice_;
    const int k = currentChannel();
    if (openImportWindow) {
        openImportWindow(dev, k);
    } else {
        FrmImportFdt window(dev, k, this);
        window.exec();
    }
    // Re-reads the current device and channel after the window closes, because the IR name may
    // have changed.
    PrintExtIR(plotDevice_, currentChannel());
}

void UCPlot::clickView()
{
    // ClickView is emitted between status 1 and status 0; with direct connections its handlers run
    // while status 1 is shown.
    btnView_->eStatus(1, QStringLiteral("VIEW"));
    emit ClickView();
    btnView_->eStatus(0, QStringLiteral("VIEW"));
}

// ---------------------------------------------------------------------------------------------
// PEQ points

void UCPlot::SetLabelCursor(int Value)
{
    cursorOn_ = Value;
    // Only the value 1 lights the lamp.
    setLamp(shapeCursor_, Value == 1, cursorFill_);
}

QPointF UCPlot::pointCentre(int i) const
{
    const PlotPointLabel* p = points_[U(i)];
    return QPointF(p->x() + PointHalfOf(), p->y() + PointHalfOf());
}

void UCPlot::PlacePoint(int i, double gainDb, double freqHz)
{
    // Refreshes the scale from the picture's current size, so points follow a resize.
    PlotMath::UpdateScale(axis_, scale_, pic_->width(), pic_->height());
    const double x = PlotMath::FreqToPixelX(scale_, freqHz);
    const double y = PlotMath::PointRow(axis_, scale_, gainDb);
    const QPoint at(static_cast<int>(std::lround(x - PointHalfOf())),
                    static_cast<int>(std::lround(y - PointHalfOf())));
    PlotPointLabel* p = points_[U(i)];
    // Moves the label only when its position changes, to avoid extra move events.
    if (p->pos() != at)
        p->move(at);
}

void UCPlot::SetPosCursor(int idx, int Index)
{
    // While a point is being dragged, positions written back after ReceivePEQFromPlot cannot move
    // the label under the pointer.
    if (dragHold_ || idx != plotDevice_)
        return;
    const int ch = pageTab(idx);
    if (ch < 0 || ch > 15)
        return;
    const PeqPoints::BandPoint b = PeqPoints::ReadBandPoint(idx, ch, Index);
    if (!b.Valid)
        return;
    PlacePoint(Index, b.GainDb, b.FreqHz);
    // A point is shown only with CURSOR on for that channel and its band not bypassed.
    const bool visible = PeqPoints::CursorFlag(idx, ch) && !b.Bypassed;
    PlotPointLabel* p = points_[U(Index)];
    if (p->isVisibleTo(pic_) != visible)
        p->setVisible(visible);
}

void UCPlot::SetAllPosCursor(int idx, int ch)
{
    if (idx != plotDevice_)
        return;
    std::array<PeqPoints::PointPlan, PeqPoints::PointCount> plan;
    if (!PeqPoints::PlanAllPoints(idx, ch, PeqPoints::CursorFlag(idx, ch), plan))
        return;
    // Goes from the highest index down, so the raised labels end with the lower indices on top.
    for (int i = PeqPoints::PointCount - 1; i >= 0; --i) {
        const PeqPoints::PointPlan& pp = plan[U(i)];
        PlotPointLabel* p = points_[U(i)];
        if (pp.TouchEnabled && p->isEnabled() != pp.Enabled)
            p->setEnabled(pp.Enabled);
        if (pp.Place)
            PlacePoint(i, pp.GainDb, pp.FreqHz);
        if (p->isVisibleTo(pic_) != pp.Visible)
            p->setVisible(pp.Visible);
        if (pp.TouchEnabled)
            p->raise();
    }
}

void UCPlot::RepositionPoints()
{
    const int ch = pageTab(plotDevice_);
    if (ch < 0 || ch > 15)
        return;
    // Channels 0..7 use the input points; channels 8..15 use the output points from
    // FirstOutputPoint.
    const int first = ch < 8 ? 0 : PeqPoints::FirstOutputPoint;
    const int last = ch < 8 ? PeqPoints::FirstOutputPoint - 1 : PeqPoints::PointCount - 1;
    for (int i = last; i >= first; --i) {
        const PeqPoints::BandPoint b = PeqPoints::ReadBandPoint(plotDevice_, ch, i);
        if (b.Valid)
            PlacePoint(i, b.GainDb, b.FreqHz);
    }
}

void UCPlot::toggleCursor()
{
    cursorOn_ = 1 - cursorOn_;
    SetLabelCursor(cursorOn_);
    const int ch = currentChannel();
    // The flag is stored for the current channel, then every point is re-planned with it.
    PeqPoints::SetCursorFlag(plotDevice_, ch, cursorOn_ == 1);
    SetAllPosCursor(plotDevice_, ch);
}

void UCPlot::onPointPressed(int i, QPoint pos)
{
    const int ch = currentChannel();
    // A locked point is disabled and gets no mouse; this also covers a lock set since.
    if (PeqPoints::PointLocked(plotDevice_, ch, i))
        return;
    // The scale must be current before Begin, which derives the plus and minus 15 dB drag limits
    // from it.
    PlotMath::UpdateScale(axis_, scale_, pic_->width(), pic_->height());
    dragging_ = true;
    dragPoint_ = i;
    PlotPointLabel* p = points_[U(i)];
    drag_.Begin(axis_, scale_, static_cast<float>(p->x()), static_cast<float>(p->y()), PointHalfOf());
    // The grab point is in the label's coordinates; later moves are measured from it.
    dragStart_ = pos;
    labelShowAxis_->setText(
        QString::fromStdString(PlotMath::DragText(drag_.DragFreq, drag_.DragGain, ModCommon::DecimalComma)));
    AlignReadout();
    labelShowAxis_->show();
}

void UCPlot::onPointMoved(int i, QPoint pos)
{
    if (!dragging_ || i != dragPoint_)
        return;
    drag_.Move(axis_, scale_, static_cast<float>(pos.x() - dragStart_.x()),
               static_cast<float>(pos.y() - dragStart_.y()));
    points_[U(i)]->move(static_cast<int>(std::lround(drag_.DragLeft)),
                        static_cast<int>(std::lround(drag_.DragTop)));
    // The label now stands where the pointer is; the next offset is measured from there.
    labelShowAxis_->setText(
        QString::fromStdString(PlotMath::DragText(drag_.DragFreq, drag_.DragGain, ModCommon::DecimalComma)));
    AlignReadout();
    labelShowAxis_->repaint();
    // Set before the emit, so updates it causes go through SetPosCursor without moving the dragged
    // label.
    dragHold_ = true;
    emit ReceivePEQFromPlot(plotDevice_, currentChannel(), i, drag_.FreqHz(), drag_.GainCode());
    dragMoved_ = true;
}

void UCPlot::onPointReleased(int i)
{
    if (i != dragPoint_)
        return;
    dragging_ = false;
    dragPoint_ = -1;
    labelShowAxis_->hide();
    // A press without any move sends nothing. dragHold_ is cleared before the final emit, so the
    // point can again be placed from the stored band.
    if (dragMoved_) {
        dragMoved_ = false;
        dragHold_ = false;
        emit ReceivePEQFromPlot(plotDevice_, currentChannel(), i, drag_.FreqHz(), drag_.GainCode());
    }
}

// ---------------------------------------------------------------------------------------------
// Cursor read-out

void UCPlot::picturePressed(QPoint pos)
{
    // The cursor line works only in MAGNITUDE.
    if (axis_.PlotType != PlotMath::PlotMagnitude)
        return;
    const int dev = plotDevice_;
    const int ch = currentChannel();
    if (dev < 0 || dev >= DeviceSlotCount || ch < 0 || ch > 15)
        return;
    QColor colour = FromRgb(PlotMath::CurveColors[U(ch)]);
    const int model = deviceTable()[dev].ModelType;
    const int mode = ModVar::ImageOf(dev)[ImageOffset::OutputMode];
    // These model, channel and OutputMode combinations draw the line yellow instead of the channel
    // colour; EXT IR grey takes precedence over both.
    const bool summed = (model == 8 && ch >= 8 && mode == 1) ||
                        (model == 9 && (((ch == 8 || ch == 9 || ch == 12 || ch == 13) && mode == 1) ||
                                        (ch >= 10 && ch <= 13 && mode == 3)));
    if (workspaceTables().ExtIr[U(dev)].On[U(ch)] == 1)
        colour = QColor(160, 160, 160);
    else if (summed)
        colour = QColor(255, 255, 0);
    pic_->lineColour = colour;
    labelShowAxis_->show();
    CursorReadout(pos);
    pic_->setCursor(Qt::CrossCursor);
    dragging_ = true;
}

void UCPlot::pictureMoved(QPoint pos)
{
    // Ignores picture moves while a PEQ point is being dragged.
    if (dragPoint_ >= 0)
        return;
    CursorReadout(pos);
}

void UCPlot::CursorReadout(QPoint pos)
{
    PlotMath::UpdateScale(axis_, scale_, pic_->width(), pic_->height());
    const auto& grid = frequencyGrid().FrequencyGrid;
    // Snaps the pointer to the nearest frequency-grid point; the curve value is read at that grid
    // index.
    const PlotMath::GridReadout r = PlotMath::CursorGridPoint(scale_, pos.x(), grid);
    QString text;
    if (r.Shown) {
        const int dev = plotDevice_;
        const int ch = currentChannel();
        const bool ext = workspaceTables().ExtIr[U(dev)].On[U(ch)] == 1;
        // The value comes from the curve that is shown on top: the EXT IR curve when it is on,
        // otherwise the channel response.
        const ConstCurve m = ext ? curveBuffers().ExtIrCurves.viewMagnitude(dev, ch)
                                 : curveBuffers().ChannelResponseCurves.viewMagnitude(dev, ch);
        const double value = RoundHalfEven(m[U(r.Index)], 1);
        text = QString::fromStdString(PlotMath::ReadoutText(value, r.FreqHz, ModCommon::DecimalComma));
        // The line stays at the pointer's column, not at the snapped grid frequency's column.
        pic_->lineX = std::clamp(pos.x(), 0, scale_.W);
    }
    // On an edge column the line hides and the read-out text is emptied.
    pic_->lineVisible = r.Shown;
    labelShowAxis_->setText(text);
    AlignReadout();
    pic_->update();
}

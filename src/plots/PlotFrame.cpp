// The frame the response plots share: picture, axis labels, grid, Y zoom and shift with repeat, plot-type
// choice.
#include "plots/PlotFrame.h"

#include "controls/ControlStyle.h"
#include "core/ModCommon.h"
#include "dsp/FrequencyGrid.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

int LabelWidth()
{
    return PlotFrame::Px(44);
}
int LabelHeight()
{
    return PlotFrame::Px(14);
}
int ButtonSize()
{
    return PlotFrame::Px(20);
}

QFont SmallFont()
{
    return ControlStyle::font(QStringLiteral("Arial"), 7, false);
}

void SetTextIfDifferent(QLabel* l, const QString& text)
{
    // Each ...IfDifferent helper writes only when the value changes. A layout pass that repeats
    // itself then leaves unchanged widgets untouched.
    if (l->text() != text)
        l->setText(text);
}

void MoveIfDifferent(QWidget* w, int x, int y)
{
    if (w->pos() != QPoint(x, y))
        w->move(x, y);
}

void SetVisibleIfDifferent(QWidget* w, bool visible)
{
    // isVisibleTo(parent) checks the widget's own shown or hidden setting. It does not care
    // whether the frame itself is on screen, so labels are set correctly even in a hidden window.
    if (w->isVisibleTo(w->parentWidget()) != visible)
        w->setVisible(visible);
}

} // namespace

int PlotFrame::Px(double pixelsAtScale1)
{
    // The value is rounded to whole pixels. Example: at screen scale 1.5, Px(44) = 66.
    return static_cast<int>(std::lround(pixelsAtScale1 * ControlStyle::screenScale()));
}

PlotPicture::PlotPicture(PlotFrame* frame) : QWidget(frame), frame_(frame)
{
    // paintEvent fills the whole rectangle itself, so Qt does not need to erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PlotPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The black fill covers any area the canvas does not reach. The vertical line is drawn over
    // the canvas, not into it, so moving the line needs only a repaint.
    p.fillRect(rect(), Qt::black);
    if (!canvas.isNull())
        p.drawImage(0, 0, canvas);
    if (lineVisible) {
        p.setPen(QPen(lineColour, 1));
        p.drawLine(lineX, 0, lineX, height());
    }
}

void PlotPicture::mousePressEvent(QMouseEvent* event)
{
    // Presses always reach the frame. Moves reach it only while its dragging_ flag is set. A
    // release always goes to pictureReleased, which clears that flag.
    frame_->picturePressed(event->position().toPoint());
}

void PlotPicture::mouseMoveEvent(QMouseEvent* event)
{
    if (frame_->dragging_)
        frame_->pictureMoved(event->position().toPoint());
}

void PlotPicture::mouseReleaseEvent(QMouseEvent*)
{
    frame_->pictureReleased();
}

PlotImageButton::PlotImageButton(const QString& glyph, const QString& toolTip, QWidget* parent)
    : QWidget(parent), glyph_(glyph)
{
    setToolTip(toolTip);
    setFixedSize(ButtonSize(), ButtonSize());
}

void PlotImageButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool enabled = isEnabled();
    // A disabled button shows dark grey even while pressed. Otherwise it shows lit while held and
    // unlit when not.
    const quint32 fill = !enabled ? 0x282828 : pressed_ ? ControlStyle::LitFill : ControlStyle::UnlitFill;
    ControlStyle::drawRoundBody(p, rect().adjusted(0, 0, -1, -1), fill, ControlStyle::UnlitBorder);
    p.setPen(enabled ? Qt::black : Qt::darkGray);
    QFont f = ControlStyle::font(QStringLiteral("Arial"), 8, true);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, glyph_);
}

void PlotImageButton::mousePressEvent(QMouseEvent*)
{
    // The pressed state lasts until release so the lit fill shows while the button is held. The
    // emitted signals drive the frame's repeat timer.
    pressed_ = true;
    update();
    emit pressed();
}

void PlotImageButton::mouseReleaseEvent(QMouseEvent*)
{
    pressed_ = false;
    update();
    emit released();
}

void PlotClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // clicked fires only when the release falls inside the label, so pressing and dragging off the
    // label cancels.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

PlotFrame::PlotFrame(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(ControlStyle::PanelBack));
    pal.setColor(QPalette::WindowText, QColor(192, 192, 192));
    setPalette(pal);

    pic_ = new PlotPicture(this);
    // The picture starts at its 1024 x 254 design size. LayoutPlot later resizes it to fit the
    // frame.
    pic_->setGeometry(PicLeft(), PicTop(), 1024, 254);

    for (std::size_t i = 0; i < labelY_.size(); ++i) {
        auto* l = new QLabel(this);
        l->setFont(SmallFont());
        // labelY_ holds the 13 left-side labels first, right-aligned against the picture, then the
        // 13 right-side ones, left-aligned. UpdateAxes addresses them as i + 13 * side.
        l->setAlignment(i < 13 ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
        l->resize(LabelWidth() - 4, LabelHeight());
        labelY_[i] = l;
    }
    for (std::size_t i = 0; i < labelX_.size(); ++i) {
        auto* l = new QLabel(this);
        l->setFont(SmallFont());
        l->setAlignment(Qt::AlignCenter);
        l->resize(Px(40), LabelHeight());
        // The X labels stay hidden until UpdateAxes places and shows the first eight.
        l->hide();
        labelX_[i] = l;
    }

    framePlotType_ = new QWidget(this);
    framePlotType_->resize(Px(112), Px(20));
    labelPlotTypeFix_ = new QLabel(QStringLiteral("MAGNITUDE"), framePlotType_);
    labelPlotTypeFix_->setGeometry(0, 0, Px(96), Px(20));
    labelPlotTypeFix_->setAlignment(Qt::AlignCenter);
    labelPlotTypeFix_->setFont(ControlStyle::font(QStringLiteral("Arial"), 8, true));
    labelPlotTypeFix_->setStyleSheet(
        QStringLiteral("color: rgb(255,128,0); background: black; border: 1px solid "
                       "rgb(132,129,130);"));
    auto* arrow = new QLabel(QStringLiteral("\u25BE"), framePlotType_);
    arrow->setGeometry(Px(96), 0, Px(16), Px(20));
    arrow->setAlignment(Qt::AlignCenter);
    // This label covers the whole caption-and-arrow frame and is created last, so it sits above
    // both. A click anywhere on the frame opens the menu.
    labelPlotType_ = new PlotClickLabel(framePlotType_);
    labelPlotType_->setGeometry(0, 0, Px(112), Px(20));
    labelPlotType_->setCursor(Qt::PointingHandCursor);
    connect(labelPlotType_, &PlotClickLabel::clicked, this, &PlotFrame::openPlotMenu);

    labelUnit_ = new QLabel(QStringLiteral("[Deg/Hz]"), this);
    labelUnit_->setFont(SmallFont());
    labelUnit_->resize(Px(52), Px(20));
    labelUnit_->setAlignment(Qt::AlignCenter);

    labelShowAxis_ = new QLabel(this);
    labelShowAxis_->setFont(ControlStyle::font(QStringLiteral("Arial"), 8, true));
    labelShowAxis_->setStyleSheet(QStringLiteral("color: rgb(255,255,0);"));
    labelShowAxis_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labelShowAxis_->resize(Px(220), Px(20));
    labelShowAxis_->hide();

    // The order of these buttons matters. pressAxisButton treats index 0 as a reset, 1..2 as zoom
    // (0 minus, 1 plus) and 3..4 as shift (0 down, 1 up).
    const std::array<std::pair<const char*, const char*>, 5> buttons{{{"0", "Y to original"},
                                                                      {"\u2212", "Y Zoom -"},
                                                                      {"+", "Y Zoom +"},
                                                                      {"\u25BC", "Y Shift down"},
                                                                      {"\u25B2", "Y Shift Up"}}};
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto* b = new PlotImageButton(QString::fromUtf8(buttons[i].first),
                                      QString::fromUtf8(buttons[i].second), this);
        axisButtons_[i] = b;
        connect(b, &PlotImageButton::pressed, this, [this, i] { pressAxisButton(static_cast<int>(i)); });
        connect(b, &PlotImageButton::released, this, [this] { releaseAxisButton(); });
    }
    // Holding a button repeats its action: the first repeat comes after 300 ms, and repeatTick
    // then shortens the interval to 100 ms.
    timerIncrDecr_.setInterval(300);
    connect(&timerIncrDecr_, &QTimer::timeout, this, &PlotFrame::repeatTick);
    // The frame is the design picture plus the margins on both sides plus 2 pixels.
    resize(1024 + 2 * PicLeft() + 2, 254 + 2 * PicTop() + 2);
}

void PlotFrame::resetAxisStart()
{
    axis_.AxisYMin = PlotMath::DefaultAxisYMin;
    axis_.AxisYMax = PlotMath::DefaultAxisYMax;
    axis_.PlotType = PlotMath::PlotMagnitude;
    labelShowAxis_->hide();
    pic_->lineVisible = false;
    plotReady_ = true;
    // plotReady_ enables the grid bitmap in RedrawPlot. gridDirty_ makes the next UpdateAxes
    // rewrite every axis label for the default range.
    gridDirty_ = true;
}

void PlotFrame::resizeEvent(QResizeEvent*)
{
    LayoutPlot();
}

void PlotFrame::LayoutPlot()
{
    const PlotMath::PicSize size = PlotMath::LayoutPicSize(width(), height(), PicLeft(), PicTop());
    // The picture size comes from the frame size minus the margins. The picture is resized only
    // when that size changes.
    if (pic_->size() != QSize(size.W, size.H))
        pic_->resize(size.W, size.H);
    // The plot-type box is centred over the picture, with the unit label just to its right. The
    // axis buttons run rightwards from the picture's left edge, 4 pixels apart.
    const int frameLeft = PicLeft() + size.W / 2 - framePlotType_->width() / 2;
    MoveIfDifferent(framePlotType_, frameLeft, Px(6));
    MoveIfDifferent(labelUnit_, frameLeft + framePlotType_->width(), Px(6));
    int x = PicLeft();
    for (PlotImageButton* b : axisButtons_) {
        MoveIfDifferent(b, x, Px(6));
        x += ButtonSize() + Px(4);
    }
    layoutTopRow();
    AlignReadout();
    // Marking the grid dirty before RedrawPlot makes UpdateAxes move the labels to the new picture
    // size.
    gridDirty_ = true;
    RedrawPlot();
}

void PlotFrame::AlignReadout()
{
    MoveIfDifferent(labelShowAxis_, pic_->x() + pic_->width() - labelShowAxis_->width(), Px(6));
}

void PlotFrame::UpdateAxes()
{
    // The scale is recomputed on every call. The labels are rebuilt only while gridDirty_ is set,
    // and the flag is cleared afterwards.
    PlotMath::UpdateScale(axis_, scale_, pic_->width(), pic_->height());
    const int W = scale_.W;
    const int H = scale_.H;
    if (gridDirty_) {
        const auto texts = PlotMath::ValueLabels(axis_, ModCommon::DecimalComma);
        for (int i = 0; i <= 12; ++i) {
            // Each label is centred vertically on its grid row by moving it up half a label
            // height.
            const int top = PicTop() + static_cast<int>(PlotMath::ValueLabelRow(i, H)) - LabelHeight() / 2;
            const auto& t = texts[static_cast<std::size_t>(i)];
            for (int side = 0; side < 2; ++side) {
                QLabel* l = labelY_[static_cast<std::size_t>(i + 13 * side)];
                SetTextIfDifferent(l, QString::fromStdString(t.Text));
                // Left labels start at x 0; right labels start 2 pixels past the picture's right
                // edge. Whether a label shows depends on each value label's Visible flag.
                MoveIfDifferent(l, side == 0 ? 0 : PicLeft() + W + 2, top);
                SetVisibleIfDifferent(l, t.Visible);
            }
        }
        // The first eight X labels are centred on the major frequencies just below the picture.
        // Any further X labels stay hidden.
        for (int i = 0; i < 8; ++i) {
            QLabel* l = labelX_[static_cast<std::size_t>(i)];
            SetTextIfDifferent(l,
                               QString::fromLatin1(PlotMath::MajorFreqLabels[static_cast<std::size_t>(i)]));
            const double col =
                PlotMath::FreqToPixelX(scale_, PlotMath::MajorFreqs[static_cast<std::size_t>(i)]);
            MoveIfDifferent(l, PicLeft() + static_cast<int>(col) - l->width() / 2, PicTop() + H + 2);
            SetVisibleIfDifferent(l, true);
        }
        for (std::size_t i = 8; i < labelX_.size(); ++i)
            SetVisibleIfDifferent(labelX_[i], false);
        gridDirty_ = false;
    }
}

void PlotFrame::InizializeGrigliaPlot()
{
    UpdateAxes();
}

void PlotFrame::DrawCurve(QPainter& painter, std::span<const float> values, int mode, float shift,
                          QColor colour)
{
    const auto& log = frequencyGrid().FrequencyGridLog;
    // Values must cover the whole log frequency grid. Shorter arrays draw nothing, and longer ones
    // are cut to the grid's length.
    if (values.size() < log.size())
        return;
    // points_ and thinned_ are members, so their storage is reused on every curve.
    PlotMath::CurvePointsInto(log, values.first(log.size()), scale_, mode, shift, points_);
    PlotMath::ThinCurvePointsInto(points_, thinned_);
    if (thinned_.empty())
        return;
    painter.setPen(QPen(colour, 2));
    static_assert(sizeof(PlotMath::CurvePoint) == 2 * sizeof(std::int32_t));
    std::vector<QPoint> q(thinned_.size());
    for (std::size_t i = 0; i < thinned_.size(); ++i)
        q[i] = QPoint(thinned_[i].x, thinned_[i].y);
    painter.drawPolyline(q.data(), static_cast<int>(q.size()));
}

void PlotFrame::RedrawPlot()
{
    UpdateAxes();
    // Plot types other than magnitude and phase leave the canvas as it is, though the labels were
    // already updated.
    if (axis_.PlotType != PlotMath::PlotMagnitude && axis_.PlotType != PlotMath::PlotPhase)
        return;
    const int W = scale_.W;
    const int H = scale_.H;
    if (W <= 0 || H <= 0)
        return;
    // The canvas is reallocated only when its size changes, but it is cleared to black on every
    // redraw.
    if (pic_->canvas.size() != QSize(W, H))
        pic_->canvas = QImage(W, H, QImage::Format_RGB32);
    pic_->canvas.fill(Qt::black);
    QPainter painter(&pic_->canvas);
    if (plotReady_) {
        // The grid is a bottom-up 8-bit bitmap with rows of W + 1 bytes; show it upright.
        std::vector<std::uint8_t> grid = PlotMath::PaintGrid(scale_, true);
        // This QImage wraps grid's bytes without copying them. mirrored() makes the copy that is
        // drawn, so this must happen while grid is still alive.
        QImage bitmap(grid.data(), W, H, W + 1, QImage::Format_Indexed8);
        // The colour table is built once and reused. Alpha is forced to opaque on each palette
        // entry.
        static const QList<QRgb> table = [] {
            QList<QRgb> t;
            for (std::uint32_t c : PlotMath::GridPalette())
                t.push_back(0xFF000000u | c);
            return t;
        }();
        bitmap.setColorTable(table);
        painter.drawImage(0, 0, bitmap.mirrored(false, true));
    }
    drawCurves(painter);
    painter.end();
    SetTextIfDifferent(labelUnit_, axis_.PlotType == PlotMath::PlotMagnitude ? QStringLiteral("[dB/Hz]")
                                                                             : QStringLiteral("[Deg/Hz]"));
    pic_->update();
}

void PlotFrame::ShowAxisButtons()
{
    // The zoom and shift buttons are shown and enabled only in the magnitude view; the phase view
    // hides them.
    const bool on = axis_.PlotType == PlotMath::PlotMagnitude;
    for (PlotImageButton* b : axisButtons_) {
        b->setEnabled(on);
        b->setVisible(on);
    }
}

void PlotFrame::PlotMenuItemSelected(int Index)
{
    // Choosing the current type, or any index other than 0 (magnitude) or 1 (phase), changes
    // nothing.
    if (Index == axis_.PlotType || (Index != 0 && Index != 1))
        return;
    axis_.PlotType = Index;
    labelPlotTypeFix_->setText(Index == 0 ? QStringLiteral("MAGNITUDE") : QStringLiteral("PHASE"));
    ShowAxisButtons();
    gridDirty_ = true;
    RedrawPlot();
    afterAxisChange();
}

void PlotFrame::openPlotMenu()
{
    QMenu menu(this);
    QAction* mag = menu.addAction(QStringLiteral("MAGNITUDE"));
    QAction* ph = menu.addAction(QStringLiteral("PHASE"));
    mag->setCheckable(true);
    ph->setCheckable(true);
    mag->setChecked(axis_.PlotType == 0);
    ph->setChecked(axis_.PlotType == 1);
    // The menu opens just below the plot-type box. exec waits for a choice and returns null when
    // the menu is dismissed.
    QAction* chosen = menu.exec(framePlotType_->mapToGlobal(QPoint(0, framePlotType_->height())));
    if (chosen)
        PlotMenuItemSelected(chosen == mag ? 0 : 1);
}

void PlotFrame::pressAxisButton(int i)
{
    bool changed = false;
    // Button 0 resets at once and does not repeat. The zoom and shift buttons start the repeat
    // timer, and start(300) also restores the longer first delay after an earlier hold shortened
    // it to 100 ms.
    if (i == 0) {
        PlotMath::ZoomShift::ToOriginal(axis_);
        changed = true;
    } else if (i <= 2) {
        changed = zoomShift_.PressZoom(axis_, i - 1);
        timerIncrDecr_.start(300);
    } else {
        changed = zoomShift_.PressShift(axis_, i - 3);
        timerIncrDecr_.start(300);
    }
    if (changed) {
        gridDirty_ = true;
        RedrawPlot();
        afterAxisChange();
    }
}

void PlotFrame::releaseAxisButton()
{
    // Stopping the timer first ensures no tick arrives after zoomShift_ has been told the button
    // is up.
    timerIncrDecr_.stop();
    zoomShift_.Release();
}

void PlotFrame::repeatTick()
{
    const bool changed = zoomShift_.Tick(axis_);
    // From the first tick onward the action repeats every 100 ms until release.
    timerIncrDecr_.setInterval(100);
    if (changed) {
        gridDirty_ = true;
        RedrawPlot();
        afterAxisChange();
    }
}

void PlotFrame::pictureReleased()
{
    // Ending a drag clears the flag that PlotPicture checks before forwarding moves. It also hides
    // the line and the readout, then repaints the picture.
    dragging_ = false;
    pic_->lineVisible = false;
    labelShowAxis_->hide();
    pic_->unsetCursor();
    pic_->update();
}

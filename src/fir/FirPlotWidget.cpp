// The FIR plot picture, drawn in its design units (12600 x 5760) scaled to the widget.
#include "fir/FirPlotWidget.h"

#include "controls/ControlStyle.h"
#include "core/ModCommon.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

FirPlotWidget::FirPlotWidget(QWidget* parent) : QWidget(parent)
{
    // The widget is marked opaque because paintEvent always fills the whole rectangle black first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The read-out label is a child, shown only while a mouse button is held.
    readout_ = new QLabel(this);
    readout_->setObjectName("LblFreqGain");
    readout_->setStyleSheet(
        "QLabel { color: rgb(255,255,255); background: rgb(40,40,40); padding: 1px 4px; }");
    readout_->setFont(ControlStyle::font("Arial", 8, false));
    readout_->move(6, 6);
    readout_->hide();
}

void FirPlotWidget::setContent(const FirPlot::ViewState* view, FirPlot::Scale* scale,
                               const FirPlot::CurveSet* curves, const double* threshold, bool showCurve)
{
    // Only the pointers are kept; redraw and the read-out read through them later, so the objects
    // must outlive that use.
    view_ = view;
    scale_ = scale;
    curves_ = curves;
    threshold_ = threshold;
    showCurve_ = showCurve;
}

void FirPlotWidget::redraw()
{
    if (!view_ || !scale_)
        return;
    // Painting the axes rewrites the scale, which CurveSegments reads next, so this order must
    // hold. Both work at design size whatever the widget's size.
    axes_ = FirPlot::PaintPlotAxes(*view_, FirPlot::DesignWidth, FirPlot::DesignHeight, *scale_);
    segments_.clear();
    if (showCurve_ && curves_ && threshold_)
        segments_ = FirPlot::CurveSegments(*view_, *scale_, *curves_, *threshold_);
    // The signal follows the axes, so listeners see the updated scale.
    emit axesPainted();
    update();
}

void FirPlotWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Grid and curves stay in design units and are mapped to the widget here; cosmetic pens keep
    // lines one pixel wide despite the scaling.
    p.scale(width() / FirPlot::DesignWidth, height() / FirPlot::DesignHeight);
    QPen grid(QColor(80, 80, 80));
    grid.setCosmetic(true);
    p.setPen(grid);
    for (double y : axes_.horizontalY)
        p.drawLine(QPointF(0, y), QPointF(FirPlot::DesignWidth, y));
    for (double x : axes_.verticalX)
        p.drawLine(QPointF(x, 0), QPointF(x, FirPlot::DesignHeight));
    QPen curve(QColor(255, 0, 0));
    curve.setCosmetic(true);
    p.setPen(curve);
    for (const FirPlot::Segment& s : segments_)
        p.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
}

void FirPlotWidget::showReadout(const QPointF& pos)
{
    if (!view_ || !scale_)
        return;
    // Widget pixels become design units; max(1, ...) avoids a division by zero on an empty widget.
    double x = pos.x() * FirPlot::DesignWidth / std::max(1, width());
    double y = pos.y() * FirPlot::DesignHeight / std::max(1, height());
    const std::string text = FirPlot::FirCursorText(x, y, FirPlot::DesignWidth, FirPlot::DesignHeight, *view_,
                                                    *scale_, ModCommon::DecimalComma);
    readout_->setText(QString::fromStdString(text));
    readout_->adjustSize();
}

void FirPlotWidget::mousePressEvent(QMouseEvent* event)
{
    readout_->show();
    readout_->raise();
    showReadout(event->position());
    // Moves update the read-out only while this flag is set; release clears it and hides the
    // label.
    cursorDown_ = true;
    setCursor(Qt::CrossCursor);
}

void FirPlotWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (cursorDown_)
        showReadout(event->position());
}

void FirPlotWidget::mouseReleaseEvent(QMouseEvent*)
{
    cursorDown_ = false;
    readout_->hide();
    unsetCursor();
}

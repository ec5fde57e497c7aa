// The all-channels plot: the shown channels' curves overlaid in their colours, with its own zoom, shift and
// plot type.
#include "plots/UCPlotViewAll.h"

#include "core/ModCommon.h"

#include <QPainter>

UCPlotViewAll::UCPlotViewAll(QWidget* parent) : PlotFrame(parent)
{
    // The axis buttons are shown as soon as the plot is built, before Inizialize runs.
    ShowAxisButtons();
}

// The device argument is not used: the plot draws only the ViewState set through setViewState.
void UCPlotViewAll::Inizialize(int)
{
    resetAxisStart();
    LayoutPlot();
    ShowAxisButtons();
}

void UCPlotViewAll::RefreshPlot(int)
{
    // PlotType 0 gives MAGNITUDE and any other value PHASE; the caption is set only when it
    // differs from the current text.
    const QString caption = axis_.PlotType == 0 ? QStringLiteral("MAGNITUDE") : QStringLiteral("PHASE");
    if (labelPlotTypeFix_->text() != caption)
        labelPlotTypeFix_->setText(caption);
    RedrawPlot();
}

void UCPlotViewAll::drawCurves(QPainter& painter)
{
    // Until a view state is set, no curve is drawn.
    if (!state_)
        return;
    const bool magnitude = axis_.PlotType == PlotMath::PlotMagnitude;
    for (int c = 0; c < ViewCurves::ChannelCount; ++c) {
        const auto i = static_cast<std::size_t>(c);
        if (state_->ViewShownFlags[i] == 0)
            continue;
        // Hidden channels are skipped; magnitude curves get the YShift, while phase curves pass 1
        // and no shift.
        const std::vector<float>& values = magnitude ? state_->Magnitude[i] : state_->Phase[i];
        DrawCurve(painter, values, magnitude ? 0 : 1, magnitude ? axis_.YShift : 0.0f,
                  QColor::fromRgb(static_cast<QRgb>(PlotMath::CurveColors[i])));
    }
}

void UCPlotViewAll::picturePressed(QPoint pos)
{
    // The cursor readout works only on the magnitude plot; a press on the phase plot is ignored.
    if (axis_.PlotType != PlotMath::PlotMagnitude)
        return;
    labelShowAxis_->show();
    CursorReadout(pos);
    pic_->setCursor(Qt::CrossCursor);
    dragging_ = true;
}

void UCPlotViewAll::pictureMoved(QPoint pos)
{
    CursorReadout(pos);
}

void UCPlotViewAll::CursorReadout(QPoint pos)
{
    // The scale is recomputed from the picture's current size before each readout, so the readout
    // follows resizes and axis changes.
    PlotMath::UpdateScale(axis_, scale_, pic_->width(), pic_->height());
    labelShowAxis_->setText(QString::fromStdString(
        PlotMath::ScaleReadout(axis_, scale_, pos.x(), pos.y(), ModCommon::DecimalComma)));
    AlignReadout();
}

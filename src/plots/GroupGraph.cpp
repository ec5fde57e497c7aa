// Painting of the group graph: grid, labels and the magnitude or phase trace, in twips.
#include "plots/GroupGraph.h"

#include "controls/ControlStyle.h"
#include "core/GroupTable.h"
#include "dsp/CurveBuffers.h"
#include "dsp/FrequencyGrid.h"
#include "dsp/GroupCurves.h"
#include "dsp/Phase.h"

#include <QColor>
#include <QLabel>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QVector>

#include <cmath>

namespace ModGraph {

namespace {

const QColor GridColour(GroupGridGrey, GroupGridGrey, GroupGridGrey);
const QColor TraceColour(0, 0, 255);

QPen CosmeticPen(const QColor& colour)
{
    QPen pen(colour);
    pen.setWidth(1);
    pen.setCosmetic(true);
    return pen;
}

// The return value is 1 when the text was written and 0 for a null label or unchanged text. These
// counts add up in PaintGroupGraph's return value.
int SetCaption(QLabel* label, const QString& text)
{
    if (!label || label->text() == text)
        return 0;
    label->setText(text);
    return 1;
}

// The return value is how many coordinates changed (0..2). move() is called only when at least one
// did.
int MoveLabel(QLabel* label, double leftTwips, double topTwips, bool moveX, bool moveY)
{
    if (!label)
        return 0;
    QPoint pos = label->pos();
    // Positions scale with the screen, as every window's layout does.
    const int x = ControlStyle::px(leftTwips);
    const int y = ControlStyle::px(topTwips);
    int written = 0;
    if (moveX && pos.x() != x) {
        pos.setX(x);
        ++written;
    }
    if (moveY && pos.y() != y) {
        pos.setY(y);
        ++written;
    }
    if (written)
        label->move(pos);
    return written;
}

// Shared trace walk: points below 20 Hz leave short strokes in the grid colour from the
// running x; from 20 Hz on one blue polyline, starting at the last point below 20 Hz.
template <typename YOf> void DrawTrace(QPainter& painter, YOf y)
{
    const FrequencyGridTables& grid = frequencyGrid();
    const AxisMap::FreqAxis& axis = GroupGraphScale().X;
    // 0 Hz has no place on a logarithmic axis; like the grid's table, it stands at the left edge.
    auto column = [&](std::size_t u) {
        const double f = grid.FrequencyGrid[u];
        return f > 0.0 ? axis.toPixel(f) : 0.0;
    };
    // previousX is reset at 0 Hz points and advanced only by points at 20 Hz or above. Each sub-20
    // Hz stroke therefore runs horizontally at its own y, from that last x to its own column.
    double previousX = 0.0;
    QVector<QPointF> trace;
    trace.reserve(FrequencyGridPoints);
    for (int i = 0; i < FrequencyGridPoints; ++i) {
        const auto u = static_cast<std::size_t>(i);
        const double f = grid.FrequencyGrid[u];
        const double yi = y(i);
        const double xi = column(u);
        if (f == 0.0) {
            previousX = 0.0;
        } else if (f < 20.0) {
            // No pen is set in this walk before this point, so these strokes use the caller's pen,
            // which is the grid colour.
            painter.drawLine(QPointF(previousX, yi), QPointF(xi, yi));
        } else {
            // The first point at or above 20 Hz is joined to its predecessor. For example, if
            // index 5 is the first such point, the polyline starts at point 4.
            if (trace.isEmpty() && i > 0)
                trace.append(QPointF(column(u - 1), y(i - 1)));
            trace.append(QPointF(xi, yi));
            previousX = xi;
        }
    }
    painter.setPen(CosmeticPen(TraceColour));
    painter.drawPolyline(trace.constData(), static_cast<int>(trace.size()));
}

} // namespace

// Groups outside 0..GroupCount-1 are ignored. Valid ones are passed, with their table entry, to
// the overload that does the work.
void ComputeGroupPeqBandCurve(int group, int band)
{
    if (group < 0 || group >= GroupCount)
        return;
    ComputeGroupPeqBandCurve(channelGroupTable()[group], group, band);
}

void ComputeGroupResponse(int group)
{
    if (group < 0 || group >= GroupCount)
        return;
    ComputeGroupResponse(channelGroupTable()[group], group);
}

int PaintGroupGraph(QPainter& painter, int view, const GroupGraphSurface& s)
{
    const double w = s.widthTwips;
    const double h = s.heightTwips;
    // The scale must be computed first, because the captions below and DrawTrace later read
    // GroupGraphScale().
    ComputeGroupGraphScale(view, w, h);
    for (const GridLine& line : GroupGridLines(view, w, h))
        painter.drawLine(QPointF(line.x1, line.y1), QPointF(line.x2, line.y2));

    int written = 0;
    for (std::size_t i = 0; i < s.freqLabels.size(); ++i)
        written += MoveLabel(s.freqLabels[i], GroupFreqLabelLeft[i], 0.0, true, false);
    const GroupGraphScaleType& scale = GroupGraphScale();
    const auto captions = GroupLevelCaptions(view, scale.Zoom, scale.Shift);
    // Both caption columns get the same texts, and the row positions are applied to both columns
    // in the loop after this one.
    for (const auto* column : {&s.levelLeft, &s.levelRight})
        for (std::size_t k = 0; k < column->size(); ++k)
            written += SetCaption((*column)[k], QString::fromStdString(captions[k]));
    for (const auto* column : {&s.levelLeft, &s.levelRight})
        for (std::size_t k = 0; k < column->size(); ++k)
            written += MoveLabel((*column)[k], 0.0, GroupLevelLabelTop[k], false, true);
    return written;
}

void DrawGroupMagnitude(QPainter& painter, int group)
{
    const ConstCurve mag = curveBuffers().GroupResponseCurves.viewMagnitude(group);
    const GroupGraphScaleType& s = GroupGraphScale();
    DrawTrace(painter,
              [&](int i) { return s.OriginY - mag[static_cast<std::size_t>(i)] * s.MagnitudeScaleY; });
}

void DrawGroupPhase(QPainter& painter, int group)
{
    const Curve phase = curveBuffers().GroupResponseCurves.phase(group);
    for (int i = 0; i < FrequencyGridPoints; ++i) {
        const auto u = static_cast<std::size_t>(i);
        // Each phase value is replaced by WrapPhaseStepDeg's result for its index before the trace
        // is drawn.
        phase[u] = static_cast<float>(WrapPhaseStepDeg(phase[u], i));
    }
    const GroupGraphScaleType& s = GroupGraphScale();
    DrawTrace(painter, [&](int i) { return s.OriginY - phase[static_cast<std::size_t>(i)] * s.PhaseScaleY; });
}

void RedrawGroupGraph(int group, GroupGraphSurface& surface)
{
    if (group < 0 || group >= GroupCount)
        return;
    // The response is computed even when there is no surface to paint on.
    ComputeGroupResponse(group);
    if (!surface.picture || surface.widthTwips <= 0.0 || surface.heightTwips <= 0.0)
        return;
    {
        QPainter painter(surface.picture);
        painter.fillRect(0, 0, surface.picture->width(), surface.picture->height(), Qt::black);
        // After scaling, coordinates are in twips. The grid pen set next stays in force for the
        // grid and the sub-20 Hz strokes.
        painter.scale(surface.picture->width() / surface.widthTwips,
                      surface.picture->height() / surface.heightTwips);
        painter.setPen(CosmeticPen(GridColour));
        const int view = groupGraphViews().view[static_cast<std::size_t>(group)];
        PaintGroupGraph(painter, view, surface);
        if (view == 0)
            DrawGroupMagnitude(painter, group);
        else
            DrawGroupPhase(painter, group);
    }
    if (surface.refresh)
        surface.refresh();
}

// This overload only recomputes the response, without painting.
void RedrawGroupGraph(int group)
{
    if (group < 0 || group >= GroupCount)
        return;
    ComputeGroupResponse(group);
}

} // namespace ModGraph

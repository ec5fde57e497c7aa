// The pictures of the plot tool bars, drawn in code: one per button kind and state.
#pragma once

#include <QPixmap>

class QPainter;
class QRectF;

namespace PlotImages {

enum class Kind {
    Log,
    Lin,
    ToOriginal,
    Zoom,
    ZoomIn,
    ZoomOut,
    Undo,
    Redo,
    Adapt,
    ShiftY,
    ShiftX,
    LimitFrame,
    PlotType
};
// 0 normal, 1 selected / pressed / active, 2 disabled. LimitFrame: 0 normal, 3 the disabled
// lower frame reading "-180", 4 the disabled upper frame reading "180".
QPixmap Picture(Kind kind, int state, double scale);

// The check picture of the trace selectors and the panels' options, stretched over box: a box
// filled grey when clear, filled orange with a black tick when set.
void PaintCheck(QPainter& p, const QRectF& box, bool checked);

} // namespace PlotImages

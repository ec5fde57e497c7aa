// The pictures of the plot tool bars, drawn in code: one per button kind and state.
#pragma once

#include <QPixmap>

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

} // namespace PlotImages

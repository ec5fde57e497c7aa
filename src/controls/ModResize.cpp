// Placing and sizing a control by a scale factor, in layout units.
#include "controls/ModResize.h"

#include "controls/ControlStyle.h"

#include <QWidget>

namespace ModResize {

void ScaleControl(QWidget& control, float scale, float height, float left, float top, float width)
{
    const float h = scale * height;
    const float l = scale * left;
    const float t = scale * top;
    const float w = scale * width;
    control.setGeometry(ControlStyle::px(l), ControlStyle::px(t), ControlStyle::px(w), ControlStyle::px(h));
}

} // namespace ModResize

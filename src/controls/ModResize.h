// Placing and sizing a control by a scale factor, in layout units.
#pragma once

class QWidget;

namespace ModResize {

// Gives the control the size and place scale x (height, left, top, width); the products are
// single precision, as every layout value of the windows.
void ScaleControl(QWidget& control, float scale, float height, float left, float top, float width);

} // namespace ModResize

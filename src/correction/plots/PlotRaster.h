// Draws a curve's points into the plot picture as one aliased polyline, clipped to the picture.
//
// The plots draw up to a dozen curves of thousands of points on every shift step; drawing the
// pixels here, rather than through the painter's general line path, keeps one redraw inside a
// few milliseconds. A width of 2 doubles the line along its minor axis, as a 2-pixel pen does.
#pragma once

#include "correction/plots/CurveMapper.h"

#include <QImage>

#include <cstddef>

namespace CorrPlot {

void DrawPolyline(QImage& image, const MapPoint* points, std::size_t count, QRgb colour, int width);

} // namespace CorrPlot

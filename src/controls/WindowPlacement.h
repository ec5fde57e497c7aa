// Placing a top-level window so that all of it, its frame and title bar included, lies on the screen.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace WindowPlacement {

// The top-left corner of the frame of a window whose frame would stand at `frame`: moved the least
// so that the frame lies inside `available`. A frame wider or taller than `available` starts at its
// left or top edge, so the title bar and the window's close button stay reachable.
QPoint FitFrame(const QRect& frame, const QRect& available);

// The frame of a window of client size `client` and frame margins `margins` whose frame is wanted
// at `wanted`, fitted into `available`.
QRect PlaceFrame(QSize client, const QMargins& margins, QPoint wanted, const QRect& available);

// The size a resizable window opens with: `wanted`, cut to what fits in `available` with its frame,
// and never below `minimum`.
QSize FitSize(QSize wanted, QSize minimum, const QMargins& margins, const QRect& available);

// FitSize on the window's screen, with its present frame margins.
QSize FitSizeOnScreen(const QWidget* window, QSize wanted, QSize minimum);

// Moves the window (by its frame) onto the available geometry of its screen, from where its frame
// stands now, and again when it is first shown and when it is first activated (by then a window
// manager has framed it).
void KeepOnScreen(QWidget* window);

} // namespace WindowPlacement

// The bandwidth and smoothing popup menus that the parameter grids open under a cell. A popup
// returns the chosen item or none; the wizard or a test may install its own chooser.
#pragma once

#include <QPoint>

#include <functional>

class QWidget;

namespace GridMenus {

enum class Menu { Bandwidth, Smoothing };

// Shows the menu at pos (in `at`'s coordinates) and returns the chosen index, -1 for none.
using Chooser = std::function<int(Menu menu, QWidget* at, QPoint pos)>;

// Installs a chooser (an empty one restores the built-in Qt menus).
void setChooser(Chooser chooser);
int choose(Menu menu, QWidget* at, QPoint pos);

// The grid type of the grid that opened a menu last (0 magnitude, 1 phase), for the owner's
// menu handlers.
int& PopupGridType();

} // namespace GridMenus

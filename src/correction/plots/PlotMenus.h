// The plot-type popup of the correction plots, through a chooser that tests can script.
#pragma once

#include <QPoint>
#include <QStringList>

#include <functional>

class QWidget;

namespace PlotMenus {

struct Request
{
    QStringList Captions; // the offered items, index = plot type
    int Checked = -1;     // the item shown checked, -1 none
    QPoint GlobalPos;     // top-left corner of the menu
    int Owner = 0;        // the plot family that opened it: 0 calculation, 1 measurement, 2 listen, 3 verify
    int PlotIdx = 0;      // the opening plot's index
    QWidget* Opener = nullptr;
};

// Shows the menu and returns the chosen item, or -1 when it closed without a choice.
using Chooser = std::function<int(const Request&)>;

// The chooser in use: a QMenu unless another was installed.
int Choose(const Request& request);
// Installs a chooser (tests answer from a script); an empty one puts back the QMenu.
void SetChooser(Chooser chooser);

} // namespace PlotMenus

// The bandwidth and smoothing popup menus of the parameter grids.
#include "correction/plots/GridMenus.h"

#include "correction/plots/GridTabRules.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace GridMenus {

namespace {

// One chooser shared by all calls, empty until setChooser installs one; while set, choose goes to
// it instead of showing a Qt menu.
Chooser& installed()
{
    static Chooser c;
    return c;
}

int QtChoose(Menu menu, QWidget* at, QPoint pos)
{
    QMenu m(at);
    QList<QAction*> items;
    if (menu == Menu::Bandwidth) {
        // Actions are added in the order of the name list, so an action's place in items is the
        // index of its name.
        for (const auto& name : GridRules::BandwidthOctaveNames)
            items << m.addAction(QString::fromLatin1(name.data(), qsizetype(name.size())) +
                                 QStringLiteral(" Oct"));
    } else {
        for (const auto& name : GridRules::SmoothingOctaveNames)
            items << m.addAction(QString::fromLatin1(name.data(), qsizetype(name.size())));
    }
    // exec blocks until the menu closes; pos is relative to at, or taken as global when there is
    // no widget.
    QAction* chosen = m.exec(at ? at->mapToGlobal(pos) : pos);
    // A dismissed menu returns -1.
    return chosen ? int(items.indexOf(chosen)) : -1;
}

} // namespace

void setChooser(Chooser chooser)
{
    installed() = std::move(chooser);
}

int choose(Menu menu, QWidget* at, QPoint pos)
{
    if (installed())
        return installed()(menu, at, pos);
    return QtChoose(menu, at, pos);
}

int& PopupGridType()
{
    // One shared value, 0 until a caller writes it through the returned reference.
    static int type = 0;
    return type;
}

} // namespace GridMenus

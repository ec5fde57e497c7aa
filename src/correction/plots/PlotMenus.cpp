// The plot-type popup of the correction plots, through a chooser that tests can script.
#include "correction/plots/PlotMenus.h"

#include <QAction>
#include <QMenu>

namespace PlotMenus {

namespace {

Chooser& chooser()
{
    static Chooser c;
    return c;
}

int qtChoose(const Request& r)
{
    QMenu menu(r.Opener);
    for (int i = 0; i < r.Captions.size(); ++i) {
        QAction* a = menu.addAction(r.Captions.at(i));
        a->setData(i);
        a->setCheckable(r.Checked >= 0);
        a->setChecked(i == r.Checked);
    }
    QAction* chosen = menu.exec(r.GlobalPos);
    return chosen ? chosen->data().toInt() : -1;
}

} // namespace

int Choose(const Request& request)
{
    return chooser() ? chooser()(request) : qtChoose(request);
}

void SetChooser(Chooser c)
{
    chooser() = std::move(c);
}

} // namespace PlotMenus

// The "ASIO CARD SETTINGS" panel of the IR and LISTEN pages: card, microphone input and line output combos,
// PANEL.
#include "correction/measure/AsioCardPanel.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "correction/kit/WizardLayout.h"
#include "correction/measure/MeasureLook.h"
#include "correction/measure/ModAEQAsio.h"

#include <QMenu>

namespace {

// The body starts below the panel's title bar; the places below are the panel's own.
constexpr double TitleBar = WizardLayout::PanelClosedHeight;
// Like every place in this file, in layout units that ControlStyle::px turns into pixels.
constexpr double Width = 3735;
constexpr quint32 FieldBack = 0x181818;

// Turns a place given in the panel's own coordinates, title bar included, into one in the body;
// for example At(210, 810) lands TitleBar units higher than 810.
QPoint At(double left, double top)
{
    return {ControlStyle::px(left), ControlStyle::px(top - TitleBar)};
}

} // namespace

// `first_` is the offset added to a row's index whenever ModAEQAsio is asked for that combo's
// menu.
AsioCardPanel::AsioCardPanel(int first, QWidget* parent) : QWidget(parent), first_(first)
{
    // The panel's title bar names it: the body holds the three rows and PANEL only, on the panel's
    // own background.
    resize(ControlStyle::px(Width), ControlStyle::px(OpenHeight - TitleBar));
    // Shared by every instance and indexed by row: 0 card, 1 microphone input, 2 line output.
    static const std::array<QString, 3> captions{QStringLiteral("ASIO CARD"), QStringLiteral("MIC INPUT"),
                                                 QStringLiteral("LINE OUTPUT")};
    static const std::array<double, 3> captionWidths{1080, 1005, 1335};
    static const std::array<double, 3> captionTops{510, 1290, 2100};
    static const std::array<QPoint, 3> comboAt{At(210, 810), At(240, 1590), At(240, 2400)};
    static const std::array<QString, 3> tips{QStringLiteral("ASIO DRIVER"), QStringLiteral("ASIO INP"),
                                             QStringLiteral("ASIO OUT")};
    for (int k = 0; k < 3; ++k) {
        const auto u = static_cast<std::size_t>(k);
        // Captions take the title bar off their top by hand, where the combos use At for the same
        // step.
        MeasureLook::Label(this, captions[u], 240, captionTops[u] - TitleBar, captionWidths[u], 240,
                           MeasureLook::Grey, 8.25, true);
        auto* combo = new UCCombo(this);
        combo->move(comboAt[u]);
        // Only the card combo starts with the select caption and the true flag; the input and
        // output combos start empty until refresh fills them.
        combo->Initialize(k == 0 ? ModAEQAsio::SelectCaption : QString(), 10, tips[u], FieldBack,
                          ControlStyle::LightGrey, k == 0, 345, 3285);
        // The row index is captured by value, so each combo opens the menu of its own row.
        connect(combo, &UCCombo::Click, this, [this, k] { openMenu(k); });
        UCComboAsio[u] = combo;
    }
    // Centring runs only after all three combos are initialised.
    for (UCCombo* combo : UCComboAsio)
        combo->Center(1);
    UCBtnCtrlPnl = new UCButton(this);
    UCBtnCtrlPnl->move(At(2580, 450));
    UCBtnCtrlPnl->Initialize(QStringLiteral("PANEL"), 10, QStringLiteral("Control Panel"), 0, FieldBack,
                             ControlStyle::LightGrey, true, 285, 945);
    connect(UCBtnCtrlPnl, &UCButton::Click, this, [] { ModAEQAsio::ControlPanelClick(); });
    // Every change of the ASIO state refreshes the combos; the direct call below makes them match
    // the state at construction as well.
    connect(&ModAEQAsio::notifier(), &ModAEQAsio::Notifier::changed, this, &AsioCardPanel::refresh);
    refresh();
}

void AsioCardPanel::refresh()
{
    // The state's captions and enable flags are read by row 0 to 2, the same for the IR and LISTEN
    // panels.
    const auto& s = ModAEQAsio::state();
    for (std::size_t k = 0; k < 3; ++k) {
        // The caption is set only when it differs.
        if (UCComboAsio[k]->caption() != s.Caption[k])
            UCComboAsio[k]->cCaption(s.Caption[k]);
        UCComboAsio[k]->eEnabled(s.Enabled[k]);
    }
}

void AsioCardPanel::openMenu(int kind)
{
    // The global combo number is the offset plus the row: on the LISTEN page the microphone row
    // asks for combo 3 + 1 = 4.
    const auto menu = ModAEQAsio::ComboClick(first_ + kind);
    // An empty list opens nothing and leaves the previous menu in place.
    if (menu.items.isEmpty())
        return;
    // The last menu is deleted before a new one is made; before the first click it is nullptr.
    delete MenuAsio;
    MenuAsio = new QMenu(this);
    for (int k = 0; k < menu.items.size(); ++k) {
        QAction* a = MenuAsio->addAction(menu.items[k]);
        a->setCheckable(true);
        // Only the item at `menu.checked` is ticked; an index matching no item ticks none.
        a->setChecked(k == menu.checked);
        // The click hands on only the item index; the combo it belongs to is not passed with it.
        connect(a, &QAction::triggered, this, [k] { ModAEQAsio::MenuItemClick(k); });
    }
    UCCombo* combo = UCComboAsio[static_cast<std::size_t>(kind)];
    // Opens under the combo's lower left corner.
    MenuAsio->popup(combo->mapToGlobal(QPoint(0, combo->height())));
}

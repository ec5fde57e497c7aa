// The "ASIO CARD SETTINGS" panel of the IR and LISTEN pages: card, microphone input and line output combos,
// PANEL.
#include "correction/measure/AsioCardPanel.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "correction/measure/MeasureLook.h"
#include "correction/measure/ModAEQAsio.h"

#include <QMenu>

AsioCardPanel::AsioCardPanel(int first, QWidget* parent) : QWidget(parent), first_(first)
{
    resize(ControlStyle::px(Width), ControlStyle::px(Height));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(ControlStyle::PanelBack));
    setPalette(pal);
    setAutoFillBackground(true);
    MeasureLook::Label(this, QStringLiteral("ASIO CARD SETTINGS"), 120, 60, 3000, 240,
                       ControlStyle::LightGrey, 8.25, true);
    static const std::array<QString, 3> captions{QStringLiteral("ASIO CARD"), QStringLiteral("MIC INPUT"),
                                                 QStringLiteral("LINE OUTPUT")};
    static const std::array<QString, 3> tips{QStringLiteral("ASIO DRIVER"), QStringLiteral("ASIO INP"),
                                             QStringLiteral("ASIO OUT")};
    for (int k = 0; k < 3; ++k) {
        const auto u = static_cast<std::size_t>(k);
        const double top = 420 + 390.0 * k;
        MeasureLook::Label(this, captions[u], 120, top + 30, 1300, 240, MeasureLook::Grey, 8.25, true);
        auto* combo = new UCCombo(this);
        combo->move(ControlStyle::px(1450), ControlStyle::px(top));
        combo->Initialize(k == 0 ? ModAEQAsio::SelectCaption : QString(), 8, tips[u], ControlStyle::PanelBack,
                          ControlStyle::LightGrey, k == 0, 300, 1760);
        connect(combo, &UCCombo::Click, this, [this, k] { openMenu(k); });
        UCComboAsio[u] = combo;
    }
    UCBtnCtrlPnl = new UCButton(this);
    UCBtnCtrlPnl->move(ControlStyle::px(2250), ControlStyle::px(1620));
    UCBtnCtrlPnl->Initialize(QStringLiteral("PANEL"), 8, QStringLiteral("Control Panel"), 0,
                             ControlStyle::PanelBack, ControlStyle::LightGrey, true, 300, 960);
    connect(UCBtnCtrlPnl, &UCButton::Click, this, [] { ModAEQAsio::ControlPanelClick(); });
    connect(&ModAEQAsio::notifier(), &ModAEQAsio::Notifier::changed, this, &AsioCardPanel::refresh);
    refresh();
}

void AsioCardPanel::refresh()
{
    const auto& s = ModAEQAsio::state();
    for (std::size_t k = 0; k < 3; ++k) {
        if (UCComboAsio[k]->caption() != s.Caption[k])
            UCComboAsio[k]->cCaption(s.Caption[k]);
        UCComboAsio[k]->eEnabled(s.Enabled[k]);
    }
}

void AsioCardPanel::openMenu(int kind)
{
    const auto menu = ModAEQAsio::ComboClick(first_ + kind);
    if (menu.items.isEmpty())
        return;
    delete MenuAsio;
    MenuAsio = new QMenu(this);
    for (int k = 0; k < menu.items.size(); ++k) {
        QAction* a = MenuAsio->addAction(menu.items[k]);
        a->setCheckable(true);
        a->setChecked(k == menu.checked);
        connect(a, &QAction::triggered, this, [k] { ModAEQAsio::MenuItemClick(k); });
    }
    UCCombo* combo = UCComboAsio[static_cast<std::size_t>(kind)];
    MenuAsio->popup(combo->mapToGlobal(QPoint(0, combo->height())));
}

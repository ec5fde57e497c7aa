// The "ASIO CARD SETTINGS" panel of the IR and LISTEN pages: card, microphone input and line output combos,
// PANEL.
#pragma once

#include <QWidget>

#include <array>

class QMenu;
class UCButton;
class UCCombo;

class AsioCardPanel : public QWidget
{
    Q_OBJECT
  public:
    // first: 0 on the IR page (combos 0..2), 3 on the LISTEN page (combos 3..5).
    explicit AsioCardPanel(int first, QWidget* parent = nullptr);

    // The open panel's height, its title bar included; the body fills the panel's width.
    static constexpr double OpenHeight = 3030;

    std::array<UCCombo*, 3> UCComboAsio{};
    UCButton* UCBtnCtrlPnl = nullptr;
    // The open menu of the last combo click (nullptr before one); its actions are the items.
    QMenu* MenuAsio = nullptr;

  private:
    void refresh();
    void openMenu(int kind);

    int first_;
};

// The tile of one device slot: name, address, unique id, on-line state, front panel and its actions.
#pragma once

#include "controls/ClickLabel.h"

#include <QLabel>
#include <QWidget>

class TilePicture;

// A small painted picture button of the tile (standby, edit, remove).
class TileButton : public QWidget
{
    Q_OBJECT
  public:
    enum class Kind { Standby, Edit, Remove };
    TileButton(Kind kind, QWidget* parent);
    // Standby: on = in standby; Edit: on = the edit window shows the device.
    void setOn(bool on);
    bool isOn() const { return on_; }
  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    Kind kind_;
    bool on_ = false;
};

class FrmDevice : public QWidget
{
    Q_OBJECT
  public:
    FrmDevice(int slot, QWidget* parent);

    int slot() const { return slot_; }

    // ModDevice.RefreshTile: address, name, unique id, on-line state, pictures, edit mark.
    void RefreshTile();
    void RefreshTileImages();
    void RefreshOnlineState();
    void RefreshTileUid();
    void ShowEditMark();
    // Moves the tile onto its slot's cell.
    void PlaceTile();
    void setPresence(bool on);
    bool presence() const { return presence_; }

    // Controls, named as the design names them.
    QWidget* LabelMoveFrm() const { return moveStrip_; }
    ClickLabel* LabelName() const { return name_; }
    ClickLabel* LabelIP() const { return address_; }
    ClickLabel* LabelUID() const { return uid_; }
    ClickLabel* LabelStatus() const { return status_; }
    TilePicture* ImageLCD() const { return lcd_; }
    TileButton* ImgStandBy() const { return standby_; }
    TileButton* ImageEditDev() const { return edit_; }
    TileButton* ImgWinBtn() const { return remove_; }
    QColor editMarkColour() const { return markColour_; }

    // The actions, as the clicks run them.
    void onStandby();
    void onRemove();
    void onStatus();
    void onEdit();
    void onAddress();

  signals:
    // The slot was emptied: the main window closes the tile.
    void removed(int slot);

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void connectDevice();
    void disconnectDevice();

    int slot_;
    QWidget* moveStrip_ = nullptr;
    ClickLabel* name_ = nullptr;
    ClickLabel* address_ = nullptr;
    ClickLabel* uid_ = nullptr;
    ClickLabel* status_ = nullptr;
    TilePicture* lcd_ = nullptr;
    TileButton* standby_ = nullptr;
    TileButton* edit_ = nullptr;
    TileButton* remove_ = nullptr;
    QWidget* hatch_ = nullptr;
    QColor markColour_;
    bool presence_ = false;
    bool dragging_ = false;
    QPoint dragStart_;
};

// The front-panel picture: the model family's panel, its display lit while the amplifier is
// not in standby.
class TilePicture : public QWidget
{
    Q_OBJECT
  public:
    using QWidget::QWidget;
    // Panel family of a model type: 0 the common panel, 2, 3 and 8 the XRA2, XRA3 and XRA8
    // panels; -1 for a type without a picture (the picture then stays as it was).
    static int PanelFamily(int modelType);
    void setPanel(int family, bool lit);
    int family() const { return family_; }
    bool lit() const { return lit_; }
  signals:
    void doubleClicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    int family_ = 0;
    bool lit_ = false;
};

// The program's main window: toolbar, the tile area, the shared popup menus, the output unit and the exit
// road.
#pragma once

#include "controls/PopupMenus.h"

#include <QMainWindow>

#include <array>
#include <filesystem>
#include <memory>

class DiscoveryListener;
class FrmDevice;
class QLabel;
class QScrollArea;
class QTimer;

// A picture button of the toolbar: a rounded body with a small drawn glyph.
class ToolbarButton : public QWidget
{
    Q_OBJECT
  public:
    enum class Glyph { New, Open, Save, Disconnect, PowerOn, Standby, Connect, Search, Add, AddGroup, Meter };
    ToolbarButton(Glyph glyph, const QString& tip, QWidget* parent);
  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    Glyph glyph_;
    bool hover_ = false;
};

class MDIFrmMain : public QMainWindow
{
    Q_OBJECT
  public:
    // Indexes of the ImageButton array.
    enum ImageButtonIndex {
        AddGroupButton = 0,
        LoadProjectButton = 1,
        SaveProjectButton = 2,
        MonitorButton = 6,
        NewProjectButton = 7
    };

    explicit MDIFrmMain(QWidget* parent = nullptr);
    ~MDIFrmMain() override;

    // The main window's Load: link objects, system data, tables, session, listener, poll.
    // false when the start-up failed (its message shown); the program then ends.
    bool Load(const std::filesystem::path& sysDataPath);
    // After Load: the tiles of the used slots, the group windows of the session, the output unit.
    void ShowSession();

    // --- toolbar ---
    void ImageButtonClick(int index);
    void PowerOnAll();
    void StandbyAll();
    void SearchAndAdd();
    void ConnectAll();
    void DisconnectAll();
    void AddDevice();
    // Shows the output-unit popup under its button.
    void ShowOutputUnitMenu();
    void UnitOutAmpItemSelected(int index);

    // --- tiles ---
    void ShowDeviceTile(int device);
    FrmDevice* tile(int device) const;
    void CloseTile(int device);
    QWidget* clientArea() const { return client_; }

    // The exit road: asks, then ends every device session and writes the session files.
    // true when the program may end.
    bool QueryUnload();

    PopupMenus::MenuSet& menus() { return *menus_; }
    QWidget* frame(int index) const; // Frame1..Frame6 (1..6), 7 = FrameORLASIAEQ
    ToolbarButton* imageButton(int index) const;
    ToolbarButton* deviceButton(int index) const; // 0 disconnect .. 5 add
    QLabel* outUnitLabel(int index) const { return unitLabels_.at(static_cast<std::size_t>(index)); }
    QWidget* outUnitButton() const { return unitButton_; }
    QTimer* pollTimer() const { return pollTimer_; }

    // Places FrameORLASIAEQ, Frame6 and Frame4 for an outer window width (layout units).
    void ApplyResizeRule(double outerWidthUnits);

  signals:
    // The exit road has run: the program ends.
    void exitRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildToolbar();
    void installHooks();
    void clearHooks();
    void runAction(int marker, const std::function<void()>& action);
    void pollTick();
    // Makes the tile area reach as far as the tiles do (and fill the view where they reach less).
    void fitClientToTiles();

    std::unique_ptr<PopupMenus::MenuSet> menus_;
    QWidget* toolbar_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* client_ = nullptr;
    std::array<QWidget*, 8> frames_{};
    std::array<ToolbarButton*, 8> imageButtons_{};
    std::array<ToolbarButton*, 6> deviceButtons_{};
    std::array<QLabel*, 3> unitLabels_{};
    QWidget* unitButton_ = nullptr;
    QLabel* guiUpdating_ = nullptr;
    std::array<FrmDevice*, 33> tiles_{};
    DiscoveryListener* listener_ = nullptr;
    QTimer* pollTimer_ = nullptr;
    bool pollRunning_ = false;
    bool exiting_ = false;
    int marker_ = 0;
};

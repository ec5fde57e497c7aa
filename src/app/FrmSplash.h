// The splash window: screen scale, decimal separator, working folders, then after two seconds the main
// window.
#pragma once

#include <QWidget>

#include <filesystem>

class MDIFrmMain;
class QTimer;

class FrmSplash : public QWidget
{
    Q_OBJECT
  public:
    // The splash's Load: notes the screen scale and the decimal separator, warns about a
    // small screen and creates the working folders; Timer1 runs the rest after 2000 ms.
    explicit FrmSplash(std::filesystem::path sysDataPath, QWidget* parent = nullptr);
    ~FrmSplash() override;

    // Timer1's one tick: the main window is created and loaded, the session's tiles and group
    // windows shown, the output unit applied, listed amplifiers connected; the splash closes.
    // Returns the main window, nullptr when the start-up failed.
    MDIFrmMain* Timer1Tick();

    MDIFrmMain* mainWindow() const { return main_; }
    QTimer* timer() const { return timer_; }

  signals:
    void started(MDIFrmMain* main);
    void startFailed();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::filesystem::path sysDataPath_;
    QTimer* timer_ = nullptr;
    MDIFrmMain* main_ = nullptr;
};

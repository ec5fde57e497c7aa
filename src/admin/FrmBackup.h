// The backup progress dialog and the restore dialog with its five options.
#pragma once

#include "admin/BackupFile.h"
#include "core/Views.h"

#include <QDialog>

#include <array>
#include <memory>

class QLabel;
class QProgressBar;
class UCButton;

class FrmBackup : public QDialog
{
    Q_OBJECT
  public:
    FrmBackup(int device, std::string path, QWidget* parent = nullptr);

    QLabel* LabelWait = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    UCButton* LabelButton = nullptr; // Abort

    // Runs the backup (the dialog's start timer calls it); true when the file was written.
    bool WriteBackup();
    bool running() const { return running_; }
    void requestAbort() { abortRequested_ = true; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    const int device_;
    const std::string path_;
    bool running_ = false;
    bool abortRequested_ = false;
    bool abortConfirmed_ = false;
};

class FrmRestore : public QDialog
{
    Q_OBJECT
  public:
    explicit FrmRestore(int device, QWidget* parent = nullptr);
    ~FrmRestore() override;

    QLabel* LabelNameFileBackup = nullptr;
    UCButton* ImageBtn = nullptr;
    std::array<UCButton*, 10> LabelOptionFix{}; // 2k NO, 2k + 1 YES of option k
    QProgressBar* ProgressBar1 = nullptr;
    UCButton* ButtonOk = nullptr;
    UCButton* ButtonCancel = nullptr;

    std::array<int, 5> RestoreOptions{1, 0, 0, 0, 0};

    void ChooseOption(int index);
    void ChooseFile();
    void Ok();
    void Cancel();
    bool busy() const { return busy_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void ShowOptions();
    void setBusy(bool busy);
    bool allowedToStart();
    void refreshEditWindow();

    const int device_;
    std::unique_ptr<BackupFile::Contents> file_;
    bool busy_ = false;
    bool abortRequested_ = false;
};

namespace ModBackup {

// The toolbar's BACKUP: refuses an off-line or export-locked device, asks where to save, then
// runs FrmBackup modally with the modal flag held.
void OpenBackup(int device, QWidget* parent = nullptr);
// The backup dialog for BackupPath, once the toolbar has checked the device and the path.
void RunBackup(int device, QWidget* parent = nullptr);
// The toolbar's RESTORE: refuses an off-line device, else shows FrmRestore modally.
void OpenRestore(int device, QWidget* parent = nullptr);

// What a restore asks of the edit window after it changed what the window shows.
struct RestoreViews
{
    ModDevice::Hook<int> refreshEditWindow;
    void reset() { *this = RestoreViews{}; }
};
RestoreViews& restoreViews();

} // namespace ModBackup

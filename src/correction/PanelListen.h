// The LISTEN page's LISTEN panel: the session's correction files, the loaded file's facts, STORE of
// the loaded file into the channel, and VERIFY/SHOW of the stored correction.
#pragma once

#include "correction/AeqChannel.h"
#include "correction/ModListenLoad.h"
#include "correction/ModListenVerify.h"
#include "correction/ModMeasureButtons.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QListWidget;
class UCButton;

class PanelListen : public QWidget
{
    Q_OBJECT
  public:
    PanelListen(int device, int channel, const AeqChannel::Resources& resources,
                audio::MeasureEngine& measure, QWidget* parent = nullptr);

    static constexpr double Width = 4200;
    static constexpr double Height = 5400;

    // Lists the session's files (the folder under AEQ\Sessions) and loads the first.
    void listSession(const std::string& session);
    // Loads a listed file for comparison; false (with its message) when it does not read.
    bool selectFile(int row);

    const ModListenLoad::ListenSelection& selection() const { return sel_; }
    const ModListenVerify::Verification& verification() const { return verify_; }
    bool verifyShown() const { return showVerify_; }

    QLabel* LabelSession = nullptr;
    QListWidget* GridTabSession = nullptr;
    QLabel* LabelInfo = nullptr;
    UCButton* BtnStore = nullptr;
    UCButton* BtnEdit = nullptr;
    std::array<UCButton*, 2> UCBtnAsio{}; // VERIFY, SHOW

  signals:
    // The loaded file or the verification changed: the plots draw again.
    void curvesChanged();
    // EDIT: the loaded file's design goes to the AEQ page.
    void editRequested();

  private:
    void showInfo();
    void store();
    void verify();
    void toggleShow();

    int device_, channel_;
    AeqChannel::Resources resources_;
    ModMeasureButtons::MeasureContext ctx_;
    ModListenLoad::ListenSelection sel_;
    std::vector<std::string> files_;
    ModListenVerify::Verification verify_;
    bool verifyAvailable_ = false;
    bool showVerify_ = false;
};

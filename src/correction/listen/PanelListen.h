// The LISTEN page's LISTEN panel: the session and its correction files, the loaded file's facts and
// its check against the channel, STORE (blinking until the file is in the channel), EDIT, the
// channel's IIR and FIR switches, and VERIFY/SHOW of the stored correction.
#pragma once

#include "correction/listen/ModListenLoad.h"
#include "correction/listen/ModListenSession.h"
#include "correction/listen/ModListenVerify.h"
#include "correction/measure/MeasureButtons.h"
#include "correction/store/AeqChannel.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>

class ClickLabel;
class GridTabFile;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class UCButton;
class UCCombo;
class WizardPanel;
class WizardModel;
struct WizardState;
namespace AeqNameActions {
struct Context;
}

class PanelListen : public QWidget
{
    Q_OBJECT
  public:
    // The panel fills panel's body and sets its open height at every layout.
    PanelListen(WizardPanel& panel, WizardModel& model, int device, int channel,
                const AeqChannel::Resources& resources, audio::MeasureEngine& measure);

    // What the wizard lends the panel.
    struct Hooks
    {
        std::function<bool()> engineBusy; // a design is running: a store now would be refused
        // Writes the current design at the path (".aeq" is added).
        std::function<bool(const std::filesystem::path&)> saveCurrent;
    };
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // Entering the page: the autosave, the session listed, its autosaved entry loaded. With
    // currentAeqStored the autosaved entry counts as the correction in the channel.
    void EnterPage(bool currentAeqStored);
    // The periodic check runs only while the page is shown.
    void setChecking(bool on);

    void LoadSessionFileList(bool currentAeqStored);
    void ReInitfileListen();
    void SessionMenuItemSelectListen(int index);
    void ShowListenFileInfo(bool show);
    void RefreshSessionInfo();
    void RefreshListenPlots();
    void LayoutListenPage();
    // The bypass buttons from the channel's bits (at page entry).
    void ShowBypassButtons();

    const ModListenLoad::ListenSelection& selection() const { return sel_; }
    const ModListenVerify::Verification& verification() const { return verify_; }
    bool verifyShown() const { return showVerify_; }
    bool fileIsStored() const { return fileIsStored_; }
    bool hasFiles() const { return hasFiles_; }
    const ModListenSession::StoredPair& storedPair() const { return pair_; }
    const AeqFolders::SessionList& sessions() const { return sessions_; }
    int currentSession() const { return current_; }
    double openHeight() const { return openHeight_; }

    QLabel* LabelSession = nullptr;
    UCCombo* UCComboSession = nullptr;
    QMenu* SessionMenu = nullptr;
    GridTabFile* GridTabSession = nullptr;
    // 0 DELETE session, 1 RENAME session, 2 DELETE file, 3 RENAME file, 4 STORE, 5 EDIT.
    std::array<UCButton*, 6> UCBtnSession{};
    QFrame* FrameSessionParam = nullptr;
    // Type, mode, taps, IIR filters, date.
    std::array<QLabel*, 5> LabelInfos{};
    QLabel* LabelErr = nullptr;
    QLabel* ImageErr = nullptr;
    std::array<UCButton*, 2> UCBtnByp{}; // IIR, FIR
    ClickLabel* ImageBypBtnLink = nullptr;
    QLabel* LabelEnable = nullptr;
    QLabel* LabelLink = nullptr;
    QLabel* LabelVerify = nullptr;
    std::array<UCButton*, 2> UCBtnAsio{}; // VERIFY, SHOW

  signals:
    // The loaded file or the verification changed: the plots draw again.
    void curvesChanged();
    // EDIT agreed: the loaded file's design goes to the AEQ page.
    void editRequested();
    // The LISTEN page made another session current (or renamed it).
    void sessionChanged();

  private:
    void listSession(const std::string& session, bool keepChecks, bool rebuilding);
    std::string sessionName() const;
    void setCurrent(int index);
    void onItemSelect(int item);
    void onStoreFile(int item);
    void openSessionMenu();
    void deleteSession();
    // What the name dialog needs of this page: the AEQ folder, the state and the sessions.
    AeqNameActions::Context nameContext();
    void renameSession();
    void deleteFile();
    void renameFile();
    void storeLoaded();
    bool store();
    void edit();
    void verify();
    void toggleShow();
    void clickBypass(int which);
    // A section switch (0 IIR, 1 FIR) lit or not; its tool tip says what an unlit one means.
    void showBypass(int which, int lit);
    void clickLink();
    void showLink();
    void setLabelColour(QLabel* label, ModListenSession::Colour c);
    // "FIR Taps:" of the loaded file, or of what the channel plays beside it.
    void showFirTaps();

    WizardPanel& panel_;
    WizardModel& model_;
    const WizardState& state_;
    int device_, channel_;
    AeqChannel::Resources resources_;
    Hooks hooks_;
    MeasureButtons::MeasureContext ctx_;
    AeqFolders::SessionList sessions_;
    int current_ = 0;
    std::vector<ModListenSession::ListenFileRow> rows_;
    int selectedRow_ = -1;
    ModListenLoad::ListenSelection sel_;
    bool fileIsStored_ = false;
    bool hasFiles_ = true;
    bool rebuilding_ = false;
    bool blinkPhase_ = false;
    ModListenSession::StoredPair pair_;
    ModListenVerify::Verification verify_;
    bool verifyAvailable_ = false;
    ModListenSession::StoredPair verifyPair_; // the stored correction the verification measured
    bool showVerify_ = false;
    double openHeight_ = 1620;
    QTimer* timer_ = nullptr;
};

// The device settings window: network, labels, recall mode, user locks and passwords, external
// pots, bridge mode, group reset and amplifier gain of one amplifier, each page with its working
// copy, a 500 ms change check with a blinking APPLY, and APPLY / CANCEL.
#pragma once

#include "core/Views.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QTimer;
class QWidget;
class UCButton;

class FrmSettings : public QDialog
{
    Q_OBJECT
  public:
    enum Page {
        Lan = 0,
        Labels = 1,
        RecallMode = 2,
        User = 3,
        Admin = 4,
        ExtPot = 5,
        Bridge = 6,
        GroupReset = 7,
        AmpGain = 8
    };
    static constexpr int UserLockApply = 20; // the USER page's second APPLY (lock functions)
    static constexpr int ApplyCount = 21;

    explicit FrmSettings(int device, QWidget* parent = nullptr);

    // Reloads every page from the records (the poll calls it when another user changed the
    // amplifier); pending edits are replaced and the password boxes emptied.
    void RefreshFormSettings(int idFrmSrc);

    void SelectPage(int index);
    int currentPage() const { return currentPage_; }
    // One tick of the change timer (it runs every 500 ms).
    void tick();
    void Apply(int index);
    void Cancel(int index);
    bool changed(int index) const { return changed_[static_cast<std::size_t>(index)]; }

    // --- controls, for tests and drawing ---
    std::array<UCButton*, 9> LblSetup{};
    UCButton* ExitButton = nullptr;
    std::array<QWidget*, 9> FramePage{};
    std::array<UCButton*, ApplyCount> LabelApply{};
    std::array<UCButton*, ApplyCount> LabelCancel{};

    // LAN
    std::array<UCButton*, 2> LabelLANMode{};
    std::array<QLineEdit*, 8> TextLANIP{}, TextLANNet{}, TextLANGateway{};
    QWidget* FrameNewIp = nullptr;
    QLabel* UsbNote = nullptr;
    // LABELS
    QLineEdit* TextNameDev = nullptr;
    std::array<QLineEdit*, 16> TextInpName{};
    // RECALL MODE
    std::array<UCButton*, 2> LabelRecallMode{};
    // USER / ADMIN
    std::array<UCButton*, 16> LabelLockMode{};
    QLineEdit* TextUser = nullptr;
    QLineEdit* TextUserNew = nullptr;
    QLineEdit* TextUserConfirm = nullptr;
    QLineEdit* textAdmin = nullptr;
    QLineEdit* textAdminNew = nullptr;
    QLineEdit* textAdminConfirm = nullptr;
    // EXT POT.
    std::array<UCButton*, 8> LabelPotEn{};
    std::array<UCButton*, 16> LabelPotConfig{};
    std::array<QWidget*, 8> FrameEP{};
    // BRIDGE MODE
    std::array<UCButton*, 4> LabelBridgeEn{};
    std::array<QWidget*, 4> FrameBtl{};
    // GROUP RESET
    std::array<UCButton*, 8> LabelReset{};
    std::array<QWidget*, 8> FrameReset{};
    // AMP GAIN
    std::array<UCButton*, 5> LabelAmpGain{};

    // Page loaders.
    void InitLANPar();
    void InitLabels();
    void InitRecallMode();
    void InitUser();
    void InitUserPwd();
    void InitAdminPwd();
    void InitExtPot();
    void InitBridgeMode();
    void InitGroupReset();
    void InitAmpGain();

  private:
    void buildFrame();
    void buildLan(QWidget* page);
    void buildLabels(QWidget* page);
    void buildRecall(QWidget* page);
    void buildUser(QWidget* page);
    void buildAdmin(QWidget* page);
    void buildExtPot(QWidget* page);
    void buildBridge(QWidget* page);
    void buildGroupReset(QWidget* page);
    void buildAmpGain(QWidget* page);
    void loadAll();
    void showOptionalPages(int sourceDevice);
    QWidget* makePage(int index, const QString& title, bool applyPair = true);

    bool pageChanged(int index);
    void drawApply(int index);

    // LAN
    void ShowLANPar();
    bool CheckLANPar();
    void ApplyLANPar();
    void octetEdited(QLineEdit* box, int low, int high);
    // LABELS
    bool labelsChanged() const;
    void ApplyLabels();
    // USER / ADMIN
    void ShowLockMode(int bit);
    void LockModeClicked(int bit);
    void ApplyUserLock();
    bool ApplyPassword(bool admin);
    // options
    void ShowRecallMode();
    void ApplyRecallMode();
    void ShowExtPotRow(int pot);
    void ShowBridgePair(int pair);
    void ShowAmpGain();
    void AmpGainClicked(int index);
    void ApplyExtPot();
    void ApplyBridgeMode();
    void ApplyAmpGain();
    // group reset
    void ResetGroupInput(int channel);

    const int device_;
    int currentPage_ = 255;
    std::array<bool, ApplyCount> changed_{};
    int blinkPhase_ = 0;
    QTimer* timer_ = nullptr;

    // Working copies.
    std::uint8_t lanMode_ = 0;
    std::array<std::uint8_t, 12> lanNew_{};
    std::array<std::uint8_t, 12> lanCurrent_{};
    std::string refDeviceName_;
    std::array<std::string, 16> refChannelNames_{};
    std::uint8_t recallMode_ = 0;
    std::uint8_t lockHigh_ = 0, lockLow_ = 0;
    std::uint8_t potEnable_ = 0;
    std::array<std::uint8_t, 8> potAssign_{};
    std::uint8_t bridge_ = 0;
    std::uint8_t ampGain_ = 0;
};

namespace ModSettings {

inline constexpr const char* SettingsTitle = "Settings";

// What the settings pages ask of the edit window and the parameter layer.
struct Views
{
    ModDevice::Hook<int> showChannelBlocks;     // block scheme after a bridge change
    ModDevice::Hook<int, int> sendSpeakerDrive; // draw and send output's speaker drive
    ModDevice::Hook<int> afterAmpGain;          // meter scales, gate threshold text
    ModDevice::Hook<int> showInputSourceLabels; // channel names after LABELS
    ModDevice::Hook<int> refreshEditCaption;    // the edit window's caption
    ModDevice::Hook<int, int> showGroupInput;   // delay, group gain and bands of an input
    void reset() { *this = Views{}; }
};
Views& views();

// The toolbar's SETTINGS: shows the window modally with the modal flag held.
void OpenSettings(int device, QWidget* parent = nullptr);
// The open settings window, if any (the poll reloads it).
FrmSettings* OpenWindow();

} // namespace ModSettings

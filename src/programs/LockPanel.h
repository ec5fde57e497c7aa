// The lock panel of the store and export windows: 16 lock boxes and the four password frames.
#pragma once

#include "programs/ModStore.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class UCButton;

class LockPanel : public QWidget
{
    Q_OBJECT
  public:
    // The store window and the export dialog differ in what a refused or accepted password does.
    enum class Kind { Store, Export };
    LockPanel(Kind kind, int device, QWidget* parent = nullptr);

    // Width and height in layout units.
    static constexpr int Width = 6120;
    static constexpr int Height = 3900;

    std::array<QCheckBox*, 16> Check1{};
    QCheckBox* CheckPwdAdmin = nullptr; // "USE ADMIN PASSOWORD"
    QLabel* LabelPassword = nullptr;    // "PASSWORD" beside Text2
    QLineEdit* Text2 = nullptr;         // frame 3: the program's first password
    QLineEdit* Text3 = nullptr;         // frame 0: the program password, to edit the locks
    QLineEdit* Text4 = nullptr;         // frame 2: a new program password
    UCButton* ChangePassword = nullptr; // frame 1
    QStackedWidget* Frames = nullptr;   // page = frame number 0..3

    // Opens on the frame the running program asks for, with its locks ticked.
    void Load();
    int FrameMode() const { return mode_; }
    const ModFunc::PasswordCodes& Pending() const { return pending_; }
    // Ticks the boxes from the device's masks by the frame mode.
    void ShowLockBoxes();
    std::uint16_t Boxes() const;
    // At confirmation: the password the frame holds; false (after its message) when refused.
    bool PreparePassword();
    ModFunc::LockChoice Choice() const;

    // The store window moves the focus to its name box after an accepted password.
    std::function<void()> focusName;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowFrame(int mode);
    void ShowAdminPasswordChoice();
    void PaintBox(QCheckBox* box);
    void Text2Enter();
    void Text3Enter();
    void Text4Enter();

    const Kind kind_;
    const int device_;
    int mode_ = ModFunc::FrameNoPassword;
    ModFunc::PasswordCodes pending_{};
    bool filling_ = false;
};

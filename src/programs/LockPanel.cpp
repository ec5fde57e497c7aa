// The lock panel of the store and export windows.
#include "programs/LockPanel.h"

#include "controls/AdminLook.h"
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/DeviceImage.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

namespace {

// Caption i belongs to checkbox i and to bit i of the mask that Boxes returns.
const char* const LockCaptions[16] = {
    "OUTPUT PEAK LIMITER",
    "OUTPUT RMS COMPRESSOR",
    "OUTPUT HP/LP FILTER",
    "OUTPUT PEQ FILTER",
    "OUTPUT DELAY",
    "OUTPUT GAIN/POLARITY",
    "OUTPUT ROUTINGS",
    "OUTPUT FIR",
    "STORE PROGRAM",
    "RECALL FACTORY",
    "INPUT FIR",
    "NOT SHOW PARAMETER",
    "LOCK EXPORT PROGRAM",
    "=====",
    "======",
    "NOT SHOW ALL OUTPUT",
};

const QColor Orange(250, 160, 28);
const QColor Grey(192, 192, 192);

// Password entry boxes hold at most six hidden characters, centred.
QLineEdit* PasswordBox(QWidget* parent, double left, double top, double width)
{
    auto* box = new QLineEdit(parent);
    box->setGeometry(ControlStyle::rect(left, top, width, 285));
    box->setMaxLength(6);
    box->setEchoMode(QLineEdit::Password);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(ControlStyle::font(QStringLiteral("MS Sans Serif"), 8.25, false));
    return box;
}

// Pages get stack indices in creation order, so f0 to f3 are indices 0 to 3.
QWidget* Frame(QStackedWidget* stack)
{
    auto* w = new QWidget(stack);
    AdminLook::DarkPanel(w);
    stack->addWidget(w);
    return w;
}

} // namespace

LockPanel::LockPanel(Kind kind, int device, QWidget* parent) : QWidget(parent), kind_(kind), device_(device)
{
    AdminLook::DarkPanel(this);
    setFixedSize(ControlStyle::px(Width), ControlStyle::px(Height));
    auto* title = AdminLook::Caption(this, QStringLiteral("Program Locks"), 0, 0, Width, 255);
    title->setAlignment(Qt::AlignCenter);
    for (int bit = 0; bit < 16; ++bit) {
        auto* box = new QCheckBox(QString::fromLatin1(LockCaptions[bit]), this);
        // Bits 0 to 7 form the left column and bits 8 to 15 the right, each row 285 lower. For
        // example, bit 10 sits at x 3120, y 330 + 285 * 2 = 900.
        box->setGeometry(ControlStyle::rect(bit < 8 ? 60 : 3120, 330 + 285 * (bit % 8), 2940, 270));
        box->setFont(ControlStyle::font(QStringLiteral("MS Sans Serif"), 8.25, true));
        // clicked fires only for user clicks. Programmatic changes are repainted by ShowLockBoxes
        // instead.
        connect(box, &QCheckBox::clicked, this, [this, box] { PaintBox(box); });
        Check1[static_cast<std::size_t>(bit)] = box;
        PaintBox(box);
    }

    Frames = new QStackedWidget(this);
    Frames->setGeometry(ControlStyle::rect(0, 2700, Width, 1200));
    // Frame 0: the program's password opens its locks.
    QWidget* f0 = Frame(Frames);
    AdminLook::Caption(f0, QStringLiteral("INSERT THE PROGRAM PASSWORD"), 300, 60, 5520)
        ->setAlignment(Qt::AlignCenter);
    AdminLook::Caption(f0, QStringLiteral("TO EDIT LOCK SETTINGS"), 300, 345, 5520)
        ->setAlignment(Qt::AlignCenter);
    Text3 = PasswordBox(f0, 2310, 720, 1500);
    // Frame 1: the admin holds the program.
    QWidget* f1 = Frame(Frames);
    ChangePassword = AdminLook::Button(f1, QStringLiteral("CHANGE PASSWORD"), 1860, 420, 2400);
    // Frame 2: a new password.
    QWidget* f2 = Frame(Frames);
    AdminLook::Caption(f2, QStringLiteral("INSERT NEW "), 300, 60, 5520)->setAlignment(Qt::AlignCenter);
    AdminLook::Caption(f2, QStringLiteral("PROGRAM PASSWORD"), 300, 345, 5520)->setAlignment(Qt::AlignCenter);
    Text4 = PasswordBox(f2, 2310, 720, 1500);
    // Frame 3: the program has no password yet.
    QWidget* f3 = Frame(Frames);
    AdminLook::Caption(f3, QStringLiteral("PROGRAM PASSWORD"), 300, 60, 5520)->setAlignment(Qt::AlignCenter);
    CheckPwdAdmin = new QCheckBox(QStringLiteral("USE ADMIN PASSOWORD"), f3);
    CheckPwdAdmin->setGeometry(ControlStyle::rect(300, 390, 3000, 270));
    CheckPwdAdmin->setFont(ControlStyle::font(QStringLiteral("MS Sans Serif"), 8.25, true));
    LabelPassword = AdminLook::Caption(f3, QStringLiteral("PASSWORD"), 300, 780, 1500);
    Text2 = PasswordBox(f3, 2100, 750, 1500);

    // Ignored while Load sets the box. In the export panel, switching between admin and own
    // password also reloads the lock boxes.
    connect(CheckPwdAdmin, &QCheckBox::clicked, this, [this] {
        if (filling_)
            return;
        ShowAdminPasswordChoice();
        if (kind_ == Kind::Export)
            ShowLockBoxes();
    });
    connect(ChangePassword, &UCButton::Click, this, [this] {
        ShowFrame(ModFunc::FrameNew);
        Text4->clear();
    });
    connect(Text2, &QLineEdit::returnPressed, this, &LockPanel::Text2Enter);
    connect(Text3, &QLineEdit::returnPressed, this, &LockPanel::Text3Enter);
    connect(Text4, &QLineEdit::returnPressed, this, &LockPanel::Text4Enter);
    // The filters let a focus change replace half-typed text in Text2 and Text4 with the accepted
    // password.
    Text2->installEventFilter(this);
    Text4->installEventFilter(this);
}

// The no-password mode starts with the admin password ticked and nothing pending. The change mode
// starts with the program's own password pending. Any other mode leaves pending_ as it was. Boxes
// load after filling_ drops.
void LockPanel::Load()
{
    filling_ = true;
    const int mode = ModFunc::InitialFrameMode(device_);
    if (mode == ModFunc::FrameNoPassword) {
        CheckPwdAdmin->setChecked(true);
        pending_ = {};
        ShowAdminPasswordChoice();
        Text2->clear();
    } else {
        if (mode == ModFunc::FrameChange)
            pending_ = ModFunc::ProgramPasswordOf(device_);
        Text3->clear();
    }
    ShowFrame(mode);
    filling_ = false;
    ShowLockBoxes();
}

void LockPanel::ShowFrame(int mode)
{
    mode_ = mode;
    // Maps modes 0 to 3 to pages 3, 0, 1, 2, so mode must lie in 0 to 3. For example, mode 0 shows
    // the no-password page.
    static constexpr int frameOf[4] = {3, 0, 1, 2};
    Frames->setCurrentIndex(frameOf[mode]);
}

void LockPanel::ShowLockBoxes()
{
    // While a new password is being entered, the boxes keep whatever the user has ticked.
    if (mode_ == ModFunc::FrameNew)
        return;
    for (int bit = 0; bit < 16; ++bit) {
        QCheckBox* box = Check1[static_cast<std::size_t>(bit)];
        box->setChecked(ModFunc::InitialLockBox(device_, mode_, bit));
        // In the locked mode the boxes show their state but cannot be changed.
        box->setEnabled(mode_ != ModFunc::FrameLocked);
        PaintBox(box);
    }
}

// Both text roles are set, so the caption takes the colour on any style: orange when checked, grey
// when not.
void LockPanel::PaintBox(QCheckBox* box)
{
    QPalette pal = box->palette();
    const QColor c = box->isChecked() ? Orange : Grey;
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::ButtonText, c);
    box->setPalette(pal);
}

void LockPanel::ShowAdminPasswordChoice()
{
    const bool admin = CheckPwdAdmin->isChecked();
    Text2->setVisible(!admin);
    LabelPassword->setVisible(!admin);
    // Unticking the admin password always starts the own-password box empty.
    if (!admin)
        Text2->clear();
    PaintBox(CheckPwdAdmin);
}

// Bit i is set when box i is ticked. For example, boxes 0 and 8 give 0x0101.
std::uint16_t LockPanel::Boxes() const
{
    std::uint16_t mask = 0;
    for (int bit = 0; bit < 16; ++bit)
        if (Check1[static_cast<std::size_t>(bit)]->isChecked())
            mask = static_cast<std::uint16_t>(mask | (1u << bit));
    return mask;
}

// An invalid text is cleared in the store panel but kept in the export panel. A valid one becomes
// pending. Export then reloads the boxes, while store moves focus to the name box.
void LockPanel::Text2Enter()
{
    if (!ModFunc::ValidatePasswordText(Text2->text())) {
        if (kind_ == Kind::Store)
            Text2->clear();
        return;
    }
    pending_ = ModFunc::CodesOf(Text2->text());
    if (kind_ == Kind::Export)
        ShowLockBoxes();
    else if (focusName)
        focusName();
}

void LockPanel::Text4Enter()
{
    if (!ModFunc::ValidatePasswordText(Text4->text())) {
        if (kind_ == Kind::Store)
            Text4->clear();
        return;
    }
    pending_ = ModFunc::CodesOf(Text4->text());
    if (kind_ == Kind::Store && focusName)
        focusName();
}

void LockPanel::Text3Enter()
{
    const bool store = kind_ == Kind::Store;
    if (!ModFunc::ValidatePasswordText(Text3->text())) {
        if (store)
            Text3->clear();
        return;
    }
    // The typed text must match the program's password. On a match, the stored codes become
    // pending and the panel moves to the change page.
    if (ModFunc::CodesOf(Text3->text()) != ModFunc::ProgramPasswordOf(device_)) {
        Dialogs::message(QStringLiteral("Wrong Password"), QStringLiteral("Insert Password"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        if (store)
            Text3->clear();
        return;
    }
    pending_ = ModFunc::ProgramPasswordOf(device_);
    ShowFrame(ModFunc::FrameChange);
    ShowLockBoxes();
    Text4->clear();
    if (store && focusName)
        focusName();
}

bool LockPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Characters typed without Enter give way to the accepted password.
        if (watched == Text4) {
            // On leaving Text4, its text is replaced by the pending codes. Characters never
            // confirmed with Enter give way to whatever was last accepted.
            Text4->setText(ModFunc::TextOfCodes(pending_));
        } else if (watched == Text2 && kind_ == Kind::Export) {
            Text2->setText(ModFunc::TextOfCodes(pending_));
            ShowLockBoxes();
        }
    }
    // The event is never consumed here, so focus handling continues normally.
    return QWidget::eventFilter(watched, event);
}

bool LockPanel::PreparePassword()
{
    // On the new-password page, a blank box keeps the program's current password. A valid text
    // replaces it, and an invalid one returns false.
    if (mode_ == ModFunc::FrameNew) {
        if (Text4->text().trimmed().isEmpty()) {
            pending_ = ModFunc::ProgramPasswordOf(device_);
            return true;
        }
        if (!ModFunc::ValidatePasswordText(Text4->text()))
            return false;
        pending_ = ModFunc::CodesOf(Text4->text());
    } else if (mode_ == ModFunc::FrameNoPassword && !CheckPwdAdmin->isChecked()) {
        if (!ModFunc::ValidatePasswordText(Text2->text()))
            return false;
        pending_ = ModFunc::CodesOf(Text2->text());
    }
    return true;
}

ModFunc::LockChoice LockPanel::Choice() const
{
    // Bundles the page mode, the admin-password tick, the pending codes and the lock mask taken
    // from the boxes at this moment.
    return {mode_, CheckPwdAdmin->isChecked(), pending_, Boxes()};
}

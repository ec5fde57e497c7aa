// The store and recall window.
#include "programs/FrmStore.h"

#include "controls/AdminLook.h"
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/DeviceRecord.h"
#include "core/ModCommon.h"
#include "platform/Dialogs.h"
#include "programs/LockPanel.h"
#include "programs/ModStore.h"
#include "programs/ProgramViews.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>

namespace {

constexpr int ListLeft = 120;
constexpr int ListTop = 120;
constexpr int ListWidth = 7200;
constexpr int ListRow = 225;
// 225 * 13 + 120 = 3045, so RowTop = 120 + 3045 + 150 = 3315, which is 150 below the list.
constexpr int ListHeight = ListRow * 13 + 120;
constexpr int RowTop = ListTop + ListHeight + 150;

// Slots are zero-based but shown one-based, so slot 0 reads "01: " followed by its name. Later
// calls to mid(4) drop exactly this four-character prefix, which holds while the number takes two
// characters. at() throws for a slot beyond ProgramNames.
QString ItemText(int device, int slot)
{
    return QString::fromStdString(ModCommon::TwoDigitText(slot + 1) + ": " +
                                  ModVar::RecordOf(device).ProgramNames.at(static_cast<std::size_t>(slot)));
}

} // namespace

FrmStore::FrmStore(int device, bool storeMode, QWidget* parent)
    : QDialog(parent), device_(device), store_(storeMode),
      admin_(storeMode && ModVar::RecordOf(device).AdminSession == 1)
{
    setModal(true);
    AdminLook::DarkPanel(this);
    setWindowTitle(store_ ? QStringLiteral("Store Program") : QStringLiteral("Recall Program"));

    List1 = new QListWidget(this);
    List1->setGeometry(ControlStyle::rect(ListLeft, ListTop, ListWidth, ListHeight));
    List1->setFlow(QListView::TopToBottom);
    List1->setWrapping(true);
    List1->setResizeMode(QListView::Adjust);
    // Each grid cell is a quarter of the list width less 30 and one row tall. With top-to-bottom
    // flow and wrapping, items fill a column and then move on to the next of four columns.
    List1->setGridSize(QSize(ControlStyle::px(ListWidth / 4 - 30), ControlStyle::px(ListRow)));
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setFont(ControlStyle::font(QStringLiteral("Courier New"), 8, false));
    List1->setStyleSheet(
        QStringLiteral("QListWidget{background:black;color:white;}"
                       "QListWidget::item:selected{background:rgb(250,160,28);color:black;}"));
    // List row, combo index and slot number stay equal, which SelectSlot and Slot rely on.
    for (int i = 0; i < ModFunc::ProgramSlotCount; ++i)
        List1->addItem(ItemText(device_, i));

    AdminLook::Caption(this, QStringLiteral("Select position"), ListLeft, RowTop, 1500);
    Combo1 = new QComboBox(this);
    Combo1->setGeometry(ControlStyle::rect(ListLeft + 1500, RowTop - 30, 900, 315));
    Combo1->setFont(ControlStyle::font(QStringLiteral("MS Sans Serif"), 8.25, false));
    for (int i = 1; i <= ModFunc::ProgramSlotCount; ++i)
        Combo1->addItem(QString::number(i));
    AdminLook::Caption(this, QStringLiteral("Edit Name"), ListLeft + 2700, RowTop, 1050);
    Text1 = new QLineEdit(this);
    Text1->setGeometry(ControlStyle::rect(ListLeft + 3750, RowTop - 30, 2400, 315));
    // Names are limited to 16 characters here. NameAccepted checks only for blank and non-ASCII
    // text.
    Text1->setMaxLength(16);
    Text1->setFont(ControlStyle::font(QStringLiteral("MS Sans Serif"), 8.25, false));
    LabelLock = AdminLook::Caption(this, QStringLiteral("Locked Program"), ListLeft + 6300, RowTop, 1200);
    LabelLock->setStyleSheet(QStringLiteral("color:rgb(250,160,28);"));
    CheckLockProgram = new QCheckBox(QStringLiteral("NOT OVERWRITABLE PROGRAM"), this);
    CheckLockProgram->setGeometry(ControlStyle::rect(ListLeft, RowTop + 420, 3600, 270));
    CheckLockProgram->setFont(ControlStyle::font(QStringLiteral("MS Sans Serif"), 8.25, true));
    connect(CheckLockProgram, &QCheckBox::toggled, this, [this](bool on) {
        CheckLockProgram->setStyleSheet(on ? QStringLiteral("color:rgb(250,160,28);")
                                           : QStringLiteral("color:rgb(192,192,192);"));
    });
    CheckLockProgram->setStyleSheet(QStringLiteral("color:rgb(192,192,192);"));

    Label2 = AdminLook::Caption(this, QStringLiteral("Please wait: reading program........."), ListLeft,
                                RowTop + 420, 4500);
    Label2->hide();
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(ControlStyle::rect(ListLeft, RowTop + 780, 3600, 180));
    // The step values passed to StoreProgram's callback are shown against this 0 to 7 range.
    ProgressBar1->setRange(0, 7);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    // Starts at the list's right edge and grows by the lock panel's width and gap when the panel
    // is shown. Both button positions and the window width follow from it.
    int right = ListLeft + ListWidth;
    if (admin_) {
        Panel = new LockPanel(LockPanel::Kind::Store, device_, this);
        Panel->move(ControlStyle::px(right + 150), ControlStyle::px(ListTop));
        Panel->focusName = [this] { Text1->setFocus(); };
        Panel->Load();
        right += 150 + LockPanel::Width;
    }
    // Recall shows no name row: the wait text takes its place and the buttons move up.
    if (!store_)
        Label2->setGeometry(ControlStyle::rect(ListLeft, RowTop, 4500, 285));
    // Store puts the buttons at 3315 + 1050 = 4365 and recall at 3315 + 420 = 3735. For the admin,
    // the larger of that and the panel's bottom plus 150 is used, so the buttons never overlap the
    // panel.
    const int buttonTop =
        std::max(store_ ? RowTop + 1050 : RowTop + 420, admin_ ? ListTop + LockPanel::Height + 150 : 0);
    ButtonConfirm = AdminLook::Button(this, store_ ? QStringLiteral("STORE") : QStringLiteral("RECALL"),
                                      right - 1200, buttonTop, 1200);
    ButtonCancel = AdminLook::Button(this, QStringLiteral("CANCEL"), right - 2550, buttonTop, 1200);
    setFixedSize(ControlStyle::px(right + 120), ControlStyle::px(buttonTop + 345 + 180));

    // Enabled state is taken once, at construction. ConfirmStore checks the connection again
    // before storing.
    const bool connected = deviceTable()[device_].Connected;
    ButtonConfirm->eEnabled(connected);
    connect(ButtonConfirm, &UCButton::Click, this, &FrmStore::Confirm);
    connect(ButtonCancel, &UCButton::Click, this, &FrmStore::reject);

    // SelectSlot sets both the list row and the combo index, which fire these signals again.
    // filling_ stops that re-entry, and it also stops the initial selection below.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_ && row >= 0)
            SelectSlot(row, false);
    });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (!filling_)
            SelectSlot(List1->row(item), true);
    });
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!filling_ && index >= 0)
            SelectSlot(index, false);
    });
    // textEdited fires only for user typing, not for setText. Any character above 127 clears the
    // whole field at once.
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString& t) {
        for (const QChar c : t)
            if (c.unicode() > 127) {
                Text1->clear();
                return;
            }
    });

    // The running slot is selected without calling SelectSlot, so store mode copies its name and
    // lock state explicitly below.
    const int slot = ModFunc::RunningSlot(device_);
    filling_ = true;
    List1->setCurrentRow(slot);
    Combo1->setCurrentIndex(slot);
    filling_ = false;
    if (store_) {
        List1->setToolTip(QStringLiteral("Double click to copy name"));
        Text1->setText(List1->item(slot)->text().mid(4));
        CheckLockProgram->setVisible(admin_);
        ShowSlotLockState(slot);
    } else {
        // Recall keeps the combo hidden but still reads the slot from it. SelectSlot keeps it in
        // step with the list.
        for (QWidget* w : {static_cast<QWidget*>(Combo1), static_cast<QWidget*>(Text1),
                           static_cast<QWidget*>(LabelLock), static_cast<QWidget*>(CheckLockProgram)})
            w->hide();
        // These captions are not kept as members, so they are found among direct children by their
        // text.
        for (QLabel* l : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (l->text() == QStringLiteral("Select position") || l->text() == QStringLiteral("Edit Name"))
                l->hide();
    }
}

int FrmStore::Slot() const
{
    return Combo1->currentIndex();
}

// copyName is true only for a double-click, so merely selecting a slot keeps the typed name.
void FrmStore::SelectSlot(int slot, bool copyName)
{
    filling_ = true;
    if (copyName)
        Text1->setText(List1->item(slot)->text().mid(4));
    List1->setCurrentRow(slot);
    Combo1->setCurrentIndex(slot);
    filling_ = false;
    ShowSlotLockState(slot);
}

void FrmStore::ShowSlotLockState(int slot)
{
    // A flag of 1 marks the slot not overwritable. The admin sees it as the checkbox state, and
    // other users see it as the label, in store mode only.
    const bool locked = ModVar::RecordOf(device_).ProgramFlags.at(static_cast<std::size_t>(slot)) == 1;
    if (admin_) {
        CheckLockProgram->setChecked(locked);
        LabelLock->hide();
    } else {
        LabelLock->setVisible(store_ && locked);
    }
}

void FrmStore::Confirm()
{
    if (store_)
        ConfirmStore();
    else
        ConfirmRecall();
}

// A name of only spaces is refused with the field kept. A non-ASCII name is refused and the field
// cleared.
bool FrmStore::NameAccepted()
{
    const QString name = Text1->text();
    if (name.trimmed().isEmpty()) {
        Dialogs::message(QStringLiteral("Please input the Name"), QStringLiteral("Edit Names"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return false;
    }
    for (const QChar c : name)
        if (c.unicode() > 127) {
            Dialogs::message(QStringLiteral("Wrong Name"), QStringLiteral("Edit Names"), Dialogs::Buttons::Ok,
                             Dialogs::Icon::Warning);
            Text1->clear();
            return false;
        }
    return true;
}

void FrmStore::ConfirmStore()
{
    // Re-checks the connection, since the button state was fixed when the window opened.
    if (!deviceTable()[device_].Connected || !NameAccepted())
        return;
    const int slot = Slot();
    const QString title = QStringLiteral("Store Program");
    // The window is disabled while StoreProgram runs, and the callback moves the bar as steps are
    // reported. The lambda captures slot by reference, so it must run within this call.
    auto run = [&] {
        setEnabled(false);
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        ModFunc::StoreProgram(device_, slot, Text1->text(),
                              [this](int step) { ProgressBar1->setValue(step); });
        setEnabled(true);
    };
    // Non-admins cannot store over a flagged slot and never change locks or flags. They only
    // confirm and store.
    if (!admin_) {
        if (ModVar::RecordOf(device_).ProgramFlags.at(static_cast<std::size_t>(slot)) == 1) {
            Dialogs::message(QStringLiteral("Program locked"), title, Dialogs::Buttons::Ok,
                             Dialogs::Icon::Warning);
            return;
        }
        if (Dialogs::message(QStringLiteral("Are you sure ?"), title, Dialogs::Buttons::YesNo,
                             Dialogs::Icon::Question) != Dialogs::Answer::Yes)
            return;
        run();
        accept();
        return;
    }
    // A rejected new or first password stops the store before any question is asked or anything is
    // written.
    if (!Panel->PreparePassword())
        return;
    if (Dialogs::message(QStringLiteral("               Are you sure ? "), title, Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    // The flag changes only once the admin has confirmed, so a "No" leaves host and amplifier alike.
    ModFunc::WriteNotOverwritable(device_, slot, CheckLockProgram->isChecked());
    // Flag, then locks, then program data are written in this order. The access level is reapplied
    // once all three are in place.
    ModFunc::LockChoice choice = Panel->Choice();
    ModFunc::WriteStoreLocks(device_, choice);
    run();
    ModFunc::programViews().applyAccessLevel(device_);
    accept();
}

void FrmStore::ConfirmRecall()
{
    if (Dialogs::message(
            QStringLiteral("The system will overwrite the current settings.\r\nDo you want to continue ?"),
            QStringLiteral("Recall Program"), Dialogs::Buttons::YesNo,
            Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    setEnabled(false);
    Label2->show();
    // repaint draws the wait text at once, before RecallProgram runs without returning to the
    // event loop.
    Label2->repaint();
    ModFunc::RecallProgram(device_, Slot());
    setEnabled(true);
    accept();
}

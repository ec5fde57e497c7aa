// The add and edit group dialog.
#include "groups/FrmAddGroup.h"

#include "controls/ControlStyle.h"
#include "core/CaptionTables.h"
#include "core/DeviceImage.h"
#include "core/DeviceTable.h"
#include "groups/GroupLook.h"
#include "groups/ModEditGroup.h"
#include "platform/Dialogs.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using ControlStyle::px;
// Converts a rectangle given in the file's design units into pixels through ControlStyle::rect;
// every geometry below uses these units.
QRect R(double left, double top, double width, double height)
{
    return ControlStyle::rect(left, top, width, height);
}

// The height of one row in both lists, in design units. It is also the scroll bar's single step,
// so one arrow step moves exactly one row.
constexpr double RowHeight = 300;
constexpr double Width = 10630;
constexpr double Height = 6420;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Clamps the kind to 0..2 before indexing LinkKindNames, so an out-of-range kind shows the nearest
// caption; for example, kind 5 shows caption 2.
QString KindName(int kind)
{
    return Q(std::string(CaptionTables::LinkKindNames[static_cast<std::size_t>(std::clamp(kind, 0, 2))]));
}

// Builds a black, bordered scroll area with horizontal scrolling off. The caller sets the vertical
// policy once it knows the row count.
QScrollArea* ListArea(QWidget* parent)
{
    auto* a = new QScrollArea(parent);
    a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    a->setStyleSheet(QStringLiteral("QScrollArea { border:1px solid #52637f; background:#000; }"));
    a->verticalScrollBar()->setSingleStep(px(RowHeight));
    return a;
}

// Sets the Window colour and turns on auto-fill, so the scroll content paints black below its last
// row as well.
void BlackBack(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::black);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

// The constructor fills sel_ from InitialSelection before any widget is built, because the name
// field, the device ticks and the group list all read it. loading_ stays true until the first
// refreshList has run, so the first fillCombo never asks a question or closes the dialog.
FrmAddGroup::FrmAddGroup(bool editMode, int group, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      sel_(ModAddGroup::InitialSelection(editMode, group))
{
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(ControlStyle::PanelBack));
    setPalette(pal);
    resize(px(Width), px(Height));

    auto* bar = new QLabel(this);
    bar->setGeometry(R(0, 0, Width, 450));
    GroupLook::Fill(bar, GroupLook::TitleBack, GroupLook::TitleBack, 0xFFFFFF);
    LabelTitleBar = GroupLook::Text(this, QString(), 120, 90, 6000, 285, 0xFFFFFF, true, 8.5);
    // The strip covers the title bar but stops 450 units short of the right edge, which leaves the
    // close button (at Width - 420) uncovered and clickable.
    auto* strip = new DragStrip(this, this);
    strip->setGeometry(R(0, 0, Width - 450, 450));
    auto* close = GroupLook::Button(this, QStringLiteral("X"), Width - 420, 60, 330, 330);
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &ClickLabel::clicked, this, &QDialog::reject);

    // Device list header.
    GroupLook::Text(this, QStringLiteral("Device"), 180, 560, 3000, 240, 0xC0C0C0, true);
    GroupLook::Text(this, QStringLiteral("Channel"), 3600, 560, 2000, 240, 0xC0C0C0, true);
    // Column letters A to H sit 270 units apart, the same spacing as the ticks in buildDeviceList.
    // A tick at 3540 inside a list placed at 120 lines up with its letter at 3660.
    for (int k = 0; k < 8; ++k)
        GroupLook::Text(this, QString(QChar('A' + k)), 3660 + k * 270, 800, 240, 220, 0xC0C0C0, true, 7.0)
            ->setAlignment(Qt::AlignCenter);
    devices_ = ListArea(this);
    devices_->setGeometry(R(120, 1040, 5820, 4515));
    // Must follow the construction of sel_ and devices_, because it reads sel_.RowState for every
    // tick and fills devices_.
    buildDeviceList();

    // Group list view.
    GroupLook::Text(this, QStringLiteral("GROUP LIST VIEW"), 6060, 560, 4400, 240, 0xC0C0C0, true);
    GroupLook::Text(this, QStringLiteral("Device"), 6120, 800, 3000, 220, 0xC0C0C0, true, 7.0);
    GroupLook::Text(this, QStringLiteral("Channel"), 9240, 800, 1000, 220, 0xC0C0C0, true, 7.0);
    list_ = ListArea(this);
    list_->setGeometry(R(6060, 1040, 4450, 3920));

    GroupLook::Text(this, QStringLiteral("GROUP NAME"), 120, 5700, 2400, 240, 0xC0C0C0, true);
    TextNameGroup = new QLineEdit(this);
    TextNameGroup->setGeometry(R(2400, 5660, 3540, 300));
    TextNameGroup->setFont(ControlStyle::font(QStringLiteral("Arial"), 8.5, false));
    TextNameGroup->setStyleSheet(QStringLiteral("background:#000; color:#fff; border:1px solid #828184;"));
    TextNameGroup->setText(Q(sel_.name));

    GroupLook::Text(this, QStringLiteral("GROUP PEQ FILTERS"), 6060, 5060, 2200, 240, 0xC0C0C0, true, 7.5);
    ComboFilterPEQUsed = new QComboBox(this);
    ComboFilterPEQUsed->setGeometry(R(6060, 5320, 1300, 330));
    ComboFilterPEQUsed->setFont(ControlStyle::font(QStringLiteral("Arial"), 8.0, false));
    // activated fires only on a user choice, and filling_ makes refills pass through this handler
    // unheard. In edit mode, choosing fewer bands than the stored group uses needs a Yes. On any
    // other answer the combo goes back to the group's stored count and sel_ is left unchanged.
    connect(ComboFilterPEQUsed, &QComboBox::activated, this, [this](int index) {
        if (filling_)
            return;
        const ChannelGroup& g = channelGroupTable()[sel_.editIndex];
        if (sel_.editMode && index < g.peqCount() &&
            Dialogs::message(QStringLiteral("Reducing the number of PEQ filters may change the actual group "
                                            "equlization, do you want to continue?"),
                             QStringLiteral("Change number of Filter"), Dialogs::Buttons::YesNo,
                             Dialogs::Icon::Question) != Dialogs::Answer::Yes) {
            filling_ = true;
            ComboFilterPEQUsed->setCurrentIndex(g.peqCount());
            filling_ = false;
            return;
        }
        // The combo items are 0..m in order, so the index is the band count itself.
        sel_.peqCount = index;
    });

    GroupLook::Text(this, QStringLiteral("MOVE SELECTED ITEM"), 8400, 5060, 2100, 240, 0xC0C0C0, true, 7.5);
    auto* up = GroupLook::Button(this, QStringLiteral("^"), 8400, 5320, 450, 330);
    auto* down = GroupLook::Button(this, QStringLiteral("v"), 8950, 5320, 450, 330);
    connect(up, &ClickLabel::clicked, this, [this] { ClickMove(-1); });
    connect(down, &ClickLabel::clicked, this, [this] { ClickMove(1); });

    ButtonStore = GroupLook::Button(this, editMode ? QStringLiteral("OK") : QStringLiteral("Add"), 7400, 5860,
                                    1400, 390);
    ButtonCancel = GroupLook::Button(this, QStringLiteral("Cancel"), 9000, 5860, 1400, 390);
    connect(ButtonStore, &ClickLabel::clicked, this, [this] { ClickStore(); });
    connect(ButtonCancel, &ClickLabel::clicked, this, &QDialog::reject);

    // The title shows the group name without its trailing spaces; for example, "Front   " becomes
    // "Front: Settings".
    if (editMode) {
        std::string shown = sel_.name;
        while (!shown.empty() && shown.back() == ' ')
            shown.pop_back();
        LabelTitleBar->setText(Q(shown) + QStringLiteral(": Settings"));
    } else {
        LabelTitleBar->setText(QStringLiteral("Add Group"));
    }
    refreshList();
    loading_ = false;
}

// Adds one row per offered device, placed at r * RowHeight. Each row gets up to eight ticks, or
// fewer when the device has fewer inputs. Each tick is keyed by its MemberSlot in ImageCheckChn,
// which is how showTick finds it.
void FrmAddGroup::buildDeviceList()
{
    auto* content = new QWidget;
    BlackBack(content);
    int r = 0;
    for (int d : ModAddGroup::OfferedDevices()) {
        auto* row = new QWidget(content);
        row->setGeometry(R(0, r * RowHeight, 5800, RowHeight));
        const DeviceListEntry& e = deviceTable()[d];
        GroupLook::Text(row, KindName(e.LinkKind), 60, 30, 520, 240);
        GroupLook::Text(row, Q(e.Address), 640, 30, 1240, 240);
        GroupLook::Text(row, Q(e.Name), 1880, 30, 1640, 240, 0xFFFFFF);
        const int inputs = ModDevice::GetInputCount(d);
        for (int k = 0; k < 8 && k < inputs; ++k) {
            const MemberSlot s = ToMemberSlot(d, k);
            auto* tick = GroupLook::NewClickLabel(QString(), row);
            tick->setGeometry(R(3540 + k * 270, 45, 210, 210));
            connect(tick, &ClickLabel::clicked, this, [this, s] { ClickTick(s); });
            ImageCheckChn[s] = tick;
            showTick(s);
        }
        ++r;
    }
    // Content is at least one row high, so an empty list still gets a content widget.
    content->resize(px(5800), px(std::max(r, 1) * RowHeight));
    devices_->setWidget(content);
    // The area is 4515 units high, about 15 rows of 300, so the bar is shown only above 15 rows.
    devices_->setVerticalScrollBarPolicy(r > 15 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// A slot without a tick widget (an input past the eighth, or a device that is not offered) is
// skipped. The row state decides the look: unavailable disables the tick and shows a forbidden
// cursor, and selected shows an "x".
void FrmAddGroup::showTick(MemberSlot row)
{
    const auto it = ImageCheckChn.find(row);
    if (it == ImageCheckChn.end())
        return;
    const int state = sel_.RowState[static_cast<std::size_t>(row)];
    ClickLabel* tick = it->second;
    tick->setEnabled(state != ModAddGroup::RowUnavailable);
    tick->setText(state == ModAddGroup::RowSelected ? QStringLiteral("x") : QString());
    tick->setFont(ControlStyle::font(QStringLiteral("Arial"), 7.0, true));
    GroupLook::Fill(tick,
                    state == ModAddGroup::RowUnavailable ? 0x404040
                                                         : (state == 1 ? ControlStyle::LitFill : 0x000000),
                    0xC0C0C0, 0x000000);
    tick->setCursor(state == ModAddGroup::RowUnavailable ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
}

// Rebuilds the whole list on every call. setWidget destroys the previous content widget together
// with its rows, which is why ListRows is cleared and refilled here.
void FrmAddGroup::refreshList()
{
    listContent_ = new QWidget;
    BlackBack(listContent_);
    ListRows.clear();
    const auto rows = sel_.listed();
    for (std::size_t p = 0; p < rows.size(); ++p) {
        const MemberSlot s = rows[p];
        const int d = MemberSlotDevice(s);
        const DeviceListEntry& e = deviceTable()[d];
        auto* row = GroupLook::NewClickLabel(QString(), listContent_);
        row->setGeometry(R(0, static_cast<double>(p) * RowHeight, 4400, RowHeight));
        // The row in selectedRow_ gets the blue border and every other row a grey one;
        // ClickListItem repaints the same way without a rebuild.
        GroupLook::Fill(row, 0x000000, s == selectedRow_ ? 0x0080FF : 0x303030, 0xC0C0C0);
        GroupLook::Text(row, KindName(e.LinkKind), 60, 30, 500, 240);
        // USB entries show no address.
        GroupLook::Text(row, e.LinkKind == LinkKindUsb ? QString() : Q(e.Address), 640, 30, 1220, 240);
        GroupLook::Text(row, Q(e.Name), 1860, 30, 1300, 240, 0xFFFFFF);
        GroupLook::Text(row, Q(ModVar::GetChannelName(d, MemberSlotChannel(s))), 3180, 30, 1150, 240,
                        0xFFFFFF);
        connect(row, &ClickLabel::clicked, this, [this, s] { ClickListItem(s); });
        ListRows[s] = row;
    }
    listContent_->resize(px(4400), px(std::max<std::size_t>(rows.size(), 1) * RowHeight));
    list_->setWidget(listContent_);
    // The area is 3920 units high, about 13 rows, so the bar appears only beyond 13 rows.
    list_->setVerticalScrollBarPolicy(rows.size() > 13 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The combo is refilled last because the number of free bands depends on which channels are
    // now listed.
    fillCombo();
}

// The combo offers 0..m, where m comes from SmallestFreeCount for the current list. In add mode
// the count becomes m. In edit mode the group keeps its stored count unless that count exceeds m.
void FrmAddGroup::fillCombo()
{
    filling_ = true;
    const int m = ModAddGroup::SmallestFreeCount(sel_);
    ComboFilterPEQUsed->clear();
    for (int i = 0; i <= m; ++i)
        ComboFilterPEQUsed->addItem(QString::number(i));
    if (sel_.editMode) {
        ChannelGroup& g = channelGroupTable()[sel_.editIndex];
        if (g.peqCount() > m) {
            // Fewer free bands than the group uses: the count goes down at once, or the dialog closes.
            if (loading_) {
                // Opening: nothing is asked and the group keeps its count.
            } else if (Dialogs::message(
                           QStringLiteral("Reducing the number of PEQ filters may change the actual "
                                          "group equlization, do you want to continue?"),
                           QStringLiteral("New Settings"), Dialogs::Buttons::YesNo,
                           Dialogs::Icon::Question) != Dialogs::Answer::Yes) {
                // On No, the dialog closes through QDialog::reject directly, so this class's
                // reject does not ask a second question; closingByCode_ lets the close event
                // through.
                filling_ = false;
                closingByCode_ = true;
                QDialog::reject();
                return;
            } else {
                // On Yes, the stored group's count drops to m at once in the group table, before
                // OK is pressed.
                g.setPeqCount(m);
            }
        }
        sel_.peqCount = g.peqCount();
    } else {
        sel_.peqCount = m;
    }
    // min covers the opening case, where the group keeps a count above m: with a stored count of 6
    // and m of 4, the combo shows 4 while sel_.peqCount stays 6.
    ComboFilterPEQUsed->setCurrentIndex(std::min(sel_.peqCount, m));
    filling_ = false;
}

// When ToggleRow refuses the toggle, nothing is redrawn. Otherwise the refreshList call refills
// the combo, which in edit mode can ask a question and close the dialog.
void FrmAddGroup::ClickTick(MemberSlot row)
{
    if (!ModAddGroup::ToggleRow(sel_, row))
        return;
    showTick(row);
    refreshList();
}

void FrmAddGroup::ClickListItem(MemberSlot row)
{
    // Before any click this is 0, so the move buttons act on slot 0.
    selectedRow_ = row;
    for (auto& [s, w] : ListRows)
        GroupLook::Fill(static_cast<QLabel*>(w), 0x000000, s == selectedRow_ ? 0x0080FF : 0x303030, 0xC0C0C0);
}

void FrmAddGroup::ClickMove(int direction)
{
    if (ModAddGroup::MoveRow(sel_, selectedRow_, direction)) {
        // refreshList resets sel_.peqCount through fillCombo, so the previous count is saved and
        // then capped to the last combo index; for example, a kept count of 5 with a combo of 0..3
        // gives 3.
        const int keep = sel_.peqCount;
        refreshList();
        sel_.peqCount = std::min(keep, ComboFilterPEQUsed->count() - 1);
        ComboFilterPEQUsed->setCurrentIndex(sel_.peqCount);
    }
}

// In add mode the confirmation comes first, and the empty-list and free-group checks follow it. In
// edit mode the empty-list check comes before the question. Any No or failed check leaves the
// dialog open and returns false.
bool FrmAddGroup::ClickStore()
{
    sel_.name = TextNameGroup->text().toStdString();
    int g = sel_.editIndex;
    if (!sel_.editMode) {
        if (Dialogs::message(
                QStringLiteral("All devices will be synchronized with the parameters of the first item in "
                               "the Group List View\r\nDo you want to continue?"),
                QStringLiteral("Add"), Dialogs::Buttons::YesNo,
                Dialogs::Icon::Question) != Dialogs::Answer::Yes)
            return false;
        g = ModAddGroup::FirstFreeGroup();
        // FirstFreeGroup gives a negative number when no group is free; that case gets the same
        // warning as an empty list.
        if (sel_.listedCount() == 0 || g < 0) {
            Dialogs::message(
                QStringLiteral("Can't add new Group, please insert a channel in the Gruop List View"),
                QStringLiteral("Add Group"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
            return false;
        }
    } else {
        if (sel_.listedCount() == 0) {
            Dialogs::message(
                QStringLiteral("Can't update Group, please insert a channel in the Gruop List View"),
                QStringLiteral("Group Settings"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
            return false;
        }
        if (Dialogs::message(
                QStringLiteral("All items will be updated with the Group's parameters.\r\nDo you want to "
                               "continue?"),
                QStringLiteral("Setting"), Dialogs::Buttons::YesNo,
                Dialogs::Icon::Question) != Dialogs::Answer::Yes)
            return false;
    }
    // A wait cursor is shown for the duration of StoreGroup; on failure the dialog stays open with
    // its selection.
    setCursor(Qt::WaitCursor);
    const bool stored = ModAddGroup::StoreGroup(g, sel_);
    unsetCursor();
    if (!stored)
        return false;
    // storedGroup becomes valid only here. closingByCode_ makes any later close event pass without
    // a question.
    stored_ = g;
    closingByCode_ = true;
    accept();
    return true;
}

void FrmAddGroup::reject()
{
    // In add mode the dialog always closes. In edit mode a No keeps it open, unless the close was
    // started by the code itself.
    if (!closingByCode_ && sel_.editMode &&
        Dialogs::message(QStringLiteral("All the changes will be lost, do you want to continue?"),
                         QStringLiteral("Group"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    closingByCode_ = true;
    QDialog::reject();
}

// A close from the window system is ignored and routed through reject, so the edit-mode question
// covers it too; reject then closes the dialog on Yes.
void FrmAddGroup::closeEvent(QCloseEvent* e)
{
    if (closingByCode_) {
        e->accept();
        return;
    }
    e->ignore();
    reject();
}

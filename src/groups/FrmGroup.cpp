// The group window: member rows, meters, mutes, sync cells, meter point, collapse and close.
#include "groups/FrmGroup.h"

#include "controls/ControlStyle.h"
#include "core/CaptionTables.h"
#include "core/DeviceImage.h"
#include "core/DeviceTable.h"
#include "core/WorkspaceTables.h"
#include "groups/GroupLook.h"
#include "groups/GroupWindows.h"
#include "groups/ModEditGroup.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"

#include <QCloseEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

using ControlStyle::px;
// Shorthand for ControlStyle::rect: every position in this file is given in layout units and
// turned into pixels there.
QRect R(double left, double top, double width, double height)
{
    return ControlStyle::rect(left, top, width, height);
}

// Height of one member row in layout units; it is also the scroll bar's single step, so one arrow
// click moves exactly one row.
constexpr double RowHeight = 300;
// Top of the scroll area, below the title bar (0 to 450) and the column header (480 to 765).
constexpr double RowsTop = 780;
// Above sixteen rows the scroll bar is switched on and the window widens from 6640 to 6840 to make
// room for it.
constexpr int MaxShownRows = 16;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// One slot per group in a function-local static; QPointer clears itself when its window is
// destroyed, so a closed window reads back as null.
std::array<QPointer<FrmGroup>, GroupCount>& Open()
{
    static std::array<QPointer<FrmGroup>, GroupCount> w;
    return w;
}

// Channel names come from the records: only printable characters are shown.
QString Printable(const std::string& s)
{
    QString out;
    for (unsigned char ch : s)
        if (ch >= 32 && ch < 127)
            out += QChar(ch);
    return out.trimmed();
}

} // namespace

FrmGroup* FrmGroup::of(int group)
{
    // A group number outside 0 to GroupCount-1 gives null instead of indexing past the array.
    return group >= 0 && group < GroupCount ? Open()[static_cast<std::size_t>(group)].data() : nullptr;
}

FrmGroup::FrmGroup(int group, QWidget* parent) : QWidget(parent), group_(group)
{
    // Without a parent it is a frameless top-level window moved by its own title strip; with a
    // parent it is a plain child widget.
    setWindowFlags(parent ? Qt::Widget : (Qt::Window | Qt::FramelessWindowHint));
    // An accepted close destroys the window, and the destructor then clears the registry and the
    // group's window handle.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ControlStyle::bgrColour(ControlStyle::PanelBack));
    setPalette(pal);
    // Registers this window as the group's open one before any control exists, so of() finds it
    // even while it is being built.
    Open()[static_cast<std::size_t>(group_)] = this;
    channelGroupTable()[group_].GroupWindowHandle = group_;

    auto* bar = new QLabel(this);
    // InitFrmGroup and SetCollapsed look the title background up by this name to resize it.
    bar->setObjectName(QStringLiteral("Image1"));
    bar->setGeometry(R(0, 0, 6640, 450));
    GroupLook::Fill(bar, GroupLook::TitleBack, GroupLook::TitleBack, 0xFFFFFF);
    LabelTitleBar = GroupLook::Text(this, QString(), 120, 90, 4200, 285, 0xFFFFFF, true, 8.5);
    // Created after the title text and given the same rectangle, so it sits on top and takes the
    // drags and double clicks for the whole bar.
    LabelMoveFrm = new DragStrip(this, this);
    LabelMoveFrm->setGeometry(R(0, 0, 6640, 450));
    LabelMoveFrm->setToolTip(QStringLiteral("Double click: edit the group"));
    // The new position is stored back in layout units, so the workspace keeps it in the same units
    // it is laid out in.
    connect(LabelMoveFrm, &DragStrip::moved, this, [this](QPoint p) {
        auto& ws = workspaceTables();
        ws.GroupWindowTop[static_cast<std::size_t>(group_)] = static_cast<float>(ControlStyle::units(p.y()));
        ws.GroupWindowLeft[static_cast<std::size_t>(group_)] = static_cast<float>(ControlStyle::units(p.x()));
    });
    connect(LabelMoveFrm, &ClickLabel::doubleClicked, this,
            [this] { GroupWindows::OpenGroupEditWindow(group_); });

    auto titleButton = [this](const QString& text, const QString& tip) {
        auto* b = GroupLook::NewClickLabel(text, this);
        b->setFont(ControlStyle::font(QStringLiteral("Arial"), 7.5, true));
        b->setToolTip(tip);
        b->setCursor(Qt::PointingHandCursor);
        GroupLook::Fill(b, ControlStyle::UnlitFill, ControlStyle::UnlitBorder, 0xFFFFFF);
        return b;
    };
    ImgWinClose = titleButton(QStringLiteral("X"), QStringLiteral("Close"));
    ImgWinCollapse = titleButton(QStringLiteral("_"), QStringLiteral("Collapse"));
    ImgWinMute = titleButton(QStringLiteral("MUTE"), QStringLiteral("Mute all"));
    ImageSettings = titleButton(QStringLiteral("SET"), QStringLiteral("Group settings"));
    connect(ImgWinClose, &ClickLabel::clicked, this, &QWidget::close);
    connect(ImgWinCollapse, &ClickLabel::clicked, this, [this] { SetCollapsed(!collapsed_); });
    connect(ImgWinMute, &ClickLabel::clicked, this, [this] { ModEditGroup::ToggleGroupMute(group_); });
    // Any open edit window is closed and its flag cleared before the settings open.
    connect(ImageSettings, &ClickLabel::clicked, this, [this] {
        ChannelGroup& g = channelGroupTable()[group_];
        if (g.EditWindowOpen)
            ModEditGroup::groupViews().closeEditWindow(group_);
        g.EditWindowOpen = false;
        GroupWindows::OpenGroupSettings(group_);
    });

    header_ = new QWidget(this);
    header_->setGeometry(R(0, 480, 6640, 285));
    GroupLook::Text(header_, QStringLiteral("Device"), 60, 0, 3400, 285, 0xC0C0C0, true);
    GroupLook::Text(header_, QStringLiteral("Channel"), 3600, 0, 840, 285, 0xC0C0C0, true);
    MeterHeader = GroupLook::NewClickLabel(QStringLiteral("Meter"), header_);
    MeterHeader->setGeometry(R(4440, 0, 825, 285));
    MeterHeader->setFont(ControlStyle::font(QStringLiteral("Arial"), 8.0, true));
    MeterHeader->setStyleSheet(QStringLiteral("color:#c0c0c0;"));
    MeterHeader->setCursor(Qt::PointingHandCursor);
    GroupLook::Text(header_, QStringLiteral("Mute"), 5300, 0, 500, 285, 0xC0C0C0, true);
    GroupLook::Text(header_, QStringLiteral("Sync"), 5850, 0, 600, 285, 0xC0C0C0, true);

    MeterMenu = new QMenu(this);
    // One checkable entry per meter point; k is captured by value, so each entry sends its own
    // index to SendMenuItem.
    for (int k = 0; k < 3; ++k) {
        QAction* a = MeterMenu->addAction(
            Q(std::string(CaptionTables::InputMeterPointNames[static_cast<std::size_t>(k)])));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, k] { SendMenuItem(k); });
    }
    connect(MeterHeader, &ClickLabel::clicked, this, [this] {
        // Before each popup the checks are reset so that only the group's current meter point is
        // marked.
        const int mp = channelGroupTable()[group_].meterPoint();
        const auto acts = MeterMenu->actions();
        for (int k = 0; k < acts.size(); ++k)
            acts[k]->setChecked(k == mp);
        MeterMenu->popup(MeterHeader->mapToGlobal(QPoint(px(60), -px(350))));
    });

    Scroll = new QScrollArea(this);
    Scroll->setFrameShape(QFrame::NoFrame);
    Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content widget is not stretched to the viewport; buildRows sizes it itself from the row
    // count.
    Scroll->setWidgetResizable(false);
    Scroll->viewport()->setAutoFillBackground(false);
    Scroll->verticalScrollBar()->setSingleStep(px(RowHeight));
    // Runs last, because it uses the title, header, buttons and scroll area created above.
    InitFrmGroup();
}

FrmGroup::~FrmGroup()
{
    // The slot is cleared only if it still points here, so a newer window opened for the same
    // group is left registered.
    if (Open()[static_cast<std::size_t>(group_)] == this)
        Open()[static_cast<std::size_t>(group_)] = nullptr;
    ChannelGroup& g = channelGroupTable()[group_];
    // The handle is reset only while it still holds this group's number.
    if (g.GroupWindowHandle == group_)
        g.GroupWindowHandle = NoWindowHandle;
}

// Null when the slot has no row, that is when it is not a member or the rows have not been built.
const FrmGroup::Row* FrmGroup::row(MemberSlot slot) const
{
    const auto it = rows_.find(slot);
    return it == rows_.end() ? nullptr : &it->second;
}

void FrmGroup::buildRows()
{
    // Rows are rebuilt from scratch on each call; deleting the old content widget also deletes
    // every widget of the old rows.
    delete content_;
    rows_.clear();
    content_ = new QWidget;
    const ChannelGroup& g = channelGroupTable()[group_];
    std::vector<MemberSlot> members;
    for (MemberSlot s = 0; s < MemberSlotCount; ++s)
        if (g.isMember(s))
            members.push_back(s);
    // Rows are ordered by member position; stable_sort keeps slot order among equal positions.
    std::stable_sort(members.begin(), members.end(),
                     [&g](MemberSlot a, MemberSlot b) { return g.memberPosition(a) < g.memberPosition(b); });
    int place = 0;
    for (MemberSlot s : members) {
        Row r;
        r.frame = new QWidget(content_);
        // Each row sits at place times RowHeight, so the third member's row starts at 600.
        r.frame->setGeometry(R(0, place * RowHeight, 6465, RowHeight));
        // The background cells are created first, so the labels created after them are stacked on
        // top.
        auto cell = [&r](double left, double width) {
            auto* c = new QLabel(r.frame);
            c->setGeometry(R(left, 0, width, RowHeight));
            GroupLook::Fill(c, ControlStyle::PanelBack, GroupLook::RowBorder, 0xC0C0C0);
            return c;
        };
        cell(0, 3555);
        cell(3540, 915);
        cell(4440, 825);
        cell(5250, 555);
        cell(5790, 675);
        r.iface = GroupLook::Text(r.frame, {}, 60, 15, 500, 270);
        r.ip = GroupLook::Text(r.frame, {}, 640, 15, 1240, 270);
        r.name = GroupLook::Text(r.frame, {}, 1980, 15, 1540, 270, 0xFFFFFF);
        r.channel = GroupLook::Text(r.frame, {}, 3600, 15, 840, 270, 0xFFFFFF);
        r.meter = new GroupMeterBar(r.frame);
        r.meter->setGeometry(R(4500, 15, 750, 270));
        r.mute = GroupLook::NewClickLabel(QStringLiteral("M"), r.frame);
        r.mute->setGeometry(R(5340, 45, 375, 210));
        r.mute->setFont(ControlStyle::font(QStringLiteral("Arial"), 7.0, true));
        r.mute->setCursor(Qt::PointingHandCursor);
        r.sync = GroupLook::NewClickLabel(QString(), r.frame);
        r.sync->setGeometry(R(5850, 15, 555, 270));
        r.sync->setFont(ControlStyle::font(QStringLiteral("Arial"), 8.0, true));
        // Spans the device columns above their cells; press and release turn the device highlight
        // on and off.
        r.device = GroupLook::NewClickLabel(QString(), r.frame);
        r.device->setGeometry(R(0, 0, 3540, RowHeight));
        r.device->setToolTip(QStringLiteral("Hold to find the amplifier"));
        connect(r.mute, &ClickLabel::clicked, this, [this, s] { ModEditGroup::ToggleMemberMute(group_, s); });
        connect(r.sync, &ClickLabel::clicked, this, [this, s] { clickSync(s); });
        connect(r.device, &ClickLabel::pressed, this, [this, s] { highlightDevice(s, true); });
        connect(r.device, &ClickLabel::released, this, [this, s] { highlightDevice(s, false); });
        rows_[s] = r;
        ++place;
    }
    // The content is at least one row tall, even for a group with no members.
    content_->resize(px(6465), px(std::max(place, 1) * RowHeight));
    Scroll->setWidget(content_);
}

void FrmGroup::InitFrmGroup()
{
    const ChannelGroup& g = channelGroupTable()[group_];
    LabelTitleBar->setText(QStringLiteral("Group: ") + Q(g.Name));
    // A collapsed window only updates its title; the rows are rebuilt when it is expanded again.
    if (collapsed_)
        return;
    buildRows();
    const int n = shownRows();
    const bool scroll = n > MaxShownRows;
    const double width = scroll ? 6840 : 6640;
    // For example 20 rows give 16 times 300 plus 15, that is 4815, and a window height of 4815
    // plus 780 plus 120, that is 5715.
    const double viewHeight = std::min(n, MaxShownRows) * RowHeight + 15;
    Scroll->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Scroll->setGeometry(R(60, RowsTop, width - 100, viewHeight));
    Scroll->verticalScrollBar()->setValue(0);
    resize(px(width), px(viewHeight + RowsTop + 120));
    findChild<QLabel*>(QStringLiteral("Image1"))->setGeometry(R(0, 0, width, 450));
    LabelMoveFrm->setGeometry(R(0, 0, width, 450));
    header_->show();
    Scroll->show();
    // Buttons go right to left: at width 6640 Close takes 6270 to 6600, Collapse 5900 to 6230,
    // Mute 5260 to 5860 and Settings 4620 to 5220.
    double right = width - 40;
    for (ClickLabel* b : {ImgWinClose, ImgWinCollapse, ImgWinMute, ImageSettings}) {
        const double w = b == ImgWinClose || b == ImgWinCollapse ? 330 : 600;
        right -= w;
        b->setGeometry(R(right, 60, w, 330));
        // Raised so they stay above the drag strip, which covers the whole title bar.
        b->raise();
        right -= 40;
    }
    RefreshListFrmGroup();
    MeterHeader->setToolTip(Q(std::string(CaptionTables::GroupMeterPointName(g.meterPoint()))));
}

void FrmGroup::RefreshListFrmGroup()
{
    const ChannelGroup& g = channelGroupTable()[group_];
    LabelTitleBar->setText(QStringLiteral("Group: ") + Q(g.Name));
    if (collapsed_)
        return;
    for (auto& [s, r] : rows_) {
        const int d = MemberSlotDevice(s);
        const DeviceListEntry& e = deviceTable()[d];
        // The link kind is clamped to 0 to 2 so that it always indexes LinkKindNames within range.
        const int kind = std::clamp<int>(e.LinkKind, 0, 2);
        r.iface->setText(Q(std::string(CaptionTables::LinkKindNames[static_cast<std::size_t>(kind)])));
        // A USB link shows no address.
        r.ip->setText(e.LinkKind == LinkKindUsb ? QString() : Q(e.Address));
        ShowMemberNames(s);
        RefreshStatusSync(s, g.outOfSync(s));
        const bool blocked = e.Connected && ModGroup::IsMemberBlocked(s);
        // A blocked member's mute and sync cells take no clicks.
        r.device->setGeometry(R(0, 0, blocked ? 6330 : 3540, RowHeight));
        // The device label is raised after its resize, so when widened it lies over the mute and
        // sync cells.
        r.device->raise();
        r.frame->setStyleSheet(blocked ? QStringLiteral("QLabel { background-color: rgba(255,0,255,60); }")
                                       : QString());
    }
    // The mute cells are refreshed here instead of in the loop, through the group edit module.
    ModEditGroup::RefreshGroupMutes(group_);
}

void FrmGroup::ShowMemberNames(MemberSlot slot)
{
    const auto it = rows_.find(slot);
    if (it == rows_.end())
        return;
    const int d = MemberSlotDevice(slot);
    it->second.name->setText(Q(deviceTable()[d].Name));
    it->second.channel->setText(Printable(ModVar::GetChannelName(d, MemberSlotChannel(slot))));
}

void FrmGroup::ShowMemberMute(MemberSlot slot, bool muted)
{
    const auto it = rows_.find(slot);
    if (it == rows_.end())
        return;
    GroupLook::Fill(it->second.mute, muted ? GroupLook::MutedFill : ControlStyle::UnlitFill,
                    ControlStyle::UnlitBorder, 0xFFFFFF);
    it->second.mute->setToolTip(muted ? QStringLiteral("Muted") : QStringLiteral("Not muted"));
}

void FrmGroup::ShowGroupMute()
{
    // Mute 1 lights the button as muted; 2 shows the mixed colour and the text MIX; any other
    // value shows it unlit.
    const int mute = channelGroupTable()[group_].Params.Mute;
    GroupLook::Fill(ImgWinMute,
                    mute == 1 ? GroupLook::MutedFill
                              : (mute == 2 ? GroupLook::MixedFill : ControlStyle::UnlitFill),
                    ControlStyle::UnlitBorder, 0xFFFFFF);
    ImgWinMute->setText(mute == 2 ? QStringLiteral("MIX") : QStringLiteral("MUTE"));
}

void FrmGroup::RefreshStatusSync(MemberSlot slot, bool outOfSync)
{
    const auto it = rows_.find(slot);
    if (it == rows_.end())
        return;
    ClickLabel* sync = it->second.sync;
    const QString text = outOfSync ? QStringLiteral("No") : QStringLiteral("Yes");
    // The text, colour and cursor are changed only when the state flips, so repeated refreshes
    // leave the cell untouched.
    if (sync->text() != text) {
        sync->setText(text);
        sync->setStyleSheet(outOfSync ? QStringLiteral("color:#ff0000;") : QStringLiteral("color:#c0c0c0;"));
        sync->setCursor(outOfSync ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

void FrmGroup::GestVuMeterGroup(MemberSlot slot, int levelDb, bool clip, bool limit)
{
    // Levels for slots that have no row, such as while collapsed, are dropped.
    const auto it = rows_.find(slot);
    if (it != rows_.end())
        it->second.meter->setLevel(levelDb, clip, limit);
}

void FrmGroup::SendMenuItem(int index)
{
    // Only the three meter points 0 to 2 are written; any other index leaves the record as it is.
    if (index < 0 || index > 2)
        return;
    // Writes straight into the group record; the menu checks are set again from this value the
    // next time the menu opens.
    channelGroupTable()[group_].GroupMemberArea[GroupArea::MeterPoint] = static_cast<std::int16_t>(index);
    MeterHeader->setToolTip(Q(std::string(CaptionTables::GroupMeterPointName(index))));
}

void FrmGroup::SetCollapsed(bool collapsed)
{
    collapsed_ = collapsed;
    ImgWinCollapse->setText(collapsed ? QStringLiteral("+") : QStringLiteral("_"));
    // Expanding goes through InitFrmGroup, which rebuilds the rows and recomputes the size.
    if (!collapsed) {
        InitFrmGroup();
        return;
    }
    header_->hide();
    Scroll->hide();
    // Collapsed, the window is a 5700-wide title bar only, with the same right-to-left button
    // order as InitFrmGroup.
    resize(px(5700), px(450));
    findChild<QLabel*>(QStringLiteral("Image1"))->setGeometry(R(0, 0, 5700, 450));
    LabelMoveFrm->setGeometry(R(0, 0, 5700, 450));
    double right = 5700 - 40;
    for (ClickLabel* b : {ImgWinClose, ImgWinCollapse, ImgWinMute, ImageSettings}) {
        const double w = b == ImgWinClose || b == ImgWinCollapse ? 330 : 600;
        right -= w;
        b->setGeometry(R(right, 60, w, 330));
        right -= 40;
    }
}

void FrmGroup::clickSync(MemberSlot slot)
{
    const auto it = rows_.find(slot);
    // A cell that reads "Yes" is in sync, so only a "No" cell starts a synchronisation.
    if (it == rows_.end() || it->second.sync->text() == QStringLiteral("Yes"))
        return;
    if (Dialogs::message(QStringLiteral("Do you want to synchronize the selected item?"),
                         QStringLiteral("PEQ Synchronize"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    // The wait cursor covers the whole synchronisation, which runs before this handler returns.
    setCursor(Qt::WaitCursor);
    ModEditGroup::SyncMemberPeq(group_, slot);
    unsetCursor();
}

void FrmGroup::highlightDevice(MemberSlot slot, bool on)
{
    ModEditGroup::groupViews().highlightDevice(MemberSlotDevice(slot), on);
}

void FrmGroup::CloseByCode()
{
    // The flag makes closeEvent close the window without asking and without removing the group.
    closingByCode_ = true;
    close();
}

void FrmGroup::closeEvent(QCloseEvent* e)
{
    // A close ordered by code is accepted at once.
    if (closingByCode_) {
        e->accept();
        return;
    }
    const ChannelGroup& g = channelGroupTable()[group_];
    if (Dialogs::message(QStringLiteral("Remove Group: ") + Q(g.Name) + QStringLiteral("\r\nAre you sure ? "),
                         QStringLiteral("Remove Group"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Question) != Dialogs::Answer::Yes) {
        // Declining keeps both the window and the group.
        e->ignore();
        return;
    }
    // A close by the user removes the group itself; the accepted close then destroys the window.
    ModGroup::DeleteGroup(group_);
    e->accept();
}

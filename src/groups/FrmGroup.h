// The group window: one row per member with meter, mute and sync cell, and the group's title bar.
#pragma once

#include "core/GroupTable.h"

#include <QWidget>

#include <map>

class GroupClickLabel;
class DragStrip;
class GroupMeterBar;
class QLabel;
class QMenu;
class QScrollArea;

class FrmGroup : public QWidget
{
    Q_OBJECT
  public:
    explicit FrmGroup(int group, QWidget* parent = nullptr);
    ~FrmGroup() override;

    int group() const { return group_; }
    // The group's open window, or none.
    static FrmGroup* of(int group);

    // Title, rows, size and scroll bar for the group (nothing but the title while collapsed).
    void InitFrmGroup();
    // Title and row captions in place, then the mute state.
    void RefreshListFrmGroup();
    // The row's Sync cell: "No" in red when out of sync, else "Yes" in grey.
    void RefreshStatusSync(MemberSlot slot, bool outOfSync);
    void GestVuMeterGroup(MemberSlot slot, int levelDb, bool clip, bool limit);
    // Meter point 0..2 chosen from the Meter header's menu.
    void SendMenuItem(int index);
    void ShowMemberMute(MemberSlot slot, bool muted);
    void ShowMemberNames(MemberSlot slot);
    void ShowGroupMute();
    void SetCollapsed(bool collapsed);
    bool collapsed() const { return collapsed_; }
    // Closes without a question and without deleting the group.
    void CloseByCode();

    struct Row
    {
        QWidget* frame = nullptr;
        QLabel* iface = nullptr;
        QLabel* ip = nullptr;
        QLabel* name = nullptr;
        QLabel* channel = nullptr;
        GroupMeterBar* meter = nullptr;
        GroupClickLabel* mute = nullptr;
        GroupClickLabel* sync = nullptr;
        GroupClickLabel* device = nullptr;
    };
    const Row* row(MemberSlot slot) const;
    int shownRows() const { return static_cast<int>(rows_.size()); }

    // Controls, public for the tests that drive the window as a user.
    DragStrip* LabelMoveFrm = nullptr;
    QLabel* LabelTitleBar = nullptr;
    GroupClickLabel* ImgWinClose = nullptr;
    GroupClickLabel* ImgWinCollapse = nullptr;
    GroupClickLabel* ImgWinMute = nullptr;
    GroupClickLabel* ImageSettings = nullptr;
    GroupClickLabel* MeterHeader = nullptr;
    QMenu* MeterMenu = nullptr;
    QScrollArea* Scroll = nullptr;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void buildRows();
    void clickSync(MemberSlot slot);
    void highlightDevice(MemberSlot slot, bool on);

    int group_;
    bool collapsed_ = false;
    bool closingByCode_ = false;
    QWidget* header_ = nullptr;
    QWidget* content_ = nullptr;
    std::map<MemberSlot, Row> rows_;
};

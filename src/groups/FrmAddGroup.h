// The add and edit group dialog: amplifiers with a tick per input, the ordered group list,
// name and number of group PEQ filters.
#pragma once

#include "groups/ModAddGroup.h"

#include <QDialog>

#include <array>
#include <map>

class GroupClickLabel;
class DragStrip;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;

class FrmAddGroup : public QDialog
{
    Q_OBJECT
  public:
    // Add mode, or edit mode for `group`.
    FrmAddGroup(bool editMode, int group, QWidget* parent = nullptr);

    const ModAddGroup::Selection& selection() const { return sel_; }
    // Drives the dialog as the user's clicks do.
    void ClickTick(MemberSlot row);
    void ClickListItem(MemberSlot row);
    void ClickMove(int direction); // -1 up, +1 down
    // Add / OK: true when the group was stored (the dialog then closes).
    bool ClickStore();
    int storedGroup() const { return stored_; }

    GroupClickLabel* ButtonStore = nullptr;
    GroupClickLabel* ButtonCancel = nullptr;
    QLineEdit* TextNameGroup = nullptr;
    QComboBox* ComboFilterPEQUsed = nullptr;
    QLabel* LabelTitleBar = nullptr;
    std::map<MemberSlot, GroupClickLabel*> ImageCheckChn;
    std::map<MemberSlot, QWidget*> ListRows;

    // Cancel and the close image: in edit mode the user is asked first.
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    void buildDeviceList();
    void refreshList();
    void fillCombo();
    void showTick(MemberSlot row);

    ModAddGroup::Selection sel_;
    MemberSlot selectedRow_ = 0;
    int stored_ = -1;
    bool closingByCode_ = false;
    bool filling_ = false;
    bool loading_ = true;
    QScrollArea* devices_ = nullptr;
    QScrollArea* list_ = nullptr;
    QWidget* listContent_ = nullptr;
};

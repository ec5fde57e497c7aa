// The edit window's source section: the source menu of each input's three columns, the
// auto-switch enable and the auto-switch window.
#include "core/DeviceSettings.h"
#include "device/EditSources.h"
#include "device/FrmAutoSwitch.h"
#include "device/FrmXRA8.h"
#include "link/ModRxTx.h"

#include <QMenu>

// Handles a pick from the source menu (0 Analog, 1 Digital, 2 DANTE, 3 None). The input comes from
// PopupOwnerIndex and the column from SourceMenuKind, both stored by openSourceMenu just before
// the popup. Any other popup that writes PopupOwnerIndex in between changes the input that is
// edited.
void FrmXRA8::SourceItemSelected(int index)
{
    EditSources::ChooseSource(currentDevice_, PopupOwnerIndex, SourceMenuKind, index);
}

// Records which cell opened the menu, then shows and checks the four actions as MenuFor reports.
// The menu pops up below the cell only when at least one action is visible, so a cell with nothing
// to offer opens no empty menu.
void FrmXRA8::openSourceMenu(int input, int column)
{
    PopupOwnerIndex = input;
    SourceMenuKind = column;
    const EditSources::SourceMenu m = EditSources::MenuFor(currentDevice_, input, column);
    const auto actions = sourceMenu_->actions();
    bool any = false;
    // Indexes four actions directly, which relies on connectSourceEditors having added exactly
    // four.
    for (int s = 0; s < 4; ++s) {
        actions[s]->setVisible(m.visible[static_cast<std::size_t>(s)]);
        actions[s]->setChecked(s == m.checked);
        any = any || m.visible[static_cast<std::size_t>(s)];
    }
    // Cells are stored three per input, so input 2, column 1 is cell 3*2+1 = 7.
    QWidget* cell = frame5_[static_cast<std::size_t>(3 * input + column)];
    if (any)
        sourceMenu_->popup(cell->mapToGlobal(QPoint(0, cell->height())));
}

void FrmXRA8::OpenAutoSwitchWindow()
{
    // The device is read before the window opens, so the window keeps the device it was opened
    // for.
    const int d = currentDevice_;
    labelAutoswitch_->setProperty("lit", true);
    {
        // The guard lives only for this inner block, so it is released when the modal window
        // closes and before the label is unlit.
        const ModRxTx::ModalBusyGuard busy;
        FrmAutoSwitch window(d, this);
        window.exec();
    }
    labelAutoswitch_->setProperty("lit", false);
}

void FrmXRA8::connectSourceEditors()
{
    sourceMenu_ = new QMenu(QStringLiteral("Source Menu"), this);
    const char* const names[4] = {"Analog", "Digital", "DANTE", "None"};
    for (int s = 0; s < 4; ++s) {
        QAction* a = sourceMenu_->addAction(QString::fromLatin1(names[s]));
        a->setCheckable(true);
        // Each lambda captures its own s, so an action's menu position is the index
        // SourceItemSelected receives.
        connect(a, &QAction::triggered, this, [this, s] { SourceItemSelected(s); });
    }
    // There are 8 inputs with 3 source columns each. A cell without a Caption child is skipped, so
    // clicking it opens no menu.
    for (int in = 0; in < 8; ++in)
        for (int k = 0; k < 3; ++k)
            if (auto* cap = frame5_[static_cast<std::size_t>(3 * in + k)]->findChild<EditParts::Caption*>()) {
                cap->setCursor(Qt::PointingHandCursor);
                connect(cap, &EditParts::Caption::clicked, this, [this, in, k] { openSourceMenu(in, k); });
            }
    connect(labelAutoSwitchEn_, &EditParts::Caption::clicked, this,
            [this] { EditSources::ToggleEnableByMemory(currentDevice_); });
    // The auto-switch label gets its cursor and click only when it really is a Caption.
    if (auto* edit = qobject_cast<EditParts::Caption*>(labelAutoswitch_)) {
        edit->setCursor(Qt::PointingHandCursor);
        connect(edit, &EditParts::Caption::clicked, this, [this] { OpenAutoSwitchWindow(); });
    }
}

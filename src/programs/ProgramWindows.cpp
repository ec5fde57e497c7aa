// What the edit window's toolbar opens for its device.
#include "programs/ProgramWindows.h"

#include "core/DeviceRecord.h"
#include "core/ModAccess.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"
#include "programs/FrmCopyCh.h"
#include "programs/FrmExportProgram.h"
#include "programs/FrmStore.h"
#include "programs/ModProgram.h"

namespace ModFunc {

namespace {

// Shows a dialog modally with the sender's modal flag held.
template <typename Dialog, typename... Args> void ShowModal(Args&&... args)
{
    // The earlier flag is saved and restored rather than cleared, so a dialog opened from inside
    // another keeps the outer one's flag when it closes.
    auto& st = ModRxTx::state();
    const bool busy = st.ModalBusy;
    st.ModalBusy = true;
    {
        Dialog dialog(std::forward<Args>(args)...);
        dialog.exec();
    }
    st.ModalBusy = busy;
}

bool AdminLoggedIn(int device)
{
    // Only the value 1 counts as logged in.
    return ModVar::RecordOf(device).AdminSession == 1;
}

} // namespace

void OpenStore(int device, QWidget* parent)
{
    // Store is refused only when the user lock bit is set and no admin is logged in.
    if (ModAccess::TestUserLockBit(device, ModAccess::LockStoreProgram) && !AdminLoggedIn(device)) {
        Dialogs::message(QStringLiteral("Function locked"), QStringLiteral("Store Program"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    ShowModal<FrmStore>(device, true, parent);
    // Runs after the store window has closed, and may ask for the program password.
    AskProgramPassword(device, parent);
}

void OpenRecall(int device, QWidget* parent)
{
    ShowModal<FrmStore>(device, false, parent);
}

void LoadProgramFromFile(int device)
{
    LoadProgramFile(device);
}

void SaveProgramToFile(int device, QWidget* parent)
{
    // An admin goes through the export window and then still saves. A user saves directly unless
    // the export lock is set.
    if (AdminLoggedIn(device)) {
        OpenExportProgram(device, parent);
    } else if (ModAccess::IsFunctionLocked(device, ModAccess::LockExportProgram)) {
        Dialogs::message(QStringLiteral("The current program can't be exported"), QStringLiteral("Save"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    SaveProgramFile(device);
}

void OpenExportProgram(int device, QWidget* parent)
{
    ShowModal<FrmExportProgram>(device, parent);
}

void OpenCopyChannel(int device, QWidget* parent)
{
    ShowModal<FrmCopyCh>(device, parent);
}

void AskProgramPassword(int device, QWidget* parent)
{
    // The question is asked only when an admin is logged in, the admin lock is still on, and the
    // program has a nonzero lock mask.
    if (!AdminLoggedIn(device) || ModAccess::IsAdminUnlocked(device) ||
        ModVar::ImageOf(device).programLockMask() == 0)
        return;
    if (Dialogs::message(QStringLiteral("Please insert the program password\r\ndo you want to continue"),
                         QStringLiteral("Program Locked"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Question) == Dialogs::Answer::Yes)
        OpenProgramPassword(device, parent);
}

void OpenProgramPassword(int device, QWidget* parent)
{
    ShowModal<FrmPwdProgram>(device, parent);
}

} // namespace ModFunc

// The settings window's frame: page selector, change timer, APPLY / CANCEL dispatch and reload.
#include "admin/FrmSettings.h"

#include "controls/AdminLook.h"
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/DeviceTable.h"
#include "link/ModRxTx.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

// Page rectangle in ControlStyle units; the window adds a 120 margin, giving 2160 + 7080 + 120 =
// 9360 wide and 120 + 6240 + 120 = 6480 high.
constexpr double PageLeft = 2160;
constexpr double PageTop = 120;
constexpr double PageWidth = 7080;
constexpr double PageHeight = 6240;

// QPointer goes null once the window is destroyed, so OpenWindow returns null after the settings
// window has closed.
QPointer<FrmSettings>& OpenPointer()
{
    static QPointer<FrmSettings> window;
    return window;
}

} // namespace

FrmSettings::FrmSettings(int device, QWidget* parent) : QDialog(parent), device_(device)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(ControlStyle::px(PageLeft + PageWidth + 120), ControlStyle::px(PageTop + PageHeight + 120));
    AdminLook::DarkPanel(this);
    buildFrame();

    // Values are loaded before the optional pages and the first page are shown, so every page
    // opens with current data.
    loadAll();
    showOptionalPages(device_);
    SelectPage(Labels);

    // Every 500 ms tick rechecks the visible page for changes and blinks its APPLY button.
    timer_ = new QTimer(this);
    timer_->setInterval(500);
    connect(timer_, &QTimer::timeout, this, &FrmSettings::tick);
    timer_->start();
}

QWidget* FrmSettings::makePage(int index, const QString& title, bool applyPair)
{
    auto* page = new QWidget(this);
    page->setGeometry(ControlStyle::rect(PageLeft, PageTop, PageWidth, PageHeight));
    AdminLook::DarkPanel(page);
    QLabel* heading = AdminLook::Caption(page, title, 120, 60, 6840, 300);
    heading->setFont(ControlStyle::font(QStringLiteral("MS Sans Serif"), 9.75, true));
    // Pages are stored by page index; GROUP RESET is built without an APPLY/CANCEL pair, and
    // drawApply skips an index that has no button.
    FramePage[static_cast<std::size_t>(index)] = page;
    if (applyPair) {
        UCButton* apply = AdminLook::Button(page, QStringLiteral("APPLY"), 3960, 5760, 1320, 375);
        UCButton* cancel = AdminLook::Button(page, QStringLiteral("CANCEL"), 5460, 5760, 1320, 375);
        LabelApply[static_cast<std::size_t>(index)] = apply;
        LabelCancel[static_cast<std::size_t>(index)] = cancel;
        connect(apply, &UCButton::Click, this, [this, index] { Apply(index); });
        connect(cancel, &UCButton::Click, this, [this, index] { Cancel(index); });
    }
    return page;
}

void FrmSettings::buildFrame()
{
    AdminLook::Caption(this, QStringLiteral("SETTINGS"), 120, 150, 1920, 300);
    static const char* captions[9] = {"LAN",      "LABELS",      "RECALL MODE", "USER",    "ADMIN",
                                      "EXT POT.", "BRIDGE MODE", "GROUP RESET", "AMP GAIN"};
    for (int i = 0; i < 9; ++i) {
        UCButton* b =
            AdminLook::Button(this, QString::fromLatin1(captions[i]), 120, 600 + i * 480, 1920, 375);
        LblSetup[static_cast<std::size_t>(i)] = b;
        connect(b, &UCButton::Click, this, [this, i] {
            // A click on the page already shown does nothing.
            if (i != currentPage_)
                SelectPage(i);
        });
    }
    ExitButton = AdminLook::Button(this, QStringLiteral("EXIT"), 120, 600 + 9 * 480 + 240, 1920, 375);
    // 22 is above 8, so SelectPage treats it as the exit and rejects the dialog.
    connect(ExitButton, &UCButton::Click, this, [this] { SelectPage(22); });

    buildLan(makePage(Lan, QStringLiteral("LAN")));
    buildLabels(makePage(Labels, QStringLiteral("LABELS")));
    buildRecall(makePage(RecallMode, QStringLiteral("RECALL MODE")));
    buildUser(makePage(User, QStringLiteral("USER SETTINGS")));
    buildAdmin(makePage(Admin, QStringLiteral("ADMIN SETTINGS")));
    buildExtPot(makePage(ExtPot, QStringLiteral("EXTERNAL POTENTIOMETERS")));
    buildBridge(makePage(Bridge, QStringLiteral("BRIDGE MODE")));
    buildGroupReset(makePage(GroupReset, QStringLiteral("GROUP RESET"), false));
    buildAmpGain(makePage(AmpGain, QStringLiteral("AMP GAIN")));
}

void FrmSettings::loadAll()
{
    InitLANPar();
    InitLabels();
    InitRecallMode();
    InitUser();
    InitUserPwd();
    InitAdminPwd();
    InitAmpGain();
    InitGroupReset();
}

void FrmSettings::showOptionalPages(int sourceDevice)
{
    const DeviceListEntry& entry = deviceTable()[sourceDevice];
    const int model = entry.ModelType;
    // Only the listed model types keep the EXT POT. button; all others hide it.
    const bool pots = model == 7 || model == 16 || model == 17 || model == 19 || model == 23;
    LblSetup[ExtPot]->setVisible(pots);
    if (pots)
        InitExtPot();
    // The BRIDGE MODE page is shown unless NoBridgeMode is exactly 1, and each optional page is
    // loaded only when shown.
    const bool bridge = entry.NoBridgeMode != 1;
    LblSetup[Bridge]->setVisible(bridge);
    if (bridge)
        InitBridgeMode();
}

void FrmSettings::SelectPage(int index)
{
    // Any index above 8 closes the window; a negative one is ignored.
    if (index > 8) {
        reject();
        return;
    }
    if (index < 0)
        return;
    currentPage_ = index;
    for (int i = 0; i < 9; ++i)
        AdminLook::Light(LblSetup[static_cast<std::size_t>(i)], i == index);
    for (int i = 0; i < 9; ++i)
        FramePage[static_cast<std::size_t>(i)]->setVisible(i == index);
    FramePage[static_cast<std::size_t>(index)]->raise();
}

void FrmSettings::tick()
{
    // The USER page has two apply slots, the lock settings (UserLockApply) and the password
    // (User), and both are checked on every tick.
    if (currentPage_ == User) {
        changed_[UserLockApply] = pageChanged(UserLockApply);
        changed_[User] = pageChanged(User);
        drawApply(UserLockApply);
        drawApply(User);
        return;
    }
    // GROUP RESET has no APPLY button to drive, so it is skipped.
    if (currentPage_ < 0 || currentPage_ > 8 || currentPage_ == GroupReset)
        return;
    changed_[static_cast<std::size_t>(currentPage_)] = pageChanged(currentPage_);
    drawApply(currentPage_);
}

void FrmSettings::drawApply(int index)
{
    UCButton* button = LabelApply[static_cast<std::size_t>(index)];
    if (!button)
        return;
    if (changed_[static_cast<std::size_t>(index)]) {
        // Each call for a changed page flips the shared phase, so a single changed page alternates
        // lit and dark on every 500 ms tick.
        const bool lit = blinkPhase_ == 1;
        blinkPhase_ = 1 - blinkPhase_;
        AdminLook::Light(button, lit);
    } else {
        AdminLook::Light(button, false);
    }
}

void FrmSettings::Apply(int index)
{
    // Nothing happens unless the last tick saw a change; changed_ is not cleared here but
    // recomputed by the next tick.
    if (index < 0 || index >= ApplyCount || !changed_[static_cast<std::size_t>(index)])
        return;
    switch (index) {
    case Lan:
        // LAN values are written only after CheckLANPar accepts them.
        if (CheckLANPar())
            ApplyLANPar();
        break;
    case Labels:
        ApplyLabels();
        break;
    case RecallMode:
        ApplyRecallMode();
        break;
    case User:
        ApplyPassword(false);
        break;
    case Admin:
        ApplyPassword(true);
        break;
    case ExtPot:
        ApplyExtPot();
        break;
    case Bridge:
        ApplyBridgeMode();
        break;
    case AmpGain:
        ApplyAmpGain();
        break;
    case UserLockApply:
        ApplyUserLock();
        break;
    default:
        break;
    }
}

void FrmSettings::Cancel(int index)
{
    if (index < 0 || index >= ApplyCount || !changed_[static_cast<std::size_t>(index)])
        return;
    // Most pages clear their flag after reloading; the password and user-lock slots keep it for
    // the next tick to recompute.
    bool clear = true;
    switch (index) {
    case Lan:
        InitLANPar();
        break;
    case Labels:
        InitLabels();
        break;
    case RecallMode:
        InitRecallMode();
        break;
    case User:
        InitUserPwd();
        clear = false;
        break;
    case Admin:
        InitAdminPwd();
        clear = false;
        break;
    case ExtPot:
        InitExtPot();
        break;
    case Bridge:
        InitBridgeMode();
        break;
    case AmpGain:
        InitAmpGain();
        break;
    case UserLockApply:
        InitUser();
        clear = false;
        break;
    default:
        return;
    }
    if (clear)
        changed_[static_cast<std::size_t>(index)] = false;
}

void FrmSettings::RefreshFormSettings(int idFrmSrc)
{
    // Reloads every page, then the optional pages only when idFrmSrc is a real device slot.
    loadAll();
    if (ModDevice::IsDeviceSlot(idFrmSrc))
        showOptionalPages(idFrmSrc);
}

namespace ModSettings {

Views& views()
{
    static Views v;
    return v;
}

void OpenSettings(int device, QWidget* parent)
{
    if (!ModDevice::IsDeviceSlot(device))
        return;
    ModRxTx::ModalBusyGuard busy;
    // The window lives on the stack, and the pointer is set only for the run of exec; it goes null
    // when the window is destroyed at return.
    FrmSettings window(device, parent);
    OpenPointer() = &window;
    window.exec();
}

FrmSettings* OpenWindow()
{
    return OpenPointer().data();
}

} // namespace ModSettings

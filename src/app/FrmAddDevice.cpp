// The add-device dialog and the toolbar action that opens it.
#include "app/FrmAddDevice.h"

#include "app/ModTileActions.h"
#include "app/OctetBoxes.h"
#include "app/WindowStyle.h"
#include "controls/ControlStyle.h"
#include "controls/PopupMenus.h"
#include "core/DeviceTable.h"
#include "core/ModelTables.h"
#include "link/ModRxTx.h"
#include "link/PollPause.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The chosen list position is first turned into a model type, then into a name. That name is
// converted with its explicit length.
QString ModelText()
{
    const auto name = ModelTables::ModelName(ModelTables::ModelTypeAtListPosition(ModelTables::ModelChoice));
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}
} // namespace

FrmAddDevice::FrmAddDevice(int slot, QWidget* parent) : QDialog(parent), slot_(slot)
{
    setObjectName(QStringLiteral("FrmAddDevice"));
    setWindowTitle(QStringLiteral("Add Device"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    WindowStyle::StylePanel(*this);
    // Sizes and positions are given in layout units; ControlStyle::px turns them into pixels.
    setFixedSize(ControlStyle::px(4320), ControlStyle::px(3420));

    WindowStyle::Label(this, QStringLiteral("Device Type"), 240, 120, 3800, 270, 8.25, true);
    modelLabel_ = WindowStyle::Label(this, QString(), 240, 420, 3840, 375, 9.75, true);
    modelLabel_->setObjectName(QStringLiteral("LabelDeviceSelectedFix"));
    modelLabel_->setCursor(ControlStyle::pointer(99));
    modelLabel_->setStyleSheet(
        QStringLiteral("QLabel { background: black; color: %1; border: 1px solid %2;"
                       " padding-left: 4px; }")
            .arg(WindowStyle::Css(ControlStyle::LitFill), WindowStyle::Css(ControlStyle::FieldBorder)));
    // The label is not a button, so this filter turns a mouse release on it into opening the model
    // list.
    modelLabel_->installEventFilter(this);

    WindowStyle::Label(this, QStringLiteral("Connection Mode"), 240, 960, 3800, 270, 8.25, true);
    usb_ = WindowStyle::Option(this, QStringLiteral("USB"), 360, 1260, 1500, 300);
    usb_->setObjectName(QStringLiteral("Option2_0"));
    tcp_ = WindowStyle::Option(this, QStringLiteral("TCP/IP"), 1980, 1260, 1800, 300);
    tcp_->setObjectName(QStringLiteral("Option2_1"));
    connect(usb_, &QRadioButton::clicked, this, [this] { setMode(LinkKindUsb); });
    connect(tcp_, &QRadioButton::clicked, this, [this] { setMode(LinkKindLan); });

    addressHeading_ = WindowStyle::Label(this, QStringLiteral("Device IP"), 240, 1740, 3800, 270, 8.25, true);
    octets_ = new OctetBoxes(this, 240, 2040);

    ok_ = WindowStyle::Button(this, QStringLiteral("OK"), 720, 2760, 1260, 420);
    ok_->setObjectName(QStringLiteral("LabelButton0"));
    cancel_ = WindowStyle::Button(this, QStringLiteral("Cancel"), 2340, 2760, 1260, 420);
    cancel_->setObjectName(QStringLiteral("LabelButton1"));
    connect(ok_, &QPushButton::clicked, this, [this] { onOk(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    showModel();
    octets_->setTexts({"192", "168", "0", "100"});
    tcp_->setChecked(true);
    setMode(LinkKindLan);
    // Selections from the shared device-list popup are routed to this dialog. The destructor
    // clears the receiver again, so no later selection reaches a dialog that is gone.
    PopupMenus::receivers().addDeviceListItemSelected = [this](int index) { DeviceListItemSelected(index); };
}

FrmAddDevice::~FrmAddDevice()
{
    PopupMenus::receivers().addDeviceListItemSelected = nullptr;
}

void FrmAddDevice::DeviceListItemSelected(int index)
{
    // ModelChoice is a shared value, so the last choice is also the one shown the next time the
    // dialog opens.
    ModelTables::ModelChoice = index;
    showModel();
}

void FrmAddDevice::showModel()
{
    modelLabel_->setText(ModelText());
}

void FrmAddDevice::setMode(std::int16_t mode)
{
    mode_ = mode;
    // Every mode other than USB counts as TCP and shows the address boxes.
    const bool tcp = mode != LinkKindUsb;
    addressHeading_->setVisible(tcp);
    octets_->setVisible(tcp);
}

bool FrmAddDevice::eventFilter(QObject* watched, QEvent* event)
{
    // The event is consumed so the label does nothing else with the release.
    if (watched == modelLabel_ && event->type() == QEvent::MouseButtonRelease) {
        openModelList();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FrmAddDevice::openModelList()
{
    // Without a shared menu set the label click does nothing.
    PopupMenus::MenuSet* menus = PopupMenus::shared();
    if (!menus)
        return;
    using PopupMenus::Menu;
    // Only the model this program adds by hand is offered.
    for (int i = 0; i < menus->itemCount(Menu::DeviceList); ++i) {
        // Every item except the default model is hidden. The check mark still follows ModelChoice.
        menus->item(Menu::DeviceList, i)->setVisible(i == ModelTables::DefaultModelChoice);
        menus->item(Menu::DeviceList, i)->setChecked(i == ModelTables::ModelChoice);
    }
    // The list opens just below the model label.
    menus->popup(Menu::DeviceList, modelLabel_->mapToGlobal(QPoint(0, modelLabel_->height())));
}

void FrmAddDevice::onOk()
{
    // A USB device is stored with the literal address "USB".
    std::string address = "USB";
    if (mode_ != LinkKindUsb) {
        const auto typed =
            octets_->checkedAddress(QStringLiteral("IP address already on the list!"), QStringLiteral("Add"));
        // An empty result leaves the dialog open so the address can be corrected.
        if (!typed)
            return;
        address = *typed;
    }
    const int modelType = ModelTables::ModelTypeAtListPosition(ModelTables::ModelChoice);
    ModTileActions::FillAddedSlot(slot_, address, mode_, modelType);
    // done_ is set only here, so AddDevice can tell OK apart from Cancel or closing the window.
    done_ = true;
    accept();
}

int FrmAddDevice::AddDevice(QWidget* parent)
{
    // Both guards are held for the whole dialog and released in reverse order when the function
    // returns.
    ModRxTx::ModalBusyGuard busy;
    ModPoll::PauseGuard pause(&ModPoll::PollPauseFlags::PollPauseGui);
    const int slot = ModTileActions::FirstFreeSlot();
    // FirstFreeSlot answers 0 when every slot is in use, so 0 means "none" both here and in the
    // return value.
    if (slot == 0) {
        Dialogs::message(QStringLiteral("Can't add device, max 32 devices"), QStringLiteral("Add Device"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        return 0;
    }
    FrmAddDevice dialog(slot, parent);
    dialog.exec();
    // The slot is returned only if OK filled it.
    return dialog.done() ? slot : 0;
}

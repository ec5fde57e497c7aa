// The device search dialog: range boxes with their rules, then the serial and TCP probes.
#include "app/FrmSearch.h"

#include "app/WindowStyle.h"
#include "controls/ControlStyle.h"
#include "core/DeviceTable.h"
#include "link/ModRxTx.h"
#include "link/ModSearch.h"
#include "link/ModSearchProbe.h"
#include "platform/DeviceScanner.h"
#include "platform/Dialogs.h"
#include "platform/TcpLink.h"
#include "platform/UsbLink.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using ControlStyle::px;

namespace {

// WaitText shows while the search runs, and probeNext replaces it with the address being probed.
constexpr const char* WaitText = "Searching Device, please wait.....";
// If the scanner gives no response within this time, guardElapsed re-enables the controls;
// scanResponse stops the guard when a response arrives. The connect timeout applies to each
// address passed to Scan.
constexpr int ScanGuardMs = 10000;
constexpr int ScanConnectTimeoutMs = 500;

// Places a check box by layout units, using the window style's font.
QCheckBox* Check(QWidget* parent, const QString& text, double left, double top)
{
    auto* box = new QCheckBox(text, parent);
    box->setGeometry(ControlStyle::rect(left, top, 1300, 285));
    box->setFont(ControlStyle::font(QString::fromLatin1(WindowStyle::FontFamily), 8.25, false));
    return box;
}

} // namespace

FrmSearch::FrmSearch(UsbLink* usb, QWidget* parent)
    : QDialog(parent), usb_(usb), tcp_(std::make_unique<TcpLink>()), scanner_(new DeviceScanner(this)),
      guard_(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Search Device(s)"));
    WindowStyle::StylePanel(*this);
    setFixedSize(px(5400), px(3700));

    // The stored configuration supplies the serial port and the last IP range, and okClicked
    // writes them back before a TCP scan.
    const ModSearch::InitCfgRecord cfg = ModSearch::ReadInitCfg();
    ModRxTx::state().UsbComPort = cfg.UsbComPort;
    // Cleared first: the search action must not take the rows of an earlier search for new ones.
    ModSearch::ClearFound();
    // A failed TCP init is reported here and sets initFailed_, so Run never shows the dialog.
    if (tcp_->Init(ModSearch::FoundRowCount) != 0) {
        Dialogs::message(QStringLiteral("Wrong TCP initialization!"), QStringLiteral("Search Device(s)"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        initFailed_ = true;
    }
    guard_->setSingleShot(true);
    guard_->setInterval(ScanGuardMs);
    connect(guard_, &QTimer::timeout, this, [this] { guardElapsed(); });
    connect(scanner_, &DeviceScanner::scanResponse, this,
            [this](const QStringList& accepted) { scanResponse(accepted); });
    const std::vector<std::string> local = TcpLink::LocalAddresses();
    host_ = local.empty() ? QStringLiteral("127.0.0.1") : QString::fromStdString(local.front());

    usbCheck_ = Check(this, QStringLiteral("USB"), 240, 240);
    tcpCheck_ = Check(this, QStringLiteral("TCP/IP"), 240, 600);
    WindowStyle::Label(this, QStringLiteral("Host Address:"), 1800, 270, 1300, 255);
    WindowStyle::Label(this, host_, 3150, 270, 2000, 255);
    WindowStyle::Label(this, QStringLiteral("Search IP in the range:"), 1800, 630, 3300, 255);

    frameIp_ = new QWidget(this);
    frameIp_->setGeometry(ControlStyle::rect(240, 1000, 4920, 1300));
    WindowStyle::Label(frameIp_, QStringLiteral("Search IP on the range:"), 0, 0, 3000, 255);
    WindowStyle::Label(frameIp_, QStringLiteral("From:"), 0, 420, 700, 255);
    WindowStyle::Label(frameIp_, QStringLiteral("To:"), 0, 870, 700, 255);
    // Boxes 0..3 hold the start octets and 4..7 the end octets, four to a row; each box takes up
    // to 5 characters.
    for (int i = 0; i < 8; ++i) {
        auto* box = new QLineEdit(frameIp_);
        box->setGeometry(ControlStyle::rect(800 + (i % 4) * 1000, i < 4 ? 380 : 830, 800, 330));
        box->setAlignment(Qt::AlignCenter);
        box->setMaxLength(5);
        box->setFont(ControlStyle::font(QString::fromLatin1(WindowStyle::FontFamily), 8.25, false));
        const std::int16_t value =
            i < 4 ? cfg.Start[static_cast<std::size_t>(i)] : cfg.End[static_cast<std::size_t>(i - 4)];
        box->setText(QString::number(value)); // as stored
        // Only user edits emit textEdited, so setText in boxEdited does not come back here.
        connect(box, &QLineEdit::textEdited, this, [this, i] { boxEdited(i); });
        boxes_[static_cast<std::size_t>(i)] = box;
    }

    label1_ = WindowStyle::Label(this, QString::fromLatin1(WaitText), 240, 2450, 4920, 255);
    label1_->hide();
    ok_ = WindowStyle::Button(this, QStringLiteral("OK"), 1500, 3000, 1100, 420);
    cancel_ = WindowStyle::Button(this, QStringLiteral("Cancel"), 2800, 3000, 1100, 420);
    connect(ok_, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // Also the way out of a running scan: nothing more is probed or added.
        scanner_->Cancel();
        guard_->stop();
        // Clearing the queue and setting stopped_ makes a probeNext that is already scheduled
        // return at once.
        pending_.clear();
        stopped_ = true;
        ModSearch::state().SearchCancelled = true;
        canClose_ = true;
        reject();
    });
    connect(tcpCheck_, &QCheckBox::clicked, this, [this] { tcpClicked(); });

    // USB starts checked. TCP is checked only when a host address other than loopback was found,
    // and the range frame follows the TCP box.
    usbCheck_->setChecked(true);
    tcpCheck_->setChecked(host_ != QStringLiteral("127.0.0.1"));
    frameIp_->setVisible(tcpCheck_->isChecked());
}

FrmSearch::~FrmSearch() = default;

// The dialog runs modally only when TCP init succeeded.
void FrmSearch::Run(UsbLink* usb, QWidget* parent)
{
    FrmSearch dialog(usb, parent);
    if (!dialog.initFailed())
        dialog.exec();
}

// applying_ blocks re-entry while the results are written back. Only boxes whose text changed are
// set, so the others keep their cursor.
void FrmSearch::boxEdited(int i)
{
    if (applying_)
        return;
    applying_ = true;
    std::array<std::string, 8> texts;
    for (int k = 0; k < 8; ++k)
        texts[static_cast<std::size_t>(k)] = boxes_[static_cast<std::size_t>(k)]->text().toStdString();
    // The rules receive all eight texts and the index of the edited box, and may rewrite any of
    // them.
    ModSearch::ApplyRangeRules(texts, i);
    for (int k = 0; k < 8; ++k)
        if (boxes_[static_cast<std::size_t>(k)]->text().toStdString() != texts[static_cast<std::size_t>(k)])
            boxes_[static_cast<std::size_t>(k)]->setText(
                QString::fromStdString(texts[static_cast<std::size_t>(k)]));
    applying_ = false;
}

void FrmSearch::tcpClicked()
{
    if (tcpCheck_->isChecked() && host_ == QStringLiteral("127.0.0.1")) {
        Dialogs::message(QStringLiteral("WLAN or LAN not found"), QStringLiteral("TCP/IP"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        tcpCheck_->setChecked(false);
    }
    frameIp_->setVisible(tcpCheck_->isChecked());
}

// While busy, canClose_ is false and every control except Cancel is disabled.
void FrmSearch::setBusy(bool busy)
{
    canClose_ = !busy;
    for (QWidget* w : std::initializer_list<QWidget*>{ok_, usbCheck_, tcpCheck_})
        w->setEnabled(!busy);
    frameIp_->setEnabled(!busy);
}

void FrmSearch::okClicked()
{
    label1_->setText(QString::fromLatin1(WaitText));
    label1_->show();
    const bool tcp = tcpCheck_->isChecked();
    std::array<int, 8> octets{};
    for (int i = 0; i < 8; ++i) {
        int v = 0;
        const bool ok = ModSearch::BoxNumber(boxes_[static_cast<std::size_t>(i)]->text().toStdString(), v);
        // With TCP on, every start box must parse, otherwise the search stops before anything
        // runs. The end boxes are never refused.
        if (tcp && i < 4 && !ok) {
            Dialogs::message(QStringLiteral("Wrong IP address"), QStringLiteral("Search"),
                             Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
            label1_->hide();
            return;
        }
        // An end octet that is no octet follows its start octet: the range shares them anyway.
        if (i >= 4 && (!ok || v < 0 || v > 255))
            v = octets[static_cast<std::size_t>(i - 4)];
        octets[static_cast<std::size_t>(i)] = v;
    }
    setBusy(true);
    // The serial search runs only when no used USB device is already connected, so one connected
    // USB device skips it.
    if (usbCheck_->isChecked() && usb_) {
        bool usbOnline = false;
        for (int d = FirstDevice; d <= LastDevice; ++d) {
            const DeviceListEntry& e = deviceTable()[d];
            usbOnline = usbOnline || (e.Used && e.LinkKind == LinkKindUsb && e.Connected);
        }
        if (!usbOnline)
            ModSearch::SearchSerial(*usb_);
    }
    // Without TCP, the dialog closes once the serial step is done.
    if (!tcp) {
        setBusy(false);
        accept();
        return;
    }
    // The configuration is read again and then gets the current port and the range, so the next
    // opening shows this range.
    ModSearch::InitCfgRecord cfg = ModSearch::ReadInitCfg();
    cfg.UsbComPort = static_cast<std::int16_t>(ModRxTx::state().UsbComPort);
    for (int i = 0; i < 4; ++i) {
        cfg.Start[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(octets[static_cast<std::size_t>(i)]);
        cfg.End[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(octets[static_cast<std::size_t>(i + 4)]);
    }
    ModSearch::WriteInitCfg(cfg);
    QStringList addresses;
    for (const std::string& address : ModSearch::RangeAddresses(cfg))
        addresses.push_back(QString::fromStdString(address));
    if (addresses.isEmpty()) { // every address of the range already has its slot
        setBusy(false);
        accept();
        return;
    }
    // The guard starts before Scan, so a scanner that never answers still releases the controls.
    guard_->start();
    scanner_->Scan(addresses, TcpLink::DefaultPort, ScanConnectTimeoutMs);
}

void FrmSearch::guardElapsed()
{
    setBusy(false);
}

// Keeps the non-empty addresses in order and probes them one per event-loop turn through
// zero-delay timers. This lets the label repaint and Cancel be clicked between probes.
void FrmSearch::scanResponse(const QStringList& accepted)
{
    guard_->stop();
    setBusy(true);
    pending_.clear();
    for (const QString& address : accepted)
        if (!address.isEmpty())
            pending_.push_back(address);
    probeIndex_ = 0;
    QTimer::singleShot(0, this, [this] { probeNext(); });
}

void FrmSearch::probeNext()
{
    if (stopped_)
        return;
    if (pending_.isEmpty()) {
        setBusy(false);
        accept();
        return;
    }
    const QString address = pending_.takeFirst();
    label1_->setText(QStringLiteral("Searching device [IP:%1], please wait.....").arg(address));
    label1_->repaint();
    // A host that is no amplifier leaves its connection index to the next one.
    if (ModSearch::ProbeTcpHost(*tcp_, probeIndex_, address.toStdString()))
        ++probeIndex_;
    QTimer::singleShot(0, this, [this] { probeNext(); });
}

// While busy, Escape does not close the dialog; the Cancel button sets canClose_ first, so it
// always closes.
void FrmSearch::reject()
{
    if (canClose_)
        QDialog::reject();
}

// The title-bar close is ignored while a search is busy.
void FrmSearch::closeEvent(QCloseEvent* event)
{
    if (!canClose_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

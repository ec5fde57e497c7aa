// The LISTEN page's LISTEN panel: the session's correction files, the loaded file's facts, STORE of
// the loaded file into the channel, and VERIFY/SHOW of the stored correction.
#include "correction/PanelListen.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "correction/MeasureLook.h"
#include "correction/ModAEQProject.h"
#include "correction/files/AeqFolders.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QListWidget>

namespace {

// Places a button at a position given in style units, which ControlStyle::px converts; only the
// caption and tip vary, and the rest of the look is the same for every button.
UCButton* Button(QWidget* parent, const QString& caption, const QString& tip, double left, double top)
{
    auto* b = new UCButton(parent);
    b->move(ControlStyle::px(left), ControlStyle::px(top));
    b->Initialize(caption, 10, tip, 0, 0x181818, ControlStyle::LightGrey, true, 315, 1065);
    return b;
}

// 0 shows as FIR and 1 as IIR; any other value shows as FIR+IIR.
const char* TypeName(int type)
{
    return type == 0 ? "FIR" : (type == 1 ? "IIR" : "FIR+IIR");
}

} // namespace

// The measure context is filled here so that VERIFY's measurement runs on this device and channel
// with this panel as its parent. The showInfo call at the end starts with STORE, EDIT, VERIFY and
// SHOW disabled, because nothing is loaded yet.
PanelListen::PanelListen(int device, int channel, const AeqChannel::Resources& resources,
                         audio::MeasureEngine& measure, QWidget* parent)
    : QWidget(parent), device_(device), channel_(channel), resources_(resources)
{
    resize(ControlStyle::px(Width), ControlStyle::px(Height));
    ctx_.device = device;
    ctx_.channel = channel;
    ctx_.measure = &measure;
    ctx_.parent = this;
    MeasureLook::Label(this, QStringLiteral("SESSION"), 120, 60, 1000, 240, ControlStyle::LightGrey, 8.25,
                       true);
    LabelSession = MeasureLook::Label(this, QString(), 1200, 60, 2900, 240, 0xC0C0C0, 8.25, true);
    GridTabSession = new QListWidget(this);
    GridTabSession->setGeometry(ControlStyle::rect(120, 420, 3960, 1800));
    GridTabSession->setStyleSheet(
        QStringLiteral("QListWidget { background: #181818; color: #c0c0c0; border: 1px "
                       "solid #404040; } QListWidget::item:selected { background: "
                       "#faa01c; color: black; }"));
    // currentRowChanged reports -1 when the list empties, and that row is skipped. listSession
    // blocks this signal while it refills the list, so each file loads once, through its own call.
    connect(GridTabSession, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            selectFile(row);
    });
    LabelInfo = MeasureLook::Label(this, QString(), 120, 2340, 3960, 1500, 0xC0C0C0, 8.25, false);
    LabelInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    BtnStore =
        Button(this, QStringLiteral("STORE"), QStringLiteral("Store the file in the device"), 120, 3960);
    connect(BtnStore, &UCButton::Click, this, &PanelListen::store);
    BtnEdit =
        Button(this, QStringLiteral("EDIT"), QStringLiteral("Edit the file on the AEQ page"), 1305, 3960);
    // EDIT emits nothing until a file has loaded.
    connect(BtnEdit, &UCButton::Click, this, [this] {
        if (sel_.Loaded)
            emit editRequested();
    });
    UCBtnAsio[0] =
        Button(this, ModMeasureButtons::AsioButtonCaptions[2], QStringLiteral("VERIFY"), 120, 4500);
    UCBtnAsio[1] =
        Button(this, ModMeasureButtons::AsioButtonCaptions[3], QStringLiteral("SHOW VERIFY"), 1305, 4500);
    connect(UCBtnAsio[0], &UCButton::Click, this, &PanelListen::verify);
    connect(UCBtnAsio[1], &UCButton::Click, this, &PanelListen::toggleShow);
    showInfo();
}

// When the folder holds .aeq files, row 0 is loaded at once. With none, the selection stays
// unloaded, the verification is dropped and the plots redraw.
void PanelListen::listSession(const std::string& session)
{
    sel_.Session = session;
    LabelSession->setText(QString::fromStdString(session));
    files_.clear();
    AeqFolders::ListFiles(AeqFolders::SessionsFolder(ModAEQProject::AeqFolderPath()) / session, ".aeq",
                          files_);
    // Blocks currentRowChanged during the clear and refill, so setCurrentRow below does not load
    // the file a second time before the explicit selectFile.
    const QSignalBlocker block(GridTabSession);
    GridTabSession->clear();
    for (const std::string& f : files_)
        GridTabSession->addItem(QString::fromStdString(f));
    // The earlier file is marked unloaded before any new load, so an empty folder leaves nothing
    // loaded.
    sel_.Loaded = false;
    sel_.Name.clear();
    if (!files_.empty()) {
        GridTabSession->setCurrentRow(0);
        selectFile(0);
    } else {
        verifyAvailable_ = false;
        showVerify_ = false;
        showInfo();
        emit curvesChanged();
    }
}

// An out-of-range row returns false and changes nothing. For a valid row, the verification resets
// whether or not the load succeeds.
bool PanelListen::selectFile(int row)
{
    if (row < 0 || row >= static_cast<int>(files_.size()))
        return false;
    const bool ok = ModListenLoad::SelectListenFile(sel_, ModAEQProject::AeqFolderPath(), sel_.Session,
                                                    files_[static_cast<std::size_t>(row)]);
    // Another file: an earlier verification no longer belongs to what is shown.
    verifyAvailable_ = false;
    showVerify_ = false;
    showInfo();
    emit curvesChanged();
    return ok;
}

void PanelListen::showInfo()
{
    // STORE, EDIT and VERIFY need a loaded file; SHOW needs a verification.
    BtnStore->eEnabled(sel_.Loaded);
    BtnEdit->eEnabled(sel_.Loaded);
    UCBtnAsio[0]->eEnabled(sel_.Loaded);
    UCBtnAsio[1]->eEnabled(verifyAvailable_);
    // Status 1 marks SHOW as on while the verification curves are drawn.
    UCBtnAsio[1]->eStatus(showVerify_ ? 1 : 0, ModMeasureButtons::AsioButtonCaptions[3]);
    if (!sel_.Loaded) {
        LabelInfo->setText(QString());
        return;
    }
    const ModListenLoad::FileInfo& i = sel_.File.Info;
    // Day, month, hour and minute are zero-padded to two digits. For example, day 5 of month 3 at
    // 9:07 shows as 05/03/year 09:07.
    LabelInfo->setText(
        QStringLiteral("File: %1\nType: %2\nMagnitude: %3   Phase: %4\nFIR taps: %5\nIIR filters: "
                       "%6\nCreated: %7/%8/%9 %10:%11")
            .arg(QString::fromStdString(sel_.Name), QString::fromLatin1(TypeName(i.AeqType)),
                 i.MagnOn ? QStringLiteral("ON") : QStringLiteral("OFF"),
                 i.PhaseOn ? QStringLiteral("ON") : QStringLiteral("OFF"))
            .arg(i.FirTaps)
            .arg(i.IirCount)
            .arg(i.Day, 2, 10, QChar('0'))
            .arg(i.Month, 2, 10, QChar('0'))
            .arg(i.Year)
            .arg(i.Hour, 2, 10, QChar('0'))
            .arg(i.Minute, 2, 10, QChar('0')));
}

void PanelListen::store()
{
    // Only a file that read cleanly may go into the amplifier.
    if (!sel_.Loaded)
        return;
    // The request carries the file's type, FIR taps, IIR bands and reset-unused flag, together
    // with the channel's locked PEQ count and FIR availability.
    ModAEQDevice::StoreRequest r;
    r.device = device_;
    r.channel = channel_;
    r.correctionType = sel_.File.Info.AeqType;
    r.listenPage = true;
    r.resetUnused = sel_.File.Loaded.Design.ResetUnusedFilters;
    r.access = {resources_.LockedPeqCount, resources_.FirUnavailable};
    r.listenWords = sel_.File.FirTaps;
    r.iir = sel_.File.IirBands;
    ModAEQDevice::StoreCorrection(r);
}

void PanelListen::verify()
{
    if (!sel_.Loaded)
        return;
    // Runs the measurement for button 2 through the shared context. A failed or empty measurement
    // returns here and leaves the earlier verification untouched.
    ModMeasureButtons::Click(2, *UCBtnAsio[0], ctx_);
    if (!ctx_.measureSucceeded || ctx_.verifyRawIr.empty())
        return;
    ModListenVerify::Verification v = ModListenVerify::ComputeVerifyCurves(ctx_.verifyRawIr, sel_.File);
    // The success flag is cleared once the measurement has been used.
    ctx_.measureSucceeded = false;
    // A computation error shows a warning and keeps the previous verification and button states.
    if (!v.Error.empty()) {
        Dialogs::message(QString::fromStdString(v.Error), QStringLiteral("VERIFY"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Warning);
        return;
    }
    // The new verification is shown at once, and SHOW becomes available.
    verify_ = std::move(v);
    verifyAvailable_ = true;
    showVerify_ = true;
    showInfo();
    emit curvesChanged();
}

// Does nothing until a verification exists; each click then flips its curves between shown and
// hidden.
void PanelListen::toggleShow()
{
    if (!verifyAvailable_)
        return;
    showVerify_ = !showVerify_;
    showInfo();
    emit curvesChanged();
}

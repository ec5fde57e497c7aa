// The LISTEN page's LISTEN panel: the session and its correction files, the loaded file's facts and
// its check against the channel, STORE (blinking until the file is in the channel), EDIT, the
// channel's IIR and FIR switches, and VERIFY/SHOW of the stored correction.
#include "correction/listen/PanelListen.h"

#include "controls/ClickLabel.h"
#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "controls/UCCombo.h"
#include "core/DeviceTable.h"
#include "core/FileBytes.h"
#include "correction/kit/WizardPanel.h"
#include "correction/listen/ModListenBypass.h"
#include "correction/measure/MeasureLook.h"
#include "correction/plots/GridTabFile.h"
#include "correction/session/AeqNameActions.h"
#include "correction/session/FrmAEQSaveFile.h"
#include "correction/session/ModAEQProject.h"
#include "correction/session/StoredRecords.h"
#include "correction/state/WizardState.h"
#include "correction/store/ModAEQDevice.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTimer>

namespace {

namespace fs = std::filesystem;
using ModListenSession::Colour;

// Colours are in the blue-green-red order that ControlStyle::bgrColour reads; setLabelColour
// passes InfoGrey and LightRed through it when it recolours a value label.
constexpr quint32 InfoGrey = 0xA0A0A0;
constexpr quint32 LightRed = 0x8080FF;
constexpr quint32 ButtonBack = 0x181818;
// The panel's controls are placed below its 240-unit title bar.
constexpr double Bar = 240;
// Button size in the same layout units as Bar; ControlStyle::px turns them into pixels when the
// button is placed.
constexpr double ButtonHeight = 315;
constexpr double ButtonWidth = 1065;

// The two section switches: IIR (the channel's EQ), FIR.
struct BypassLook
{
    // Button caption; it is also re-passed to eStatus each time the lit state changes.
    const char* caption;
    const char* tip;
    const char* offTip; // added while the section is off
};
// Indexed by section: 0 is IIR and 1 is FIR, the same index as UCBtnByp and as the which argument
// of showBypass and clickBypass.
constexpr std::array<BypassLook, 2> kBypass{{
    {"IIR", "Enable/Disable IIR",
     "The EQ is switched off: an IIR correction stored into this channel is not heard until it is "
     "switched on."},
    {"FIR", "Enable/Disable FIR",
     "The FIR is switched off: a FIR correction stored into this channel is not heard until it is "
     "switched on."},
}};

// Every panel button gets the same size and colours, so the caption and tooltip are all that tell
// the buttons apart.
UCButton* Button(QWidget* parent, const QString& caption, const QString& tip)
{
    auto* b = new UCButton(parent);
    b->Initialize(caption, 10, tip, 0, ButtonBack, ControlStyle::LightGrey, true, ButtonHeight, ButtonWidth);
    return b;
}

// Every panel label goes through MeasureLook::Label with 8.25 as the size argument; only bold and
// colour vary.
QLabel* Label(QWidget* parent, const QString& text, double left, double top, double width, double height,
              quint32 colour, bool bold = false)
{
    return MeasureLook::Label(parent, text, left, top, width, height, colour, 8.25, bold);
}

// Positions are in layout units measured from the top of the panel's title bar, while the widget
// itself starts below that bar, so Bar is subtracted: a control at top 480 lands at px(240). The
// move happens only when the position really changes, because LayoutListenPage runs again on every
// grid resize and every selection.
void MoveTo(QWidget* w, double left, double top)
{
    const QPoint p(ControlStyle::px(left), ControlStyle::px(top - Bar));
    if (w->pos() != p)
        w->move(p);
}

// Lower edge of a control, used to stack rows: Bottom(480, 345) is 825, and the next row starts a
// fixed gap below that.
double Bottom(double top, double height)
{
    return top + height;
}

// Mismatch marker: a filled circle on a transparent square 240 layout units wide, with a white
// stroke and a dot forming an exclamation mark.
QPixmap MismatchPicture()
{
    const int s = ControlStyle::px(240);
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(ControlStyle::bgrColour(0x4040E0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, s - 2, s - 2));
    // The stroke width scales with the picture (one eighth of its side) but never falls below 2
    // pixels.
    p.setPen(QPen(Qt::white, std::max(2, s / 8), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s / 2.0, s * 0.25), QPointF(s / 2.0, s * 0.58));
    p.drawPoint(QPointF(s / 2.0, s * 0.76));
    return pm;
}

// Two chain links, joined (linked) or apart.
QPixmap LinkPicture(bool linked, int width, int height)
{
    QPixmap pm(width, height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(
        QPen(ControlStyle::bgrColour(linked ? ControlStyle::LitFill : 0x808080), std::max(2, height / 7)));
    // Example at 100 by 50 pixels, linked: h is 30, w is 36, y is 10 and gap is -10.8. x0 is then
    // (100 - 72 + 10.8) / 2, or 19.4, and the second link starts at 44.6, inside the first one.
    const double h = height * 0.6, w = width * 0.36, y = (height - h) / 2;
    const double gap = linked ? -w * 0.3 : w * 0.25;
    const double x0 = (width - 2 * w - gap) / 2;
    p.drawRoundedRect(QRectF(x0, y, w, h), h / 2, h / 2);
    p.drawRoundedRect(QRectF(x0 + w + gap, y, w, h), h / 2, h / 2);
    return pm;
}

} // namespace

// Creates every control, connects it to its handler, lists the sessions and picks the one the
// wizard state names. The top positions given to the labels here are placeholders:
// LayoutListenPage places every control at the end.
PanelListen::PanelListen(WizardPanel& panel, WizardModel& model, int device, int channel,
                         const AeqChannel::Resources& resources, audio::MeasureEngine& measure)
    : QWidget(panel.body()), panel_(panel), model_(model), state_(model.state()), device_(device),
      channel_(channel), resources_(resources)
{
    // Provisional size; LayoutListenPage sets the real height from the controls that are shown.
    resize(ControlStyle::px(3735), ControlStyle::px(7000));
    // ctx_ is the measurement context that verify hands to MeasureButtons::Click; device, channel,
    // engine and parent are fixed for the panel's whole life.
    ctx_.device = device;
    ctx_.channel = channel;
    ctx_.measure = &measure;
    ctx_.parent = this;

    LabelSession = Label(this, QStringLiteral("SESSION"), 240, 0, 885, 240, ControlStyle::LightGrey, true);
    UCComboSession = new UCCombo(this);
    UCComboSession->Initialize(QStringLiteral("Session"), 10, QString(), ButtonBack, 0xC0C0C0, true, 345,
                               2265);
    UCComboSession->Center(1);
    connect(UCComboSession, &UCCombo::Click, this, &PanelListen::openSessionMenu);

    // Fixed slot meanings used throughout: 0 and 1 delete and rename the session, 2 and 3 delete
    // and rename the file, 4 stores and 5 edits. RefreshSessionInfo enables slots 2 to 5 by these
    // indexes.
    const std::array<const char*, 6> captions{"DELETE", "RENAME", "DELETE", "RENAME", "STORE", "EDIT"};
    const std::array<const char*, 6> tips{"Delete the session",    "Rename the session",
                                          "Delete the file",       "Rename the file",
                                          "Store AEQ into device", "Edit AEQ in the AEQ page"};
    for (std::size_t i = 0; i < 6; ++i)
        UCBtnSession[i] = Button(this, QString::fromLatin1(captions[i]), QString::fromLatin1(tips[i]));
    connect(UCBtnSession[0], &UCButton::Click, this, &PanelListen::deleteSession);
    connect(UCBtnSession[1], &UCButton::Click, this, &PanelListen::renameSession);
    connect(UCBtnSession[2], &UCButton::Click, this, &PanelListen::deleteFile);
    connect(UCBtnSession[3], &UCButton::Click, this, &PanelListen::renameFile);
    connect(UCBtnSession[4], &UCButton::Click, this, &PanelListen::storeLoaded);
    connect(UCBtnSession[5], &UCButton::Click, this, &PanelListen::edit);

    GridTabSession = new GridTabFile(this);
    GridTabSession->InitGrid(0, true);
    connect(GridTabSession, &GridTabFile::SendItemSelect, this, &PanelListen::onItemSelect);
    // The check mark is kept in rows_, so a relisting with keepChecks can give it back to a file
    // of the same name.
    connect(GridTabSession, &GridTabFile::SendCheckFile, this, [this](int item, bool check) {
        if (item >= 0 && item < static_cast<int>(rows_.size()))
            rows_[static_cast<std::size_t>(item)].Checked = check;
    });
    connect(GridTabSession, &GridTabFile::SendStoreFile, this, &PanelListen::onStoreFile);
    // While rebuilding_ is set, listSession or deleteSession is filling the grid and lays out
    // afterwards itself, so the grid's resize signal must not trigger a layout in the middle of
    // that.
    connect(GridTabSession, &GridTabFile::AutoSizeGrid, this, [this] {
        if (!rebuilding_)
            LayoutListenPage();
    });

    // The frame's 1845-unit height is the same figure LayoutListenPage uses to place the STORE row
    // beneath it.
    FrameSessionParam = new QFrame(this);
    FrameSessionParam->resize(ControlStyle::px(3675), ControlStyle::px(1845));
    FrameSessionParam->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #404040; }"
                                                    " QLabel { border: none; }"));
    Label(FrameSessionParam, QStringLiteral("INFO AEQ"), 240, 0, 1965, 225, InfoGrey, true);
    // The mismatch caption and picture start hidden; RefreshSessionInfo shows them when its check
    // reports a marker.
    LabelErr = Label(FrameSessionParam, QStringLiteral("AEQ/Device mismatch"), 1200, 0, 1995, 225, LightRed);
    ImageErr = new QLabel(FrameSessionParam);
    ImageErr->setGeometry(ControlStyle::rect(3240, 0, 240, 240));
    ImageErr->setPixmap(MismatchPicture());
    LabelErr->hide();
    ImageErr->hide();
    // Captions and values in the order Date, Type, Mode, Taps, IIR filters.
    const std::array<int, 5> order{4, 0, 1, 2, 3};
    const std::array<const char*, 5> fixed{"AEQ Type:", "AEQ Mode:", "FIR Taps:", "IIR Nr. Filters", "Date:"};
    for (std::size_t k = 0; k < 5; ++k) {
        const auto i = static_cast<std::size_t>(order[k]);
        const double top = 330 + 300.0 * static_cast<double>(k);
        Label(FrameSessionParam, QString::fromLatin1(fixed[i]), 240, top, 1035, 225, InfoGrey);
        LabelInfos[i] = Label(FrameSessionParam, QStringLiteral("--"), 1740, top, 1725, 225, InfoGrey);
    }

    // Each lambda captures its own i by value, so the IIR button calls clickBypass(0) and the FIR
    // button calls clickBypass(1).
    for (std::size_t i = 0; i < 2; ++i) {
        UCBtnByp[i] =
            Button(this, QString::fromLatin1(kBypass[i].caption), QString::fromLatin1(kBypass[i].tip));
        connect(UCBtnByp[i], &UCButton::Click, this, [this, i] { clickBypass(static_cast<int>(i)); });
    }
    LabelEnable = Label(this, QStringLiteral("Enable"), 270, 0, 900, 195, ControlStyle::LightGrey);
    LabelLink = Label(this, QStringLiteral("Link"), 270, 0, 300, 195, ControlStyle::LightGrey);
    // The link picture acts as a button: a click flips the shared bypass-link flag and redraws the
    // picture.
    ImageBypBtnLink = new ClickLabel(this);
    ImageBypBtnLink->resize(ControlStyle::px(420), ControlStyle::px(195));
    ImageBypBtnLink->setToolTip(QStringLiteral("Link/Unlink "));
    ImageBypBtnLink->setKeepsMouse(true);
    connect(ImageBypBtnLink, &ClickLabel::clicked, this, &PanelListen::clickLink);
    // The picture is drawn at the label's current size, so the resize above must come first.
    showLink();

    LabelVerify = Label(this, QStringLiteral("--------------------- VERIFY ---------------------"), 180, 0,
                        3345, 240, 0xC0C0C0);
    LabelVerify->setAlignment(Qt::AlignCenter);
    // Slot 0 measures and slot 1 shows or hides the result. SHOW stays disabled until verify has
    // produced curves.
    UCBtnAsio[0] = Button(this, MeasureButtons::AsioButtonCaptions[2], QStringLiteral("VERIFY"));
    UCBtnAsio[1] = Button(this, MeasureButtons::AsioButtonCaptions[3], QStringLiteral("SHOW VERIFY"));
    UCBtnAsio[1]->eEnabled(false);
    connect(UCBtnAsio[0], &UCButton::Click, this, &PanelListen::verify);
    connect(UCBtnAsio[1], &UCButton::Click, this, &PanelListen::toggleShow);

    // While setChecking(true) holds, RefreshSessionInfo runs every 750 ms, checking the loaded
    // file against the channel again and updating the STORE button's status.
    timer_ = new QTimer(this);
    timer_->setInterval(750);
    connect(timer_, &QTimer::timeout, this, &PanelListen::RefreshSessionInfo);

    sessions_ = AeqFolders::ListSessions(ModAEQProject::AeqFolderPath());
    // When the state's session is not found, this falls back to the first listed session.
    current_ = std::max(0, AeqFolders::FindSession(sessions_, state_.SessionName));
    // A negative LastIndex means there is no session at all; the combo then invites the user to
    // add one.
    UCComboSession->cCaption(sessions_.LastIndex < 0 ? QStringLiteral("Add a Session")
                                                     : QString::fromStdString(sessionName()));
    ShowListenFileInfo(false);
    LayoutListenPage();
}

// Returns an empty name when no session exists or current_ is outside the list; listSession treats
// an empty name as "no session to list".
std::string PanelListen::sessionName() const
{
    return sessions_.LastIndex >= 0 && current_ >= 0 && current_ <= sessions_.LastIndex
               ? sessions_.Names[static_cast<std::size_t>(current_)]
               : std::string();
}

// The model is told only about a real name, so an empty list never replaces the model's session
// name. Listeners are still told about the change.
void PanelListen::setCurrent(int index)
{
    current_ = index;
    if (!sessionName().empty())
        model_.setSessionName(sessionName());
    emit sessionChanged();
}

// Starts or stops the periodic check that feeds RefreshSessionInfo.
void PanelListen::setChecking(bool on)
{
    if (on)
        timer_->start();
    else
        timer_->stop();
}

// AutoSave receives the save hook and returns the session list and the current index, possibly new
// ones. The autosaved file counts as the channel's file only if it was really saved and the caller
// says the current AEQ is stored.
void PanelListen::EnterPage(bool currentAeqStored)
{
    const fs::path folder = ModAEQProject::AeqFolderPath();
    const ModListenSession::AutoSaveResult r =
        ModListenSession::AutoSave(folder, state_.SessionName, hooks_.saveCurrent);
    sessions_ = r.Sessions;
    setCurrent(r.Current);
    LoadSessionFileList(currentAeqStored && r.Saved);
}

// n is the last file index, so the loop runs while i <= n. It is -1 when there is no session or
// when listing fails; that case leaves one placeholder row and hides the file controls. The
// rebuilding argument chooses whether the grid's resize signal is ignored during FinishAdd.
void PanelListen::listSession(const std::string& session, bool keepChecks, bool rebuilding)
{
    std::vector<std::string> names;
    const int n =
        session.empty()
            ? -1
            : AeqFolders::ListFiles(AeqFolders::SessionsFolder(ModAEQProject::AeqFolderPath()) / session,
                                    ".aeq", names);
    // The old rows are moved out before clearing, so the names and check marks they hold are still
    // there for the keepChecks loop below.
    const std::vector<ModListenSession::ListenFileRow> old = std::move(rows_);
    selectedRow_ = -1;
    rows_.clear();
    GridTabSession->RemoveAllRow();
    if (n < 0) {
        // One empty row keeps rows_ non-empty and matches the grid's empty state; hasFiles_ false
        // hides every file control in LayoutListenPage.
        rows_.assign(1, {});
        rebuilding_ = true;
        GridTabSession->FinishAdd();
        rebuilding_ = false;
        ShowListenFileInfo(false);
        hasFiles_ = false;
        RefreshListenPlots();
        return;
    }
    for (int i = 0; i <= n; ++i) {
        ModListenSession::ListenFileRow row{names[static_cast<std::size_t>(i)], false, true, true, false};
        // A check mark survives only under an unchanged name; new or renamed files start
        // unchecked.
        if (keepChecks)
            for (const auto& o : old)
                if (o.Name == row.Name) {
                    row.Checked = o.Checked;
                    break;
                }
        rows_.push_back(row);
        GridTabSession->AddAllRowUsed(i, QString::fromStdString(row.Name), row.Checked, true, false);
    }
    rebuilding_ = rebuilding;
    GridTabSession->FinishAdd();
    rebuilding_ = false;
    hasFiles_ = true;
}

// Relists the current session and selects the autosaved entry if one exists. Any shown
// verification is switched off and the SHOW button reset, because the list it belonged to is being
// replaced.
void PanelListen::LoadSessionFileList(bool currentAeqStored)
{
    showVerify_ = false;
    UCBtnAsio[1]->eStatus(0, MeasureButtons::AsioButtonCaptions[3]);
    const std::string session = sessionName();
    UCComboSession->cCaption(sessions_.LastIndex < 0 ? QStringLiteral("Add a Session")
                                                     : QString::fromStdString(session));
    listSession(session, false, true);
    // Which file the channel holds is forgotten here and set again only when the autosave row
    // loads and the caller reports it stored.
    pair_ = {};
    if (hasFiles_) {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            // Every autosave row is marked, but only the first one gets the selection and the grid
            // focus.
            rows_[i].Selected = rows_[i].Name == AeqFolders::AutoSaveName;
            if (rows_[i].Selected && selectedRow_ < 0) {
                selectedRow_ = static_cast<int>(i);
                GridTabSession->SettaItemFocus(selectedRow_);
            }
        }
        if (selectedRow_ >= 0) {
            if (ModListenLoad::SelectListenFile(sel_, ModAEQProject::AeqFolderPath(), session,
                                                AeqFolders::AutoSaveName)) {
                if (currentAeqStored)
                    pair_ = {session, AeqFolders::AutoSaveName};
                ShowListenFileInfo(true);
                emit curvesChanged();
            } else {
                ShowListenFileInfo(false);
                RefreshListenPlots();
            }
        }
    }
    LayoutListenPage();
    // With no autosave row selected, the info labels and plots are blanked.
    if (selectedRow_ < 0) {
        ShowListenFileInfo(false);
        RefreshListenPlots();
    }
}

// Relists after a file deletion while keeping check marks. With files left, the info and plots are
// blanked because the deleted file was the loaded one; without files, listSession has already done
// that.
void PanelListen::ReInitfileListen()
{
    listSession(sessionName(), true, true);
    if (hasFiles_) {
        ShowListenFileInfo(false);
        RefreshListenPlots();
    }
    LayoutListenPage();
}

// Out-of-range indexes are ignored. The list is rebuilt only for a different session, and the
// loaded file is dropped first so nothing from the previous session stays selected. deleteSession
// sets current_ to -1 so that index 0 always counts as different.
void PanelListen::SessionMenuItemSelectListen(int index)
{
    if (index < 0 || index > sessions_.LastIndex)
        return;
    UCComboSession->cCaption(QString::fromStdString(sessions_.Names[static_cast<std::size_t>(index)]));
    if (index != current_) {
        sel_.Name.clear();
        sel_.Loaded = false;
        fileIsStored_ = false;
        listSession(sessions_.Names[static_cast<std::size_t>(index)], false, false);
    }
    LayoutListenPage();
    setCurrent(index);
    if (selectedRow_ < 0) {
        ShowListenFileInfo(false);
        RefreshListenPlots();
    }
}

// The sessions are re-read every time so the menu shows folders made or removed elsewhere. The
// previous menu is deleted and a new one built, with the current session ticked.
void PanelListen::openSessionMenu()
{
    sessions_ = AeqFolders::ListSessions(ModAEQProject::AeqFolderPath());
    if (sessions_.LastIndex < 0)
        return;
    current_ = AeqFolders::ClampSessionIndex(current_, sessions_);
    delete SessionMenu;
    SessionMenu = new QMenu(this);
    for (int i = 0; i <= sessions_.LastIndex; ++i) {
        QAction* a =
            SessionMenu->addAction(QString::fromStdString(sessions_.Names[static_cast<std::size_t>(i)]));
        a->setCheckable(true);
        a->setChecked(i == current_);
        connect(a, &QAction::triggered, this, [this, i] { SessionMenuItemSelectListen(i); });
    }
    SessionMenu->popup(UCComboSession->mapToGlobal(QPoint(0, UCComboSession->height())));
}

// Clicking the row that is already loaded in the same session does nothing, so the loaded state
// and plots are not reset.
void PanelListen::onItemSelect(int item)
{
    if (item < 0 || item >= static_cast<int>(rows_.size()))
        return;
    const std::string& name = rows_[static_cast<std::size_t>(item)].Name;
    if (sel_.Loaded && name == sel_.Name && sessionName() == sel_.Session)
        return;
    for (auto& r : rows_)
        r.Selected = false;
    rows_[static_cast<std::size_t>(item)].Selected = true;
    selectedRow_ = item;
    // A file that does not read leaves nothing loaded, so STORE and EDIT wait for one that does.
    const bool ok =
        ModListenLoad::SelectListenFile(sel_, ModAEQProject::AeqFolderPath(), sessionName(), name);
    // The new file's stored state is unknown until RefreshSessionInfo, reached through
    // ShowListenFileInfo, works it out again.
    fileIsStored_ = false;
    ShowListenFileInfo(ok);
    if (ok)
        emit curvesChanged();
    else
        RefreshListenPlots();
}

// The grid's per-row store action. It works only on the file that the selection of that same row
// has just loaded.
void PanelListen::onStoreFile(int item)
{
    if (item < 0 || item >= static_cast<int>(rows_.size()))
        return;
    for (auto& r : rows_)
        r.Selected = false;
    rows_[static_cast<std::size_t>(item)].Selected = true;
    // The row's own read (just before) failed: there is nothing of it to store.
    if (!sel_.Loaded || sel_.Name != rows_[static_cast<std::size_t>(item)].Name ||
        sel_.Session != sessionName())
        return;
    fileIsStored_ = false;
    ShowListenFileInfo(true);
    // ShowListenFileInfo has just run RefreshSessionInfo, so the STORE button's enabled state
    // holds the current file-versus-channel check, and a disabled button means the file does not
    // fit.
    if (!UCBtnSession[4]->clickEnabled()) {
        Dialogs::message(QStringLiteral("Aeq/Device mismatch"), QStringLiteral("Can't Store"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    // The engine-busy hook is optional; a missing hook counts as not busy.
    if (hooks_.engineBusy && hooks_.engineBusy())
        return;
    store();
    LayoutListenPage();
}

// Writes the loaded file's correction to the channel and returns true only when the amplifier took
// it. It then records which listed file the channel holds and brings the wizard's
// stored-correction record into line with that.
bool PanelListen::store()
{
    // Announcements wait while the store talks to the amplifier.
    const ModRxTx::ModalBusyGuard busy;
    ModAEQDevice::StoreRequest r;
    r.device = device_;
    r.channel = channel_;
    r.correctionType = sel_.File.Info.AeqType;
    r.listenPage = true;
    r.resetUnused = sel_.File.Loaded.Design.ResetUnusedFilters;
    r.access = {resources_.LockedPeqCount, resources_.FirUnavailable};
    // What the file holds: a FIR part without taps is refused, an IIR part without bands writes none.
    r.listenWords = sel_.File.FirTaps;
    r.iir = sel_.File.IirBands;
    const ModAEQDevice::StoreResult stored = ModAEQDevice::StoreCorrection(r);
    const ModAEQDevice::StoreOutcome outcome = stored.outcome;
    // The section switches' tips say when what was stored is not heard.
    if (!stored.writes.empty())
        ShowBypassButtons();
    if (outcome == ModAEQDevice::StoreOutcome::Declined)
        return false;
    // What did not reach the amplifier is not remembered as stored.
    if (outcome != ModAEQDevice::StoreOutcome::Stored)
        return false;
    fileIsStored_ = true;
    pair_ = {sel_.Session, sel_.Name};
    // The channel now holds the listed file, no longer what the wizard stored (which the autosaved
    // entry is, while there is such a record).
    const fs::path folder = ModAEQProject::AeqFolderPath();
    std::string error;
    bool kept = true;
    // Three cases. A file other than the autosave replaces the wizard's record, which is dropped
    // from the model and from disk. The autosave file with no record in the model has its bytes
    // read back and kept as the record. The autosave file with a record already present changes
    // nothing, and kept stays true.
    if (sel_.Name != AeqFolders::AutoSaveName) {
        model_.forgetStored();
        kept = StoredRecords::Forget(folder, device_, channel_, &error);
    } else if (!model_.stored()) {
        // The design on screen went in from here: kept as the AEQ page's STORE keeps it.
        const fs::path file = ModListenLoad::ListenFilePath(folder, sel_.Session, sel_.Name);
        auto bytes = FileBytes::ReadWhole(file);
        // The error text is set beforehand for the case where the file cannot be read back.
        error = "the stored file cannot be read again";
        if (bytes) {
            StoredCorrection record;
            record.Device = device_;
            record.Channel = channel_;
            record.File = std::move(*bytes);
            model_.setStored(record);
        }
        // The short-circuit matters: model_.stored() is dereferenced only after setStored has run,
        // which happens only when the bytes were read.
        kept = bytes && StoredRecords::Keep(folder, *model_.stored(), &error);
    }
    if (!kept)
        Dialogs::message(QString::fromStdString(StoredRecords::NotWrittenText(channel_, error)),
                         QStringLiteral("STORE"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    // pair_ now names the loaded file, so this refresh updates STORE's status and the verify
    // availability to match.
    RefreshSessionInfo();
    return true;
}

// The STORE button's path. No mismatch dialog is needed here, because RefreshSessionInfo already
// disables the button when the file does not fit.
void PanelListen::storeLoaded()
{
    if (!sel_.Loaded || (hooks_.engineBusy && hooks_.engineBusy()))
        return;
    store();
    LayoutListenPage();
}

// Asks for confirmation because editing replaces every setting on the AEQ page. The receiver of
// editRequested does the actual load.
void PanelListen::edit()
{
    if (!sel_.Loaded)
        return;
    const QString name = QString::fromStdString(sel_.Name);
    if (Dialogs::message(QStringLiteral("Edit ") + name +
                             QStringLiteral(" AEQ.\r\nAll current settings in the AEQ page will be lost,\r\n"
                                            "do you want to continue?"),
                         QStringLiteral("EDIT"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    emit editRequested();
}

// Removes the current session's folder after a confirmation, then clears the panel and selects the
// first session left, or the "Add a Session" state when none is left.
void PanelListen::deleteSession()
{
    if (sessions_.LastIndex < 0)
        return;
    if (Dialogs::message(QStringLiteral("Do you want to delete the current Session?"),
                         QStringLiteral("DELETE"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    const fs::path folder = AeqFolders::SessionsFolder(ModAEQProject::AeqFolderPath()) / sessionName();
    std::error_code ec;
    // Only the session's own files and the folder itself; a name that leads elsewhere never comes
    // from the listing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file())
            fs::remove(it->path(), ec);
    fs::remove(folder, ec);
    // A failed removal sets ec, which ends the loop. The folder's own removal fails if anything
    // remains in it, so the check looks at both the last error and whether the folder still
    // exists.
    if (ec || fs::exists(folder))
        Dialogs::message(QStringLiteral("The session could not be deleted"), QStringLiteral("DELETE"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    // The panel is cleared whether or not the deletion succeeded, so nothing from the removed
    // session stays on screen.
    rows_.assign(1, {});
    GridTabSession->RemoveAllRow();
    rebuilding_ = true;
    GridTabSession->FinishAdd();
    rebuilding_ = false;
    hasFiles_ = false;
    // sessionName() still names the deleted session here, because sessions_ is re-read only below.
    if (pair_.Session == sessionName())
        pair_ = {};
    ShowListenFileInfo(false);
    RefreshListenPlots();
    sessions_ = AeqFolders::ListSessions(ModAEQProject::AeqFolderPath());
    if (sessions_.LastIndex < 0) {
        current_ = 0;
        UCComboSession->cCaption(QStringLiteral("Add a Session"));
        emit sessionChanged();
    } else {
        // -1 makes index 0 differ from current_, so SessionMenuItemSelectListen relists that
        // session.
        current_ = -1;
        SessionMenuItemSelectListen(0);
    }
    LayoutListenPage();
}

// The context carries copies of the session list and index; the rename dialog reads them and
// writes its result back into the same context.
AeqNameActions::Context PanelListen::nameContext()
{
    AeqNameActions::Context c;
    c.aeqFolder = ModAEQProject::AeqFolderPath();
    c.model = &model_;
    c.sessions = sessions_;
    c.currentSession = current_;
    return c;
}

// The new name is read from the context's session list at its current index once the dialog is
// accepted. Every remembered session reference is then moved to the new name, so the loaded file,
// the channel's file and the verification stay matched.
void PanelListen::renameSession()
{
    if (sessions_.LastIndex < 0)
        return;
    AeqNameActions::Context c = nameContext();
    const std::string before = sessionName();
    const ModRxTx::ModalBusyGuard busy;
    // The RENAME button stays lit while the modal dialog is open.
    UCBtnSession[1]->eStatus(1, QStringLiteral("RENAME"));
    FrmAEQSaveFile dialog(
        AeqNameActions::RenameSession, c,
        QString::fromStdString(AeqNameActions::OfferedName(AeqNameActions::RenameSession, c)), this);
    const bool done = dialog.exec() == QDialog::Accepted;
    UCBtnSession[1]->eStatus(0, QStringLiteral("RENAME"));
    if (!done)
        return;
    sessions_ = AeqFolders::ListSessions(ModAEQProject::AeqFolderPath());
    const std::string after = c.sessions.Names[static_cast<std::size_t>(c.currentSession)];
    // The loaded file and the stored pair now live in the renamed folder.
    if (sel_.Session == before)
        sel_.Session = after;
    if (pair_.Session == before)
        pair_.Session = after;
    if (verifyPair_.Session == before)
        verifyPair_.Session = after;
    setCurrent(std::max(0, AeqFolders::FindSession(sessions_, after)));
    UCComboSession->cCaption(QString::fromStdString(after));
}

// Deletes the loaded file after confirmation. ShowListenFileInfo(false) drops the selection before
// the relist, so the relist does not find a loaded file that is already gone.
void PanelListen::deleteFile()
{
    if (!sel_.Loaded || sel_.Name.empty())
        return;
    const fs::path file =
        ModListenLoad::ListenFilePath(ModAEQProject::AeqFolderPath(), sel_.Session, sel_.Name);
    if (!AeqFolders::FileOrDirExists(file))
        return;
    if (Dialogs::message(QStringLiteral("Delete ") + QString::fromStdString(sel_.Name) +
                             QStringLiteral(" AEQ, are you sure?"),
                         QStringLiteral("DELETE"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    std::error_code ec;
    fs::remove(file, ec);
    if (ec) {
        Dialogs::message(QStringLiteral("The file could not be deleted"), QStringLiteral("DELETE"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    ShowListenFileInfo(false);
    ReInitfileListen();
}

// The dialog renames the file on disk and returns the new name in the context; an unchanged name
// means there is nothing to update.
void PanelListen::renameFile()
{
    if (selectedRow_ < 0 || !sel_.Loaded)
        return;
    AeqNameActions::Context c = nameContext();
    c.listenSessionName = sel_.Session;
    c.listenFileName = sel_.Name;
    const ModRxTx::ModalBusyGuard busy;
    UCBtnSession[3]->eStatus(1, QStringLiteral("RENAME"));
    FrmAEQSaveFile dialog(AeqNameActions::RenameFile, c, QString::fromStdString(sel_.Name), this);
    const bool done = dialog.exec() == QDialog::Accepted;
    UCBtnSession[3]->eStatus(0, QStringLiteral("RENAME"));
    if (!done || c.listenFileName == sel_.Name)
        return;
    // The same correction under its new name: still loaded, still the one in the channel.
    if (pair_.is(sel_.Session, sel_.Name))
        pair_.File = c.listenFileName;
    if (verifyPair_.is(sel_.Session, sel_.Name))
        verifyPair_.File = c.listenFileName;
    // The row and the grid cell are renamed in place, without a relist, so check marks and the
    // selection survive.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].Name == sel_.Name) {
            rows_[i].Name = c.listenFileName;
            GridTabSession->RefreshName(static_cast<int>(i), QString::fromStdString(c.listenFileName));
        }
    sel_.Name = c.listenFileName;
}

// Showing needs a loaded file; any other call clears the selection and its stored state and
// disables the file, STORE and EDIT buttons. The RefreshSessionInfo call at the end may enable
// some of them again from its own result.
void PanelListen::ShowListenFileInfo(bool show)
{
    if (show && sel_.Loaded) {
        const auto t = ModListenSession::InfoTexts(sel_.File.Info);
        for (std::size_t i = 0; i < 5; ++i)
            LabelInfos[i]->setText(QString::fromStdString(t[i]));
    } else {
        sel_.Name.clear();
        sel_.Loaded = false;
        fileIsStored_ = false;
        for (QLabel* l : LabelInfos)
            l->setText(QStringLiteral("--"));
        LabelInfos[2]->setToolTip(QString());
        for (std::size_t i = 2; i < 6; ++i)
            UCBtnSession[i]->eEnabled(false);
    }
    RefreshSessionInfo();
}

// Keep leaves the label alone. The colour is compared before it is set, so the 750 ms refresh does
// not repaint labels whose colour is unchanged.
void PanelListen::setLabelColour(QLabel* label, Colour c)
{
    if (c == Colour::Keep)
        return;
    const QColor want = ControlStyle::bgrColour(c == Colour::Red ? LightRed : InfoGrey);
    if (label->palette().color(QPalette::WindowText) == want)
        return;
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, want);
    label->setPalette(p);
}

// Gathers the loaded file's facts, the channel's capability and its FIR and IIR limits, and which
// file the channel holds. ModListenSession::RefreshSessionInfo decides from these; this method
// only applies the answer to the controls.
void PanelListen::RefreshSessionInfo()
{
    ModListenSession::InfoInput in;
    in.loaded = sel_.Loaded;
    in.info = sel_.File.Info;
    in.capability = AeqChannel::GetCorrectionCapability(resources_, device_, channel_);
    in.maxTaps = ModAEQDevice::GetMaxFirTaps(device_, channel_);
    in.maxIir =
        ModAEQDevice::GetFreePeqCount(channel_, {resources_.LockedPeqCount, resources_.FirUnavailable});
    in.sameSession = sessionName() == sel_.Session;
    in.storedPair = pair_.is(sel_.Session, sel_.Name);
    // A verification shows the correction it measured, not whatever is stored later.
    in.verifyAvailable = verifyAvailable_ && verifyPair_.is(pair_.Session, pair_.File);
    const ModListenSession::InfoOutput o = ModListenSession::RefreshSessionInfo(in, blinkPhase_);
    // Visibility is changed only when it differs, so the timer does not cause needless updates.
    if (LabelErr->isVisible() != o.markerShown || ImageErr->isHidden() == o.markerShown) {
        LabelErr->setVisible(o.markerShown);
        ImageErr->setVisible(o.markerShown);
    }
    // The three colours map to the type, FIR taps and IIR filters labels.
    setLabelColour(LabelInfos[0], o.colours[0]);
    setLabelColour(LabelInfos[2], o.colours[1]);
    setLabelColour(LabelInfos[3], o.colours[2]);
    UCBtnSession[2]->eEnabled(o.fileButtons);
    UCBtnSession[3]->eEnabled(o.fileButtons);
    UCBtnSession[5]->eEnabled(o.edit);
    UCBtnSession[4]->eEnabled(o.store);
    UCBtnSession[4]->eStatus(o.storeStatus, QStringLiteral("STORE"));
    UCBtnAsio[0]->eEnabled(o.verify);
    // With showKeep set, the SHOW button keeps whatever enabled state it has.
    if (!o.showKeep)
        UCBtnAsio[1]->eEnabled(o.show);
    if (sel_.Loaded) {
        fileIsStored_ = o.fileIsStored;
        showFirTaps();
    }
    // When the check turns the verification off, the flag is cleared and the plots are redrawn
    // once, and the SHOW button is reset on every such refresh.
    if (o.showVerifyOff && showVerify_) {
        showVerify_ = false;
        emit curvesChanged();
    }
    if (o.showVerifyOff)
        UCBtnAsio[1]->eStatus(0, MeasureButtons::AsioButtonCaptions[3]);
}

// The taps label follows what the channel plays, and a tooltip explains the case where an IIR
// correction leaves earlier FIR taps playing.
void PanelListen::showFirTaps()
{
    // An IIR correction in the channel leaves its FIR playing what an earlier store put there: the
    // taps shown are those the channel plays.
    const int played = ModAEQDevice::GetFirTapsPlayed(device_, channel_,
                                                      {resources_.LockedPeqCount, resources_.FirUnavailable});
    const bool inChannel = pair_.is(sel_.Session, sel_.Name);
    const QString text =
        QString::fromStdString(ModListenSession::FirTapsText(sel_.File.Info, inChannel, played));
    // The "(kept)" ending written by FirTapsText marks that case, and played gives the tap count
    // for the tip.
    const QString tip =
        text.endsWith(QStringLiteral("(kept)"))
            ? QStringLiteral(
                  "This IIR correction holds no FIR taps; the channel's FIR is switched on and plays the "
                  "%1 taps stored before with it.")
                  .arg(played)
            : QString();
    if (LabelInfos[2]->text() != text)
        LabelInfos[2]->setText(text);
    if (LabelInfos[2]->toolTip() != tip)
        LabelInfos[2]->setToolTip(tip);
}

// Drops any verification and asks for the curves to be redrawn from the loaded file alone.
void PanelListen::RefreshListenPlots()
{
    verify_ = {};
    verifyAvailable_ = false;
    emit curvesChanged();
}

// Stacks the controls from the top in layout units. Each row starts a fixed gap below the previous
// one's Bottom, and the final h is the panel's open height. Without files, row1 is 945, h is 1260
// + 120 = 1380, and the widget is px(1140) high.
void PanelListen::LayoutListenPage()
{
    MoveTo(UCComboSession, 1260, 480);
    const double comboBottom = Bottom(480, 345);
    MoveTo(LabelSession, 240, 480 + 345.0 / 2 - 240.0 / 2);
    const double row1 = comboBottom + 120;
    MoveTo(UCBtnSession[1], 1230, row1);
    MoveTo(UCBtnSession[0], 2460, row1);
    double h = Bottom(row1, ButtonHeight) + 120;
    const bool files = hasFiles_;
    for (QWidget* w : std::initializer_list<QWidget*>{
             GridTabSession, UCBtnSession[2], UCBtnSession[3], FrameSessionParam, UCBtnSession[4],
             UCBtnSession[5], UCBtnByp[0], UCBtnByp[1], LabelEnable, ImageBypBtnLink, LabelLink})
        w->setVisible(files);
    // The VERIFY section is shown only when the loaded file is the one the channel holds, the same
    // rule verify itself checks.
    const bool verifySection = files && pair_.is(sel_.Session, sel_.Name) && sel_.Loaded;
    LabelVerify->setVisible(verifySection);
    UCBtnAsio[0]->setVisible(verifySection);
    UCBtnAsio[1]->setVisible(verifySection);
    if (files) {
        const double gridTop = Bottom(row1, ButtonHeight) + 120;
        MoveTo(GridTabSession, 300, gridTop);
        // The grid's height changes with its row count, so every row below it moves with it.
        const double fileRow = Bottom(gridTop, GridTabSession->controlHeight()) + 120;
        MoveTo(UCBtnSession[3], 1230, fileRow);
        MoveTo(UCBtnSession[2], 2460, fileRow);
        const double info = Bottom(fileRow, ButtonHeight) + 90;
        MoveTo(FrameSessionParam, 30, info);
        const double storeRow = Bottom(info, 1845) + 90;
        MoveTo(UCBtnSession[5], 1230, storeRow);
        MoveTo(UCBtnSession[4], 2460, storeRow);
        const double bypRow = Bottom(storeRow, ButtonHeight) + 150;
        MoveTo(UCBtnByp[1], 1230, bypRow);
        MoveTo(UCBtnByp[0], 2460, bypRow);
        MoveTo(LabelEnable, 270, bypRow + ButtonHeight / 2 - 195.0 / 2);
        const double linkRow = Bottom(bypRow, ButtonHeight) + 60;
        MoveTo(ImageBypBtnLink, 2160, linkRow);
        MoveTo(LabelLink, 270, linkRow);
        if (verifySection) {
            // The link row ends 570 units below the top of the bypass row, and the VERIFY label
            // starts 675 below it, leaving a gap.
            const double label = Bottom(bypRow, ButtonHeight) + 360;
            MoveTo(LabelVerify, 180, label);
            const double buttons = Bottom(label, 240) + 120;
            MoveTo(UCBtnAsio[0], 2460, buttons);
            MoveTo(UCBtnAsio[1], 1230, buttons);
            h = Bottom(buttons, ButtonHeight) + 240;
        } else {
            h = Bottom(linkRow, 195) + 240;
        }
    }
    openHeight_ = h;
    // The widget's own height excludes the title bar, while the panel is given the full height
    // including it.
    resize(width(), ControlStyle::px(h - Bar));
    panel_.setOpenHeight(h);
}

// Without a result for this channel, the switches keep their current look. The FIR switch and the
// link control appear only when the channel shows a FIR section and the session has files.
void PanelListen::ShowBypassButtons()
{
    const auto b = AeqChannel::ShowBypassButtons(device_, channel_);
    if (!b)
        return;
    showBypass(0, b->IirLit ? 1 : 0);
    UCBtnByp[1]->setVisible(b->FirShown && hasFiles_);
    ImageBypBtnLink->setVisible(b->FirShown && hasFiles_);
    LabelLink->setVisible(b->FirShown && hasFiles_);
    if (b->FirShown)
        showBypass(1, b->FirLit ? 1 : 0);
    showLink();
}

// lit 0 means the section is off; the off tip is then added, saying that a stored correction is
// not heard.
void PanelListen::showBypass(int which, int lit)
{
    const BypassLook& look = kBypass[static_cast<std::size_t>(which)];
    UCButton* b = UCBtnByp[static_cast<std::size_t>(which)];
    b->eStatus(lit, QString::fromLatin1(look.caption));
    QString tip = QString::fromLatin1(look.tip);
    if (!lit)
        tip += QStringLiteral("\n") + QString::fromLatin1(look.offTip);
    b->setToolTip(tip);
}

// A negative value means the click left that section unchanged. With linked switches, one click
// can change both. The refresh afterwards updates the FIR taps text, which depends on what the
// channel plays.
void PanelListen::clickBypass(int which)
{
    const auto l = which == 0 ? ModListenBypass::ClickIir(device_, channel_)
                              : ModListenBypass::ClickFir(device_, channel_);
    if (l.iir >= 0)
        showBypass(0, l.iir);
    if (l.fir >= 0)
        showBypass(1, l.fir);
    RefreshSessionInfo();
}

// The link flag is held by ModListenBypass, not by the panel, and is read back through the same
// accessor to draw the picture.
void PanelListen::clickLink()
{
    ModListenBypass::BypassLinked() = !ModListenBypass::BypassLinked();
    showLink();
}

void PanelListen::showLink()
{
    ImageBypBtnLink->setPixmap(
        LinkPicture(ModListenBypass::BypassLinked(), ImageBypBtnLink->width(), ImageBypBtnLink->height()));
}

// Measures the channel through the sections the stored correction uses and computes the
// verification curves from that measurement. measureSucceeded is cleared before and after, so a
// success left over from an earlier run is never read as this one's.
void PanelListen::verify()
{
    if (!sel_.Loaded || !pair_.is(sel_.Session, sel_.Name))
        return;
    ctx_.measureSucceeded = false;
    // The measurement runs through the sections the stored correction uses.
    ctx_.verified = ModMeasure::CorrectionSections::OfType(sel_.File.Settings.CorrectionType);
    // The measurement's result is read back from ctx_ as soon as this call returns.
    MeasureButtons::Click(2, *UCBtnAsio[0], ctx_);
    if (!ctx_.measureSucceeded || ctx_.verifyRawIr.empty())
        return;
    ctx_.measureSucceeded = false;
    ModListenVerify::Verification v = ModListenVerify::ComputeVerifyCurves(ctx_.verifyRawIr, sel_.File);
    // An engine error shows a fixed message and keeps any earlier verification.
    if (!v.Error.empty()) {
        Dialogs::message(QStringLiteral("Error: 0"), QStringLiteral("Verify"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Warning);
        return;
    }
    verify_ = std::move(v);
    verifyAvailable_ = true;
    // Remembers which stored file was measured, so RefreshSessionInfo can withdraw the
    // verification once the channel holds another.
    verifyPair_ = pair_;
    UCBtnAsio[1]->eEnabled(true);
    showVerify_ = true;
    UCBtnAsio[1]->eStatus(1, MeasureButtons::AsioButtonCaptions[3]);
    emit curvesChanged();
}

// Shows or hides an existing verification without measuring again.
void PanelListen::toggleShow()
{
    if (!verifyAvailable_)
        return;
    showVerify_ = !showVerify_;
    UCBtnAsio[1]->eStatus(showVerify_ ? 1 : 0, MeasureButtons::AsioButtonCaptions[3]);
    emit curvesChanged();
}

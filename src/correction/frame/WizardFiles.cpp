// The wizard's file road: saving the correction on screen, the tool bar's session selector and
// buttons, and projects.
#include "correction/frame/WizardFiles.h"

#include "controls/ControlStyle.h"
#include "controls/UCButton.h"
#include "core/DeviceTable.h"
#include "core/FileBytes.h"
#include "correction/plots/UCVerticalPic.h"
#include "correction/session/FrmAEQSaveFile.h"
#include "correction/session/ModAEQProject.h"
#include "correction/session/StoredRecords.h"
#include "correction/session/WizardCorrectionFile.h"
#include "correction/store/ModAEQDevice.h"
#include "link/ModRxTx.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QMenu>

namespace fs = std::filesystem;

namespace {

// Shared by every bar button and by the session selector, so all of them match.
constexpr quint32 BarBack = 1315860;

// Initialize takes the height before the width, which is why the order is swapped; the position
// goes through ControlStyle::px.
UCButton* BarButton(QWidget* parent, const char* caption, const char* tip, double left, double top,
                    double width, double height)
{
    auto* b = new UCButton(parent);
    b->Initialize(QString::fromLatin1(caption), 8, QString::fromLatin1(tip), 0, BarBack, 0, true,
                  static_cast<float>(height), static_cast<float>(width));
    b->move(ControlStyle::px(left), ControlStyle::px(top));
    return b;
}

} // namespace

// Gathers the channel's capability, FIR length and free PEQ count, which are handed to
// LoadAEQFromPrj along with a project file.
ModAEQSession::ChannelFit ChannelFitOf(const AeqChannel::Resources& resources, int device, int channel)
{
    const ModAEQDevice::ChannelAccess access{resources.LockedPeqCount, resources.FirUnavailable};
    return {AeqChannel::GetCorrectionCapability(resources, device, channel),
            ModAEQDevice::GetFirLength(device, channel), ModAEQDevice::GetFreePeqCount(channel, access)};
}

WizardFiles::WizardFiles(QWidget* toolBar, QWidget* window, WizardModel& model,
                         const CorrPlot::AxisRanges& calcRanges, int device, int channel,
                         const AeqChannel::Resources& resources, Hooks hooks)
    : window_(window), model_(model), state_(model.state()), calcRanges_(calcRanges), device_(device),
      channel_(channel), resources_(resources), hooks_(std::move(hooks))
{
    sessionFrame_ = new QWidget(toolBar);
    // The session selector, its label and the + and SAVE buttons live in this frame, so their
    // coordinates count from its corner; the project buttons sit on the tool bar itself.
    sessionFrame_->setGeometry(ControlStyle::rect(9300, 45, 3630, 495));
    auto* label = new QLabel(QStringLiteral("SESSION"), sessionFrame_);
    label->setFont(ControlStyle::font(8, true));
    label->setStyleSheet(QStringLiteral("color: #C0C0C0; background: transparent;"));
    label->setGeometry(ControlStyle::rect(0, 135, 780, 255));
    sessionCombo_ = new UCComboLabel(sessionFrame_);
    sessionCombo_->Initialize(QStringLiteral("Add a Session"), 8, QStringLiteral("Session"), BarBack,
                              0xC0C0C0, true, 315, 1800);
    sessionCombo_->move(ControlStyle::px(780), ControlStyle::px(90));
    connect(sessionCombo_, &UCComboLabel::Click, this, &WizardFiles::openSessionMenu);
    fileButtons_[AddSession] = BarButton(sessionFrame_, "+", "Add new session", 2660, 75, 375, 345);
    fileButtons_[SaveInSession] = BarButton(sessionFrame_, "SAVE", "Save AEQ in session", 3075, 75, 555, 345);
    fileButtons_[LoadProject] = BarButton(toolBar, "LOAD PRJ", "Load AEQ Prj", 5220, 120, 900, 345);
    fileButtons_[SaveProject] = BarButton(toolBar, "SAVE PRJ", "Save AEQ Prj", 6180, 120, 900, 345);
    // Each lambda keeps its own index, so one slot serves all four buttons.
    for (int i : {SaveInSession, AddSession, SaveProject, LoadProject})
        connect(fileButtons_[static_cast<std::size_t>(i)], &UCButton::Click, this,
                [this, i] { fileButtonClicked(i); });
    sessionMenu_ = new QMenu(window);
    projectMenu_ = new QMenu(window);

    // This is called last because ListSessions fills sessionMenu_ and showSessionCaption writes to
    // sessionCombo_, and both are made above.
    syncSessions();
}

bool WizardFiles::SaveCorrectionFile(const fs::path& pathWithoutExtension, std::string* error)
{
    // Writes the design now on screen, not the stored one.
    return writeCorrection(pathWithoutExtension, state_, model_.design().Whole, calcRanges_, model_.show(),
                           error);
}

bool WizardFiles::SaveChannelCorrection(const fs::path& pathWithoutExtension)
{
    // What this wizard stored stays what the LISTEN page lists for the channel, however the AEQ
    // page's design moved on since.
    if (const std::optional<StoredCorrection>& s = model_.stored()) {
        // A record without file bytes is rebuilt from its own state, result, ranges and show
        // settings.
        if (s->File.empty())
            return writeCorrection(pathWithoutExtension, s->State, s->Result, s->Ranges, s->Show, nullptr);
        fs::path path = pathWithoutExtension;
        // The extension is appended to the name itself, so folder/ch1 becomes folder/ch1.aeq.
        path += ".aeq";
        return FileBytes::WriteAtomically(path, s->File);
    }
    return SaveCorrectionFile(pathWithoutExtension);
}

bool WizardFiles::KeepStoredRecord()
{
    const std::optional<StoredCorrection>& s = model_.stored();
    // Without a record or its result, nothing is kept and no message is shown.
    if (!s || !s->Result)
        return false;
    const fs::path folder = ModAEQProject::AeqFolderPath();
    // The error is preset so that a failed CorrectionOf still leaves a reason for the message
    // below.
    std::string error = "No correction has been computed yet.";
    const auto c = CorrectionOf(s->State, *s->Result, s->Ranges, s->Show, deviceTable()[device_].ModelType);
    auto bytes =
        c ? ModAEQSession::CorrectionFileBytes(*c, folder, ModAEQSession::Now(), &error) : std::nullopt;
    if (bytes) {
        StoredCorrection record = *s;
        // The bytes go into the model's record before Keep runs, so the model holds them even when
        // Keep fails.
        record.File = std::move(*bytes);
        model_.setStored(std::move(record));
        if (StoredRecords::Keep(folder, *model_.stored(), &error))
            return true;
    }
    Dialogs::message(QString::fromStdString(StoredRecords::NotWrittenText(channel_, error)),
                     QStringLiteral("STORE"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    return false;
}

void WizardFiles::RestoreStoredRecord()
{
    std::string problem;
    const ModAEQDevice::ChannelAccess access{resources_.LockedPeqCount, resources_.FirUnavailable};
    auto record = StoredRecords::Restore(ModAEQProject::AeqFolderPath(), device_, channel_, access, &problem);
    // The problem message and the record are independent, so a record can be restored and a
    // problem shown together.
    if (!problem.empty())
        Dialogs::message(QString::fromStdString(problem), QStringLiteral("AEQ"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Warning);
    if (record)
        model_.setStored(std::move(*record));
}

bool WizardFiles::writeCorrection(const fs::path& pathWithoutExtension, const WizardState& state,
                                  const std::shared_ptr<const aeq::DesignResult>& result,
                                  const CorrPlot::AxisRanges& ranges, const CorrectionShow& show,
                                  std::string* error) const
{
    const auto c =
        result ? CorrectionOf(state, *result, ranges, show, deviceTable()[device_].ModelType) : std::nullopt;
    // A null result and a CorrectionOf that yields nothing both give the same error text.
    if (!c) {
        if (error)
            *error = "No correction has been computed yet.";
        return false;
    }
    return ModAEQSession::SaveCorrectionFile(pathWithoutExtension, *c, ModAEQProject::AeqFolderPath(),
                                             ModAEQSession::Now(), error);
}

void WizardFiles::syncSessions()
{
    // The session the wizard works on is known by name (the LISTEN page may have renamed,
    // deleted or chosen one): when it no longer exists the index stays within the list.
    ListSessions();
    // When no name matches, currentSession_ keeps the index ListSessions clamped, and that
    // session's name is written to the model.
    for (int i = 0; i <= sessions_.LastIndex; ++i)
        if (sessions_.Names[static_cast<std::size_t>(i)] == state_.SessionName) {
            currentSession_ = i;
            break;
        }
    // With no sessions, the model's session name is left as it was.
    if (sessions_.LastIndex >= 0)
        model_.setSessionName(sessions_.Names[static_cast<std::size_t>(currentSession_)]);
    showSessionCaption();
}

UCButton* WizardFiles::fileButton(int index) const
{
    // Out-of-range indexes give nullptr.
    return index >= 0 && index < static_cast<int>(fileButtons_.size())
               ? fileButtons_[static_cast<std::size_t>(index)]
               : nullptr;
}

void WizardFiles::ListSessions()
{
    sessions_ = AeqFolders::ListSessions(ModAEQProject::AeqFolderPath());
    // The index is clamped before anything reads Names at it.
    currentSession_ = AeqFolders::ClampSessionIndex(currentSession_, sessions_);
    sessionMenu_->clear();
    // The menu is rebuilt on every listing, and each entry's lambda holds its index, which is
    // valid for this listing only.
    for (int i = 0; i <= sessions_.LastIndex; ++i) {
        QAction* item =
            sessionMenu_->addAction(QString::fromStdString(sessions_.Names[static_cast<std::size_t>(i)]));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, i] { SessionMenuItemSelect(i); });
    }
    showSessionCaption();
}

void WizardFiles::showSessionCaption()
{
    sessionCombo_->cCaption(
        sessions_.LastIndex < 0
            ? QStringLiteral("Add a Session")
            : QString::fromStdString(sessions_.Names[static_cast<std::size_t>(currentSession_)]));
}

void WizardFiles::SessionMenuItemSelect(int index)
{
    // Indexes outside the current list are ignored.
    if (index < 0 || index > sessions_.LastIndex)
        return;
    currentSession_ = index;
    // The LISTEN page lists the wizard's session whenever it is shown.
    model_.setSessionName(sessions_.Names[static_cast<std::size_t>(index)]);
    showSessionCaption();
}

void WizardFiles::openSessionMenu()
{
    // With no sessions, there is no menu to open.
    if (sessions_.LastIndex < 0)
        return;
    const QList<QAction*> items = sessionMenu_->actions();
    // The check marks are set at each opening, since the current session also changes through
    // other paths.
    for (int i = 0; i < items.size(); ++i)
        items[i]->setChecked(i == currentSession_);
    sessionMenu_->popup(sessionCombo_->mapToGlobal(QPoint(0, sessionCombo_->height())));
}

void WizardFiles::fileButtonClicked(int index)
{
    // As STORE: while a design runs, the filters and curves on screen are not yet those of the
    // settings a file would record with them.
    if ((index == SaveInSession || index == SaveProject) && hooks_.designBusy())
        return;
    switch (index) {
    case SaveInSession:
        // Saving into a session needs at least one session to exist.
        if (sessions_.LastIndex >= 0)
            openNameDialog(AeqNameActions::SaveAeq);
        break;
    case AddSession:
        openNameDialog(AeqNameActions::AddSession);
        break;
    case SaveProject:
        openNameDialog(AeqNameActions::SaveProject);
        break;
    case LoadProject:
        LoadAEQPrj();
        break;
    default:
        break;
    }
}

void WizardFiles::openNameDialog(int mode)
{
    // The guard lasts through the whole modal dialog.
    const ModRxTx::ModalBusyGuard busy;
    AeqNameActions::Context ctx;
    ctx.aeqFolder = ModAEQProject::AeqFolderPath();
    ctx.model = &model_;
    // The context starts as a copy of the list and the choice, and comparing after the dialog
    // tells whether it changed them.
    ctx.sessions = sessions_;
    ctx.currentSession = currentSession_;
    ctx.saveCorrection = [this, mode](const fs::path& path) {
        std::string error;
        if (SaveCorrectionFile(path, &error))
            return true;
        Dialogs::message(QString::fromStdString(error), QString::fromLatin1(AeqNameActions::Caption(mode)),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return false;
    };
    FrmAEQSaveFile dialog(mode, ctx, QString::fromStdString(AeqNameActions::OfferedName(mode, ctx)), window_);
    dialog.exec();
    // ListSessions clamps the dialog's choice to the new list before SessionMenuItemSelect sends
    // its name to the model; with an empty list, that call does nothing.
    if (ctx.sessions.Names != sessions_.Names || ctx.currentSession != currentSession_) {
        currentSession_ = ctx.currentSession;
        ListSessions();
        SessionMenuItemSelect(currentSession_);
    }
}

void WizardFiles::LoadAEQPrj()
{
    const std::vector<std::string> names =
        AeqFolders::ListSubfolders(AeqFolders::ProjectFolder(ModAEQProject::AeqFolderPath()));
    // A single NoDir entry is the listing's sign that there are no project folders.
    if (names.size() == 1 && names[0] == AeqFolders::NoDir) {
        Dialogs::message(QStringLiteral("Project Folder Empty"), QStringLiteral("Load AEQ Project"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return;
    }
    projectMenu_->clear();
    for (const std::string& name : names)
        connect(projectMenu_->addAction(QString::fromStdString(name)), &QAction::triggered, this,
                [this, name] { LoadProjectNamed(name); });
    UCButton* button = fileButtons_[LoadProject];
    projectMenu_->popup(button->mapToGlobal(QPoint(0, button->height())));
}

bool WizardFiles::LoadProjectNamed(const std::string& name)
{
    const fs::path folder = ModAEQProject::AeqFolderPath();
    // Project Hall lives at Hall/Hall under the project folder and is read as Hall/Hall.aeq and
    // Hall/Hall.clr.
    const fs::path base = AeqFolders::ProjectFolder(folder) / name / name;
    bool loaded = false;
    // The project's store takes the file only once every check passed: a refused file leaves the
    // page, the LISTEN page's file and the last accepted project as they were.
    if (auto project = ModAEQSession::LoadAEQFromPrj(fs::path(base).concat(".aeq"),
                                                     ChannelFitOf(resources_, device_, channel_))) {
        // loadedProject_ is replaced as soon as LoadAEQFromPrj returns a project, even if loadEdit
        // then refuses it.
        loadedProject_ = std::move(*project);
        if (hooks_.loadEdit(loadedProject_->design, loadedProject_->ir)) {
            // projectLoaded runs only once the edit has taken the design and the response.
            hooks_.projectLoaded(name);
            loaded = true;
        }
    }
    AeqStateFiles::TraceColors colors = state_.TraceColors;
    // The colour file is read whether or not the project loaded; the copy starts from the current
    // colours, and the model changes only when the read succeeds.
    if (AeqStateFiles::ReadTraceColorFile(fs::path(base).concat(".clr"), colors)) {
        model_.setTraceColours(colors);
    }
    // The result reflects the .aeq file alone, not the colours.
    return loaded;
}

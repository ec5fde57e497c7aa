// The wizard's file road: the tool bar's session selector and file buttons, projects, and the
// correction files written from the design on screen or from what the channel holds.
#pragma once

#include "correction/files/AeqCorrectionFile.h"
#include "correction/files/AeqFolders.h"
#include "correction/files/AeqStateFiles.h"
#include "correction/model/WizardModel.h"
#include "correction/session/ModAEQSession.h"
#include "correction/store/AeqChannel.h"

#include <QObject>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QMenu;
class QWidget;
class UCButton;
class UCComboLabel;

class WizardFiles : public QObject
{
    Q_OBJECT
  public:
    enum FileButton : int { SaveInSession = 1, AddSession = 3, SaveProject = 6, LoadProject = 7 };

    // What the file road asks of the wizard around it.
    struct Hooks
    {
        // The engine is designing: the filters on screen are not yet those of the settings.
        std::function<bool()> designBusy;
        // A loaded design and response onto the AEQ page; false when the user kept the response.
        std::function<bool(const AeqStateFiles::StateData&, const AeqCorrectionFile::IrBlock&)> loadEdit;
        // A project of that name is on the AEQ page now.
        std::function<void(const std::string&)> projectLoaded;
    };

    // Builds the session selector and the file buttons on the tool bar; the menus belong to window.
    WizardFiles(QWidget* toolBar, QWidget* window, WizardModel& model, const CorrPlot::AxisRanges& calcRanges,
                int device, int channel, const AeqChannel::Resources& resources, Hooks hooks);

    // Re-reads the session folders; the current index stays within the list.
    void ListSessions();
    // Makes session index the current one: the tool bar shows it and the LISTEN page lists it.
    void SessionMenuItemSelect(int index);
    // Finds the state's session again after the LISTEN page renamed, deleted or chose one.
    void syncSessions();
    const AeqFolders::SessionList& sessions() const { return sessions_; }
    int currentSessionIndex() const { return currentSession_; }
    // Pops up the project list, or says "Project Folder Empty".
    void LoadAEQPrj();
    // Loads the project of that name onto the AEQ page; a refused file changes nothing but the
    // trace colours of its colour file.
    bool LoadProjectNamed(const std::string& name);
    // The project's design as last accepted (none before the first project load).
    const std::optional<ModAEQSession::LoadedProject>& loadedProject() const { return loadedProject_; }

    // Writes the correction on screen (the last result's filters and curves, the page's design)
    // as pathWithoutExtension + ".aeq"; false (with error) when no correction has been computed
    // yet or the file cannot be written.
    bool SaveCorrectionFile(const std::filesystem::path& pathWithoutExtension, std::string* error = nullptr);
    // The LISTEN page's entry for the channel: the correction last stored from here, else the one
    // on screen.
    bool SaveChannelCorrection(const std::filesystem::path& pathWithoutExtension);
    // After a STORE from the AEQ page: the record of what went into the channel gets its correction
    // file and is kept on disk, so that later openings and the next run know what the channel plays.
    // A record that cannot be kept is reported; false then.
    bool KeepStoredRecord();
    // At opening: the record kept for the channel, when there is one for the amplifier in the slot; a
    // record file that cannot be read is reported and left as it is.
    void RestoreStoredRecord();

    UCComboLabel* sessionSelector() const { return sessionCombo_; }
    // The frame around the selector, SAVE and "+", shown on the AEQ page only.
    QWidget* sessionFrame() const { return sessionFrame_; }
    UCButton* fileButton(int index) const;
    QMenu* sessionMenu() const { return sessionMenu_; }
    QMenu* projectMenu() const { return projectMenu_; }

  private:
    void showSessionCaption();
    void openSessionMenu();
    void fileButtonClicked(int index);
    void openNameDialog(int mode);
    bool writeCorrection(const std::filesystem::path& pathWithoutExtension, const WizardState& state,
                         const std::shared_ptr<const aeq::DesignResult>& result,
                         const CorrPlot::AxisRanges& ranges, const CorrectionShow& show,
                         std::string* error) const;

    QWidget* window_;
    WizardModel& model_;
    const WizardState& state_;
    const CorrPlot::AxisRanges& calcRanges_;
    int device_;
    int channel_;
    AeqChannel::Resources resources_;
    Hooks hooks_;
    AeqFolders::SessionList sessions_;
    int currentSession_ = 0;
    std::optional<ModAEQSession::LoadedProject> loadedProject_;
    QWidget* sessionFrame_ = nullptr;
    UCComboLabel* sessionCombo_ = nullptr;
    std::array<UCButton*, 8> fileButtons_{};
    QMenu* sessionMenu_ = nullptr;
    QMenu* projectMenu_ = nullptr;
};

// The channel's correction capability, FIR length and free IIR bands a loaded design is held to.
ModAEQSession::ChannelFit ChannelFitOf(const AeqChannel::Resources& resources, int device, int channel);

// The wizard's state kept in the state files of the AEQ folder: the restore source the wizard
// opens with and the writer it closes with.
#pragma once

#include "correction/files/AeqStateFiles.h"
#include "correction/state/WizardState.h"

#include <filesystem>
#include <functional>
#include <string>

// The state files' records of a wizard state, and back. Back, only what a restore takes: the view
// record gives the plot count alone, the IR window keeps its further values.
AeqStateFiles::StateData ToStateData(const WizardState& state);
void FromStateData(const AeqStateFiles::StateData& data, WizardState& state);

// Reads each state file alone (a missing, foreign or broken one, or one holding a value out of
// range, leaves its group as it was: the defaults at opening), the trace colours and the last
// session's name.
class FileWizardStateSource : public WizardStateSource
{
  public:
    explicit FileWizardStateSource(std::filesystem::path aeqFolder) : folder_(std::move(aeqFolder)) {}
    void restore(WizardState& state) override;

  private:
    std::filesystem::path folder_;
};

// Writes every state file, then runs betweenFilesAndExtra (the plots' trace layouts), then the
// session's name; false (with error) at the first failed write.
bool SaveWizardState(const WizardState& state, const std::filesystem::path& aeqFolder,
                     std::string* error = nullptr, const std::function<void()>& betweenFilesAndExtra = {});

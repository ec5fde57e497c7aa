// The wizard's correction files: saving the correction on screen.
#include "correction/FrmWizTonvera.h"

#include "core/DeviceTable.h"
#include "correction/ModAEQProject.h"
#include "correction/WizardCorrectionFile.h"

// Returns false with the message only when no result is held yet or CorrectionOf yields nothing;
// otherwise the save's own result and error pass straight through.
bool FrmWizTonvera::SaveCorrectionFile(const std::filesystem::path& pathWithoutExtension, std::string* error)
{
    // The correction is built from the latest result, the computed ranges, the magnitude and phase
    // switches and the device's model type; with no latest result it stays empty.
    const auto c = latest_ ? CorrectionOf(state_, *latest_, calc_.Ranges,
                                          {handles_.MagnCorrectionOn, handles_.PhaseCorrectionOn},
                                          deviceTable()[device_].ModelType)
                           : std::nullopt;
    if (!c) {
        if (error)
            *error = "No correction has been computed yet.";
        return false;
    }
    return ModAEQSession::SaveCorrectionFile(pathWithoutExtension, *c, ModAEQProject::AeqFolderPath(),
                                             ModAEQSession::Now(), error);
}

// The whole load of a stored correction: state, response file, origin and engine.
#include "correction/session/WizardLoadEdit.h"

#include "correction/files/Cp1252.h"
#include "correction/files/IrFile.h"
#include "correction/model/WizardModel.h"
#include "correction/session/IrOrigin.h"
#include "correction/state/AeqEngine.h"
#include "correction/state/FileRefusal.h"
#include "platform/Dialogs.h"

#include <QString>

bool LoadEdit(const AeqStateFiles::StateData& loaded, const AeqCorrectionFile::IrBlock& ir,
              WizardModel& model, std::string& currentIrName, const LoadEditContext& ctx,
              const std::filesystem::path& aeqFolder, AeqEngine* engine)
{
    // Checked before anything changes: a response the engine refuses would replace Ir.tmp while
    // the plots keep the old one.
    if (const std::string why = IrFiles::ResponseProblem({ir.FreqAxis, ir.ValuesA, ir.ValuesB, {}});
        !why.empty()) {
        Dialogs::message(WithReason(QStringLiteral("Wrong file format"), why), QStringLiteral("Load AEQ"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return false;
    }
    if (currentIrName != ir.Name &&
        Dialogs::message(QStringLiteral("IR Changed. do you want to contine?"), QStringLiteral("Load AEQ"),
                         Dialogs::Buttons::YesNo, Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return false;
    currentIrName = ir.Name;
    WizardState state = model.state();
    ApplyLoadedCorrection(loaded, state, ctx);
    model.load(std::move(state));
    if (!aeqFolder.empty()) {
        IrFiles::WriteIrFile(IrFiles::IrTmpPath(aeqFolder),
                             {ir.FreqAxis, ir.ValuesA, ir.ValuesB, Cp1252::FromUtf8(ir.Name)});
        // A correction file does not say where its response was measured.
        IrOrigin::Forget(aeqFolder);
    }
    if (engine)
        engine->loadIr(ir.FreqAxis, ir.ValuesA, ir.ValuesB);
    return true;
}

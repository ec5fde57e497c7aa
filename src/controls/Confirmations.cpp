// Asking before an action overwrites an output's crossover settings.
#include "controls/Confirmations.h"

#include "controls/FrmWarning.h"
#include "controls/WarningState.h"
#include "platform/Dialogs.h"

namespace Confirmations {

namespace {

// The shared answer is preset to NO. `Dialogs::confirm` gets the kind's lines joined by newlines,
// its title, and a callback that runs the modal dialog and reads the answer the dialog wrote into
// the shared state.
bool ask(Warning::Kind kind, QWidget* parent)
{
    Warning::State& s = Warning::state();
    s.WarningAnswer = Warning::No;
    const auto reply =
        Dialogs::confirm(Warning::linesOf(kind).join(QLatin1Char('\n')), Warning::titleOf(kind), [&] {
            WarningDialog dialog(kind, parent);
            dialog.exec();
            return s.WarningAnswer == Warning::Yes ? Dialogs::Answer::Yes : Dialogs::Answer::No;
        });
    // The reply is written back into the shared state so it matches what was returned, even when
    // the responder answered without running the dialog.
    s.WarningAnswer = reply == Dialogs::Answer::Yes ? Warning::Yes : Warning::No;
    return s.WarningAnswer == Warning::Yes;
}

} // namespace

bool ConfirmXoverModeChange(QWidget* parent)
{
    // A stored 1 skips the question and counts as YES. Only the dialog's YES with the box ticked
    // stores it.
    if (Warning::state().DontAskXoverMode == 1)
        return true;
    return ask(Warning::Kind::XoverMode, parent);
}

bool ConfirmAeqLoad(QWidget* parent)
{
    if (Warning::state().DontAskAeqLoad == 1)
        return true;
    return ask(Warning::Kind::AeqLoad, parent);
}

// The external FIR question has no "Don't ask me again" flag, so it is asked every time.
bool ConfirmExternalFirLoad(QWidget* parent)
{
    return ask(Warning::Kind::ExternalFir, parent);
}

} // namespace Confirmations

// Asking before an action overwrites an output's crossover settings.
#pragma once

class QWidget;

namespace Confirmations {

// Each returns true when the action may go on. The crossover-mode and correction questions are
// skipped (and answered yes) while their "Don't ask me again" choice stands. The shared answer
// is preset to NO, so a dialog closed without a choice refuses.
//
// The question goes through Dialogs::confirm: the Qt responder shows the dialog, a scripted
// responder (headless tests) answers it as a YES/NO message with the dialog's title and text.
bool ConfirmXoverModeChange(QWidget* parent);
bool ConfirmAeqLoad(QWidget* parent);
bool ConfirmExternalFirLoad(QWidget* parent);

} // namespace Confirmations

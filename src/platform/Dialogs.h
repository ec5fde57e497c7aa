// The one road for message boxes, questions and file/folder dialogs, with a swappable responder.
//
// Every window and procedure asks through the free functions below (Dialogs::message,
// Dialogs::openFile, ...). They forward to the process-wide current Responder: the Qt one
// (QMessageBox / QFileDialog) unless another has been installed. Tests install a scripted
// responder (tests/support/ScriptedDialogs.h) that records every request and answers from a
// queue, so a test can check that "Communication problem" was shown and answer a question
// without a human.
//
//   if (Dialogs::message("Are you sure ?", "Exit", Dialogs::Buttons::YesNo,
//                        Dialogs::Icon::Question) == Dialogs::Answer::Yes) ...
//   const auto path = Dialogs::openFile("Program files (*.xra)", folder, "Open program");
//   if (!path) return;   // cancelled
//
// File filters may be given in Qt form ("Programs (*.xra);;All files (*)") or in the
// "description|pattern|description|pattern" form; the Qt responder accepts both.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace Dialogs {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Information, Warning, Critical, Question };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

// The answer a box gives when the user just accepts it: the first button of the set (Ok, Ok,
// Yes, Yes, Retry, Abort).
Answer FirstButton(Buttons buttons);
// The answer when the user closes a box without choosing: Cancel where the set has one, No for
// YesNo, Ok for a plain Ok box, Ignore for AbortRetryIgnore.
Answer EscapeAnswer(Buttons buttons);
// True when `answer` is one of the buttons of the set.
bool Offers(Buttons buttons, Answer answer);

// What shows the dialogs. Implementations must be usable from the GUI thread at any time,
// including while another dialog is open.
struct Responder
{
    virtual ~Responder() = default;
    // Modal message box or question; returns the button chosen.
    virtual Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon) = 0;
    // File to open; no value when cancelled. folder: the folder the dialog starts in;
    // selectedFilter: the entry of the filter list (0 the first) the dialog starts with.
    virtual std::optional<QString> openFile(const QString& filter, const QString& folder,
                                            const QString& title, int selectedFilter) = 0;
    // File to save to; fileName is the suggested name (may be empty). No value when cancelled.
    virtual std::optional<QString> saveFile(const QString& filter, const QString& folder,
                                            const QString& title, const QString& fileName) = 0;
    // Existing folder; no value when cancelled.
    virtual std::optional<QString> chooseFolder(const QString& folder, const QString& title) = 0;
    // A yes/no question the caller shows in its own form (showForm, which may offer "Don't ask
    // me again" and remembers that choice itself). The Qt responder runs the form, or a plain
    // Yes/No warning box without one; a responder that answers without a screen overrides this
    // and answers as it answers that box.
    virtual Answer confirm(const QString& text, const QString& title,
                           const std::function<Answer()>& showForm);
    // A colour, 0x00BBGGRR; no value when cancelled. The base (a responder without a screen)
    // cancels.
    virtual std::optional<std::uint32_t> chooseColour(const QString& title);
};

// The Qt responder (QMessageBox / QFileDialog, parented to the active window). Without a
// QApplication it shows nothing, writes the text to stderr and answers FirstButton / cancel.
Responder& QtResponder();

// The current responder: the one installed last, else QtResponder().
Responder& Current();
// Installs a responder (not owned; it must outlive its installation). nullptr restores the Qt
// responder.
void Install(Responder* responder);

// Installs a responder for the life of the guard, then puts back the previous one.
class ScopedResponder
{
  public:
    explicit ScopedResponder(Responder& responder);
    ~ScopedResponder();
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;

  private:
    Responder* previous_;
};

// Shortcuts to Current().
Answer message(const QString& text, const QString& title = QString(), Buttons buttons = Buttons::Ok,
               Icon icon = Icon::None);
Answer confirm(const QString& text, const QString& title, const std::function<Answer()>& showForm);
std::optional<QString> openFile(const QString& filter, const QString& folder = QString(),
                                const QString& title = QString(), int selectedFilter = 0);
std::optional<QString> saveFile(const QString& filter, const QString& folder = QString(),
                                const QString& title = QString(), const QString& fileName = QString());
std::optional<QString> chooseFolder(const QString& folder = QString(), const QString& title = QString());
std::optional<std::uint32_t> chooseColour(const QString& title = QString());

// "a|*.x|b|*.y" -> "a (*.x);;b (*.y)"; a filter without "|" is returned unchanged.
QString ToQtFilter(const QString& filter);

} // namespace Dialogs

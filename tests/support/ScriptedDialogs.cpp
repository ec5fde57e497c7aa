// A dialog responder for tests: records every message and file request and answers from queues.
#include "tests/support/ScriptedDialogs.h"

// Implements a Dialogs::Responder that answers message boxes and file, folder and colour dialogs
// from queues the test fills, and records each call. Each request pops the front of its own queue.
// Message boxes then fall back to the default answer and after that to the first button, while
// file, folder and colour dialogs fall back to a cancel. The constructor installs the object as
// current and remembers the previous responder, and the destructor puts that one back only while
// this object is still current.
ScriptedDialogs::ScriptedDialogs(bool install)
{
    if (install) {
        previous_ = &Dialogs::Current();
        Dialogs::Install(this);
        installed_ = true;
    }
}

ScriptedDialogs::~ScriptedDialogs()
{
    // If another responder was installed after this one, it is left in place.
    if (installed_ && &Dialogs::Current() == this)
        Dialogs::Install(previous_ == &Dialogs::QtResponder() ? nullptr : previous_);
}

void ScriptedDialogs::queueAnswer(Dialogs::Answer answer)
{
    answers_.push_back(answer);
}

void ScriptedDialogs::setDefaultAnswer(std::optional<Dialogs::Answer> answer)
{
    defaultAnswer_ = answer;
}

void ScriptedDialogs::queueOpenFile(std::optional<QString> path)
{
    openFiles_.push_back(std::move(path));
}

void ScriptedDialogs::queueSaveFile(std::optional<QString> path)
{
    saveFiles_.push_back(std::move(path));
}

void ScriptedDialogs::queueFolder(std::optional<QString> path)
{
    folders_.push_back(std::move(path));
}

void ScriptedDialogs::queueColour(std::optional<std::uint32_t> colour)
{
    colours_.push_back(colour);
}

std::optional<std::uint32_t> ScriptedDialogs::chooseColour(const QString&)
{
    // Counted even when the queue is empty and the dialog is cancelled.
    ++colourRequests_;
    if (colours_.empty())
        return std::nullopt;
    const auto c = colours_.front();
    colours_.pop_front();
    return c;
}

bool ScriptedDialogs::sawMessage(const QString& textOrTitle) const
{
    for (const auto& m : messages_)
        if (m.text == textOrTitle || m.title == textOrTitle)
            return true;
    return false;
}

int ScriptedDialogs::countMessages(const QString& part) const
{
    int n = 0;
    for (const auto& m : messages_)
        if (m.text.contains(part) || m.title.contains(part))
            ++n;
    return n;
}

QStringList ScriptedDialogs::transcript() const
{
    QStringList lines;
    for (const auto& m : messages_)
        lines << QStringLiteral("[%1] %2").arg(m.title, m.text);
    return lines;
}

void ScriptedDialogs::clear()
{
    answers_.clear();
    openFiles_.clear();
    saveFiles_.clear();
    folders_.clear();
    colours_.clear();
    colourRequests_ = 0;
    messages_.clear();
    fileRequests_.clear();
}

Dialogs::Answer ScriptedDialogs::message(const QString& text, const QString& title, Dialogs::Buttons buttons,
                                         Dialogs::Icon icon)
{
    // The first button is the fallback, used only when no answer is queued and no default is set.
    // A queued answer wins over the default.
    Dialogs::Answer answer = Dialogs::FirstButton(buttons);
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    } else if (defaultAnswer_) {
        answer = *defaultAnswer_;
    }
    // The answer given is stored with the message, so tests can check what was chosen.
    messages_.push_back(Message{text, title, buttons, icon, answer});
    return answer;
}

// A queued nullopt is a cancel and is used up like a path. Queuing nullopt and then a path cancels
// the first dialog and answers the second.
std::optional<QString> ScriptedDialogs::takeFile(std::deque<std::optional<QString>>& queue)
{
    if (queue.empty())
        return std::nullopt;
    const bool given = queue.front().has_value();
    const QString path = given ? *queue.front() : QString();
    queue.pop_front();
    if (!given)
        return std::nullopt;
    return path;
}

std::optional<QString> ScriptedDialogs::openFile(const QString& filter, const QString& folder,
                                                 const QString& title, int selectedFilter)
{
    auto answer = takeFile(openFiles_);
    // Recorded after the queue is read, so the record holds the same path, or nullopt, that the
    // caller got.
    fileRequests_.push_back(
        FileRequest{FileKind::Open, filter, folder, title, QString(), answer, selectedFilter});
    return answer;
}

std::optional<QString> ScriptedDialogs::saveFile(const QString& filter, const QString& folder,
                                                 const QString& title, const QString& fileName)
{
    auto answer = takeFile(saveFiles_);
    fileRequests_.push_back(FileRequest{FileKind::Save, filter, folder, title, fileName, answer, 0});
    return answer;
}

Dialogs::Answer ScriptedDialogs::confirm(const QString& text, const QString& title,
                                         const std::function<Dialogs::Answer()>&)
{
    // The form callback is never run. The confirmation becomes a Yes/No warning message and takes
    // its answer from the same queue as other messages.
    return message(text, title, Dialogs::Buttons::YesNo, Dialogs::Icon::Warning);
}

std::optional<QString> ScriptedDialogs::chooseFolder(const QString& folder, const QString& title)
{
    auto answer = takeFile(folders_);
    fileRequests_.push_back(FileRequest{FileKind::Folder, QString(), folder, title, QString(), answer, 0});
    return answer;
}

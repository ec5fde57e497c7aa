// A dialog responder for tests: records every message and file request and answers from queues.
//
//   ScriptedDialogs dialogs;                       // installs itself, restores on destruction
//   dialogs.queueAnswer(Dialogs::Answer::No);      // the next question is answered "No"
//   dialogs.queueOpenFile("/tmp/x.xra");           // the next open-file dialog returns this
//   ... run the code under test ...
//   EXPECT_TRUE(dialogs.sawMessage("Communication problem"));   // title or text
//   EXPECT_EQ(dialogs.messages().at(0).text, "...");
//
// With its queue empty a message box gets defaultAnswer() when set, else the first button of
// its set (Ok / Yes / Retry / Abort); a file or folder dialog gets cancelled.
#pragma once

#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

class ScriptedDialogs final : public Dialogs::Responder
{
  public:
    struct Message
    {
        QString text;
        QString title;
        Dialogs::Buttons buttons;
        Dialogs::Icon icon;
        Dialogs::Answer answer; // what the responder answered
    };

    enum class FileKind { Open, Save, Folder };

    struct FileRequest
    {
        FileKind kind;
        QString filter; // empty for a folder choice
        QString folder;
        QString title;
        QString fileName; // suggested name of a save dialog
        std::optional<QString> answer;
        int selectedFilter = 0; // entry of the filter list an open dialog starts with
    };

    // Installs itself as the current responder unless install is false.
    explicit ScriptedDialogs(bool install = true);
    // Puts back the responder that was current before (when it installed itself).
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // --- script ---
    void queueAnswer(Dialogs::Answer answer);
    void setDefaultAnswer(std::optional<Dialogs::Answer> answer);
    std::optional<Dialogs::Answer> defaultAnswer() const { return defaultAnswer_; }
    // Next open/save/folder dialog returns path; std::nullopt means the user cancels.
    void queueOpenFile(std::optional<QString> path);
    void queueSaveFile(std::optional<QString> path);
    void queueFolder(std::optional<QString> path);
    // Next colour dialog returns this colour (0x00BBGGRR); std::nullopt means the user cancels.
    // With the queue empty a colour dialog is cancelled.
    void queueColour(std::optional<std::uint32_t> colour);
    int colourRequests() const { return colourRequests_; }

    // --- record ---
    const std::vector<Message>& messages() const { return messages_; }
    const std::vector<FileRequest>& fileRequests() const { return fileRequests_; }
    // True when a recorded message has this exact text or this exact title.
    bool sawMessage(const QString& textOrTitle) const;
    // Number of recorded messages whose text or title contains part.
    int countMessages(const QString& part) const;
    // Titles and texts of every message, for readable failure output.
    QStringList transcript() const;
    int pendingAnswers() const { return static_cast<int>(answers_.size()); }
    // Forgets the record and the queues (not the default answer).
    void clear();

    // --- Dialogs::Responder ---
    Dialogs::Answer message(const QString& text, const QString& title, Dialogs::Buttons buttons,
                            Dialogs::Icon icon) override;
    std::optional<QString> openFile(const QString& filter, const QString& folder, const QString& title,
                                    int selectedFilter) override;
    std::optional<QString> saveFile(const QString& filter, const QString& folder, const QString& title,
                                    const QString& fileName) override;
    std::optional<QString> chooseFolder(const QString& folder, const QString& title) override;
    std::optional<std::uint32_t> chooseColour(const QString& title) override;
    // Answered and recorded as a Yes/No warning message; the caller's form is never shown, so
    // "Don't ask me again" is never ticked.
    Dialogs::Answer confirm(const QString& text, const QString& title,
                            const std::function<Dialogs::Answer()>& showForm) override;

  private:
    std::optional<QString> takeFile(std::deque<std::optional<QString>>& queue);

    bool installed_ = false;
    Dialogs::Responder* previous_ = nullptr;
    std::deque<Dialogs::Answer> answers_;
    std::optional<Dialogs::Answer> defaultAnswer_;
    std::deque<std::optional<QString>> openFiles_;
    std::deque<std::optional<QString>> saveFiles_;
    std::deque<std::optional<QString>> folders_;
    std::deque<std::optional<std::uint32_t>> colours_;
    int colourRequests_ = 0;
    std::vector<Message> messages_;
    std::vector<FileRequest> fileRequests_;
};

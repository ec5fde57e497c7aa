// The one road for message boxes, questions and file/folder dialogs, with a swappable responder.
#include "platform/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include <cstdio>

namespace Dialogs {

namespace {

// Set by Install or ScopedResponder; null makes Current fall back to the Qt responder.
Responder* installed = nullptr;

// Maps each Buttons set to its QMessageBox standard buttons; the return after the switch covers
// only a value outside the enum.
QMessageBox::StandardButtons ToQt(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon ToQt(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// exec returns the standard button clicked; any other value, such as from a box closed without a
// choice, becomes the set's EscapeAnswer.
Answer FromQt(int button, Buttons buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    default:
        return EscapeAnswer(buttons);
    }
}

// True only for a widget QApplication; under a QCoreApplication or QGuiApplication alone no widget
// dialog is built.
bool HaveGui()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

class QtDialogs final : public Responder
{
  public:
    Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon) override
    {
        if (!HaveGui()) {
            // Without widgets the text goes to stderr as "[title] text" and the box counts as
            // accepted with its first button.
            std::fprintf(stderr, "[%s] %s\n", qUtf8Printable(title), qUtf8Printable(text));
            return FirstButton(buttons);
        }
        QMessageBox box(ToQt(icon), title, text, ToQt(buttons), QApplication::activeWindow());
        return FromQt(box.exec(), buttons);
    }

    std::optional<QString> openFile(const QString& filter, const QString& folder, const QString& title,
                                    int selectedFilter) override
    {
        if (!HaveGui())
            return std::nullopt;
        const QString qtFilter = ToQtFilter(filter);
        // Preselects the entry at selectedFilter of the converted list; QStringList::value gives
        // an empty string for an index past the end, which leaves the dialog's own choice.
        QString selected = qtFilter.split(QStringLiteral(";;")).value(selectedFilter);
        const QString path =
            QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, qtFilter, &selected);
        // QFileDialog returns an empty path when the user cancels, which becomes no value.
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    }

    std::optional<QString> saveFile(const QString& filter, const QString& folder, const QString& title,
                                    const QString& fileName) override
    {
        if (!HaveGui())
            return std::nullopt;
        // The suggested name is joined to the start folder with '/', or used alone without a
        // folder: folder "C:/x" and name "a.xra" give "C:/x/a.xra".
        QString start = folder;
        if (!fileName.isEmpty())
            start = folder.isEmpty() ? fileName : folder + QLatin1Char('/') + fileName;
        const QString path =
            QFileDialog::getSaveFileName(QApplication::activeWindow(), title, start, ToQtFilter(filter));
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    }

    std::optional<QString> chooseFolder(const QString& folder, const QString& title) override
    {
        if (!HaveGui())
            return std::nullopt;
        const QString path = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, folder);
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    }

    std::optional<std::uint32_t> chooseColour(const QString& title) override
    {
        if (!HaveGui())
            return std::nullopt;
        // The dialog opens on white; an invalid colour means it was cancelled.
        const QColor c = QColorDialog::getColor(Qt::white, QApplication::activeWindow(), title);
        if (!c.isValid())
            return std::nullopt;
        // Red goes in the low byte: red 0x12, green 0x34, blue 0x56 give 0x00563412.
        return static_cast<std::uint32_t>(c.red()) | static_cast<std::uint32_t>(c.green()) << 8 |
               static_cast<std::uint32_t>(c.blue()) << 16;
    }
};

} // namespace

// The Qt responder answers with this when it has no GUI to show the box.
Answer FirstButton(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::Yes;
    case Buttons::RetryCancel:
        return Answer::Retry;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    }
    return Answer::Ok;
}

// FromQt falls back to this for any button value it does not know.
Answer EscapeAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::AbortRetryIgnore:
        return Answer::Ignore;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
        return Answer::Cancel;
    }
    return Answer::Cancel;
}

bool Offers(Buttons buttons, Answer answer)
{
    switch (buttons) {
    case Buttons::Ok:
        return answer == Answer::Ok;
    case Buttons::OkCancel:
        return answer == Answer::Ok || answer == Answer::Cancel;
    case Buttons::YesNo:
        return answer == Answer::Yes || answer == Answer::No;
    case Buttons::YesNoCancel:
        return answer == Answer::Yes || answer == Answer::No || answer == Answer::Cancel;
    case Buttons::RetryCancel:
        return answer == Answer::Retry || answer == Answer::Cancel;
    case Buttons::AbortRetryIgnore:
        return answer == Answer::Abort || answer == Answer::Retry || answer == Answer::Ignore;
    }
    return false;
}

Answer Responder::confirm(const QString& text, const QString& title, const std::function<Answer()>& showForm)
{
    // An empty std::function falls back to a Yes/No box with a warning icon, so the caller still
    // gets Yes or No.
    return showForm ? showForm() : message(text, title, Buttons::YesNo, Icon::Warning);
}

Responder& QtResponder()
{
    // A function-local static, built on first use and shared by every later call; QtDialogs has no
    // data members, so nothing carries over between calls.
    static QtDialogs qt;
    return qt;
}

Responder& Current()
{
    // Looked up at every call, so a responder installed between two calls applies at once.
    return installed != nullptr ? *installed : QtResponder();
}

void Install(Responder* responder)
{
    installed = responder;
}

// Guards nest: each saves what was installed when it was made, so destroying them in reverse order
// restores every level; an Install call made while a guard lives is replaced when the guard ends.
ScopedResponder::ScopedResponder(Responder& responder) : previous_(installed)
{
    installed = &responder;
}

ScopedResponder::~ScopedResponder()
{
    installed = previous_;
}

Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon)
{
    return Current().message(text, title, buttons, icon);
}

Answer confirm(const QString& text, const QString& title, const std::function<Answer()>& showForm)
{
    return Current().confirm(text, title, showForm);
}

std::optional<QString> openFile(const QString& filter, const QString& folder, const QString& title,
                                int selectedFilter)
{
    return Current().openFile(filter, folder, title, selectedFilter);
}

std::optional<QString> saveFile(const QString& filter, const QString& folder, const QString& title,
                                const QString& fileName)
{
    return Current().saveFile(filter, folder, title, fileName);
}

std::optional<QString> chooseFolder(const QString& folder, const QString& title)
{
    return Current().chooseFolder(folder, title);
}

// The base cancels, so a responder without a screen need not override it.
std::optional<std::uint32_t> Responder::chooseColour(const QString&)
{
    return std::nullopt;
}

std::optional<std::uint32_t> chooseColour(const QString& title)
{
    return Current().chooseColour(title);
}

QString ToQtFilter(const QString& filter)
{
    // A filter without '|' is taken as already in Qt form.
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Walks description/pattern pairs; ';' between patterns becomes a space, the separator Qt
    // uses. "Programs|*.xra;*.bak|All|*" gives "Programs (*.xra *.bak);;All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')).trimmed();
        const QString suffix = QStringLiteral("(") + patterns + QLatin1Char(')');
        // "Programs (*.xra)|*.xra" already names its pattern; don't name it twice.
        if (description.endsWith(suffix))
            entries << description;
        else
            entries << description + QLatin1Char(' ') + suffix;
    }
    // An odd last part with no pattern is kept as its own entry: "a|*.x|Other" gives "a
    // (*.x);;Other"; a blank last part, as left by a trailing '|', is dropped.
    if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty())
        entries << parts.last().trimmed();
    return entries.join(QStringLiteral(";;"));
}

} // namespace Dialogs

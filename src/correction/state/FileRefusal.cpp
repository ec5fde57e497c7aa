// The message a refused file shows.
#include "correction/state/FileRefusal.h"

#include "platform/Dialogs.h"

QString WithReason(const QString& text, const std::string& why)
{
    // An empty reason gives the bare text, with no blank line trailing it.
    if (why.empty())
        return text;
    return text + QStringLiteral("\n\n") + QString::fromStdString(why);
}

void ShowWrongFile(const std::string& why)
{
    Dialogs::message(WithReason(QStringLiteral("Wrong File"), why), QStringLiteral("ERROR"),
                     Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

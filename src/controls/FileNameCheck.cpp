// File-name check shared by every file dialog of the program.
#include "controls/FileNameCheck.h"

#include "platform/Dialogs.h"

namespace ModFunc {

bool CheckFileName(const QString& title, int mode)
{
    // Characters are checked by UTF-16 code, so each half of a surrogate pair is above 127 and
    // fails. An empty title passes.
    for (const QChar c : title) {
        if (c.unicode() < 32 || c.unicode() > 127) {
            // Only the first bad character warns, once, and the check stops there. The box title
            // tells loading (mode 0) from saving.
            Dialogs::message(QStringLiteral("Didn\u2019t support the character of the file name.\r\n"
                                            "Please change the file name."),
                             mode == 0 ? QStringLiteral("Can't load the file.")
                                       : QStringLiteral("Can't save the file."),
                             Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
            return false;
        }
    }
    return true;
}

} // namespace ModFunc

// File-name check shared by every file dialog of the program.
#pragma once

#include <QString>

namespace ModFunc {

// true when every character of the file title (without its extension) is a code 32..127, the
// empty title included. Otherwise warns "Can't load the file." (mode 0) or "Can't save the
// file." (any other mode) and returns false.
bool CheckFileName(const QString& title, int mode);

} // namespace ModFunc

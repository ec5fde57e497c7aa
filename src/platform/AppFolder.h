// The folder the program keeps its files in: XRA_HOME when set, else the user's data folder.
#pragma once

#include <string>

namespace AppFolder {

// The folder without a trailing separator; created when missing. XRA_HOME is read at every
// call, so tests can point each case at its own folder.
std::string Path();

// Path() joined with a relative name given in the program's "\Name" form ("\tmpPrj.prj",
// "\Project", "\AEQ\Tmp"); backslashes become the system's separator.
std::string Join(const std::string& name);

// Join(name), except that an existing file whose name differs from it only in case is taken
// instead: a file copied from a case-blind file system keeps working and is not doubled.
std::string JoinAnyCase(const std::string& name);

} // namespace AppFolder

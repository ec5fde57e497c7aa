// The FIR windows' file choice: dialog, name check, read and the messages of a refused file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ModFirFile {

inline constexpr const char* DialogFilter = "FIR (*.Txt)|*.txt|FIR (*.Csv)|*.csv|FIR (*.Kwt)|*.kwt";

// What an accepted file gives the window.
struct Imported
{
    std::vector<double> coefficients;
    std::string title;       // file name with its extension
    bool correction = false; // a .kwt saved from a channel that holds a computed correction
};

// Lets the user choose a coefficient file in AppFolder\FIR and reads it. filterIndex is the
// window's remembered file type (0 first type, else 1 TXT, 2 CSV, 3 KWT) and is updated from
// the chosen file's extension, also when the file is then refused. Nothing on Cancel, on a
// refused name (after its warning) or a refused file (after its message, titled "Load").
std::optional<Imported> ReadFirFile(int& filterIndex);

} // namespace ModFirFile

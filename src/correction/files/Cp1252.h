// Windows-1252 ("ANSI") bytes of the correction files and the UTF-8 text the program holds.
#pragma once

#include <string>

namespace Cp1252 {

// One byte per character; a character the code page lacks becomes '?'.
std::string FromUtf8(const std::string& utf8);
// UTF-8 of single-byte text; the five bytes the code page leaves undefined map to U+FFFD.
std::string ToUtf8(const std::string& bytes);

} // namespace Cp1252

// The lines of a small text file of the program's own, as a user's editor may leave it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace TextLines {

// The lines without their ends. An editor may end them in CR LF, leave blanks or tabs after the
// last character, or put a UTF-8 byte-order mark first: none of that is part of a line. A last
// line without an end counts.
std::vector<std::string> Split(std::string_view text);

} // namespace TextLines

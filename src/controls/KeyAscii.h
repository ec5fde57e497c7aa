// The character code a typed key carries for the numeric boxes' key filters.
#pragma once

class QKeyEvent;

namespace KeyAscii {

inline constexpr int Copy = 3;
inline constexpr int Backspace = 8;
inline constexpr int Paste = 22;
inline constexpr int Cut = 24;
inline constexpr int Undo = 26;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;

// The code of a character key (letters, digits, signs, the editing keys above, Enter,
// Escape), or -1 for a key that types nothing (arrows, Home, Delete, Tab, ...), which the
// filters leave to the text box.
int of(const QKeyEvent& event);

} // namespace KeyAscii

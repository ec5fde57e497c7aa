// Names the user types for presets, sessions, corrections and projects: they become file and
// folder names directly below the AEQ folder, so nothing in them may lead elsewhere.
#pragma once

#include <string>

namespace AeqNames {

inline constexpr int MaxLength = 16;
inline constexpr const char* PleaseInputName = "Please input a name";

// Blanks trimmed from both ends.
std::string Trimmed(const std::string& name);

// Empty when the (trimmed) name may be used; otherwise the message to show. A preset name may
// not be "FLAT" or "AUTO", the built-in presets.
std::string Refusal(const std::string& name, bool presetName = false);

} // namespace AeqNames

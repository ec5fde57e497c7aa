// The checks on typed names.
#include "correction/files/AeqNames.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace AeqNames {

namespace {

std::string upper(std::string s)
{
    // The lambda takes unsigned char so std::toupper never receives the negative values that bytes
    // above 127 would have as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

bool reservedDeviceName(const std::string& name)
{
    // Only the part before the first dot counts, so "con.txt" and "Com3.cfg" are reserved just as
    // "CON" is. Without a dot, find returns npos and the whole name is taken.
    const std::string base = upper(name.substr(0, name.find('.')));
    static const std::array<const char*, 4> plain = {"CON", "PRN", "AUX", "NUL"};
    if (std::find(plain.begin(), plain.end(), base) != plain.end())
        return true;
    // A four-letter COM or LPT name ending in a digit 1..9 is reserved. "COM0" and "COM10" pass.
    return base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) && base[3] >= '1' &&
           base[3] <= '9';
}

} // namespace

std::string Trimmed(const std::string& name)
{
    // Only the space character is trimmed. Tabs stay, and Refusal then rejects them as control
    // characters.
    const auto a = name.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return name.substr(a, name.find_last_not_of(' ') - a + 1);
}

std::string Refusal(const std::string& raw, bool presetName)
{
    const std::string name = Trimmed(raw);
    if (name.empty())
        return PleaseInputName;
    const std::string reserved = "\\/:*?\"<>|";
    const bool badChar = std::any_of(name.begin(), name.end(), [&](char c) {
        // The cast keeps bytes above 127, such as the bytes of UTF-8 sequences, from counting as
        // below 32.
        return static_cast<unsigned char>(c) < 32 || reserved.find(c) != std::string::npos;
    });
    if (badChar)
        return "A name may not contain \\ / : * ? \" < > | or control characters";
    if (name.find("..") != std::string::npos || name.back() == '.')
        return "A name may not contain \"..\" or end with a dot";
    if (reservedDeviceName(name))
        return "This name is reserved by the system";
    if (presetName && (upper(name) == "FLAT" || upper(name) == "AUTO"))
        return "FLAT and AUTO are built-in presets. Please choose another name";
    return {};
}

} // namespace AeqNames

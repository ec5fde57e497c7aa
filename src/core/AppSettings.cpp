// Program settings an installation may change: named text values with built-in defaults.
#include "core/AppSettings.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <map>

namespace AppSettings {
namespace {

struct KnownKey
{
    std::string_view key;
    const char* environment;
    const char* defaultValue;
};

// Six printable characters each; a device never read from an amplifier carries these.
constexpr std::array<KnownKey, 4> Known{{
    {DefaultAdminPassword, "XRA_DEFAULT_ADMIN_PASSWORD", "000000"},
    {DefaultUserPassword, "XRA_DEFAULT_USER_PASSWORD", "111111"},
    {ServiceMode, "XRA_SERVICE_MODE", "0"},
    {FactoryMode, "XRA_FACTORY_MODE", "0"},
}};

const KnownKey* Find(std::string_view key)
{
    for (const auto& k : Known)
        if (k.key == key)
            return &k;
    return nullptr;
}

// Values Set() by the program, shared by every call; the std::less<> comparator lets find take a
// string_view without building a std::string.
std::map<std::string, std::string, std::less<>>& Values()
{
    static std::map<std::string, std::string, std::less<>> values;
    return values;
}

} // namespace

std::string EnvironmentName(std::string_view key)
{
    const KnownKey* k = Find(key);
    return k ? k->environment : "";
}

std::string DefaultValue(std::string_view key)
{
    const KnownKey* k = Find(key);
    return k ? k->defaultValue : "";
}

std::string Get(std::string_view key)
{
    const auto& values = Values();
    // A value Set() wins even over the environment, and for an unknown key this map is the only
    // source.
    if (auto it = values.find(key); it != values.end())
        return it->second;
    const KnownKey* k = Find(key);
    if (!k)
        return "";
    if (const char* env = std::getenv(k->environment))
        return env;
    return k->defaultValue;
}

void Set(std::string_view key, std::string value)
{
    Values()[std::string(key)] = std::move(value);
}

void Unset(std::string_view key)
{
    auto& values = Values();
    // Erasing returns the key to its environment variable or default; a key never Set() is left
    // alone.
    if (auto it = values.find(key); it != values.end())
        values.erase(it);
}

bool IsOn(std::string_view key)
{
    // Lower-cased first, so "TRUE" or "On" count as on; any other text, such as "2" or "enabled",
    // counts as off.
    std::string value = Get(key);
    for (char& c : value)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value == "1" || value == "true" || value == "yes" || value == "on";
}

bool ServiceModeEnabled()
{
    return IsOn(ServiceMode);
}

void Reset()
{
    // Environment variables and built-in defaults are untouched, so Get falls back to them for
    // every known key.
    Values().clear();
}

} // namespace AppSettings

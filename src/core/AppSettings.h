// Program settings an installation may change: named text values with built-in defaults.
#pragma once

#include <string>
#include <string_view>

namespace AppSettings {

// Known keys. Each can be overridden by its environment variable or by Set().
inline constexpr std::string_view DefaultAdminPassword = "DefaultAdminPassword";
inline constexpr std::string_view DefaultUserPassword = "DefaultUserPassword";
// "1" (or "true", "yes", "on") enables the service functions; off unless set.
inline constexpr std::string_view ServiceMode = "ServiceMode";
// "1" (...) starts the program in its factory mode: firmware goes over USB, and an amplifier in
// its boot loader is offered as a device instead of to the boot-loader window; off unless set.
inline constexpr std::string_view FactoryMode = "FactoryMode";

// Environment variable that overrides a known key ("" for an unknown key).
std::string EnvironmentName(std::string_view key);
// Built-in default of a known key ("" for an unknown key).
std::string DefaultValue(std::string_view key);

// The value of a key: a value Set() by the program, else its environment variable when that
// is set, else the built-in default.
std::string Get(std::string_view key);
void Set(std::string_view key, std::string value);
void Unset(std::string_view key);
// True when the key's value is "1", "true", "yes" or "on" (any case).
bool IsOn(std::string_view key);
// The service functions are offered only when the ServiceMode setting is on.
bool ServiceModeEnabled();

// Forgets every value Set() by the program (tests call it between cases).
void Reset();

} // namespace AppSettings

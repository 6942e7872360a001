// Locale facts the core needs from the platform.
#pragma once
#include <string>
#include <string_view>

namespace lumarin::ports {
// Two-letter ISO 639 name of the user's language, lower case ("de"); empty when unknown.
std::string GetUserLanguage();
// Text in the system ANSI code page, converted to UTF-8.
std::string ansiToUtf8(std::string_view bytes);
}  // namespace lumarin::ports

#include <cstdlib>

#include "core/messages/localized_messages.h"
#include "core/ports/locale.h"
#include "core/text/utf.h"

namespace lumarin::ports {

namespace {
std::string_view env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}
}  // namespace

std::string GetUserLanguage() { return languageFromPosixLocale(env("LC_ALL"), env("LC_MESSAGES"), env("LANG")); }

// Linux has no ANSI code page; settings files written on Windows are mostly Windows-1252.
std::string ansiToUtf8(std::string_view bytes) { return windows1252ToUtf8(bytes); }

}  // namespace lumarin::ports

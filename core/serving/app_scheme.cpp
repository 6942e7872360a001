// What a page served this way observes: location.origin is "lumarin://app" and location.href
// "lumarin://app/index.html" (never "file:///..."); relative links, scripts, fetches and
// storage work as under file addresses, and the origin stays the same from run to run, so
// localStorage and IndexedDB persist. An absolute "file:///" address written in a page is not
// rewritten: the engine reads it from the disk itself.
#include "core/serving/app_scheme.h"

#include "core/text/utf.h"

namespace lumarin {

namespace {

constexpr std::string_view kFilePrefix = "file:///";

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::string toAppSchemeAddress(std::string_view address) {
  if (!startsWithIgnoreCase(address, kFilePrefix)) return std::string(address);
  std::string out(kAppOrigin);
  out += '/';
  out += address.substr(kFilePrefix.size());
  return out;
}

std::optional<std::string> toFileAddress(std::string_view address) {
  // The engine may hand the scheme and host back lower-cased, and "lumarin://app" without a path.
  if (!startsWithIgnoreCase(address, kAppOrigin)) return std::nullopt;
  std::string_view rest = address.substr(kAppOrigin.size());
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') return std::nullopt;
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  std::string out(kFilePrefix);
  out += rest;
  return out;
}

}  // namespace lumarin

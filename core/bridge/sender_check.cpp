#include "core/bridge/sender_check.h"

#include <algorithm>

#include "core/text/utf.h"

namespace lumarin {

std::string documentOrigin(std::string_view address) {
  std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string_view scheme = address.substr(0, colon);
  for (char c : scheme) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!ok) return {};
  }
  std::string_view rest = address.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return {};
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // User information never belongs to the origin, and would hide the real host.
  if (authority.find('@') != std::string_view::npos) return {};
  return asciiLowerCopy(scheme) + "://" + asciiLowerCopy(authority);
}

bool isAppDocument(std::string_view address, std::span<const std::string> appOrigins) {
  std::string origin = documentOrigin(address);
  if (origin.empty()) return false;
  return std::find(appOrigins.begin(), appOrigins.end(), origin) != appOrigins.end();
}

}  // namespace lumarin

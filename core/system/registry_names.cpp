#include "core/system/registry_names.h"

#include "core/text/utf.h"

namespace lumarin {

std::optional<std::vector<std::string>> registryKeyParts(std::string_view path) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = path.find('\\', start);
    const std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || utf8ToUtf16(part).size() > kMaxRegistryKeyNameLength) return std::nullopt;
    parts.emplace_back(part);
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::string registryComparedName(std::string_view name, UpperCaseMapping upper) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t pos = 0; pos < name.size();) {
    char32_t c = nextCodePoint(name, pos);
    if (c <= 0xFFFF) {
      const char32_t mapped = upper(c);
      if (mapped <= 0xFFFF && !(mapped >= 0xD800 && mapped <= 0xDFFF)) c = mapped;
    }
    appendUtf8(out, c);
  }
  return out;
}

}  // namespace lumarin

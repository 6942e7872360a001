#include "core/system/temporary_files.h"

#include <cstdio>

namespace lumarin {

namespace {

constexpr std::string_view kPrefix = ".lumarin-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::int64_t kUnownedStaleAfterSeconds = 60 * 60;

bool isHex(std::string_view text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool readProcessId(std::string_view digits, std::uint32_t& processId) {
  if (digits.empty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == '0')) return false;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return false;
  processId = static_cast<std::uint32_t>(value);
  return true;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string temporaryFileName(std::uint32_t processId, std::uint32_t serial) {
  char name[48];
  std::snprintf(name, sizeof name, ".lumarin-%u-%08x.tmp", static_cast<unsigned>(processId), static_cast<unsigned>(serial));
  return name;
}

bool isStaleTemporaryFile(std::string_view name, std::int64_t secondsSinceModified,
                          const std::function<bool(std::uint32_t processId)>& processRunning) {
  if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  const std::string_view middle = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  const std::size_t dash = middle.find('-');
  if (dash == std::string_view::npos) {
    return middle.size() == 8 && isHex(middle) && secondsSinceModified >= kUnownedStaleAfterSeconds;
  }
  const std::string_view serial = middle.substr(dash + 1);
  std::uint32_t processId = 0;
  if (serial.size() != 8 || !isHex(serial) || !readProcessId(middle.substr(0, dash), processId)) return false;
  return !processRunning(processId);
}

bool isInsideFolder(std::string_view path, std::string_view folder, PathStyle style) {
  if (folder.empty() || path.size() <= folder.size()) return false;
  for (std::size_t i = 0; i < folder.size(); ++i) {
    char a = path[i], b = folder[i];
    if (style == PathStyle::Windows) {
      a = a == '/' ? '\\' : lowerAscii(a);
      b = b == '/' ? '\\' : lowerAscii(b);
    }
    if (a != b) return false;
  }
  return true;
}

}  // namespace lumarin

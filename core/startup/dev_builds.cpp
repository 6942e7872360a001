#include "core/startup/dev_builds.h"

namespace lumarin {

namespace {
constexpr std::string_view kPrefix = "app-";
constexpr std::string_view kSuffix = ".lumarin";
}  // namespace

std::string devBuildName(std::uint64_t number) {
  return std::string(kPrefix) + std::to_string(number) + std::string(kSuffix);
}

std::optional<std::uint64_t> devBuildNumber(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  const std::string_view digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  if (digits.empty() || digits.size() > 18 || digits[0] == '0') return std::nullopt;
  std::uint64_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return number;
}

std::optional<std::string> newestDevBuild(const std::vector<std::string>& names) {
  std::optional<std::string> newest;
  std::uint64_t newestNumber = 0;
  for (const std::string& name : names) {
    if (auto number = devBuildNumber(name); number && *number > newestNumber) {
      newestNumber = *number;
      newest = name;
    }
  }
  return newest;
}

}  // namespace lumarin

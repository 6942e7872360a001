// The packer's side of the runtime marker (runtime_marker.h). It holds the marker's text only
// masked and unmasks it at run time, so a packer file never carries the marker.
#include <algorithm>
#include <array>
#include <string>

#include "archive_keys.h"
#include "core/startup/runtime_marker.h"

namespace lumarin {

namespace {

constexpr std::uint8_t kMask = 0x5A;

constexpr std::array<std::uint8_t, runtime_marker::kPrefix.size()> kMaskedPrefix = [] {
  std::array<std::uint8_t, runtime_marker::kPrefix.size()> masked{};
  for (std::size_t i = 0; i < masked.size(); ++i) masked[i] = static_cast<std::uint8_t>(runtime_marker::kPrefix[i]) ^ kMask;
  return masked;
}();

std::string prefix() {
  // Read through a volatile, so the compiler cannot fold the unmasked text into the program.
  static volatile std::uint8_t mask = kMask;
  std::string text;
  for (std::uint8_t b : kMaskedPrefix) text.push_back(static_cast<char>(b ^ mask));
  return text;
}

int hexValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

RuntimeBuild runtimeBuildOf(std::span<const std::uint8_t> file) {
  const std::string needle = prefix();
  const std::uint32_t ours = runtime_marker::keysFingerprint(archive_keys::kKeyA, archive_keys::kKeyB);
  bool other = false;
  for (auto at = file.begin();; ++at) {
    at = std::search(at, file.end(), needle.begin(), needle.end());
    if (at == file.end()) return other ? RuntimeBuild::OtherKeys : RuntimeBuild::NotARuntime;
    const auto digits = at + static_cast<std::ptrdiff_t>(needle.size());
    if (file.end() - digits < 8) continue;
    std::uint32_t fingerprint = 0;
    bool valid = true;
    for (int i = 0; i < 8; ++i) {
      const int v = hexValue(digits[i]);
      valid = valid && v >= 0;
      fingerprint = fingerprint << 4 | static_cast<std::uint32_t>(std::max(v, 0));
    }
    if (!valid) continue;
    if (fingerprint == ours) return RuntimeBuild::Ours;
    other = true;
  }
}

}  // namespace lumarin

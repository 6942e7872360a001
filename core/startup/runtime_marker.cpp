#include "core/startup/runtime_marker.h"

#include <array>

#include "archive_keys.h"

namespace lumarin {

namespace {

constexpr std::size_t kLength = runtime_marker::kPrefix.size() + 8;

constexpr std::array<char, kLength + 1> makeMarker() {
  std::array<char, kLength + 1> text{};
  std::size_t i = 0;
  for (char c : runtime_marker::kPrefix) text[i++] = c;
  const std::uint32_t fingerprint = runtime_marker::keysFingerprint(archive_keys::kKeyA, archive_keys::kKeyB);
  for (int shift = 28; shift >= 0; shift -= 4) text[i++] = "0123456789abcdef"[(fingerprint >> shift) & 0xF];
  return text;
}

constexpr std::array<char, kLength + 1> kMarker = makeMarker();

}  // namespace

const char* runtimeMarker() { return kMarker.data(); }

}  // namespace lumarin

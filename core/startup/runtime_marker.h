// How the packer tells a runtime of this build from any other file: every runtime carries a short
// text, "LUMARIN-RUNTIME/1 keys=" and eight hex digits naming the archive keys it was built with.
// The text lives in runtime_marker.cpp, which only the runtimes link (through runStartup); the
// packer looks for it with runtime_build.cpp and never holds the text itself, so its own file is
// not taken for a runtime.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace lumarin {

namespace runtime_marker {
inline constexpr std::string_view kPrefix = "LUMARIN-RUNTIME/1 keys=";

// FNV-1a over both keys with a separator: a short name for a pair of keys, not a secret.
constexpr std::uint32_t keysFingerprint(std::string_view a, std::string_view b) {
  std::uint32_t h = 2166136261u;
  auto mix = [&h](char c) { h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u; };
  for (char c : a) mix(c);
  mix('\n');
  for (char c : b) mix(c);
  return h;
}
}  // namespace runtime_marker

// The marker, NUL-terminated. Referencing it is what keeps it in a linked runtime.
const char* runtimeMarker();

enum class RuntimeBuild {
  Ours,           // a runtime built with this build's archive keys
  OtherKeys,      // a runtime, built with other keys: its archive would not open
  NotARuntime,
};

// What the file is, from the marker in its bytes.
RuntimeBuild runtimeBuildOf(std::span<const std::uint8_t> file);

}  // namespace lumarin

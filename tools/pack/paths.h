// Command-line paths are UTF-8 on every platform; std::filesystem takes them as such only through u8.
#pragma once
#include <filesystem>
#include <string>

namespace lumarin::pack {

inline std::filesystem::path toPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8Of(const std::filesystem::path& path) {
  std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

}  // namespace lumarin::pack

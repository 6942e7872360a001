#include "core/startup/app_identity.h"

#include "core/settings/app_keys.h"

namespace lumarin {

AppIdentity readAppIdentity(const IniStore& settings) {
  return {readAppString(settings, AppKeys::ID), readAppString(settings, AppKeys::Name),
          readAppString(settings, AppKeys::DirName), readAppString(settings, AppKeys::IndexHtml)};
}

std::string programFolder(std::string_view exePath) {
  const std::size_t slash = exePath.find_last_of("/\\");
  return slash == std::string_view::npos ? std::string() : std::string(exePath.substr(0, slash + 1));
}

std::string programTitle(std::string_view exePath) {
  const std::size_t slash = exePath.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? exePath : exePath.substr(slash + 1);
  return std::string(name.substr(0, name.find('.')));
}

}  // namespace lumarin

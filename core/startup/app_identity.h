// The application's identity, read once from the settings at start.
#pragma once
#include <string>

#include "core/settings/ini_store.h"

namespace lumarin {

struct AppIdentity {
  std::string AppId;
  std::string AppName;
  std::string AppDirName;
  std::string AppIndexHtml;
  // Start-up ends silently unless ID, Name and DirName are all set; IndexHtml may be empty.
  bool complete() const { return !AppId.empty() && !AppName.empty() && !AppDirName.empty(); }
};

AppIdentity readAppIdentity(const IniStore& settings);

}  // namespace lumarin

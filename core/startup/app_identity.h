// The application's identity, read once from the settings at start.
#pragma once
#include <string>
#include <string_view>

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

// The title a program has before it names itself (the tray icon keeps it as its tip): the program
// file's name without its folder ("/" or "\\"), up to its first full stop. The platform writes
// every letter after the first in lower case.
std::string programTitle(std::string_view exePath);

// The folder of the program's file, ending with its separator ("/" or "\\"); empty without one.
std::string programFolder(std::string_view exePath);

}  // namespace lumarin

// What the browser form is told about the app: its archive, identity and folders, the browser
// options of the settings, the app's own script and the address to open.
#pragma once
#include <string>

#include "core/settings/ini_store.h"
#include "core/startup/app_identity.h"
#include "core/startup/launch_args.h"

namespace lumarin {

class ZipArchive;

struct BrowserFormFields {
  const ZipArchive* exeZip = nullptr;
  std::string runtimeAppID;       // identity passed to a new window's process
  std::string appDirName;         // the app's folder inside the archive
  std::string appDirPath;         // the executable's folder, ending with its separator
  std::string exePath;            // the program, started again for new windows
  bool allowDebug = false;
  bool allowZoom = false;
  bool allowContextMenu = false;
  std::string webviewJavascript;  // the app's own script, appended to the document script
  std::string startPageURL;
};

BrowserFormFields browserFormFields(const ZipArchive& archive, const IniStore& settings, const AppIdentity& identity,
                                    const LaunchArgs& launch, const std::string& exePath);

}  // namespace lumarin

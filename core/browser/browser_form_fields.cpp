#include "core/browser/browser_form_fields.h"

#include "core/browser/app_script.h"
#include "core/browser/main_window_settings.h"

namespace lumarin {

BrowserFormFields browserFormFields(const ZipArchive& archive, const IniStore& settings, const AppIdentity& identity,
                                    const LaunchArgs& launch, const std::string& exePath) {
  const BrowserOptions options = readBrowserOptions(settings);
  BrowserFormFields fields;
  fields.exeZip = &archive;
  fields.runtimeAppID = identity.AppId;
  fields.appDirName = identity.AppDirName;
  fields.appDirPath = programFolder(exePath);
  fields.exePath = exePath;
  fields.allowDebug = options.allowDebug;
  fields.allowZoom = options.allowZoom;
  fields.allowContextMenu = options.allowContextMenu;
  fields.webviewJavascript = readAppScript(archive);
  fields.startPageURL = launch.startAddress;
  return fields;
}

}  // namespace lumarin

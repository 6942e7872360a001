// What host functions reach: the archive, the settings, the window state and the platform ports.
#pragma once
#include <functional>
#include <string>

#include "core/system/app_paths.h"
#include "core/window/screen_fit.h"

namespace lumarin {

class ZipArchive;
class IniStore;
class BrowserPort;
class DialogPort;
class FileSystemPort;
class SystemPort;
class WindowPort;
class RegistryPort;
class MenuPort;
class StylePort;

struct BridgeContext {
  const ZipArchive* ExeZip = nullptr;
  const IniStore* ProjectINI = nullptr;
  bool InFullscreen = false;
  std::function<void()> OnAppCloseRequest;
  // The folder of the running executable, ending with a separator; pages' relative paths start here.
  std::string AppExecutableDir;
  PathStyle pathStyle = kNativePathStyle;
  // The application's per-user folder, ending with a separator; new files written in it are
  // readable by the user alone. Empty: none.
  std::string AppDataDir;
  // The tray icon shows (set by the tray functions, read by the window functions).
  bool TrayIconVisible = false;
  // The largest window the screen shows now (the system's monitors); unset: the window system's
  // coordinate limit.
  std::function<ScreenLimit()> screenLimit;

  // Set by the shell; the functions of a group whose port is missing end without a reply.
  BrowserPort* browser = nullptr;
  DialogPort* dialogs = nullptr;
  FileSystemPort* files = nullptr;
  SystemPort* system = nullptr;
  WindowPort* window = nullptr;
  RegistryPort* registry = nullptr;
  MenuPort* menus = nullptr;
  StylePort* styles = nullptr;
};

}  // namespace lumarin

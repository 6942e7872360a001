// Start-up in its fixed order, the same on every system: the attached archive, the settings, the
// application's identity, the visual style, the per-user folder and browser runtime (each
// system's own step), the password prompt. What it fills stays unchanged for the life of the
// process.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/archive/exe_utils.h"
#include "core/messages/message_dialogs.h"
#include "core/settings/ini_store.h"
#include "core/startup/app_identity.h"
#include "core/startup/launch_args.h"

namespace lumarin {

class StylePort;

// The system fills exePath (or leaves it to the core) and arguments before start-up runs.
struct StartupState {
  std::string exePath;
  std::vector<std::string> arguments;  // the command line after the program's name
  std::unique_ptr<ExeUtils> exeUtils;
  std::optional<ZipArchive> AppArchive;  // reads from exeUtils' view of the file
  IniStore AppSettings;
  AppIdentity identity;
  LaunchArgs launch;
  std::string AppDataDir;  // the per-user folder, ending with a separator
  // Development mode (dev_mode.h): the folder of the packer's builds and the one open now.
  std::string devBuildsFolder;
  std::string devBuild;
};

enum class StartupOutcome { Run, End };

// What each system does at start.
class StartupSteps {
 public:
  virtual ~StartupSteps() = default;
  // The start-up error box (one Accept button).
  virtual void showErrorMessage(const std::string& message) = 0;
  // The per-user folder (AppDataDir) and what the browser needs in it; End when the process ends
  // there (the browser runtime is missing and its installation ran).
  virtual StartupOutcome prepareBrowser(StartupState& state) = 0;
  virtual ModalResult showPasswordPrompt(const std::string& caption, std::string password) = 0;
};

// Runs start-up. End means the process ends with exit code 0, having shown whatever the refusal
// shows. An unreadable executable, attached data that is not an archive and files that cannot be
// created escape as exceptions (exit code 1). styles applies App.Theme; without one the system
// look stays.
StartupOutcome runStartup(StartupState& state, StartupSteps& steps, StylePort* styles = nullptr);

}  // namespace lumarin

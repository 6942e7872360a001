#include "runtime/windows/startup.h"

#include <windows.h>

#include "core/archive/archive_layout.h"
#include "core/ports/files.h"
#include "core/settings/app_keys.h"
#include "core/startup/browser_environment.h"
#include "core/system/command_line.h"
#include "platform/windows/sys_utils.h"
#include "platform/windows/wide.h"
#include "platform/windows/file_system_port.h"
#include "runtime/windows/entry_extraction.h"
#include "runtime/windows/message_dialog.h"
#include "runtime/windows/password_prompt.h"
#include "runtime/windows/ports/style_port.h"
#include "runtime/windows/runtime_installer.h"

namespace lumarin {

namespace {

// Creates the folder and any missing parents; a failure shows later, when files are written.
void createFolders(const std::string& path) { WindowsFileSystemPort().createFolders(path); }

class WindowsStartupSteps : public StartupSteps {
 public:
  void showErrorMessage(const std::string& message) override { lumarin::showErrorMessage(message); }

  StartupOutcome prepareBrowser(StartupState& state) override {
    auto& context = static_cast<StartupContext&>(state);
    context.AppDataDir = appDataDir(SysUtils::GetLocalAppDataDirPath(), context.identity.AppId, '\\');
    createFolders(context.AppDataDir);
    context.AppWin64Dir = context.AppDataDir + "Win64\\";
    context.WebView2LoaderPath = context.AppWin64Dir + std::string(kLoaderEntryName);
    createFolders(context.AppWin64Dir);
    WindowsFileSystemPort().removeStaleTemporaryFiles(context.AppWin64Dir);
    placeEntry(*context.AppArchive, kLoaderEntryName, context.WebView2LoaderPath);

    for (const EnvironmentSetting& variable :
         browserEnvironment(context.AppWin64Dir, readAppString(context.AppSettings, AppKeys::WebviewArguments))) {
      const std::wstring value = variable.value ? win::widen(*variable.value) : std::wstring();
      SetEnvironmentVariableW(win::widen(variable.name).c_str(), variable.value ? value.c_str() : nullptr);
    }

    if (!SysUtils::CheckEdgeIsInstalled(context.WebView2LoaderPath)) {
      runRuntimeInstallation(context);
      return StartupOutcome::End;
    }
    return StartupOutcome::Run;
  }

  ModalResult showPasswordPrompt(const std::string& caption, std::string password) override {
    return lumarin::showPasswordPrompt(caption, std::move(password));
  }
};

}  // namespace

StartupOutcome InitializeRuntime(StartupContext& context) {
  context.exePath = ports::executablePath();
  context.arguments = programArguments({context.exePath, win::narrow(GetCommandLineW()), {}});
  WindowsStartupSteps steps;
  return runStartup(context, steps, &programStyles());
}

}  // namespace lumarin

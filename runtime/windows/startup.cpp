#include "runtime/windows/startup.h"

#include <windows.h>


#include "core/archive/archive_layout.h"
#include "core/bridge/command_line.h"
#include "core/bridge/theme_catalog.h"
#include "core/messages/localized_messages.h"
#include "core/settings/app_keys.h"
#include "core/settings/load_settings.h"
#include "core/startup/browser_environment.h"
#include "core/startup/startup_gates.h"
#include "platform/windows/sys_utils.h"
#include "platform/windows/wide.h"
#include "platform/windows/windows_ports.h"
#include "runtime/windows/entry_extraction.h"
#include "runtime/windows/message_dialog.h"
#include "runtime/windows/password_prompt.h"
#include "runtime/windows/runtime_installer.h"

namespace lumarin {

namespace {

// Creates the folder and any missing parents; a failure shows later, when files are written.
void createFolders(const std::string& path) { WindowsFileSystemPort().createFolders(path); }

}  // namespace

StartupOutcome InitializeRuntime(StartupContext& context, StylePort* styles) {
  context.exePath = ports::executablePath();
  context.arguments = programArguments({context.exePath, win::narrow(GetCommandLineW()), {}});

  context.exeUtils = std::make_unique<ExeUtils>(context.exePath);
  if (!context.exeUtils->ExeHasAttachedStub()) {
    showErrorMessage(GetLocalizedMessage(MsgInvalidApplication));
    return StartupOutcome::End;
  }
  context.AppArchive.emplace(openAttachedArchive(*context.exeUtils));
  LoadSettings(*context.AppArchive, context.AppSettings);

  context.identity = readAppIdentity(context.AppSettings);
  if (!context.identity.complete()) return StartupOutcome::End;
  context.launch = classifyLaunch(context.arguments, context.identity.AppId, context.identity.AppIndexHtml);

  // A name that matches no style is reported; start-up goes on with the system look.
  if (styles) {
    if (auto message = applyConfiguredTheme(*styles, readAppString(context.AppSettings, AppKeys::Theme))) {
      showErrorMessage(*message);
    }
  }

  context.AppDataDir = appDataDir(SysUtils::GetLocalAppDataDirPath(), context.identity.AppId, '\\');
  createFolders(context.AppDataDir);
  context.AppWin64Dir = context.AppDataDir + "Win64\\";
  context.WebView2LoaderPath = context.AppWin64Dir + std::string(kLoaderEntryName);
  createFolders(context.AppWin64Dir);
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

  if (auto password = passwordToAsk(context.AppSettings, context.launch)) {
    if (showPasswordPrompt(context.identity.AppName, std::move(*password)) != ModalResult::OK) {
      return StartupOutcome::End;
    }
  }
  return StartupOutcome::Run;
}

}  // namespace lumarin

#include "runtime/windows/runtime_installer.h"

#include <windows.h>

#include "core/archive/archive_layout.h"
#include "core/messages/localized_messages.h"
#include "core/messages/message_dialogs.h"
#include "core/settings/app_keys.h"
#include "platform/windows/sys_utils.h"
#include "platform/windows/wide.h"
#include "runtime/windows/entry_extraction.h"
#include "runtime/windows/installer_busy_window.h"
#include "runtime/windows/message_dialog.h"

namespace lumarin {

namespace {
constexpr std::string_view kInstallerParameters = "/silent /install";
}  // namespace

void runRuntimeInstallation(const StartupContext& context) {
  if (!readAppBool(context.AppSettings, AppKeys::EdgeInstaller)) {
    showErrorMessage(GetLocalizedMessage(MsgRuntimeRequired));
    return;
  }
  if (showMessageDialog(installQuestionDialog()) != ModalResult::Yes) {
    SysUtils::DeleteDirectory(context.AppDataDir);
    showErrorMessage(GetLocalizedMessage(MsgCannotContinue));
    return;
  }

  // A file left by an interrupted attempt is run as it is.
  const std::string installerPath = context.AppDataDir + std::string(kInstallerEntryName);
  extractEntryIfMissing(*context.AppArchive, kInstallerEntryName, installerPath);

  InstallerBusyWindow busyWindow(context.AppSettings);
  busyWindow.show();
  // The installer's exit code does not count: only the runtime check does.
  SysUtils::ShellExecAsAdminAndWait(GetActiveWindow(), installerPath, kInstallerParameters);

  if (SysUtils::CheckEdgeIsInstalled(context.WebView2LoaderPath)) {
    DeleteFileW(win::widen(installerPath).c_str());
    SysUtils::ShellExec(context.exePath, "");
    return;
  }
  SysUtils::DeleteDirectory(context.AppDataDir);
  showErrorMessage(GetLocalizedMessage(MsgInstallCancelled));
}

}  // namespace lumarin

#include "runtime/linux/startup.h"

#include <glib.h>

#include "core/messages/localized_messages.h"
#include "core/ports/files.h"
#include "core/settings/app_keys.h"
#include "core/settings/load_settings.h"
#include "core/startup/browser_environment.h"
#include "core/startup/startup_gates.h"
#include "runtime/linux/message_dialog.h"
#include "runtime/linux/password_prompt.h"

namespace lumarin {

StartupOutcome InitializeRuntime(RuntimeState& state, int argc, char** argv) {
  state.argv.assign(argv, argv + argc);
  if (argc > 1) state.arguments.assign(argv + 1, argv + argc);
  state.exePath = ports::executablePath();
  state.programFolder = programFolder(state.exePath);

  state.exeUtils = std::make_unique<ExeUtils>(state.exePath);
  if (!state.exeUtils->ExeHasAttachedStub()) {
    showErrorMessage(GetLocalizedMessage(MsgInvalidApplication));
    return StartupOutcome::End;
  }
  state.AppArchive.emplace(openAttachedArchive(*state.exeUtils));
  LoadSettings(*state.AppArchive, state.AppSettings);

  state.identity = readAppIdentity(state.AppSettings);
  if (!state.identity.complete()) return StartupOutcome::End;
  state.launch = classifyLaunch(state.arguments, state.identity.AppId, state.identity.AppIndexHtml);

  // App.Theme names a visual style of the Windows build; GTK windows keep the desktop's theme.

  // The per-user folder; failing to create it is not fatal (the browser then keeps no data).
  state.AppDataDir = appDataDir(g_get_user_data_dir(), state.identity.AppId, '/');
  g_mkdir_with_parents(state.AppDataDir.c_str(), 0700);
  state.browserDataDir = state.AppDataDir + "WebKit/data/";
  state.browserCacheDir = state.AppDataDir + "WebKit/cache/";

  state.webkitOptions =
      webkitOptionsFromArguments(browserArguments(readAppString(state.AppSettings, AppKeys::WebviewArguments)));

  if (std::optional<std::string> password = passwordToAsk(state.AppSettings, state.launch)) {
    if (showPasswordPrompt(state.identity.AppName, std::move(*password)) != ModalResult::OK) return StartupOutcome::End;
  }
  return StartupOutcome::Run;
}

}  // namespace lumarin

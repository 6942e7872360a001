#include "runtime/linux/startup.h"

#include <glib.h>

#include "core/settings/app_keys.h"
#include "core/startup/browser_environment.h"
#include "runtime/linux/message_dialog.h"
#include "runtime/linux/password_prompt.h"
#include "runtime/linux/ports/style_port.h"

namespace lumarin {

namespace {

class LinuxStartupSteps : public StartupSteps {
 public:
  void showErrorMessage(const std::string& message) override { lumarin::showErrorMessage(message); }

  // Failing to create the folder is not fatal (the browser then keeps no data).
  StartupOutcome prepareBrowser(StartupState& state) override {
    auto& context = static_cast<StartupContext&>(state);
    context.AppDataDir = appDataDir(g_get_user_data_dir(), context.identity.AppId, '/');
    g_mkdir_with_parents(context.AppDataDir.c_str(), 0700);
    context.browserDataDir = context.AppDataDir + "WebKit/data/";
    context.browserCacheDir = context.AppDataDir + "WebKit/cache/";
    context.webkitOptions =
        webkitOptionsFromArguments(browserArguments(readAppString(context.AppSettings, AppKeys::WebviewArguments)));
    return StartupOutcome::Run;
  }

  ModalResult showPasswordPrompt(const std::string& caption, std::string password) override {
    return lumarin::showPasswordPrompt(caption, std::move(password));
  }
};

}  // namespace

StartupOutcome InitializeRuntime(StartupContext& context, int argc, char** argv) {
  if (argc > 1) context.arguments.assign(argv + 1, argv + argc);
  LinuxStartupSteps steps;
  return runStartup(context, steps, &programStyles());
}

}  // namespace lumarin

#include "core/startup/startup_sequence.h"

#include <cstdio>

#include "core/messages/localized_messages.h"
#include "core/ports/files.h"
#include "core/settings/app_keys.h"
#include "core/settings/load_settings.h"
#include "core/startup/dev_mode.h"
#include "core/startup/runtime_marker.h"
#include "core/startup/startup_gates.h"
#include "core/styles/theme_catalog.h"

namespace lumarin {

StartupOutcome runStartup(StartupState& state, StartupSteps& steps, StylePort* styles) {
  (void)runtimeMarker();  // links the marker the packer looks for into every runtime
  if (state.exePath.empty()) state.exePath = ports::executablePath();
  state.exeUtils = std::make_unique<ExeUtils>(state.exePath);
  if (state.exeUtils->ExeHasAttachedStub()) {
    state.AppArchive.emplace(openAttachedArchive(*state.exeUtils));
  } else if (!openDevBuild(state)) {
    std::fprintf(stderr, "%s\n", GetLocalizedMessage(MsgInvalidApplication).c_str());
    steps.showErrorMessage(GetLocalizedMessage(MsgInvalidApplication));
    return StartupOutcome::End;
  }
  LoadSettings(*state.AppArchive, state.AppSettings);

  state.identity = readAppIdentity(state.AppSettings);
  if (!state.identity.complete()) return StartupOutcome::End;
  state.launch = classifyLaunch(state.arguments, state.identity.AppId, state.identity.AppIndexHtml);

  // A name that matches no style is reported; start-up goes on with the system look.
  if (styles) {
    if (auto message = applyConfiguredTheme(*styles, readAppString(state.AppSettings, AppKeys::Theme))) {
      steps.showErrorMessage(*message);
    }
  }

  if (steps.prepareBrowser(state) == StartupOutcome::End) return StartupOutcome::End;

  if (std::optional<std::string> password = passwordToAsk(state.AppSettings, state.launch)) {
    if (steps.showPasswordPrompt(state.identity.AppName, std::move(*password)) != ModalResult::OK) {
      return StartupOutcome::End;
    }
  }
  return StartupOutcome::Run;
}

}  // namespace lumarin

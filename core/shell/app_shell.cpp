#include "core/shell/app_shell.h"

#include <algorithm>

#include "core/bridge/page_script.h"
#include "core/browser/document_script.h"
#include "core/browser/main_window_settings.h"
#include "core/messages/browser_messages.h"
#include "core/settings/app_keys.h"

namespace lumarin {

AppShell::AppShell(ShellSetup setup, ShellBrowser& browser, ShellHost& host)
    : fields_(std::move(setup.fields)), settings_(setup.settings), browser_(browser), host_(host),
      appOrigins_(setup.appOrigins), pathStyle_(setup.bridge.pathStyle) {
  BridgeContext& context = setup.bridge;
  context.ExeZip = fields_.exeZip;
  context.ProjectINI = settings_;
  if (settings_) context.InFullscreen = readMainWindowSettings(*settings_).fullScreen;
  context.OnAppCloseRequest = [this] { appCloseRequested(); };
  context.AppExecutableDir = fields_.appDirPath;
  context.browser = &browser_;
  bridge_ = std::make_unique<BrowserExternalModule>(std::move(context), std::move(setup.appOrigins));
}

void AppShell::browserCreated(bool succeeded) {
  if (!succeeded) return;
  browser_.AddScriptToExecuteOnDocumentCreated(buildDocumentScript(kVimoExternalJavascript, fields_.webviewJavascript));
  for (const BrowserSettingValue& setting : browserSettings(fields_)) browser_.applySetting(setting.which, setting.value);
  browser_.prepared();
  if (!fields_.startPageURL.empty()) browser_.Navigate(fields_.startPageURL);
}

void AppShell::navigationCompleted() {
  if (!progressBarShown_) return;
  progressBarShown_ = false;
  host_.hideProgressBar();
}

void AppShell::titleChanged(const std::string& title) {
  if (settings_ && readAppBool(*settings_, AppKeys::DynamicAppTitle)) host_.setWindowTitle(title);
}

NewWindowKind AppShell::newWindowRequested(const std::string& fileAddress, const AppRequestSender& sender,
                                           bool engineAllowed) {
  const NewWindowKind kind = newWindowKind(fileAddress);
  if (kind != NewWindowKind::AppProcess) return kind;
  const bool fromApp = std::any_of(appOrigins_.begin(), appOrigins_.end(), [&](const std::string& origin) {
    return mayReadAppAddress(fileAddress, sender, origin);
  });
  const auto ownFile = [&] {
    return isAppOwnFile(fileAddress, {fields_.exeZip, fields_.appDirName, fields_.appDirPath, pathStyle_});
  };
  if (fromApp && (engineAllowed || ownFile())) host_.startNewWindowProcess(fields_.runtimeAppID, fileAddress);
  return kind;
}

void AppShell::webMessageReceived(std::string_view json, std::string_view sourceAddress) {
  // A call may wait in a message loop of its own (a dialog, an elevated run) where further
  // messages, app.close included, are handled; the window closes once the outermost one is done.
  ++messageDepth_;
  struct Leave {
    AppShell& shell;
    ~Leave() {
      if (--shell.messageDepth_ == 0 && shell.closePending_) {
        shell.closePending_ = false;
        shell.host_.postClose();
      }
    }
  } leave{*this};
  bridge_->EdgeBrowserWebMessageReceived(json, sourceAddress);
}

void AppShell::browserProcessEnded(BrowserProcessEnd which) {
  if (which == BrowserProcessEnd::Page && !pageReloaded_) {
    pageReloaded_ = true;
    browser_.Reload();
    return;
  }
  browser_.failed(browserEndedMessage());
}

bool AppShell::closeRequested() {
  if (canClose_ && messageDepth_ > 0) {
    closePending_ = true;  // a bridge call is still running below this request
    return false;
  }
  const bool canClose = canClose_;
  bridge_->raiseCloseQuery();
  return canClose;
}

// The close runs once the page's call has been answered, outside the browser's event.
void AppShell::appCloseRequested() {
  canClose_ = true;
  host_.postClose();
}

MenuEvents shellMenuEvents(const std::unique_ptr<AppShell>& shell) {
  MenuEvents events;
  events.mainMenuItemClick = [&shell](long long id) {
    if (shell) shell->bridge().raiseMainMenuItemClick(id);
  };
  events.trayMenuItemClick = [&shell](long long id) {
    if (shell) shell->bridge().raiseTrayMenuItemClick(id);
  };
  events.trayIconClick = [&shell] {
    if (shell) shell->bridge().raiseTrayIconClick();
  };
  return events;
}

}  // namespace lumarin

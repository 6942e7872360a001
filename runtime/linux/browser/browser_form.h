// The browser form: the browser control with a pulsing bar below it until the first page has
// loaded. It sets up the engine (data folders, app scheme, notification permission) and passes
// the control's events to the shell, which prepares the view and opens the start address.
#pragma once
#include <gtk/gtk.h>

#include <string>

#include "core/browser/browser_form_fields.h"
#include "core/shell/app_shell.h"
#include "runtime/linux/browser/browser_control.h"
#include "runtime/linux/browser/webview_arguments.h"

namespace lumarin {

// Where WebKit keeps the app's data, and the engine's options.
struct WebKitSetup {
  std::string browserDataDir;  // persistent storage (local storage, IndexedDB, cookies)
  std::string browserCacheDir;
  WebKitOptions webkitOptions;
};

class BrowserForm {
 public:
  // The view is created on the first turn of the main loop; attach the shell before that.
  BrowserForm(const BrowserFormFields& fields, WebKitSetup setup);
  BrowserForm(const BrowserForm&) = delete;
  BrowserForm& operator=(const BrowserForm&) = delete;
  ~BrowserForm();

  // The form's widget, to be put into the host window.
  GtkWidget* widget() const { return box_; }
  BrowserControl& control() { return browserControl_; }
  void attach(AppShell& shell) { shell_ = &shell; }
  void hideProgressBar();

 private:
  void createWebViewCompleted(bool succeeded);
  NewWindowKind newWindowRequested(const std::string& address, const AppRequestSender& sender, bool engineAllowed);
  static gboolean pulse(gpointer self);

  WebKitSetup setup_;
  GtkWidget* box_ = nullptr;
  GtkWidget* progressBar_ = nullptr;
  guint pulseSource_ = 0;
  WebKitWebContext* context_ = nullptr;
  BrowserControl browserControl_;
  AppShell* shell_ = nullptr;
  // The address of the document that posted the last message, and its file address for the shell.
  std::string messageSource_, messageSourceFile_;
};

}  // namespace lumarin

// The browser form: the browser control with a pulsing bar below it until the first page has
// loaded; it prepares the view (document script, settings, serving) and opens the start address.
#pragma once
#include <gtk/gtk.h>

#include <string>

#include "core/archive/zip_reader.h"
#include "core/browser/browser_form_fields.h"
#include "runtime/linux/browser_control.h"
#include "runtime/linux/webview_arguments.h"

namespace lumarin {

// Where WebKit keeps the app's data, and the engine's options.
struct WebKitSetup {
  std::string browserDataDir;  // persistent storage (local storage, IndexedDB, cookies)
  std::string browserCacheDir;
  WebKitOptions webkitOptions;
};

class BrowserForm {
 public:
  BrowserForm(BrowserFormFields fields, WebKitSetup setup);
  BrowserForm(const BrowserForm&) = delete;
  BrowserForm& operator=(const BrowserForm&) = delete;
  ~BrowserForm();

  // The form's widget, to be put into the host window.
  GtkWidget* widget() const { return box_; }
  BrowserControl& EdgeBrowser() { return edgeBrowser_; }

 private:
  void EdgeBrowserCreateWebViewCompleted(bool succeeded);
  void EdgeBrowserNavigationCompleted();
  void EdgeBrowserNewWindowRequested(const std::string& address);
  void AddDocumentScript();
  static gboolean pulse(gpointer self);

  BrowserFormFields fields_;
  WebKitSetup setup_;
  GtkWidget* box_ = nullptr;
  GtkWidget* progressBar_ = nullptr;
  guint pulseSource_ = 0;
  WebKitWebContext* context_ = nullptr;
  BrowserControl edgeBrowser_;
};

}  // namespace lumarin

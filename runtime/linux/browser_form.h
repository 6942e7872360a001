// The browser form: the browser control with a pulsing bar below it until the first page has
// loaded; it prepares the view (document script, settings, serving) and opens the start address.
#pragma once
#include <gtk/gtk.h>

#include <string>

#include "core/archive/zip_reader.h"
#include "runtime/linux/browser_control.h"
#include "runtime/linux/webview_arguments.h"

namespace lumarin {

struct BrowserFormFields {
  const ZipArchive* exeZip = nullptr;
  std::string runtimeAppID;        // identity passed to a new window's process
  std::string appDirName;          // the app's folder inside the archive
  std::string appDirPath;          // the executable's folder, ending with "/"
  std::string exePath;             // the executable, as the new window's process names itself
  bool allowDebug = false;
  bool allowZoom = false;
  bool allowContextMenu = false;
  std::string webviewJavascript;  // the app's own script, appended to the document script
  std::string startPageURL;
  std::string browserDataDir;     // persistent storage (local storage, IndexedDB, cookies)
  std::string browserCacheDir;
  WebKitOptions webkitOptions;
};

class BrowserForm {
 public:
  explicit BrowserForm(BrowserFormFields fields);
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
  GtkWidget* box_ = nullptr;
  GtkWidget* progressBar_ = nullptr;
  guint pulseSource_ = 0;
  WebKitWebContext* context_ = nullptr;
  BrowserControl edgeBrowser_;
};

}  // namespace lumarin

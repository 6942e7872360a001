// The bridge's dialog functions on Linux: GTK file choosers, modal over the main window.
#pragma once
#include <gtk/gtk.h>

#include "core/bridge/ports/dialog_port.h"

namespace lumarin {

class LinuxDialogPort : public DialogPort {
 public:
  explicit LinuxDialogPort(GtkWindow* owner) : owner_(owner) {}

  FileDialogResult showOpenFileDialog(const FileDialogRequest& request) override;
  FileDialogResult showSaveFileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> showFolderDialog(const FolderDialogRequest& request) override;

 private:
  GtkWindow* owner_;
};

}  // namespace lumarin

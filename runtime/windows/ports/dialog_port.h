// The bridge's dialog functions on Windows: the common item dialogs for files and folders.
#pragma once
#include "core/bridge/ports/dialog_port.h"

namespace lumarin {

class WindowsDialogPort : public DialogPort {
 public:
  FileDialogResult showOpenFileDialog(const FileDialogRequest& request) override;
  FileDialogResult showSaveFileDialog(const FileDialogRequest& request) override;
  std::optional<std::string> showFolderDialog(const FolderDialogRequest& request) override;
};

}  // namespace lumarin

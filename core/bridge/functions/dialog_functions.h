// Host functions: dialogs.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/bridge_context.h"
#include "core/bridge/host_call.h"
#include "core/bridge/ports/dialog_port.h"

namespace lumarin {

// The "fileTypes" text: entries "name|mask" separated by ";". The well-formed entries in order; an
// entry without a bar or with more than one is skipped. A mask cannot hold ";":
// "Images|*.png;*.jpg" keeps only "*.png".
std::vector<FileType> parseFileTypes(std::string_view text);

class DialogFunctions {
 public:
  explicit DialogFunctions(BridgeContext& context) : context_(context) {}

  void openFile(HostCall& call);  // dialogs.openFile
  void saveFile(HostCall& call);  // dialogs.saveFile
  void selFolder(HostCall& call);  // dialogs.selFolder

 private:
  FileDialogRequest fileRequest(HostCall& call, std::string_view defaultTitle, std::size_t typeIndex);
  void resolveWithPath(HostCall& call, const std::optional<std::string>& path);

  BridgeContext& context_;
  // What each dialog keeps between calls: the type the user last selected, the folder last chosen.
  std::size_t openTypeIndex_ = 0;
  std::size_t saveTypeIndex_ = 0;
  std::string lastFolder_;
};

}  // namespace lumarin

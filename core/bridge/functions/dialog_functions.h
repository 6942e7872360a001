// Host functions: dialogs.
#pragma once
#include "core/bridge/bridge_context.h"
#include "core/bridge/host_call.h"

namespace lumarin {

class DialogFunctions {
 public:
  explicit DialogFunctions(BridgeContext& context) : context_(context) {}

  void openFile(HostCall& call);  // 20001 dialogs.openFile
  void saveFile(HostCall& call);  // 20002 dialogs.saveFile
  void selFolder(HostCall& call);  // 20003 dialogs.selFolder

 private:
  BridgeContext& context_;
};

}  // namespace lumarin

// Host functions: themes.
#pragma once
#include "core/bridge/bridge_context.h"
#include "core/bridge/host_call.h"

namespace lumarin {

class ThemeFunctions {
 public:
  explicit ThemeFunctions(BridgeContext& context) : context_(context) {}

  void getTheme(HostCall& call);  // themes.getTheme
  void getThemes(HostCall& call);  // themes.getThemes
  void setTheme(HostCall& call);  // themes.setTheme

 private:
  BridgeContext& context_;
};

}  // namespace lumarin

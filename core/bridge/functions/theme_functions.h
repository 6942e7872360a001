// Host functions: themes.
#pragma once
#include "core/bridge/bridge_context.h"
#include "core/bridge/host_call.h"

namespace lumarin {

class ThemeFunctions {
 public:
  explicit ThemeFunctions(BridgeContext& context) : context_(context) {}

  void getTheme(HostCall& call);  // 80001 themes.getTheme
  void getThemes(HostCall& call);  // 80002 themes.getThemes
  void setTheme(HostCall& call);  // 80003 themes.setTheme

 private:
  BridgeContext& context_;
};

}  // namespace lumarin

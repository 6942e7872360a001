// Host functions: registry.
#pragma once
#include "core/bridge/bridge_context.h"
#include "core/bridge/host_call.h"

namespace lumarin {

class RegistryFunctions {
 public:
  explicit RegistryFunctions(BridgeContext& context) : context_(context) {}

  void writeValue(HostCall& call);  // 13001 registry.writeValue
  void readValue(HostCall& call);  // 13002 registry.readValue
  void valueExist(HostCall& call);  // 13003 registry.valueExist
  void deleteValue(HostCall& call);  // 13004 registry.deleteValue
  void keyExist(HostCall& call);  // 13005 registry.keyExist
  void deleteKey(HostCall& call);  // 13006 registry.deleteKey

 private:
  BridgeContext& context_;
};

}  // namespace lumarin

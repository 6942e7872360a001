// Host functions: registry.
#pragma once
#include <optional>
#include <string>
#include <string_view>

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
  // The call's "key" (and "name" when withName) read and checked; nullopt after a rejection.
  struct Target {
    std::string key;
    std::string name;
    // False when the key or the name holds a NUL: such a text names nothing the registry can
    // open, and cut at the NUL it would name another key or value.
    bool addressable = true;
  };
  std::optional<Target> readTarget(HostCall& call, bool withName);

  BridgeContext& context_;
};

}  // namespace lumarin

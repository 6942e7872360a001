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

  void writeValue(HostCall& call);  // registry.writeValue
  void readValue(HostCall& call);  // registry.readValue
  void valueExist(HostCall& call);  // registry.valueExist
  void deleteValue(HostCall& call);  // registry.deleteValue
  void keyExist(HostCall& call);  // registry.keyExist
  void deleteKey(HostCall& call);  // registry.deleteKey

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

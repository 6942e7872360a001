// Every host function the page can call: number, group, name and whether it takes arguments.
// The dispatcher, the page script and the API reference are all checked against this table.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace lumarin {

struct BridgeFunction {
  std::int32_t number;
  std::string_view group;  // empty for the two top-level functions
  std::string_view name;
  bool takesArguments;
};

// In the order the page script declares them.
std::span<const BridgeFunction> bridgeFunctions();
const BridgeFunction* findBridgeFunction(std::int32_t number);

inline constexpr std::string_view kBridgeVersion = "2023.21";

}  // namespace lumarin

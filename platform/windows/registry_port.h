// The bridge's registry functions on Windows: string values under HKEY_CURRENT_USER.
#pragma once
#include "core/bridge/ports/registry_port.h"

namespace lumarin {

class WindowsRegistryPort : public RegistryPort {
 public:
  WriteOutcome writeString(std::string_view key, std::string_view name, std::string_view value) override;
  ReadResult readValue(std::string_view key, std::string_view name) override;
  bool valueExists(std::string_view key, std::string_view name) override;
  bool deleteValue(std::string_view key, std::string_view name) override;
  bool keyExists(std::string_view key) override;
  std::vector<std::string> subKeyNames(std::string_view key) override;
  bool deleteEmptyKey(std::string_view key) override;
};

}  // namespace lumarin

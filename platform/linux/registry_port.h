// The bridge's registry functions on Linux: a per-user store that behaves like the current user's
// registry tree, kept in one SQLite file (write-ahead log, every write one transaction).
//
// Key and value names compare as core/system/registry_names.h decides (without regard to letter
// case); a key keeps the spelling it was created with. The file is opened at the first call, so an
// app that never calls the registry functions leaves none behind. Several running copies of the
// app share it: a writer waits up to a few seconds for another's transaction to end. When the
// store cannot be opened or a write cannot be committed, writes answer as a key that cannot be
// created and reads as a key that does not exist; nothing half-written stays.
#pragma once
#include <string>

#include "core/bridge/ports/registry_port.h"

struct sqlite3;

namespace lumarin {

class LinuxRegistryPort : public RegistryPort {
 public:
  // storePath: the store's file (its folder must exist when the first call comes).
  explicit LinuxRegistryPort(std::string storePath);
  ~LinuxRegistryPort() override;
  LinuxRegistryPort(const LinuxRegistryPort&) = delete;
  LinuxRegistryPort& operator=(const LinuxRegistryPort&) = delete;

  WriteOutcome writeString(std::string_view key, std::string_view name, std::string_view value) override;
  ReadResult readValue(std::string_view key, std::string_view name) override;
  bool valueExists(std::string_view key, std::string_view name) override;
  bool deleteValue(std::string_view key, std::string_view name) override;
  bool keyExists(std::string_view key) override;
  std::vector<std::string> subKeyNames(std::string_view key) override;
  bool deleteEmptyKey(std::string_view key) override;

  // How long a call waits for another copy's write to end.
  static constexpr int kBusyTimeoutMs = 5000;

 private:
  // The open store; nullptr when it cannot be opened (tried again at the next call).
  sqlite3* store();

  std::string path_;
  sqlite3* db_ = nullptr;
  bool reported_ = false;
};

}  // namespace lumarin

// The bridge's file functions on POSIX file systems.
#pragma once
#include "core/bridge/ports/file_system_port.h"

namespace lumarin {

class LinuxFileSystemPort : public FileSystemPort {
 public:
  bool fileExists(const std::string& path) override;
  bool dirExists(const std::string& path) override;
  bool deleteFile(const std::string& path) override;
  bool deleteFolderTree(const std::string& path) override;
  bool createFolders(const std::string& path) override;
  FileWriteResult writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) override;
  // Temp: $TMPDIR or /tmp; Documents and Desktop: the user's XDG folders; RoamingAppData:
  // $XDG_DATA_HOME or ~/.local/share.
  std::string knownFolder(KnownFolder folder) override;
};

}  // namespace lumarin

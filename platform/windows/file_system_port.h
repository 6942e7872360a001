// The bridge's file-system port on Windows.
#pragma once
#include "core/bridge/ports/file_system_port.h"

namespace lumarin {

class WindowsFileSystemPort : public FileSystemPort {
 public:
  bool fileExists(const std::string& path) override;
  bool dirExists(const std::string& path) override;
  bool deleteFile(const std::string& path) override;
  bool deleteFolderTree(const std::string& path) override;
  bool createFolders(const std::string& path) override;
  FileWriteResult writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) override;
  std::string knownFolder(KnownFolder folder) override;
};

}  // namespace lumarin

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
  // New files take the folder's inherited rights whatever access asks (the per-user folder's are
  // the user's alone).
  FileWriteResult writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                      NewFileAccess access) override;
  void removeStaleTemporaryFiles(const std::string& folder) override;
  std::string knownFolder(KnownFolder folder) override;
};

}  // namespace lumarin

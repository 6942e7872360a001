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
  // The temporary file is unnamed (O_TMPFILE) where the file system allows, linked under its
  // name only for the rename.
  FileWriteResult writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                      NewFileAccess access) override;
  void removeStaleTemporaryFiles(const std::string& folder) override;
  // Temp: $TMPDIR or /tmp; Documents and Desktop: the user's XDG folders; RoamingAppData:
  // $XDG_DATA_HOME or ~/.local/share.
  std::string knownFolder(KnownFolder folder) override;
};

}  // namespace lumarin

// The bridge's system and file-system ports on Windows.
#pragma once
#include <functional>

#include "core/bridge/ports/file_system_port.h"
#include "core/bridge/ports/system_port.h"

namespace lumarin {

class WindowsSystemPort : public SystemPort {
 public:
  ProcessCommandLine commandLine() const override;
  SystemOutcome shellExecute(std::string_view filePath, std::string_view arguments) override;
  SystemOutcome shellExplore(std::string_view filePath) override;
  std::string runCommand(std::string_view command, std::string_view workingDir, bool showWindow) override;
  std::string commandOutputToUtf8(std::string_view bytes) const override;
  std::vector<std::string> windowCaptions() const override;
  SystemOutcome endSession(SessionEnd how) override;
  // Through the presenter the shell sets; false without one.
  bool presentNotification(const Notification& notification) override;
  void setNotificationPresenter(std::function<bool(const Notification&)> presenter) { presenter_ = std::move(presenter); }

 private:
  std::function<bool(const Notification&)> presenter_;
};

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

// Host functions: base64, files, folders.
#pragma once
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "core/bridge/bridge_context.h"
#include "core/bridge/host_call.h"
#include "core/bridge/ports/file_system_port.h"

namespace lumarin {

class FileFunctions {
 public:
  // Temporary files a killed run left in the per-user folder are removed here, at start; those
  // in any other folder at this run's first write there.
  explicit FileFunctions(BridgeContext& context);

  void fileExists(HostCall& call);  // files.fileExists
  void deleteFile(HostCall& call);  // files.deleteFile
  void writeTextFile(HostCall& call);  // files.writeTextFile
  void extractFile(HostCall& call);  // files.extractFile
  void dirExists(HostCall& call);  // folders.dirExists
  void deleteDir(HostCall& call);  // folders.deleteDir
  void getTempDir(HostCall& call);  // folders.getTempDir
  void getUserDocumentsDir(HostCall& call);  // folders.getUserDocumentsDir
  void getUserDesktopDir(HostCall& call);  // folders.getUserDesktopDir
  void getAppExecutableDir(HostCall& call);  // folders.getAppExecutableDir
  void getAppDataDir(HostCall& call);  // folders.getAppDataDir
  void decodeToFile(HostCall& call);  // base64.decodeToFile

 private:
  // The path argument resolved against the program folder, or "" after rejecting a missing one.
  std::string resolvedPathArg(HostCall& call, std::string_view name);
  // Creates the folder that holds path (with its parents), then writes bytes as the whole file.
  void writeWithFolders(HostCall& call, const std::string& path, std::span<const std::uint8_t> bytes);
  // Writes bytes as the whole file at path and answers the call.
  void writeAndReply(HostCall& call, const std::string& path, std::span<const std::uint8_t> bytes);
  void replyKnownFolder(HostCall& call, KnownFolder folder);
  void removeStaleTemporaryFilesOnce(const std::string& folder);

  BridgeContext& context_;
  std::set<std::string> sweptFolders_;
};

}  // namespace lumarin

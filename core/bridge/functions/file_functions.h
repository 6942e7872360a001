// Host functions: base64, files, folders.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/bridge/bridge_context.h"
#include "core/bridge/host_call.h"
#include "core/bridge/ports/file_system_port.h"

namespace lumarin {

class FileFunctions {
 public:
  explicit FileFunctions(BridgeContext& context) : context_(context) {}

  void fileExists(HostCall& call);  // 30001 files.fileExists
  void deleteFile(HostCall& call);  // 30002 files.deleteFile
  void writeTextFile(HostCall& call);  // 30003 files.writeTextFile
  void extractFile(HostCall& call);  // 30004 files.extractFile
  void dirExists(HostCall& call);  // 40001 folders.dirExists
  void deleteDir(HostCall& call);  // 40002 folders.deleteDir
  void getTempDir(HostCall& call);  // 40003 folders.getTempDir
  void getUserDocumentsDir(HostCall& call);  // 40004 folders.getUserDocumentsDir
  void getUserDesktopDir(HostCall& call);  // 40005 folders.getUserDesktopDir
  void getAppExecutableDir(HostCall& call);  // 40006 folders.getAppExecutableDir
  void getAppDataDir(HostCall& call);  // 40007 folders.getAppDataDir
  void decodeToFile(HostCall& call);  // 90001 base64.decodeToFile

 private:
  // The path argument resolved against the program folder, or "" after rejecting a missing one.
  std::string resolvedPathArg(HostCall& call, std::string_view name);
  // Creates the folder that holds path (with its parents), then writes bytes as the whole file.
  void writeWithFolders(HostCall& call, const std::string& path, std::span<const std::uint8_t> bytes);
  // Writes bytes as the whole file at path and answers the call.
  void writeAndReply(HostCall& call, const std::string& path, std::span<const std::uint8_t> bytes);
  void replyKnownFolder(HostCall& call, KnownFolder folder);

  BridgeContext& context_;
};

}  // namespace lumarin

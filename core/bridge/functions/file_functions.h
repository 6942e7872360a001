// Host functions: base64, files, folders.
#pragma once
#include "core/bridge/bridge_context.h"
#include "core/bridge/host_call.h"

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
  BridgeContext& context_;
};

}  // namespace lumarin

#include "core/bridge/functions/file_functions.h"

namespace lumarin {

// Not implemented yet: these calls end without a reply.
void FileFunctions::fileExists(HostCall&) {}
void FileFunctions::deleteFile(HostCall&) {}
void FileFunctions::writeTextFile(HostCall&) {}
void FileFunctions::extractFile(HostCall&) {}
void FileFunctions::dirExists(HostCall&) {}
void FileFunctions::deleteDir(HostCall&) {}
void FileFunctions::getTempDir(HostCall&) {}
void FileFunctions::getUserDocumentsDir(HostCall&) {}
void FileFunctions::getUserDesktopDir(HostCall&) {}
void FileFunctions::getAppExecutableDir(HostCall&) {}
void FileFunctions::getAppDataDir(HostCall&) {}
void FileFunctions::decodeToFile(HostCall&) {}

}  // namespace lumarin

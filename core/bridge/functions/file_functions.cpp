#include "core/bridge/functions/file_functions.h"

#include <vector>

#include "core/archive/zip_reader.h"
#include "core/bridge/call_args.h"
#include "core/settings/app_keys.h"
#include "core/system/temporary_files.h"
#include "core/text/base64.h"
#include "core/text/str_utils.h"
#include "core/text/text_file_encoding.h"

namespace lumarin {

namespace {

void rejectWith(HostCall& call, std::string_view message) { call.RejectCall(StrUtils::StringToJsonString(message)); }

void resolveBool(HostCall& call, bool value) { call.ResolveCall(value ? "true" : "false"); }

char separatorOf(PathStyle style) { return style == PathStyle::Windows ? '\\' : '/'; }

// Every folder text a page receives ends with the separator; an unknown folder is the separator alone.
std::string folderText(std::string_view folder, PathStyle style) {
  std::string text(folder);
  if (text.empty() || text.back() != separatorOf(style)) text.push_back(separatorOf(style));
  return text;
}

// The folder part of path, up to and including its last separator (a drive colon counts as one
// on Windows, where "/" separates as well); "" when path names no folder.
std::string folderOf(std::string_view path, PathStyle style) {
  const std::size_t last = path.find_last_of(style == PathStyle::Windows ? "\\/:" : "/");
  return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

FileFunctions::FileFunctions(BridgeContext& context) : context_(context) {
  if (context_.files && !context_.AppDataDir.empty()) removeStaleTemporaryFilesOnce(context_.AppDataDir);
}

void FileFunctions::removeStaleTemporaryFilesOnce(const std::string& folder) {
  if (folder.empty() || !sweptFolders_.insert(folder).second) return;
  context_.files->removeStaleTemporaryFiles(folder);
}

std::string FileFunctions::resolvedPathArg(HostCall& call, std::string_view name) {
  const std::string path = GetStringArg(call.data(), name, "");
  if (path.empty()) {
    rejectWith(call, "Missing " + std::string(name));
    return {};
  }
  return ResolveAppPath(path, context_.AppExecutableDir, context_.pathStyle);
}

void FileFunctions::writeAndReply(HostCall& call, const std::string& path, std::span<const std::uint8_t> bytes) {
  removeStaleTemporaryFilesOnce(folderOf(path, context_.pathStyle));
  const NewFileAccess access = isInsideFolder(path, context_.AppDataDir, context_.pathStyle) ? NewFileAccess::OwnerOnly
                                                                                             : NewFileAccess::Usual;
  const FileWriteResult result = context_.files->writeFileAtomically(path, bytes, access);
  if (result.status == FileWriteResult::Status::Ok) return call.ResolveCall("true");
  std::string message = result.status == FileWriteResult::Status::CannotCreate ? "Cannot create file \"" : "Cannot write file \"";
  message += path;
  message += "\".";
  if (!result.systemMessage.empty()) message += " " + result.systemMessage;
  rejectWith(call, message);
}

void FileFunctions::writeWithFolders(HostCall& call, const std::string& path, std::span<const std::uint8_t> bytes) {
  // A folder that cannot be made shows as the write's own failure.
  const std::string folder = folderOf(path, context_.pathStyle);
  if (!folder.empty()) context_.files->createFolders(folder);
  writeAndReply(call, path, bytes);
}

void FileFunctions::fileExists(HostCall& call) {
  if (!context_.files) return;
  const std::string path = resolvedPathArg(call, "filePath");
  if (!path.empty()) resolveBool(call, context_.files->fileExists(path));
}

void FileFunctions::deleteFile(HostCall& call) {
  if (!context_.files) return;
  const std::string path = resolvedPathArg(call, "filePath");
  if (!path.empty()) resolveBool(call, context_.files->deleteFile(path));
}

void FileFunctions::writeTextFile(HostCall& call) {
  if (!context_.files) return;
  const std::string path = resolvedPathArg(call, "filePath");
  if (path.empty()) return;
  const std::string bytes = encodeTextFile(GetStringArg(call.data(), "contents", ""));
  writeWithFolders(call, path, bytesOf(bytes));
}

void FileFunctions::decodeToFile(HostCall& call) {
  if (!context_.files) return;
  const std::string path = resolvedPathArg(call, "filePath");
  if (path.empty()) return;
  // Decoded in full before anything is touched: malformed data writes nothing at all.
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!decodeBase64(GetStringArg(call.data(), "contents", ""), bytes, error)) return rejectWith(call, error);
  writeWithFolders(call, path, bytes);
}

void FileFunctions::extractFile(HostCall& call) {
  if (!context_.files) return;
  const std::string source = GetStringArg(call.data(), "sourceFile", "");
  if (source.empty()) return rejectWith(call, "Missing sourceFile");
  const std::string target = GetStringArg(call.data(), "targetFile", "");
  if (target.empty()) return rejectWith(call, "Missing targetFile");

  // The application's files are named "<DirName>/...", so a source of the application starts with "/".
  const std::string dirName = context_.ProjectINI ? readAppString(*context_.ProjectINI, AppKeys::DirName) : std::string();
  const std::string entry = dirName + source;
  const int index = context_.ExeZip ? context_.ExeZip->FindFile(entry) : -1;
  if (index < 0) return rejectWith(call, "File not found");

  // The whole entry is checked before the target is touched: damaged data is never written.
  VectorSink sink;
  const ExtractResult result = context_.ExeZip->extractEntry(static_cast<std::size_t>(index), sink);
  if (result != ExtractResult::Ok) {
    return rejectWith(call, "Cannot extract \"" + source + "\": " + std::string(describe(result)));
  }
  // The target is taken as the page wrote it; its folder must exist.
  writeAndReply(call, target, sink.data);
}

void FileFunctions::dirExists(HostCall& call) {
  if (!context_.files) return;
  const std::string path = resolvedPathArg(call, "dirPath");
  if (!path.empty()) resolveBool(call, context_.files->dirExists(path));
}

void FileFunctions::deleteDir(HostCall& call) {
  if (!context_.files) return;
  const std::string path = resolvedPathArg(call, "dirPath");
  if (path.empty()) return;
  // Only a folder is deleted here; a file of that name stays.
  resolveBool(call, context_.files->dirExists(path) && context_.files->deleteFolderTree(path));
}

void FileFunctions::replyKnownFolder(HostCall& call, KnownFolder folder) {
  if (!context_.files) return;
  call.ResolveCall(StrUtils::StringToJsonString(folderText(context_.files->knownFolder(folder), context_.pathStyle)));
}

void FileFunctions::getTempDir(HostCall& call) { replyKnownFolder(call, KnownFolder::Temp); }
void FileFunctions::getUserDocumentsDir(HostCall& call) { replyKnownFolder(call, KnownFolder::Documents); }
void FileFunctions::getUserDesktopDir(HostCall& call) { replyKnownFolder(call, KnownFolder::Desktop); }
void FileFunctions::getAppDataDir(HostCall& call) { replyKnownFolder(call, KnownFolder::RoamingAppData); }

void FileFunctions::getAppExecutableDir(HostCall& call) {
  call.ResolveCall(StrUtils::StringToJsonString(folderText(context_.AppExecutableDir, context_.pathStyle)));
}

}  // namespace lumarin

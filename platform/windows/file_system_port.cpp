#include "platform/windows/file_system_port.h"

#include <windows.h>

#include <algorithm>

#include "core/ports/files.h"
#include "core/system/app_paths.h"
#include "core/system/system_texts.h"
#include "platform/windows/sys_utils.h"
#include "platform/windows/system_error.h"
#include "platform/windows/temporary_file.h"
#include "platform/windows/wide.h"

namespace lumarin {

namespace {

// Attributes of what path names, a link taken as what it points to; INVALID_FILE_ATTRIBUTES when
// nothing is there (a dangling link included).
DWORD attributesFollowingLinks(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return attributes;
  HANDLE target = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (target == INVALID_HANDLE_VALUE) return INVALID_FILE_ATTRIBUTES;
  BY_HANDLE_FILE_INFORMATION info{};
  attributes = GetFileInformationByHandle(target, &info) ? info.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
  CloseHandle(target);
  return attributes;
}

// The file a link at path points to; path itself when it is no link or the link leads nowhere.
std::wstring followLink(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
  HANDLE target = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (target == INVALID_HANDLE_VALUE) return path;
  std::wstring finalPath(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(target, finalPath.data(), static_cast<DWORD>(finalPath.size()), FILE_NAME_NORMALIZED);
  if (n >= finalPath.size()) {
    finalPath.resize(n);
    n = GetFinalPathNameByHandleW(target, finalPath.data(), static_cast<DWORD>(finalPath.size()), FILE_NAME_NORMALIZED);
  }
  CloseHandle(target);
  if (n == 0 || n >= finalPath.size()) return path;
  finalPath.resize(n);
  return finalPath;
}

FileWriteResult writeFailure(FileWriteResult::Status status, DWORD error) {
  return {status, trimSystemErrorText(win::systemErrorText(error))};
}

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool createFolderChain(const std::wstring& path) {
  DWORD attributes = attributesFollowingLinks(path);
  if (attributes != INVALID_FILE_ATTRIBUTES) return attributes & FILE_ATTRIBUTE_DIRECTORY;
  std::size_t end = path.size();
  while (end > 0 && isSeparator(path[end - 1])) --end;
  std::size_t cut = path.find_last_of(L"\\/", end == 0 ? 0 : end - 1);
  if (cut != std::wstring::npos && cut > 0) {
    std::wstring parent = path.substr(0, cut);
    if (parent.size() < path.size()) createFolderChain(parent);
  }
  CreateDirectoryW(path.c_str(), nullptr);
  attributes = attributesFollowingLinks(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool WindowsFileSystemPort::fileExists(const std::string& path) {
  if (hasNul(path)) return false;
  DWORD attributes = attributesFollowingLinks(win::widen(path));
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WindowsFileSystemPort::dirExists(const std::string& path) {
  if (hasNul(path)) return false;
  DWORD attributes = attributesFollowingLinks(win::widen(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WindowsFileSystemPort::deleteFile(const std::string& path) {
  return !hasNul(path) && DeleteFileW(win::widen(path).c_str());
}

bool WindowsFileSystemPort::deleteFolderTree(const std::string& path) {
  return !hasNul(path) && SysUtils::DeleteDirectory(path);
}

bool WindowsFileSystemPort::createFolders(const std::string& path) {
  return !path.empty() && !hasNul(path) && createFolderChain(win::widen(path));
}

FileWriteResult WindowsFileSystemPort::writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                                           NewFileAccess) {
  using Status = FileWriteResult::Status;
  if (hasNul(path)) return writeFailure(Status::CannotCreate, ERROR_INVALID_NAME);
  const std::wstring target = followLink(win::widen(path));
  win::TemporaryFile file(win::folderOf(target));
  if (!file.valid()) return writeFailure(Status::CannotCreate, file.error());

  std::size_t written = 0;
  while (written < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
    DWORD n = 0;
    if (!WriteFile(file.handle(), bytes.data() + written, chunk, &n, nullptr)) return writeFailure(Status::CannotWrite, GetLastError());
    if (n == 0) return writeFailure(Status::CannotWrite, ERROR_WRITE_FAULT);
    written += n;
  }
  if (!FlushFileBuffers(file.handle())) return writeFailure(Status::CannotWrite, GetLastError());
  if (!file.moveTo(target, true)) return writeFailure(Status::CannotCreate, file.error());
  return {};
}

void WindowsFileSystemPort::removeStaleTemporaryFiles(const std::string& folder) {
  if (folder.empty() || hasNul(folder)) return;
  std::wstring wide = win::widen(folder);
  if (!isSeparator(wide.back())) wide.push_back(L'\\');
  win::removeStaleTemporaryFiles(wide);
}

std::string WindowsFileSystemPort::knownFolder(KnownFolder folder) {
  std::string path;
  switch (folder) {
    case KnownFolder::Temp: path = SysUtils::GetTempDirPath(); break;
    case KnownFolder::Documents: path = SysUtils::GetUserDocumentsDirPath(); break;
    case KnownFolder::Desktop: path = SysUtils::GetUserDesktopDirPath(); break;
    case KnownFolder::RoamingAppData: path = SysUtils::GetUserAppDataDirPath(); break;
  }
  // "\" alone is what a failed lookup gives.
  return path == "\\" ? std::string() : path;
}

}  // namespace lumarin

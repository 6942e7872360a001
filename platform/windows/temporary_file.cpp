#include "platform/windows/temporary_file.h"

#include <atomic>

#include "core/system/temporary_files.h"
#include "platform/windows/wide.h"

namespace lumarin::win {

namespace {

bool setDeleteDisposition(HANDLE file, bool remove) {
  FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(remove)};
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

std::uint32_t nextSerial() {
  static std::atomic<std::uint32_t> serial{GetTickCount()};
  return serial.fetch_add(0x9E3779B9u);
}

bool processRunning(std::uint32_t processId) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;  // no such process: ended
  DWORD code = 0;
  const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

std::int64_t secondsSince(const FILETIME& time) {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  };
  return (ticks(now) - ticks(time)) / 10000000;
}

}  // namespace

TemporaryFile::TemporaryFile(const std::wstring& folder) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = folder + widen(temporaryFileName(GetCurrentProcessId(), nextSerial()));
    handle_ = CreateFileW(path_.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ != INVALID_HANDLE_VALUE) break;
    error_ = GetLastError();
    if (error_ != ERROR_FILE_EXISTS) return;
  }
  if (handle_ == INVALID_HANDLE_VALUE) return;
  if (!setDeleteDisposition(handle_, true)) {
    error_ = GetLastError();
    CloseHandle(handle_);
    DeleteFileW(path_.c_str());
    handle_ = INVALID_HANDLE_VALUE;
    return;
  }
  error_ = ERROR_SUCCESS;
}

TemporaryFile::~TemporaryFile() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
}

bool TemporaryFile::moveTo(const std::wstring& target, bool replace) {
  if (handle_ == INVALID_HANDLE_VALUE) return false;
  if (!setDeleteDisposition(handle_, false)) {
    error_ = GetLastError();
    return false;  // the destructor's close removes it
  }
  CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (MoveFileExW(path_.c_str(), target.c_str(), flags)) return true;
  error_ = GetLastError();
  DeleteFileW(path_.c_str());
  return false;
}

std::wstring folderOf(const std::wstring& path) {
  const std::size_t last = path.find_last_of(L"\\/");
  return last == std::wstring::npos ? std::wstring() : path.substr(0, last + 1);
}

void removeStaleTemporaryFiles(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L".lumarin-*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    if (isStaleTemporaryFile(narrow(found.cFileName), secondsSince(found.ftLastWriteTime), processRunning)) {
      DeleteFileW((folder + found.cFileName).c_str());
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace lumarin::win

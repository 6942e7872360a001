#include "runtime/windows/entry_extraction.h"

#include <windows.h>

#include <algorithm>

#include "core/ports/files.h"
#include "platform/windows/system_error.h"
#include "platform/windows/wide.h"

namespace lumarin {

namespace {

// Writes what the archive decodes straight to the file; the first failure stops further writes.
class FileSink : public ByteSink {
 public:
  explicit FileSink(HANDLE file) : file_(file) {}
  void write(std::span<const std::uint8_t> bytes) override {
    while (error_ == ERROR_SUCCESS && !bytes.empty()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
      DWORD written = 0;
      if (!WriteFile(file_, bytes.data(), chunk, &written, nullptr)) {
        error_ = GetLastError();
      } else if (written == 0) {
        error_ = ERROR_WRITE_FAULT;
      }
      bytes = bytes.subspan(written);
    }
  }
  DWORD error() const { return error_; }

 private:
  HANDLE file_;
  DWORD error_ = ERROR_SUCCESS;
};

[[noreturn]] void cannotCreate(const std::string& path, DWORD error) {
  throw FileError("Cannot create file \"" + path + "\". " + win::describeSystemError(error));
}

}  // namespace

void extractEntryIfMissing(const ZipArchive& archive, std::string_view entry, const std::string& path) {
  const std::wstring target = win::widen(path);
  if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) return;

  const std::wstring temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) cannotCreate(path, GetLastError());

  FileSink sink(file);
  const ExtractResult result = archive.ExtractToStream(entry, sink);
  DWORD error = sink.error();
  if (error == ERROR_SUCCESS && !FlushFileBuffers(file)) error = GetLastError();
  CloseHandle(file);
  if (error != ERROR_SUCCESS || result != ExtractResult::Ok) {
    DeleteFileW(temporary.c_str());
    if (error != ERROR_SUCCESS) cannotCreate(path, error);
    return;
  }
  // No replacing: a copy that got there first keeps its file.
  if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError();
    DeleteFileW(temporary.c_str());
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) cannotCreate(path, error);
  }
}

}  // namespace lumarin

#include "runtime/windows/entry_extraction.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "core/archive/placed_copy.h"
#include "core/ports/files.h"
#include "platform/windows/system_error.h"
#include "platform/windows/temporary_file.h"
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

// The entry written whole to a temporary file beside path and moved to path (replacing a file
// there when replace); false, with no file left, when the entry is missing or unreadable or the
// move failed (error then says why). Throws FileError when the file cannot be written.
bool writeAndMove(const ZipArchive& archive, std::string_view entry, const std::string& path, bool replace, DWORD& error) {
  const std::wstring target = win::widen(path);
  win::TemporaryFile file(win::folderOf(target));
  if (!file.valid()) cannotCreate(path, file.error());

  FileSink sink(file.handle());
  const ExtractResult result = archive.ExtractToStream(entry, sink);
  error = sink.error();
  if (error == ERROR_SUCCESS && !FlushFileBuffers(file.handle())) error = GetLastError();
  if (error != ERROR_SUCCESS) cannotCreate(path, error);
  if (result != ExtractResult::Ok) return false;
  if (file.moveTo(target, replace)) return true;
  error = file.error();
  return false;
}

// Whether the file at target holds the entry's bytes; false when it cannot be read.
bool holdsEntry(const std::wstring& target, const ZipEntry& entry) {
  HANDLE file = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool same = false;
  if (GetFileSizeEx(file, &size) && mayBeSameAsEntry(entry, static_cast<std::uint64_t>(size.QuadPart))) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    std::size_t filled = 0;
    DWORD got = 0;
    while (filled < bytes.size() &&
           ReadFile(file, bytes.data() + filled, static_cast<DWORD>(std::min<std::size_t>(bytes.size() - filled, 1u << 30)),
                    &got, nullptr) &&
           got > 0) {
      filled += got;
    }
    same = filled == bytes.size() && isSameAsEntry(entry, bytes);
  }
  CloseHandle(file);
  return same;
}

}  // namespace

void extractEntryIfMissing(const ZipArchive& archive, std::string_view entry, const std::string& path) {
  const std::wstring target = win::widen(path);
  if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  // No replacing: a copy that got there first keeps its file.
  DWORD error = ERROR_SUCCESS;
  if (!writeAndMove(archive, entry, path, false, error) && error != ERROR_SUCCESS && error != ERROR_ALREADY_EXISTS &&
      error != ERROR_FILE_EXISTS) {
    cannotCreate(path, error);
  }
}

void placeEntry(const ZipArchive& archive, std::string_view entry, const std::string& path) {
  const std::wstring target = win::widen(path);
  if (GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
    extractEntryIfMissing(archive, entry, path);
    return;
  }
  const int index = archive.FindFile(entry);
  if (index < 0 || holdsEntry(target, archive.entries()[static_cast<std::size_t>(index)])) return;
  // A file a running copy has loaded cannot be replaced; it stays, and so does this copy's start.
  DWORD error = ERROR_SUCCESS;
  try {
    writeAndMove(archive, entry, path, true, error);
  } catch (const FileError&) {
    // the old file stays in use
  }
}

}  // namespace lumarin

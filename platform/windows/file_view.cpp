#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ports/files.h"
#include "platform/windows/system_error.h"
#include "platform/windows/wide.h"

namespace lumarin {
namespace {

class MappedView : public FileView {
 public:
  MappedView(const void* base, std::size_t size) : base_(base), size_(size) {}
  ~MappedView() override { UnmapViewOfFile(base_); }
  std::span<const std::uint8_t> bytes() const override { return {static_cast<const std::uint8_t*>(base_), size_}; }
  bool isMapped() const override { return true; }

 private:
  const void* base_;
  std::size_t size_;
};

class CopiedView : public FileView {
 public:
  explicit CopiedView(std::vector<std::uint8_t> data) : data_(std::move(data)) {}
  std::span<const std::uint8_t> bytes() const override { return data_; }
  bool isMapped() const override { return false; }

 private:
  std::vector<std::uint8_t> data_;
};

[[noreturn]] void fail(const std::string& path, DWORD error) {
  throw FileError("cannot read \"" + path + "\": " + win::describeSystemError(error));
}

// Reads from the handle's position to the end; closes the handle and throws on a read error.
std::vector<std::uint8_t> readAll(HANDLE file, const std::string& path) {
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> buffer(1 << 16);
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr)) {
      DWORD e = GetLastError();
      CloseHandle(file);
      fail(path, e);
    }
    if (n == 0) return data;
    data.insert(data.end(), buffer.begin(), buffer.begin() + n);
  }
}

class OpenedHandle : public OpenedFile {
 public:
  OpenedHandle(HANDLE file, Type type, std::uint64_t size, std::string path)
      : file_(file), type_(type), size_(size), path_(std::move(path)) {}
  ~OpenedHandle() override { CloseHandle(file_); }
  Type type() const override { return type_; }
  std::uint64_t size() const override { return size_; }

  std::optional<std::vector<std::uint8_t>> readAll(std::uint64_t limit) override {
    std::vector<std::uint8_t> data;
    data.reserve(static_cast<std::size_t>(std::min(size_, limit)));
    std::vector<std::uint8_t> buffer(1 << 16);
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file_, start, nullptr, FILE_BEGIN)) fail(path_, GetLastError());
    for (;;) {
      DWORD n = 0;
      if (!ReadFile(file_, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr)) fail(path_, GetLastError());
      if (n == 0) return data;
      if (data.size() + n > limit) return std::nullopt;
      data.insert(data.end(), buffer.begin(), buffer.begin() + n);
    }
  }

  // The offset travels in the OVERLAPPED structure: no shared file position to move.
  std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    std::size_t done = 0;
    while (done < out.size()) {
      OVERLAPPED at{};
      const std::uint64_t position = offset + done;
      at.Offset = static_cast<DWORD>(position);
      at.OffsetHigh = static_cast<DWORD>(position >> 32);
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - done, 1u << 30));
      DWORD n = 0;
      if (!ReadFile(file_, out.data() + done, want, &n, &at)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        fail(path_, error);
      }
      if (n == 0) break;
      done += n;
    }
    return done;
  }

 private:
  HANDLE file_;
  Type type_;
  std::uint64_t size_;
  std::string path_;
};

bool isMissing(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return true;
    default:
      return false;
  }
}

}  // namespace

namespace ports {

std::unique_ptr<OpenedFile> openForReading(const std::string& path) {
  // Backup semantics let a folder open too, so that it is told apart by its type; opening never
  // waits on a pipe or a device.
  HANDLE file = CreateFileW(win::widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (isMissing(error)) return nullptr;
    fail(path, error);
  }
  // Disk files and folders are FILE_TYPE_DISK and have file information; consoles, pipes and
  // devices such as NUL do not.
  OpenedFile::Type type = OpenedFile::Type::Other;
  std::uint64_t size = 0;
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info)) {
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      type = OpenedFile::Type::Directory;
    } else {
      type = OpenedFile::Type::Regular;
      size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    }
  }
  return std::make_unique<OpenedHandle>(file, type, size, path);
}

std::unique_ptr<FileView> openFileView(const std::string& path) {
  HANDLE file = CreateFileW(win::widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail(path, GetLastError());
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) {
    DWORD e = GetLastError();
    CloseHandle(file);
    fail(path, e);
  }
  if (size.QuadPart > 0) {
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping) {
      const void* base = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      CloseHandle(mapping);  // the view keeps the mapping alive
      if (base) {
        CloseHandle(file);
        return std::make_unique<MappedView>(base, static_cast<std::size_t>(size.QuadPart));
      }
    }
  }
  // Not mappable: read it whole.
  std::vector<std::uint8_t> data = readAll(file, path);
  CloseHandle(file);
  return std::make_unique<CopiedView>(std::move(data));
}

bool isFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(win::widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::uint8_t> readFile(const std::string& path) {
  HANDLE file = CreateFileW(win::widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail(path, GetLastError());
  std::vector<std::uint8_t> data = readAll(file, path);
  CloseHandle(file);
  return data;
}

std::string executablePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) throw FileError("cannot find the running executable: " + win::describeSystemError(GetLastError()));
    if (n < buffer.size()) return win::narrow(std::wstring_view(buffer.data(), n));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace ports
}  // namespace lumarin

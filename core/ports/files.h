// File access the core needs from the platform.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumarin {

struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole content of a file, read-only. Platforms map the file and fall back to reading it into
// memory where mapping fails; callers cannot tell the two apart.
class FileView {
 public:
  virtual ~FileView() = default;
  virtual std::span<const std::uint8_t> bytes() const = 0;
  virtual bool isMapped() const = 0;
  // Bytes of the view the caller has read and will not need again soon: a mapped view may let
  // the system take their pages out of the process (touched again, they are read from the file
  // again); a copy keeps them.
  virtual void release(std::span<const std::uint8_t> bytes) const { (void)bytes; }
};

// A file opened for reading without waiting on it: a FIFO or a device opens at once and is never
// read unless the caller decides to. type() and size() are those of the opened object, which the
// path may no longer name.
class OpenedFile {
 public:
  enum class Type { Regular, Directory, Other };  // Other: FIFO, device, socket
  virtual ~OpenedFile() = default;
  virtual Type type() const = 0;
  virtual std::uint64_t size() const = 0;  // a regular file's size when opened; 0 otherwise
  // The whole file from its start, or nullopt once it turns out larger than limit (it may have
  // grown since it was opened). Throws FileError naming the path when reading fails.
  virtual std::optional<std::vector<std::uint8_t>> readAll(std::uint64_t limit) = 0;
  // Up to out.size() bytes from offset; fewer only at the file's end (0 past it). Throws
  // FileError naming the path when reading fails.
  virtual std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

namespace ports {
// Full path of the running executable (UTF-8).
std::string executablePath();
// Opens path (UTF-8) read-only; throws FileError naming the path when it cannot be opened.
std::unique_ptr<FileView> openFileView(const std::string& path);
// True when path names an existing file (not a folder).
bool isFile(const std::string& path);
// The whole file copied into memory (no mapping: the file stays free to be replaced); throws
// FileError naming the path when it cannot be read.
std::vector<std::uint8_t> readFile(const std::string& path);
// Opens path (UTF-8) for reading without blocking. nullptr when nothing exists there; throws
// FileError naming the path when something does but cannot be opened.
std::unique_ptr<OpenedFile> openForReading(const std::string& path);
}  // namespace ports

}  // namespace lumarin

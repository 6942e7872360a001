// File access the core needs from the platform.
#pragma once
#include <cstdint>
#include <memory>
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
}  // namespace ports

}  // namespace lumarin

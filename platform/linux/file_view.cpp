#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/ports/files.h"

namespace lumarin {
namespace {

class MappedView : public FileView {
 public:
  MappedView(void* base, std::size_t size) : base_(base), size_(size) {}
  ~MappedView() override { munmap(base_, size_); }
  std::span<const std::uint8_t> bytes() const override { return {static_cast<const std::uint8_t*>(base_), size_}; }
  bool isMapped() const override { return true; }

 private:
  void* base_;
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

[[noreturn]] void fail(const std::string& path, int error) {
  throw FileError("cannot read \"" + path + "\": " + std::strerror(error));
}

// Reads from the descriptor's position to the end; closes it and throws on a read error.
std::vector<std::uint8_t> readAll(int fd, const std::string& path) {
  std::vector<std::uint8_t> data;
  std::uint8_t buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      ::close(fd);
      fail(path, e);
    }
    if (n == 0) return data;
    data.insert(data.end(), buffer, buffer + n);
  }
}

}  // namespace

namespace ports {

std::unique_ptr<FileView> openFileView(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(path, errno);
  struct stat st{};
  if (fstat(fd, &st) != 0) {
    int e = errno;
    ::close(fd);
    fail(path, e);
  }
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    void* base = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (base != MAP_FAILED) {
      ::close(fd);
      return std::make_unique<MappedView>(base, static_cast<std::size_t>(st.st_size));
    }
  }
  // Not mappable (empty, a pipe, a file system without mmap): read it whole.
  std::vector<std::uint8_t> data = readAll(fd, path);
  ::close(fd);
  return std::make_unique<CopiedView>(std::move(data));
}

bool isFile(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::vector<std::uint8_t> readFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(path, errno);
  std::vector<std::uint8_t> data = readAll(fd, path);
  ::close(fd);
  return data;
}

std::string executablePath() {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) throw FileError(std::string("cannot find the running executable: ") + std::strerror(errno));
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace ports
}  // namespace lumarin

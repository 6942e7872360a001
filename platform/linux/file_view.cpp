#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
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
  // The mapping is private and never written: its pages are the file's, and MADV_DONTNEED only
  // unmaps them from the process (the next touch reads them again from the page cache).
  void release(std::span<const std::uint8_t> bytes) const override {
    static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto base = reinterpret_cast<std::uintptr_t>(base_);
    std::uintptr_t first = std::max(reinterpret_cast<std::uintptr_t>(bytes.data()), base);
    std::uintptr_t end = std::min(reinterpret_cast<std::uintptr_t>(bytes.data()) + bytes.size(), base + size_);
    first = (first + page - 1) / page * page;  // whole pages inside the bytes only
    end = end / page * page;
    if (first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
  }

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

class OpenedDescriptor : public OpenedFile {
 public:
  OpenedDescriptor(int fd, Type type, std::uint64_t size, std::string path)
      : fd_(fd), type_(type), size_(size), path_(std::move(path)) {}
  ~OpenedDescriptor() override {
    if (fd_ >= 0) ::close(fd_);
  }
  Type type() const override { return type_; }
  std::uint64_t size() const override { return size_; }

  std::optional<std::vector<std::uint8_t>> readAll(std::uint64_t limit) override {
    if (fd_ < 0) throw FileError("cannot read \"" + path_ + "\": not a file");
    std::vector<std::uint8_t> data;
    data.reserve(static_cast<std::size_t>(std::min(size_, limit)));
    std::uint8_t buffer[1 << 16];
    for (std::uint64_t offset = 0;;) {
      const ssize_t n = ::pread(fd_, buffer, sizeof buffer, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(path_, errno);
      if (n == 0) return data;
      offset += static_cast<std::uint64_t>(n);
      if (offset > limit) return std::nullopt;
      data.insert(data.end(), buffer, buffer + n);
    }
  }

  std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    if (fd_ < 0) throw FileError("cannot read \"" + path_ + "\": not a file");
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(path_, errno);
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

 private:
  int fd_;  // -1: something that could not be opened for reading, known only by its type
  Type type_;
  std::uint64_t size_;
  std::string path_;
};

OpenedFile::Type typeOf(mode_t mode) {
  if (S_ISREG(mode)) return OpenedFile::Type::Regular;
  if (S_ISDIR(mode)) return OpenedFile::Type::Directory;
  return OpenedFile::Type::Other;
}

}  // namespace

namespace ports {

std::unique_ptr<OpenedFile> openForReading(const std::string& path) {
  // O_NONBLOCK: a FIFO without a writer opens at once instead of waiting for one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st{};
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP) return nullptr;
    // A socket or a device without a driver cannot be opened at all; it is still not a file.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      return std::make_unique<OpenedDescriptor>(-1, typeOf(st.st_mode), 0, path);
    fail(path, error);
  }
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    fail(path, error);
  }
  const OpenedFile::Type type = typeOf(st.st_mode);
  // Reads of a regular file wait for the disk as usual.
  if (type == OpenedFile::Type::Regular) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const std::uint64_t size = type == OpenedFile::Type::Regular ? static_cast<std::uint64_t>(st.st_size) : 0;
  return std::make_unique<OpenedDescriptor>(fd, type, size, path);
}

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

#include "platform/linux/file_system_port.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <glib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <random>
#include <vector>

#include "core/system/app_paths.h"
#include "core/system/temporary_files.h"

namespace lumarin {

namespace {

constexpr int kMaxLinkDepth = 40;

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of symbolic links at path ends in (path itself when it is no link); the last
// link may dangle, its target is then the file to create.
std::string finalTarget(std::string path) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) break;
    const std::string link(buffer.data(), static_cast<std::size_t>(n));
    path = link.front() == '/' ? link : folderOf(path) + "/" + link;
  }
  return path;
}

std::string systemMessage(int error) { return std::strerror(error); }

FileWriteResult failed(FileWriteResult::Status status, int error) { return {status, systemMessage(error)}; }

std::uint32_t nextSerial() {
  static std::random_device random;
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  return static_cast<std::uint32_t>(random());
}

// A new file in folder under one of our temporary names, created exclusively for its owner alone.
int createNamedTemporary(const std::string& folder, std::string& tempPath) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = folder + "/" + temporaryFileName(static_cast<std::uint32_t>(getpid()), nextSerial());
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Gives the unnamed file fd (O_TMPFILE) one of our temporary names in folder; false when the
// system cannot (then the file goes when fd closes).
bool nameUnnamed(int fd, const std::string& folder, std::string& tempPath) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = folder + "/" + temporaryFileName(static_cast<std::uint32_t>(getpid()), nextSerial());
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tempPath.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// The process's file-creation mask, read without changing it (umask() would, for every thread).
mode_t creationMask() {
  static const mode_t mask = [] {
    mode_t value = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
      char line[256];
      unsigned read = 0;
      while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "Umask: %o", &read) == 1) {
          value = static_cast<mode_t>(read & 0777);
          break;
        }
      }
      std::fclose(status);
    }
    return value;
  }();
  return mask;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

bool processRunning(std::uint32_t processId) {
  if (processId == 0 || processId > static_cast<std::uint32_t>(std::numeric_limits<pid_t>::max())) return true;
  return kill(static_cast<pid_t>(processId), 0) == 0 || errno != ESRCH;
}

thread_local bool treeRemovalFailed = false;

int removeEntry(const char* path, const struct stat*, int type, struct FTW*) {
  const int rc = (type == FTW_DP || type == FTW_DNR) ? rmdir(path) : unlink(path);
  if (rc != 0) treeRemovalFailed = true;
  return 0;  // go on with the rest
}

}  // namespace

bool LinuxFileSystemPort::fileExists(const std::string& path) {
  struct stat st{};
  return !path.empty() && !hasNul(path) && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool LinuxFileSystemPort::dirExists(const std::string& path) {
  struct stat st{};
  return !path.empty() && !hasNul(path) && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool LinuxFileSystemPort::deleteFile(const std::string& path) {
  struct stat st{};
  if (path.empty() || hasNul(path) || lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return unlink(path.c_str()) == 0;
}

bool LinuxFileSystemPort::deleteFolderTree(const std::string& path) {
  struct stat st{};
  if (path.empty() || hasNul(path) || lstat(path.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) return unlink(path.c_str()) == 0;
  if (!S_ISDIR(st.st_mode)) return false;
  treeRemovalFailed = false;
  if (nftw(path.c_str(), removeEntry, 32, FTW_DEPTH | FTW_PHYS) != 0) return false;
  return !treeRemovalFailed;
}

bool LinuxFileSystemPort::createFolders(const std::string& path) {
  if (path.empty() || hasNul(path)) return false;
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0777);
  }
  mkdir(path.c_str(), 0777);
  return dirExists(path);
}

FileWriteResult LinuxFileSystemPort::writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                                         NewFileAccess access) {
  using Status = FileWriteResult::Status;
  if (path.empty()) return failed(Status::CannotCreate, ENOENT);
  if (hasNul(path)) return failed(Status::CannotCreate, EINVAL);
  const std::string target = finalTarget(path);
  const std::string folder = folderOf(target);

  // A replaced file keeps its permissions; a new one gets those access asks for.
  struct stat existing{};
  const bool replacing = stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  const mode_t mode = replacing ? (existing.st_mode & 07777)
                                : (access == NewFileAccess::OwnerOnly ? 0600 : (0666 & ~creationMask()));

  // Written unnamed where the file system allows (nothing is left if the process dies), named
  // only for the rename; elsewhere under a temporary name from the start.
  std::string tempPath;
  int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  bool named = false;
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == EROFS || errno == ENOSPC || errno == EDQUOT)
      return failed(Status::CannotCreate, errno);
    fd = createNamedTemporary(folder, tempPath);
    if (fd < 0) return failed(Status::CannotCreate, errno);
    named = true;
  }
  auto abandon = [&](Status status, int error) {
    ::close(fd);
    if (named) unlink(tempPath.c_str());
    return failed(status, error);
  };

  if (!writeAll(fd, bytes)) return abandon(Status::CannotWrite, errno);
  fchmod(fd, mode);
  if (fsync(fd) != 0) return abandon(Status::CannotWrite, errno);
  if (!named) {
    if (!nameUnnamed(fd, folder, tempPath)) {
      // Linking an unnamed file needs /proc; without it the write starts again under a name.
      ::close(fd);
      fd = createNamedTemporary(folder, tempPath);
      if (fd < 0) return failed(Status::CannotCreate, errno);
      named = true;
      if (!writeAll(fd, bytes)) return abandon(Status::CannotWrite, errno);
      fchmod(fd, mode);
      if (fsync(fd) != 0) return abandon(Status::CannotWrite, errno);
    }
    named = true;
  }
  if (::close(fd) != 0) {
    const int error = errno;
    unlink(tempPath.c_str());
    return failed(Status::CannotWrite, error);
  }
  if (rename(tempPath.c_str(), target.c_str()) != 0) {
    const int error = errno;
    unlink(tempPath.c_str());
    return failed(Status::CannotCreate, error);
  }
  // Make the new name itself durable.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    ::close(dir);
  }
  return {};
}

void LinuxFileSystemPort::removeStaleTemporaryFiles(const std::string& folder) {
  if (folder.empty() || hasNul(folder)) return;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(dir)) {
    struct stat st{};
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (isStaleTemporaryFile(entry->d_name, static_cast<std::int64_t>(now - st.st_mtime), processRunning)) {
      unlinkat(dirfd(dir), entry->d_name, 0);
    }
  }
  closedir(dir);
}

// The user's folders as xdg-user-dirs records them; without a record, the names it would give.
std::string LinuxFileSystemPort::knownFolder(KnownFolder folder) {
  const char* dir = nullptr;
  switch (folder) {
    case KnownFolder::Temp: dir = g_get_tmp_dir(); break;
    case KnownFolder::Documents:
      dir = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
      if (!dir) return std::string(g_get_home_dir()) + "/Documents";
      break;
    case KnownFolder::Desktop: dir = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP); break;
    case KnownFolder::RoamingAppData: dir = g_get_user_data_dir(); break;
  }
  return dir ? dir : "";
}

}  // namespace lumarin

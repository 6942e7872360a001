#include "platform/linux/file_system_port.h"

#include <fcntl.h>
#include <ftw.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "core/system/app_paths.h"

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

// A new file beside the target, created exclusively with the usual permissions (umask applies).
int createTemporary(const std::string& folder, std::string& tempPath) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    tempPath = folder + "/.lumarin-" + suffix + ".tmp";
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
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

FileWriteResult LinuxFileSystemPort::writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  using Status = FileWriteResult::Status;
  if (path.empty()) return failed(Status::CannotCreate, ENOENT);
  if (hasNul(path)) return failed(Status::CannotCreate, EINVAL);
  const std::string target = finalTarget(path);
  const std::string folder = folderOf(target);

  std::string tempPath;
  const int fd = createTemporary(folder, tempPath);
  if (fd < 0) return failed(Status::CannotCreate, errno);
  auto abandon = [&](Status status, int error) {
    ::close(fd);
    unlink(tempPath.c_str());
    return failed(status, error);
  };

  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return abandon(Status::CannotWrite, errno);
    written += static_cast<std::size_t>(n);
  }
  // A replaced file keeps its permissions.
  struct stat existing{};
  if (stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) fchmod(fd, existing.st_mode & 07777);
  if (fsync(fd) != 0) return abandon(Status::CannotWrite, errno);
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

#include "runtime/linux/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace lumarin {

std::string instanceLockFileName(std::string_view appId) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name = "lumarin-";
  for (unsigned char c : appId) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    if (plain) {
      name += static_cast<char>(c);
    } else {
      name += '%';
      name += kHex[c >> 4];
      name += kHex[c & 15];
    }
  }
  return name + ".lock";
}

InstanceLock acquireInstanceLock(std::string_view appId, std::string_view fallbackFolder) {
  std::string folder;
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  struct stat st{};
  if (runtimeDir && *runtimeDir && stat(runtimeDir, &st) == 0 && S_ISDIR(st.st_mode)) {
    folder = runtimeDir;
  } else {
    folder = fallbackFolder;
  }
  if (folder.empty()) return InstanceLock::Unavailable;
  if (folder.back() != '/') folder += '/';
  const std::string path = folder + instanceLockFileName(appId);

  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return InstanceLock::Unavailable;
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return InstanceLock::Acquired;  // fd deliberately left open
  const int error = errno;
  ::close(fd);
  return error == EWOULDBLOCK ? InstanceLock::HeldElsewhere : InstanceLock::Unavailable;
}

}  // namespace lumarin

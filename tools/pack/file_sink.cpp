#include "tools/pack/file_sink.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

#include "tools/pack/commands.h"
#include "tools/pack/paths.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace lumarin::pack {

namespace {

std::string failure(const std::filesystem::path& target, int error) {
  return "cannot write " + utf8Of(target) + ": " + std::strerror(error);
}

#ifndef _WIN32
// The temporary file an interruption must remove: a fixed buffer, read by the signal handler
// (unlink and raise are async-signal-safe; nothing here allocates).
char pendingTemp[4096];
volatile std::sig_atomic_t havePending = 0;

extern "C" void removePendingAndDie(int signal) {
  if (havePending) unlink(pendingTemp);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void watchSignals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = removePendingAndDie;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}
#else
// Ctrl-C, Ctrl-Break or the console closing: end at once with the exit code Windows gives an
// interrupted program. Every handle closes, so the temporary file goes with its disposition.
BOOL WINAPI endOnConsoleEvent(DWORD) {
  TerminateProcess(GetCurrentProcess(), 0xC000013A);  // STATUS_CONTROL_C_EXIT
  return TRUE;
}

void watchConsole() {
  static bool installed = false;
  if (!installed) installed = SetConsoleCtrlHandler(endOnConsoleEvent, TRUE) != 0;
}

bool setDeleteOnClose(void* handle, bool remove) {
  FILE_DISPOSITION_INFO disposition{static_cast<BOOLEAN>(remove)};
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}
#endif

}  // namespace

AtomicFileSink::AtomicFileSink(std::filesystem::path target, std::optional<std::filesystem::perms> mode)
    : target_(std::move(target)), mode_(mode) {
  std::random_device random;
  for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
    temp_ = target_;
    temp_ += ".tmp-" + std::to_string(random() % 1000000);
#ifdef _WIN32
    watchConsole();
    HANDLE h = CreateFileW(temp_.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      break;
    }
    // Marked right after creation. A kill between the two calls leaves the file: created with
    // FILE_FLAG_DELETE_ON_CLOSE it could be kept only through FileDispositionInfoEx, which Wine 8
    // refuses (measured: ERROR_INVALID_PARAMETER), so the product would differ from what is tested.
    if (!setDeleteOnClose(h, true)) {
      CloseHandle(h);
      DeleteFileW(temp_.c_str());
      break;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_WRONLY);
    if (fd < 0) {
      CloseHandle(h);
      break;
    }
    file_ = _fdopen(fd, "wb");
    if (!file_) {
      _close(fd);
      break;
    }
    handle_ = h;
#else
    watchSignals();
    const std::string name = temp_.string();
    if (name.size() >= sizeof pendingTemp) throw PackError(failure(target_, ENAMETOOLONG));
    // Named before it exists: a signal arriving as open returns must find the name.
    havePending = 0;
    std::memcpy(pendingTemp, name.c_str(), name.size() + 1);
    havePending = 1;
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      const int error = errno;
      havePending = 0;  // the name is another's (or nobody's)
      if (error == EEXIST) continue;
      throw PackError(failure(target_, error));
    }
    file_ = fdopen(fd, "wb");
    if (!file_) {
      const int error = errno;
      close(fd);
      discard();
      throw PackError(failure(target_, error));
    }
#endif
  }
#ifdef _WIN32
  if (!file_)
    throw PackError("cannot write " + utf8Of(target_) + ": " +
                    std::error_code(static_cast<int>(GetLastError()), std::system_category()).message());
#else
  if (!file_) throw PackError(failure(target_, EEXIST));
#endif
}

AtomicFileSink::~AtomicFileSink() {
  if (file_) discard();
}

void AtomicFileSink::discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
#ifdef _WIN32
  handle_ = nullptr;  // closing deleted it
#else
  unlink(pendingTemp);
  havePending = 0;
#endif
  std::error_code ignored;
  std::filesystem::remove(temp_, ignored);
}

void AtomicFileSink::write(std::span<const std::uint8_t> bytes) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    throw PackError(failure(target_, errno));
}

void AtomicFileSink::patch(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  std::fflush(file_);
#ifdef _WIN32
  const bool moved = _fseeki64(file_, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
  const bool moved = fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
  if (!moved) throw PackError(failure(target_, errno));
  write(bytes);
  if (std::fseek(file_, 0, SEEK_END) != 0) throw PackError(failure(target_, errno));
}

void AtomicFileSink::commit() {
  bool ok = std::fflush(file_) == 0;
  int error = ok ? 0 : errno;
#ifdef _WIN32
  // From here the file is kept; a failure below removes it by name.
  if (ok && !setDeleteOnClose(handle_, false)) {
    ok = false;
    error = EIO;
  }
#else
  if (ok && mode_ && fchmod(fileno(file_), static_cast<mode_t>(*mode_)) != 0) {
    ok = false;
    error = errno;
  }
#endif
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    error = errno;
  }
  file_ = nullptr;
  handle_ = nullptr;
  std::error_code renameError;
#ifdef _WIN32
  if (ok && !MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING))
    renameError = std::error_code(static_cast<int>(GetLastError()), std::system_category());
#else
  if (ok) std::filesystem::rename(temp_, target_, renameError);
#endif
#ifndef _WIN32
  havePending = 0;
#endif
  if (!ok || renameError) {
    std::error_code ignored;
    std::filesystem::remove(temp_, ignored);
    throw PackError("cannot write " + utf8Of(target_) + ": " + (renameError ? renameError.message() : std::strerror(error)));
  }
}

}  // namespace lumarin::pack

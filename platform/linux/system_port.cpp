#include "platform/linux/system_port.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/system/app_paths.h"
#include "core/ports/files.h"
#include "core/text/utf.h"

extern char** environ;

namespace lumarin {

namespace {

SystemOutcome refused(int error) { return {false, std::strerror(error)}; }

// Starts argv[0] (searched in PATH unless it holds a "/") without waiting for it; the child is
// reaped by a short-lived intermediate process so none is left behind as a zombie.
SystemOutcome startDetached(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  for (const std::string& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
  pointers.push_back(nullptr);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return refused(errno);
  const pid_t middle = fork();
  if (middle < 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    return refused(error);
  }
  if (middle == 0) {
    close(report[0]);
    pid_t child = 0;
    int error = posix_spawnp(&child, pointers[0], nullptr, nullptr, pointers.data(), environ);
    ssize_t ignored = write(report[1], &error, sizeof error);
    (void)ignored;
    _exit(0);
  }
  close(report[1]);
  int error = 0;
  const ssize_t n = read(report[0], &error, sizeof error);
  close(report[0]);
  int status = 0;
  waitpid(middle, &status, 0);
  if (n != sizeof error) return refused(ECHILD);
  return error == 0 ? SystemOutcome{true, {}} : refused(error);
}

bool isUrl(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  for (char c : text.substr(0, colon)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool isExecutableFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

ProcessCommandLine LinuxSystemPort::commandLine() const {
  ProcessCommandLine line;
  try {
    line.executablePath = ports::executablePath();
  } catch (const FileError&) {
  }
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (std::size_t start = 0; start < all.size();) {
    const std::size_t end = all.find('\0', start);
    line.argv.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return line;
}

SystemOutcome LinuxSystemPort::shellExecute(std::string_view filePath, std::string_view arguments) {
  // A NUL would cut the name the system sees.
  if (hasNul(filePath)) return refused(EINVAL);
  const std::string path(filePath);
  if (!isUrl(path) && isExecutableFile(path)) {
    std::vector<std::string> argv{path.find('/') == std::string::npos ? "./" + path : path};
    for (std::string& argument : programArguments({path, "x " + std::string(arguments), {}})) argv.push_back(std::move(argument));
    return startDetached(argv);
  }
  if (!isUrl(path) && access(path.c_str(), F_OK) != 0) return refused(errno);
  return startDetached({"xdg-open", path});
}

SystemOutcome LinuxSystemPort::shellExplore(std::string_view filePath) {
  if (hasNul(filePath)) return refused(EINVAL);
  std::string folder(filePath);
  const std::size_t slash = folder.find_last_of('/');
  folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
  if (access(folder.c_str(), F_OK) != 0) return refused(errno);
  return startDetached({"xdg-open", folder});
}

std::string LinuxSystemPort::runCommand(std::string_view command, std::string_view workingDir, bool) {
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const std::string folder(workingDir);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const std::string text(command);
  const char* argv[] = {"/bin/sh", "-c", text.c_str(), nullptr};
  pid_t child = 0;
  const int error = posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);
  std::string bytes;
  if (error == 0) {
    char buffer[1 << 14];
    for (;;) {
      const ssize_t n = read(output[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  close(output[0]);
  return bytes;
}

std::string LinuxSystemPort::commandOutputToUtf8(std::string_view bytes) const {
  return toValidUtf8(bytes);
}

SystemOutcome LinuxSystemPort::endSession(SessionEnd how) {
  switch (how) {
    case SessionEnd::LogOff: {
      const char* session = std::getenv("XDG_SESSION_ID");
      if (!session || !*session) return {false, "No login session."};
      return startDetached({"loginctl", "terminate-session", session});
    }
    case SessionEnd::ShutDown: return startDetached({"systemctl", "poweroff"});
    case SessionEnd::Reboot: return startDetached({"systemctl", "reboot"});
  }
  return {false, {}};
}

}  // namespace lumarin

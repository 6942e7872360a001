// `lumarin-pack dev`: the app folder as it is, in the bare runtime, loaded again after each change.
// Every change is packed as a new build (dev_builds.h) in a private temporary folder; the runtime
// opens the newest and reloads its page when another appears.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "core/startup/dev_builds.h"
#include "tools/pack/commands.h"
#include "tools/pack/paths.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows/wide.h"
#else
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace fs = std::filesystem;

namespace lumarin::pack {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollInterval = std::chrono::milliseconds(200);
// A change is packed once the folder has been still this long (an editor's save is several writes).
constexpr auto kQuietPeriod = std::chrono::milliseconds(150);

// What a change to the app's files alters: each file's size and time, by its path.
using Snapshot = std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>>;

Snapshot snapshotOf(const fs::path& folder, const std::optional<fs::path>& settings) {
  Snapshot files;
  std::error_code error;
  auto note = [&](const fs::path& path) {
    std::error_code e;
    const auto size = fs::file_size(path, e);
    const auto time = fs::last_write_time(path, e);
    files[utf8Of(path)] = {e ? 0 : size, time};
  };
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error)) note(it->path());
  }
  if (settings) note(*settings);
  return files;
}

class Runtime {
 public:
  Runtime(const std::string& runtime, const fs::path& builds) {
#ifdef _WIN32
    SetEnvironmentVariableW(win::widen(kDevBuildsVariable).c_str(), builds.wstring().c_str());
    std::wstring line = L"\"" + win::widen(runtime) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
      throw PackError("cannot start the runtime \"" + runtime + "\" (system error " + std::to_string(GetLastError()) + ")");
    CloseHandle(info.hThread);
    process_ = info.hProcess;
#else
    setenv(std::string(kDevBuildsVariable).c_str(), utf8Of(builds).c_str(), 1);
    char* argv[] = {const_cast<char*>(runtime.c_str()), nullptr};
    if (const int error = posix_spawn(&pid_, runtime.c_str(), nullptr, nullptr, argv, environ); error != 0)
      throw PackError("cannot start the runtime \"" + runtime + "\": " + std::strerror(error));
#endif
  }

  // The exit code once the runtime has ended; nullopt while it runs.
  std::optional<int> ended() {
#ifdef _WIN32
    if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 1;
    GetExitCodeProcess(process_, &code);
    CloseHandle(process_);
    process_ = nullptr;
    return static_cast<int>(code);
#else
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
  }

 private:
#ifdef _WIN32
  HANDLE process_ = nullptr;
#else
  pid_t pid_ = 0;
#endif
};

fs::path makeBuildsFolder() {
  std::error_code error;
  const fs::path temp = fs::temp_directory_path(error);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = temp / ("lumarin-dev-" + std::to_string(Clock::now().time_since_epoch().count() % 1000000007));
    if (fs::create_directory(folder, error)) {
      fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
      return folder;
    }
  }
  throw PackError("cannot make a temporary folder for the builds");
}

}  // namespace

int devApp(const DevOptions& options, std::ostream& messages) {
  const fs::path builds = makeBuildsFolder();
  struct Cleanup {
    fs::path folder;
    ~Cleanup() {
      std::error_code error;
      fs::remove_all(folder, error);
    }
  } cleanup{builds};

  PackOptions pack;
  pack.runtime = options.runtime;
  pack.appDir = options.appDir;
  pack.ini = options.ini;
  pack.sets = options.sets;
  pack.sets.emplace_back("AllowDebug", "1");
  pack.quiet = true;
  const std::optional<fs::path> settings = options.ini ? std::optional(toPath(*options.ini)) : std::nullopt;

  std::uint64_t number = 1;
  pack.out = utf8Of(builds / devBuildName(number));
  packApp(pack, messages);  // the first build's errors end the command, as pack's do
  messages << "lumarin-pack: serving " << options.appDir << "; every change loads the page again\n";

  Runtime runtime(options.runtime, builds);
  Snapshot known = snapshotOf(toPath(options.appDir), settings);
  while (true) {
    std::this_thread::sleep_for(kPollInterval);
    if (std::optional<int> code = runtime.ended()) return *code;
    Snapshot now = snapshotOf(toPath(options.appDir), settings);
    if (now == known) continue;
    // Packed once the folder is still.
    for (Snapshot later;; now = std::move(later)) {
      std::this_thread::sleep_for(kQuietPeriod);
      later = snapshotOf(toPath(options.appDir), settings);
      if (later == now) break;
    }
    known = now;
    pack.out = utf8Of(builds / devBuildName(number + 1));
    try {
      packApp(pack, messages);
      ++number;
      messages << "lumarin-pack: build " << number << " packed\n";
    } catch (const PackError& e) {
      messages << "lumarin-pack: " << e.what() << " (the page keeps the last build)\n";
    }
    // Earlier builds go once the runtime has let them go (at once where open files can be removed).
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(builds, error)) {
      auto build = devBuildNumber(utf8Of(entry.path().filename()));
      if (build && *build < number) fs::remove(entry.path(), error);
    }
  }
}

}  // namespace lumarin::pack

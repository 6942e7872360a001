// The Linux shell against a bare WebKitGTK program showing the same pages in the same engine,
// measured side by side in one run, the programs taking turns, printed as ratios of medians:
//   1. launch -> first page loaded (the page's load handler writes a file through window.vimo)
//   2. vimo.hello() round trips per second, one at a time and with 50 in flight, and the time
//      10,000 calls posted at once take to be answered; four more bare variants (the runtime's page
//      script, then also its isolated-world forwarder, then also replies sent in batches or, as the
//      runtime sends them, as the answers to the calls' messages) show where the time goes
//   3. memory of the host process and of the whole process tree, with the same page open
//
// Usage: lumarin-shell-bench [RUNTIME PACKER BARE APP_DIR PAGE_SCRIPT] [--runs N]
//   Defaults are the build's own programs, bench/linux_shell/app and the runtime's page script.
//   A private Xvfb, HOME and XDG folders are used.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

struct Paths {
  std::string runtime = LUMARIN_BENCH_RUNTIME;
  std::string packer = LUMARIN_BENCH_PACKER;
  std::string bare = LUMARIN_BENCH_BARE;
  std::string app = LUMARIN_BENCH_APP;
  std::string pageScript = LUMARIN_BENCH_PAGE_SCRIPT;
};

const std::string kAppId = "com.example.lumarin.bench";

[[noreturn]] void fail(const std::string& message) {
  throw std::runtime_error(message);
}

// Starts argv in its own process group, output to `log`; `fd3` (optional) becomes its fd 3.
pid_t spawn(const std::vector<std::string>& argv, const std::string& cwd, const std::string& log, int fd3 = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error) fail("cannot start " + argv[0] + ": " + std::strerror(error));
  return pid;
}

// The exit status, or nullopt when the process has not ended within `timeout`.
std::optional<int> waitChild(pid_t pid, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  do {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(2ms);
  } while (Clock::now() < end);
  return std::nullopt;
}

void stop(pid_t pid) {
  kill(-pid, SIGTERM);
  if (!waitChild(pid, 5000ms)) {
    kill(-pid, SIGKILL);
    waitChild(pid, 5000ms);
  }
}

// Whether `file` appears within `timeout` while `owner` runs (its status is left to waitChild).
bool waitFile(const fs::path& file, pid_t owner, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  struct stat info{};
  while (Clock::now() < end) {
    if (::stat(file.c_str(), &info) == 0) return true;
    siginfo_t ended{};
    if (waitid(P_PID, static_cast<id_t>(owner), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == owner) {
      return ::stat(file.c_str(), &info) == 0;
    }
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A number member of a flat JSON object, as the bench page writes it.
double jsonNumber(const std::string& json, const std::string& name) {
  const auto at = json.find("\"" + name + "\":");
  if (at == std::string::npos) fail("no " + name + " in " + json);
  return std::strtod(json.c_str() + at + name.size() + 3, nullptr);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ---- memory ---------------------------------------------------------------------------------

struct Memory {
  double rssMb = 0, pssMb = 0;
};

Memory memoryOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  Memory memory;
  std::string key;
  double kb = 0;
  std::string unit;
  while (in >> key) {
    if (key == "Rss:" && in >> kb >> unit) memory.rssMb = kb / 1024;
    else if (key == "Pss:" && in >> kb >> unit) memory.pssMb = kb / 1024;
    else in.ignore(4096, '\n');
  }
  return memory;
}

// pid and every descendant (the engine's web and network processes).
std::vector<pid_t> processTree(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = readFile(entry.path() / "stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    children.emplace(parent, std::stoi(name));
  }
  std::vector<pid_t> tree{root};
  for (size_t i = 0; i < tree.size(); ++i) {
    auto [from, to] = children.equal_range(tree[i]);
    for (auto it = from; it != to; ++it) tree.push_back(it->second);
  }
  return tree;
}

// ---- the contenders -------------------------------------------------------------------------

struct Contender {
  std::string name;
  fs::path dir;                                                       // where its page's files land
  std::function<std::vector<std::string>(const std::string& page)> command;  // its command line for a page
};

Paths paths;
fs::path work;
pid_t xvfb = 0;

std::vector<std::string> oursCommand(const std::string& page) {
  const std::string exe = (work / "ours" / "bench-app").string();
  // The start page as is; the others through the child form, which opens the address it is given.
  if (page == "launch.html") return {exe};
  return {exe, kAppId, "file:///" + page};
}

// The bare program; `extra` picks its variant (see bare_webkit.cpp).
Contender bareContender(const std::string& name, std::vector<std::string> extra) {
  const fs::path dir = work / name;
  fs::create_directories(dir);
  return {name, dir, [dir, extra](const std::string& page) {
            std::vector<std::string> command{paths.bare, paths.app, page, dir.string()};
            command.insert(command.end(), extra.begin(), extra.end());
            return command;
          }};
}

// Runs `page` and waits for the page to write `result`; returns the process, still running
// unless the page closes itself, and the time from start to the file.
std::pair<pid_t, double> runUntil(const Contender& who, const std::string& page, const std::string& result) {
  fs::remove(who.dir / result);
  const auto start = Clock::now();
  const pid_t pid = spawn(who.command(page), who.dir.string(), (work / (who.name + ".log")).string());
  if (!waitFile(who.dir / result, pid, 60s)) {
    stop(pid);
    fail(who.name + ": no " + result + " from " + page + "; its output: " + readFile(work / (who.name + ".log")));
  }
  return {pid, std::chrono::duration<double, std::milli>(Clock::now() - start).count()};
}

// Waits until every process the bench started, Xvfb aside, has ended: the engine's helper
// processes outlive the program briefly, and a run must not meet the last one's. The bench is
// their child subreaper, so they are its children by then.
void settle() {
  const auto end = Clock::now() + 10s;
  for (;;) {
    int status = 0;
    while (waitpid(-1, &status, WNOHANG) > 0) {
    }
    std::vector<pid_t> left = processTree(getpid());
    std::erase_if(left, [](pid_t p) { return p == getpid() || p == xvfb; });
    if (left.empty()) return;
    if (Clock::now() > end) {
      for (const pid_t p : left) kill(p, SIGKILL);
    }
    std::this_thread::sleep_for(5ms);
  }
}

void waitClosed(const Contender& who, pid_t pid) {
  const auto status = waitChild(pid, 30000ms);
  if (!status) {
    stop(pid);
    fail(who.name + ": the page's app.close did not end the program");
  }
  settle();
}

std::string startXvfb() {
  int fds[2];
  if (pipe(fds) != 0) fail("pipe");
  xvfb = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"}, "/",
        (work / "xvfb.log").string(), fds[1]);
  close(fds[1]);
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) fail("Xvfb gave no display number");
  return ":" + number;
}

void privateEnvironment() {
  const fs::path home = work / "home";
  const std::pair<const char*, fs::path> folders[] = {
      {"HOME", home},
      {"XDG_CONFIG_HOME", home / ".config"},
      {"XDG_DATA_HOME", home / ".local/share"},
      {"XDG_CACHE_HOME", home / ".cache"},
      {"XDG_STATE_HOME", home / ".local/state"},
      {"XDG_RUNTIME_DIR", work / "xdg-runtime"}};
  for (const auto& [name, folder] : folders) {
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all);
    setenv(name, folder.c_str(), 1);
  }
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
  setenv("GDK_BACKEND", "x11", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  unsetenv("WAYLAND_DISPLAY");
}

using Samples = std::map<std::string, std::vector<double>>;  // per contender

// "median [min-max]" of one contender's samples.
std::string spread(const std::vector<double>& values) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  char text[64];
  std::snprintf(text, sizeof text, "%8.1f [%.0f-%.0f]", median(values), *low, *high);
  return text;
}

// One row: ours against bare, and the verdict on their medians.
void printRow(const char* what, const char* unit, Samples& samples, const std::string& verdict) {
  std::printf("%-22s %-3s ours %-22s bare %-22s %s\n", what, unit, spread(samples["ours"]).c_str(),
              spread(samples["bare"]).c_str(), verdict.c_str());
}

std::string ratio(Samples& samples, const char* target, double limit, bool atMost) {
  const double value = median(samples["ours"]) / median(samples["bare"]);
  const bool met = atMost ? value <= limit : value >= limit;
  char text[96];
  std::snprintf(text, sizeof text, "ratio %.2fx (target %s)%s", value, target, met ? "" : "  NOT MET");
  return text;
}

int run(int runs) {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  work = fs::temp_directory_path() / ("lumarin-shell-bench-" + std::to_string(getpid()));
  fs::create_directories(work / "ours");
  privateEnvironment();
  setenv("DISPLAY", startXvfb().c_str(), 1);

  const pid_t pack = spawn({paths.packer, "pack", "--runtime", paths.runtime, "--app", paths.app, "--out",
                            (work / "ours" / "bench-app").string()},
                           work.string(), (work / "pack.log").string());
  const auto packed = waitChild(pack, 60000ms);
  if (!packed || !WIFEXITED(*packed) || WEXITSTATUS(*packed) != 0) fail("packing failed: " + readFile(work / "pack.log"));

  const Contender ours{"ours", work / "ours", oursCommand};
  const Contender bare = bareContender("bare", {});
  const Contender bareScript = bareContender("bare+script", {paths.pageScript});
  const Contender bareWorld = bareContender("bare+script+world", {paths.pageScript, "isolated"});
  const Contender bareBatched = bareContender("bare+script+world+batched", {paths.pageScript, "isolated", "batched"});
  const Contender bareAnswered = bareContender("bare+script+world+answered", {paths.pageScript, "isolated", "answered"});
  // Rotate which goes first, so that none always meets a warmer or colder machine.
  auto rotate = [](std::vector<const Contender*> all, int i) {
    const int n = static_cast<int>(all.size());
    std::rotate(all.begin(), all.begin() + (i % n + n) % n, all.end());
    return all;
  };
  const int bridgeRuns = std::max(3, runs - 2);  // each takes 5 s, for 6 contenders
  const int memoryRuns = 3;                      // memory barely varies from run to run
  std::printf("Linux shell (ours) against bare WebKitGTK, same pages, same engine: median [min-max] of %d runs\n"
              "(bridge: %d, memory: %d), the contenders taking turns\n",
              runs, bridgeRuns, memoryRuns);

  // 1. Launch to first page loaded; one discarded round warms the caches of both.
  Samples launch;
  for (int i = -1; i < runs; ++i) {
    for (const Contender* who : rotate({&ours, &bare}, i)) {
      const auto [pid, ms] = runUntil(*who, "launch.html", "loaded.txt");
      waitClosed(*who, pid);
      if (i >= 0) launch[who->name].push_back(ms);
    }
  }
  printRow("launch -> page loaded", "ms", launch, ratio(launch, "<= 1.10x", 1.10, true));

  // 2. Bridge round trips, measured inside the page over 1.5 s each, then a flood of 10,000.
  Samples sequential, inFlight, flood;
  for (int i = 0; i < bridgeRuns; ++i) {
    for (const Contender* who : rotate({&ours, &bare, &bareScript, &bareWorld, &bareBatched, &bareAnswered}, i)) {
      const auto [pid, ms] = runUntil(*who, "bridge.html", "bridge.txt");
      waitClosed(*who, pid);
      const std::string json = readFile(who->dir / "bridge.txt");
      sequential[who->name].push_back(jsonNumber(json, "sequential"));
      inFlight[who->name].push_back(jsonNumber(json, "inFlight50"));
      flood[who->name].push_back(jsonNumber(json, "flood10000Ms"));
    }
  }
  printRow("hello() sequential", "/s", sequential, ratio(sequential, ">= 0.95x", 0.95, false));
  printRow("hello() 50 in flight", "/s", inFlight, ratio(inFlight, ">= 0.95x", 0.95, false));
  {
    // A rate ratio like the rows above (bare's time over ours), and ours against its own limit.
    const double oursMs = median(flood["ours"]), bareMs = median(flood["bare"]);
    char verdict[128];
    std::snprintf(verdict, sizeof verdict, "ratio %.2fx; ours %.0f ms (target < 1000 ms)%s", bareMs / oursMs, oursMs,
                  oursMs < 1000 ? "" : "  NOT MET");
    printRow("10,000 in flight", "ms", flood, verdict);
  }
  // The same round trip in bare with the runtime's page script (and its isolated-world hop, and
  // replies sent in batches or as answers): what the page script's design costs, what is left for
  // the shell itself, and what each way of sending the replies gains.
  for (const Contender* variant : {&bareScript, &bareWorld, &bareBatched, &bareAnswered}) {
    const std::string& name = variant->name;
    const double seq = median(sequential[name]), par = median(inFlight[name]), all = median(flood[name]);
    std::printf("  %-26s sequential %.2fx bare (ours %.2fx of it), 50 in flight %.2fx bare (ours %.2fx of it), "
                "10,000 %.2fx bare (ours %.2fx of it)\n",
                name.c_str(), seq / median(sequential["bare"]), median(sequential["ours"]) / seq,
                par / median(inFlight["bare"]), median(inFlight["ours"]) / par, median(flood["bare"]) / all,
                all / median(flood["ours"]));
  }

  // 3. Memory with the idle page open, after a second to settle.
  Samples hostPss, hostRss, treePss;
  for (int i = 0; i < memoryRuns; ++i) {
    for (const Contender* who : rotate({&ours, &bare}, i)) {
      const auto [pid, ms] = runUntil(*who, "idle.html", "loaded.txt");
      std::this_thread::sleep_for(1s);
      const Memory host = memoryOf(pid);
      double tree = 0;
      for (const pid_t member : processTree(pid)) tree += memoryOf(member).pssMb;
      stop(pid);
      settle();
      hostPss[who->name].push_back(host.pssMb);
      hostRss[who->name].push_back(host.rssMb);
      treePss[who->name].push_back(tree);
    }
  }
  auto extra = [](Samples& samples) {
    char text[64];
    std::snprintf(text, sizeof text, "extra %+.1f MB", median(samples["ours"]) - median(samples["bare"]));
    return std::string(text);
  };
  printRow("host process PSS", "MB", hostPss, extra(hostPss));
  printRow("host process RSS", "MB", hostRss, extra(hostRss));
  printRow("process tree PSS", "MB", treePss, extra(treePss));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else positional.push_back(arg);
  }
  if (positional.size() == 5) {
    paths = {positional[0], positional[1], positional[2], positional[3], positional[4]};
  } else if (!positional.empty()) {
    std::fprintf(stderr, "usage: %s [RUNTIME PACKER BARE APP_DIR PAGE_SCRIPT] [--runs N]\n", argv[0]);
    return 2;
  }
  for (std::string* path : {&paths.runtime, &paths.packer, &paths.bare, &paths.app, &paths.pageScript}) {
    *path = fs::absolute(*path).string();
  }
  signal(SIGPIPE, SIG_IGN);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  int result = 1;
  try {
    result = run(runs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lumarin-shell-bench: %s\n", error.what());
  }
  if (xvfb) stop(xvfb);
  if (!work.empty() && !std::getenv("LUMARIN_BENCH_KEEP")) fs::remove_all(work);
  return result;
}

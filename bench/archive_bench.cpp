// Archive benchmarks, measured side by side in one run:
//  1. opening a packed executable and extracting its first page, against the size of the attached
//     archive (the file is mapped, so the cost should not grow with the size);
//  2. extraction throughput of a large encrypted stored entry, ours against Info-ZIP unzip.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/archive/archive_password.h"
#include "core/archive/exe_utils.h"
#include "core/archive/zip_reader.h"
#include "core/archive/zip_writer.h"
#include "core/ports/files.h"

extern char** environ;

namespace lumarin {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMB = 1 << 20;
constexpr int kSizesMB[] = {1, 4, 16, 64, 256};
constexpr int kOpenRuns = 31;
constexpr std::size_t kThroughputMB = 64;
constexpr int kThroughputRounds = 5;
constexpr std::string_view kPage = "<!doctype html><title>bench</title><p>Hello from the attached archive.</p>\n";
constexpr const char* kFillerName = "filler.bin";

struct BenchError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Incompressible filler, the same on every run (splitmix64).
std::vector<std::uint8_t> randomBytes(std::size_t size) {
  std::vector<std::uint8_t> out(size);
  std::uint64_t state = 0;
  for (std::size_t i = 0; i < size; i += 8) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    std::memcpy(out.data() + i, &z, std::min<std::size_t>(8, size - i));
  }
  return out;
}

std::span<const std::uint8_t> pageBytes() { return {reinterpret_cast<const std::uint8_t*>(kPage.data()), kPage.size()}; }

// The benchmark's files live in one temporary folder. Their paths are fixed before anything is
// written, so an interrupt can remove them with async-signal-safe calls only.
class Workspace {
 public:
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "lumarin-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw BenchError(std::string("cannot create a temporary folder: ") + std::strerror(errno));
    folder_ = pattern;
    for (int mb : kSizesMB) files_.push_back(folder_ + "/packed-" + std::to_string(mb) + "mb");
    files_.push_back(folder_ + "/throughput.zip");
    current_ = this;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
  }
  ~Workspace() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    removeAll();
    current_ = nullptr;
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const std::string& packedFile(std::size_t sizeIndex) const { return files_[sizeIndex]; }
  const std::string& throughputFile() const { return files_.back(); }

 private:
  void removeAll() const {
    for (const std::string& f : files_) ::unlink(f.c_str());
    ::rmdir(folder_.c_str());
  }
  static void onSignal(int sig) {
    if (current_) current_->removeAll();
    _exit(128 + sig);
  }
  static inline const Workspace* current_ = nullptr;
  std::string folder_;
  std::vector<std::string> files_;
};

class FileSink : public ByteSink {
 public:
  explicit FileSink(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) fail();
  }
  ~FileSink() override {
    if (file_) std::fclose(file_);
  }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  void write(std::span<const std::uint8_t> bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail();
  }
  void close() {
    bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!ok) fail();
  }

 private:
  [[noreturn]] void fail() const { throw BenchError("cannot write " + path_ + ": " + std::strerror(errno)); }
  std::string path_;
  std::FILE* file_;
};

// Keeps the extracted bytes in a buffer allocated and touched beforehand.
class BufferSink : public ByteSink {
 public:
  explicit BufferSink(std::span<std::uint8_t> buffer) : buffer_(buffer) {}
  void write(std::span<const std::uint8_t> bytes) override {
    if (bytes.size() > buffer_.size() - used_) throw BenchError("entry is larger than expected");
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  std::size_t used() const { return used_; }

 private:
  std::span<std::uint8_t> buffer_;
  std::size_t used_ = 0;
};

// Writes prefix, then an archive of the page and the filler in that order or the other; returns
// the size of the archive alone.
std::uint64_t writeArchive(const std::string& path, std::span<const std::uint8_t> prefix, bool pageFirst,
                           std::span<const std::uint8_t> filler) {
  FileSink sink(path);
  sink.write(prefix);
  ZipWriter zip(sink, DeriveArchivePassword());
  if (pageFirst) zip.addFile("index.html", pageBytes());
  zip.addFile(kFillerName, filler);
  if (!pageFirst) zip.addFile("index.html", pageBytes());
  zip.finish();
  sink.close();
  return zip.bytesWritten();
}

// Everything a packed program does before it can serve its first page, including the teardown.
double timeOpenAndFirstPage(const std::string& path) {
  ExtractResult result = ExtractResult::NotFound;
  std::size_t pageSize = 0;
  bool mapped = false;
  auto start = Clock::now();
  {
    ExeUtils exe(path);
    if (!exe.ExeHasAttachedStub()) throw BenchError(path + " has no attached data");
    ZipArchive zip = openAttachedArchive(exe);
    VectorSink page;
    result = zip.ExtractToStream("index.html", page);
    pageSize = page.data.size();
    mapped = exe.file()->isMapped();
  }
  double seconds = secondsSince(start);
  if (result != ExtractResult::Ok || pageSize != kPage.size())
    throw BenchError("index.html of " + path + ": " + std::string(describe(result)));
  if (!mapped) throw BenchError(path + " was read, not mapped");
  return seconds;
}

double timeOurExtraction(const std::string& path, std::span<std::uint8_t> buffer, std::size_t expected) {
  auto start = Clock::now();
  auto view = ports::openFileView(path);
  ZipArchive zip = ZipArchive::open(view->bytes());
  zip.setPassword(DeriveArchivePassword());
  BufferSink sink(buffer);
  ExtractResult result = zip.ExtractToStream(kFillerName, sink);
  double seconds = secondsSince(start);
  if (result != ExtractResult::Ok || sink.used() != expected)
    throw BenchError(std::string("our extraction: ") + std::string(describe(result)));
  return seconds;
}

// unzip -p -P password path entry > /dev/null; nullopt when unzip is not installed.
std::optional<double> timeUnzip(const std::string& path, const std::string& password) {
  std::vector<std::string> args = {"unzip", "-p", "-P", password, path, kFillerName};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  auto start = Clock::now();
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "unzip", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc == ENOENT) return std::nullopt;
  if (rc != 0) throw BenchError(std::string("cannot start unzip: ") + std::strerror(rc));
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw BenchError(std::string("waiting for unzip: ") + std::strerror(errno));
  }
  double seconds = secondsSince(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw BenchError("unzip failed (status " + std::to_string(status) + ")");
  return seconds;
}

void benchOpen(const Workspace& ws, std::span<const std::uint8_t> filler) {
  auto exeView = ports::openFileView(ports::executablePath());
  auto exe = exeView->bytes();
  constexpr std::size_t kSizes = std::size(kSizesMB);
  std::uint64_t attached[kSizes];
  for (std::size_t i = 0; i < kSizes; ++i) {
    // The archive's own records take a few hundred bytes; the filler makes up the rest.
    std::size_t fillerSize = kSizesMB[i] * kMB - 512;
    attached[i] = writeArchive(ws.packedFile(i), exe, true, filler.first(fillerSize));
  }

  // Rounds visit every size in turn so that drift in the machine's load spreads evenly.
  std::vector<double> times[kSizes];
  for (std::size_t i = 0; i < kSizes; ++i) timeOpenAndFirstPage(ws.packedFile(i));  // warm-up
  for (int run = 0; run < kOpenRuns; ++run)
    for (std::size_t i = 0; i < kSizes; ++i) times[i].push_back(timeOpenAndFirstPage(ws.packedFile(i)));

  std::printf("Open + first extraction: open the executable, find the attached data, open the archive,\n"
              "extract index.html, close (executable image %zu bytes; median of %d runs)\n\n",
              exe.size(), kOpenRuns);
  std::printf("  %12s  %10s  %10s\n", "attached", "time", "vs 1 MB");
  double base = median(times[0]);
  for (std::size_t i = 0; i < kSizes; ++i) {
    double t = median(times[i]);
    std::printf("  %9.2f MB  %7.1f us  %10.2f\n", static_cast<double>(attached[i]) / kMB, t * 1e6, t / base);
  }
  std::printf("  target: flat (ratios near 1), the file is mapped rather than copied\n\n");
}

void benchThroughput(const Workspace& ws, std::span<const std::uint8_t> filler) {
  const std::string& path = ws.throughputFile();
  const std::string password = DeriveArchivePassword();
  // Flag bit 3 without a descriptor makes Debian's unzip (with its overlap check) assume a
  // descriptor after the data and refuse an entry followed by the central directory; the entry
  // is therefore not the last.
  writeArchive(path, {}, false, filler);
  std::vector<std::uint8_t> buffer(filler.size(), 1);

  std::vector<double> ours, theirs;
  bool haveUnzip = true;
  for (int round = 0; round < kThroughputRounds; ++round) {
    ours.push_back(timeOurExtraction(path, buffer, filler.size()));
    if (round == 0 && !std::equal(buffer.begin(), buffer.end(), filler.begin()))
      throw BenchError("our extraction returned other bytes than were stored");
    if (haveUnzip) {
      auto t = timeUnzip(path, password);
      haveUnzip = t.has_value();
      if (t) theirs.push_back(*t);
    }
  }

  double mb = static_cast<double>(filler.size()) / kMB;
  std::printf("Extraction of a %.0f MB encrypted stored entry into memory, CRC-32 checked\n"
              "(median of %d rounds, ours and unzip alternating)\n\n",
              mb, kThroughputRounds);
  double oursRate = mb / median(ours);
  std::printf("  %-28s %8.1f MB/s\n", "ours", oursRate);
  if (!haveUnzip) {
    std::printf("  unzip is not installed: no comparison\n");
    return;
  }
  double theirRate = mb / median(theirs);
  std::printf("  %-28s %8.1f MB/s\n", "unzip -p -P ... > /dev/null", theirRate);
  std::printf("  %-28s %8.2f   (target >= 2)\n", "ours / unzip", oursRate / theirRate);
}

}  // namespace
}  // namespace lumarin

int main() {
  using namespace lumarin;
  try {
    auto start = Clock::now();
    Workspace ws;
    std::printf("Archive benchmarks (1 MB = 1,048,576 bytes; files freshly written, so in the page cache)\n\n");
    std::vector<std::uint8_t> filler = randomBytes(static_cast<std::size_t>(kSizesMB[std::size(kSizesMB) - 1]) * kMB);
    benchOpen(ws, filler);
    benchThroughput(ws, std::span(filler).first(kThroughputMB * kMB));
    std::printf("\n(total %.1f s)\n", secondsSince(start));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "archive_bench: %s\n", e.what());
    return 1;
  }
}

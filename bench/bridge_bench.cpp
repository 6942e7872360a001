// How many call messages the bridge core reads, dispatches and answers per second, on one core,
// with ports that do no work: the core's share of a page-to-host round trip.
#include <chrono>
#include <cstdio>
#include <string>

#include "core/bridge/browser_external_module.h"
#include "core/bridge/ports/browser_port.h"
#include "core/bridge/ports/file_system_port.h"

using namespace lumarin;

namespace {

class CountingBrowser : public BrowserPort {
 public:
  void PostWebMessageAsJson(std::string_view json) override { bytes += json.size(), ++replies; }
  void ExecuteScript(std::string_view) override {}
  std::size_t bytes = 0, replies = 0;
};

class NullFileSystem : public FileSystemPort {
 public:
  bool fileExists(const std::string&) override { return false; }
  bool dirExists(const std::string&) override { return true; }
  bool deleteFile(const std::string&) override { return false; }
  bool deleteFolderTree(const std::string&) override { return false; }
  bool createFolders(const std::string&) override { return true; }
  FileWriteResult writeFileAtomically(const std::string&, std::span<const std::uint8_t> bytes, NewFileAccess) override {
    written += bytes.size();
    return {};
  }
  void removeStaleTemporaryFiles(const std::string&) override {}
  std::string knownFolder(KnownFolder) override { return "/tmp/"; }
  std::size_t written = 0;
};

// Calls per second for one message, measured over at least half a second.
double callsPerSecond(BrowserExternalModule& module, const std::string& message, CountingBrowser& browser) {
  using clock = std::chrono::steady_clock;
  std::size_t calls = 0;
  auto start = clock::now();
  double elapsed = 0;
  while (elapsed < 0.5) {
    for (int i = 0; i < 2000; ++i) module.EdgeBrowserWebMessageReceived(message, "file:///index.html");
    calls += 2000;
    elapsed = std::chrono::duration<double>(clock::now() - start).count();
  }
  if (browser.replies < calls) std::printf("warning: %zu calls got no reply\n", calls - browser.replies);
  browser.replies = 0;
  return calls / elapsed;
}

}  // namespace

int main() {
  CountingBrowser browser;
  NullFileSystem files;
  BridgeContext context;
  context.browser = &browser;
  context.files = &files;
  context.AppExecutableDir = "/opt/app/";
  BrowserExternalModule module(context, {"file://"});

  std::string hello = R"({"id":10001,"uuid":"0f8fad5b-d9cb-469f-a165-70867728950e","data":{}})";
  std::string line = "The quick brown fox jumps over the lazy dog, 0123456789 \u00e9\u00e8.\\n";
  std::string contents;
  while (contents.size() < 1024) contents += line;
  std::string write = R"({"id":30003,"uuid":"0f8fad5b-d9cb-469f-a165-70867728950e","data":{"filePath":"out/notes.txt","contents":")" +
                      contents + R"("}})";

  std::printf("Bridge core throughput (one core, ports doing no work)\n\n");
  double helloRate = callsPerSecond(module, hello, browser);
  std::printf("  hello                      %10.0f calls/s   (target >= 200000)   ratio %.2f\n", helloRate, helloRate / 200000);
  double writeRate = callsPerSecond(module, write, browser);
  std::printf("  writeTextFile, %4zu B text  %10.0f calls/s   %.1f MB/s of page text\n", contents.size(), writeRate,
              writeRate * contents.size() / 1e6);
  std::printf("\n  a browser round trip takes 235-350 us (about 3-4k calls/s): the core is %.0fx faster\n", helloRate / 4000);
  return 0;
}

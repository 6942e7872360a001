// Settings loading, measured side by side in one run:
//  1. the store's cost per line from 12,500 to 200,000 distinct keys, against splitting the same
//     text into trimmed lines and against putting the same names in a bare hash map. A hash map's
//     own cost per line creeps up as it outgrows the caches; the store keeping a flat ratio to it
//     means loading is linear in the text;
//  2. the store against a name-by-name search (a key list scanned for every line, the quadratic
//     way) on the same 25,000 lines;
//  3. LoadSettings of a packed settings file at the size limit, the most start-up ever reads.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/archive/zip_writer.h"
#include "core/settings/ini_store.h"
#include "core/settings/load_settings.h"
#include "core/text/blank_text.h"
#include "core/text/utf.h"

using namespace lumarin;

namespace {

// CPU time of this thread: on a shared machine, wall time would count the neighbours' turns.
double cpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// CPU milliseconds per call of work, over calls filling at least 30 ms.
double msPerCall(const std::function<void()>& work) {
  const double start = cpuMs();
  int calls = 0;
  do {
    work();
    ++calls;
  } while (cpuMs() - start < 30);
  return (cpuMs() - start) / calls;
}

// One [App] section of lines distinct keys, as a packer or a hand would write them.
std::string settingsText(std::size_t lines) {
  std::string text = "[App]\r\n";
  for (std::size_t i = 0; i < lines; ++i) text += "Key" + std::to_string(i) + " = value " + std::to_string(i) + "\r\n";
  return text;
}

// The part every reader pays: the lines, trimmed, with their "=" found.
std::size_t splitOnly(std::string_view text) {
  std::size_t found = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    const std::string_view line = trimBlanks(text.substr(0, end));
    found += line.find('=') != std::string_view::npos;
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return found;
}

// The names alone, ASCII-lower-cased, in a hash map: the floor of any indexed store.
std::size_t bareMap(const std::vector<std::string>& names) {
  std::unordered_map<std::string, std::string> map;
  for (const std::string& name : names) map[asciiLowerCopy(name)] = "value";
  return map.size();
}

// Every key looked up by scanning the keys read so far: the cost grows with the square of the lines.
std::size_t scanEveryName(std::string_view text) {
  struct Key {
    std::string name, value;
  };
  std::vector<Key> keys;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    const std::string_view line = trimBlanks(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view name = trimRightBlanks(line.substr(0, eq));
    auto it = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return equalsIgnoreAsciiCase(k.name, name); });
    if (it == keys.end()) keys.push_back({std::string(name), std::string(trimLeftBlanks(line.substr(eq + 1)))});
    else it->value = std::string(trimLeftBlanks(line.substr(eq + 1)));
  }
  return keys.size();
}

}  // namespace

int main() {
  std::printf("Settings loading (CPU time of one thread; medians of 5 rounds taking turns)\n\n");
  std::printf("  %8s  %9s  %9s  %9s  %9s  %11s\n", "lines", "store ms", "store", "split", "hash map", "store/map");
  std::printf("  %8s  %9s  %9s  %9s  %9s\n", "", "", "ns/line", "ns/line", "ns/line");
  double firstRatio = 0, lastRatio = 0;
  for (std::size_t lines : {12500u, 25000u, 50000u, 100000u, 200000u}) {
    const std::string text = settingsText(lines);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < lines; ++i) names.push_back("Key" + std::to_string(i));
    // Taking turns, so that the three see the same machine.
    IniStore store;
    std::size_t sink = 0;
    std::vector<double> storeTimes, splitTimes, mapTimes;
    for (int round = 0; round < 5; ++round) {
      storeTimes.push_back(msPerCall([&] { store.loadFromText(text); }));
      splitTimes.push_back(msPerCall([&] { sink += splitOnly(text); }));
      mapTimes.push_back(msPerCall([&] { sink += bareMap(names); }));
    }
    const double storeMs = median(storeTimes), splitMs = median(splitTimes), mapMs = median(mapTimes);
    if (store.ReadString("App", "key" + std::to_string(lines - 1), "") != "value " + std::to_string(lines - 1) || sink == 0)
      std::printf("warning: the store lost a key\n");
    const double perLine = 1e6 / static_cast<double>(lines);
    const double ratio = storeMs / mapMs;
    if (firstRatio == 0) firstRatio = ratio;
    lastRatio = ratio;
    std::printf("  %8zu  %9.2f  %9.0f  %9.0f  %9.0f  %11.2f\n", lines, storeMs, storeMs * perLine, splitMs * perLine,
                mapMs * perLine, ratio);
  }
  std::printf("\n  store/map, 200,000 against 12,500 lines: %.2f (at most about 1 when linear; a search per name gives 16)\n",
              lastRatio / firstRatio);

  const std::string text = settingsText(25000);
  IniStore store;
  const double indexedMs = msPerCall([&] { store.loadFromText(text); });
  std::size_t keys = 0;
  const double scanMs = msPerCall([&] { keys = scanEveryName(text); });
  std::printf("\n  25,000 lines: indexed store %.2f ms, name-by-name search %.0f ms: %.0fx faster\n", indexedMs, scanMs,
              scanMs / indexedMs);

  // The largest file start-up accepts, packed and encrypted as the packer writes it.
  std::string limitText = settingsText(0) + "ID=bench\r\nName=Bench\r\nDirName=app\r\n";
  for (std::size_t i = 0; limitText.size() < kMaxSettingsBytes; ++i) limitText += "Key" + std::to_string(i) + "=v\r\n";
  limitText.resize(kMaxSettingsBytes);
  VectorSink packed;
  ZipWriter writer(packed, "pw");
  writer.addFile(kSettingsEntryName, {reinterpret_cast<const std::uint8_t*>(limitText.data()), limitText.size()});
  writer.finish();
  ZipArchive zip = ZipArchive::open(packed.data);
  zip.setPassword("pw");
  IniStore loaded;
  const double loadMs = msPerCall([&] { LoadSettings(zip, loaded); });
  if (loaded.ReadString("App", "ID", "") != "bench") std::printf("warning: the packed settings did not load\n");
  std::printf("\n  LoadSettings of a %zu-byte settings file (the limit): %.2f ms\n", limitText.size(), loadMs);
  return 0;
}

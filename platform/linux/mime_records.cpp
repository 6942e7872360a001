#include "core/ports/mime_records.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "core/serving/mime_types.h"

namespace lumarin::ports {

namespace {

// Whole file as text; empty when it is missing or unreadable.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// shared-mime-info data folders, least important first, so that later ones override.
std::vector<std::string> mimeDataDirs() {
  std::vector<std::string> dirs;
  std::string systemDirs = environment("XDG_DATA_DIRS");
  if (systemDirs.empty()) systemDirs = "/usr/local/share:/usr/share";
  std::string_view rest = systemDirs;
  while (true) {
    const size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    if (!dir.empty()) dirs.insert(dirs.begin(), std::string(dir));
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  std::string userDir = environment("XDG_DATA_HOME");
  if (userDir.empty()) {
    const std::string home = environment("HOME");
    if (!home.empty()) userDir = home + "/.local/share";
  }
  if (!userDir.empty()) dirs.push_back(userDir);
  return dirs;
}

void append(std::vector<std::pair<std::string, std::string>>& to,
            std::vector<std::pair<std::string, std::string>> from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

std::vector<std::pair<std::string, std::string>> systemMimeRecords() {
  std::vector<std::pair<std::string, std::string>> records;
  for (const std::string& dir : mimeDataDirs()) {
    append(records, parseGlobsFile(readText(dir + "/mime/globs")));
  }
  append(records, parseMimeTypesFile(readText("/etc/mime.types")));
  return records;
}

}  // namespace lumarin::ports

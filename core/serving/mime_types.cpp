#include "core/serving/mime_types.h"

#include <exception>
#include <set>

#include "core/ports/mime_records.h"
#include "core/text/utf.h"

namespace lumarin {

namespace {

struct BuiltInRow {
  std::string_view extension;
  std::string_view type;
};

constexpr BuiltInRow kBuiltInRows[] = {
#include "core/serving/mime_builtin_table.inc"
};

constexpr BuiltInRow kWebFormatRows[] = {
#include "core/serving/mime_web_formats.inc"
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Calls onLine for every line of text, without its line break.
template <typename F>
void forEachLine(std::string_view text, F onLine) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    onLine(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

std::vector<std::string_view> splitBlanks(std::string_view line) {
  std::vector<std::string_view> words;
  size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    const size_t start = pos;
    while (pos < line.size() && !isBlank(line[pos])) ++pos;
    if (pos > start) words.push_back(line.substr(start, pos - start));
  }
  return words;
}

// "type/subtype" with both halves present.
bool looksLikeMediaType(std::string_view type) {
  const size_t slash = type.find('/');
  return slash != std::string_view::npos && slash > 0 && slash + 1 < type.size();
}

}  // namespace

MimeTable MimeTable::builtIn() {
  MimeTable table;
  for (const BuiltInRow& row : kBuiltInRows) {
    table.types_.emplace(asciiLowerCopy(row.extension), std::string(row.type));  // first row wins
  }
  return table;
}

void MimeTable::applyRecords(const std::vector<std::pair<std::string, std::string>>& records) {
  for (const auto& [extension, type] : records) {
    if (extension.size() < 2 || extension.front() != '.' || type.empty()) continue;
    types_.insert_or_assign(asciiLowerCopy(extension), asciiLowerCopy(type));
  }
}

std::string MimeTable::find(std::string_view extension) const {
  if (extension.empty()) return {};
  const auto it = types_.find(asciiLowerCopy(extension));
  return it == types_.end() ? std::string() : it->second;
}

std::string MimeTable::typeFor(std::string_view fileName) const {
  const std::string extension = fileExtension(fileName);
  std::string type = find(extension);
  if (type.empty()) type = webFormatType(extension);
  return type.empty() ? std::string(kDefaultMimeType) : type;
}

std::string_view webFormatType(std::string_view extension) {
  for (const BuiltInRow& row : kWebFormatRows) {
    if (equalsIgnoreAsciiCase(row.extension, extension)) return row.type;
  }
  return {};
}

std::string fileExtension(std::string_view fileName) {
  const size_t separator = fileName.find_last_of("/\\");
  if (separator != std::string_view::npos) fileName.remove_prefix(separator + 1);
  const size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return {};
  return asciiLowerCopy(fileName.substr(dot));
}

std::vector<std::pair<std::string, std::string>> parseMimeTypesFile(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> records;
  forEachLine(text, [&](std::string_view line) {
    line = line.substr(0, line.find('#'));
    const std::vector<std::string_view> words = splitBlanks(line);
    if (words.size() < 2 || !looksLikeMediaType(words[0])) return;
    const std::string type = asciiLowerCopy(words[0]);
    for (size_t i = 1; i < words.size(); ++i) {
      std::string_view extension = words[i];
      if (extension.front() == '.') extension.remove_prefix(1);
      if (extension.empty()) continue;
      records.emplace_back("." + asciiLowerCopy(extension), type);
    }
  });
  return records;
}

std::vector<std::pair<std::string, std::string>> parseGlobsFile(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> records;
  std::set<std::string, std::less<>> seen;
  forEachLine(text, [&](std::string_view line) {
    while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') return;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string_view type = line.substr(0, colon);
    const std::string_view glob = line.substr(colon + 1);
    if (!looksLikeMediaType(type) || glob.size() < 3 || glob.substr(0, 2) != "*.") return;
    const std::string_view extension = glob.substr(1);  // ".ext"
    for (size_t i = 1; i < extension.size(); ++i) {
      const char c = extension[i];
      const bool special = c == '*' || c == '?' || c == '[' || c == ']' || c == '\\' || c == '.';
      if (special || isBlank(c) || (c >= 'A' && c <= 'Z')) return;
    }
    if (!seen.emplace(extension).second) return;
    records.emplace_back(std::string(extension), asciiLowerCopy(type));
  });
  return records;
}

namespace StrUtils {

std::string GetFileMIMEType(std::string_view fileName) {
  static const MimeTable table = [] {
    MimeTable built = MimeTable::builtIn();
    try {
      built.applyRecords(ports::systemMimeRecords());
    } catch (const std::exception&) {
      // Unreadable OS records leave the built-in rows in charge.
    }
    return built;
  }();
  return table.typeFor(fileName);
}

}  // namespace StrUtils

}  // namespace lumarin

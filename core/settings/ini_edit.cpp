#include "core/settings/ini_edit.h"

#include <optional>
#include <vector>

#include "core/text/blank_text.h"
#include "core/text/utf.h"

namespace lumarin {
namespace {

struct Line {
  std::string_view body;
  std::string_view end;  // "\r\n", "\n", "\r" or "" for the last line
};

std::vector<Line> splitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = text.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      lines.push_back({text.substr(start), {}});
      break;
    }
    std::size_t endLen = (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n') ? 2 : 1;
    lines.push_back({text.substr(start, stop - start), text.substr(stop, endLen)});
    start = stop + endLen;
  }
  return lines;
}

std::optional<std::string_view> sectionName(std::string_view line) {
  line = trimBlanks(line);
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  return trimBlanks(line.substr(1, line.size() - 2));
}

std::string_view keyName(std::string_view line) {
  line = trimBlanks(line);
  return trimBlanks(line.substr(0, line.find('=')));
}

}  // namespace

std::string setIniValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value) {
  std::vector<Line> lines = splitLines(text);
  std::string_view newline = "\r\n";
  for (const Line& l : lines)
    if (!l.end.empty()) {
      newline = l.end;
      break;
    }
  std::string keyLine = std::string(key) + "=" + std::string(value);

  // The section's last block and, inside it, the key's last line.
  std::optional<std::size_t> blockEnd, keyAt;
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto name = sectionName(lines[i].body)) {
      inSection = equalsIgnoreAsciiCase(*name, section);
      if (inSection) blockEnd = i + 1, keyAt.reset();
      continue;
    }
    if (!inSection) continue;
    std::string_view body = trimBlanks(lines[i].body);
    if (body.empty() || body.front() == ';') continue;
    blockEnd = i + 1;
    if (equalsIgnoreAsciiCase(keyName(body), key)) keyAt = i;
  }

  std::string out;
  auto append = [&](std::string_view body, std::string_view end) {
    out += body;
    out += end;
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool last = i + 1 == lines.size();
    if (keyAt && i == *keyAt) {
      append(keyLine, lines[i].end);
      continue;
    }
    append(lines[i].body, lines[i].end);
    if (!keyAt && blockEnd && i + 1 == *blockEnd) {
      if (lines[i].end.empty()) out += newline;
      append(keyLine, last && lines[i].end.empty() ? std::string_view{} : newline);
    }
  }
  if (!blockEnd) {
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += newline;
    out += "[" + std::string(section) + "]";
    out += newline;
    out += keyLine;
    out += newline;
  }
  return out;
}

}  // namespace lumarin

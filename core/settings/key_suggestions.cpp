#include "core/settings/key_suggestions.h"

#include <algorithm>
#include <map>

#include "core/archive/version_resource.h"
#include "core/serving/file_request.h"
#include "core/settings/app_keys.h"
#include "core/text/blank_text.h"
#include "core/text/utf.h"

namespace lumarin {

namespace {

// Lines as the store reads them: CR LF, LF or CR end a line; a NUL ends the text.
std::vector<std::string_view> lines(std::string_view text) {
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return out;
}

// Optimal string alignment distance over ASCII-lower-cased text.
std::size_t distance(std::string_view a, std::string_view b) {
  const std::string x = asciiLowerCopy(a), y = asciiLowerCopy(b);
  std::vector<std::vector<std::size_t>> d(x.size() + 1, std::vector<std::size_t>(y.size() + 1));
  for (std::size_t i = 0; i <= x.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= y.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= x.size(); ++i) {
    for (std::size_t j = 1; j <= y.size(); ++j) {
      const std::size_t cost = x[i - 1] == y[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[x.size()][y.size()];
}

const KnownSection* findSection(std::string_view name) {
  for (const KnownSection& s : knownSettingsSections())
    if (equalsIgnoreAsciiCase(s.name, name)) return &s;
  return nullptr;
}

bool hasKey(const KnownSection& section, std::string_view key) {
  return std::any_of(section.keys.begin(), section.keys.end(), [&](std::string_view k) { return equalsIgnoreAsciiCase(k, key); });
}

std::vector<std::string_view> sectionNames() {
  std::vector<std::string_view> names;
  for (const KnownSection& s : knownSettingsSections()) names.push_back(s.name);
  return names;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// "App.Width" where App names a known section with that key: the section and the key.
std::optional<std::pair<const KnownSection*, std::string_view>> sectionPrefixed(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const KnownSection* section = findSection(trimBlanks(name.substr(0, dot)));
  const std::string_view key = trimBlanks(name.substr(dot + 1));
  if (!section || !hasKey(*section, key)) return std::nullopt;
  return std::pair{section, key};
}

}  // namespace

const std::vector<KnownSection>& knownSettingsSections() {
  static const std::vector<KnownSection> sections = [] {
    KnownSection app{kAppSection, {}};
    for (const AppKey* key : AppKeys::all()) app.keys.push_back(key->name);
    return std::vector<KnownSection>{app, {kVersionSection, {kVersionKeys.begin(), kVersionKeys.end()}}};
  }();
  return sections;
}

std::optional<std::string_view> nearestName(std::string_view name, std::span<const std::string_view> candidates) {
  const std::string_view trimmed = trimBlanks(name);
  // One edit in short names, two from five characters on, three from nine on; a known name's
  // start counts as one.
  const std::size_t allowed = trimmed.size() <= 4 ? 1 : trimmed.size() <= 8 ? 2 : 3;
  std::optional<std::string_view> best;
  std::size_t bestDistance = allowed + 1;
  for (std::string_view candidate : candidates) {
    const bool start = trimmed.size() >= 4 && trimmed.size() < candidate.size() &&
                       equalsIgnoreAsciiCase(candidate.substr(0, trimmed.size()), trimmed);
    const std::size_t d = start ? 1 : distance(trimmed, candidate);
    if (d < bestDistance) {
      best = candidate;
      bestDistance = d;
    }
  }
  return best;
}

std::optional<std::string> unknownKeyProblem(std::string_view sectionName, std::string_view key) {
  const KnownSection* section = findSection(sectionName);
  if (!section || hasKey(*section, key)) return std::nullopt;
  const std::string where = "[" + std::string(section->name) + "]";
  // "App.Width": the section written into the key; the key after the dot may be misspelt too.
  if (const std::size_t dot = key.find('.'); dot != std::string_view::npos) {
    if (const KnownSection* owner = findSection(trimBlanks(key.substr(0, dot)))) {
      const std::string_view rest = trimBlanks(key.substr(dot + 1));
      const std::optional<std::string_view> bare = hasKey(*owner, rest) ? std::optional(rest) : nearestName(rest, owner->keys);
      const std::string whole = quoted(key) + " is a key of that whole name, which the runtime ignores";
      if (!bare) return whole;
      if (owner == section) return whole + "; inside " + where + " write " + quoted(std::string(*bare) + "=");
      return whole + "; write " + quoted(std::string(*bare) + "=") + " under [" + std::string(owner->name) + "]";
    }
  }
  if (auto near = nearestName(key, section->keys))
    return where + " has no key " + quoted(key) + "; did you mean " + quoted(*near) + "?";
  return where + " has no key " + quoted(key) + "; the runtime ignores it";
}

std::vector<SettingsFinding> checkSettingsKeys(std::string_view text) {
  std::vector<SettingsFinding> findings;
  const KnownSection* section = nullptr;
  bool inSection = false;
  std::map<std::string, int> seen;  // "section\nkey" (folded) -> first line
  int number = 0;
  for (std::string_view raw : lines(text)) {
    ++number;
    const std::string_view line = trimBlanks(raw);
    if (line.empty() || line.front() == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string_view name = trimBlanks(line.substr(1, line.size() - 2));
      inSection = true;
      section = findSection(name);
      if (!section) {
        const auto names = sectionNames();
        const auto near = nearestName(name, names);
        findings.push_back({number, "[" + std::string(name) + "] is not a section the packed app reads; " +
                                        (near ? "did you mean [" + std::string(*near) + "]?" : "its keys are ignored")});
      }
      continue;
    }
    const std::size_t eq = line.find('=');
    const std::string_view key = eq == std::string_view::npos ? line : trimRightBlanks(line.substr(0, eq));
    if (!inSection) {
      const bool appKey = hasKey(knownSettingsSections().front(), key) || sectionPrefixed(key);
      findings.push_back({number, quoted(key) + " stands before any section and is ignored" +
                                      std::string(appKey ? "; keys of the app go under [App]" : "")});
      continue;
    }
    if (!section) continue;  // reported with its section header
    if (auto problem = unknownKeyProblem(section->name, key)) {
      findings.push_back({number, *problem});
      continue;
    }
    if (eq == std::string_view::npos)
      findings.push_back({number, quoted(key) + " has no \"=\", so the runtime reads its default"});
    const std::string folded = asciiLowerCopy(section->name) + "\n" + asciiLowerCopy(key);
    if (auto [it, first] = seen.emplace(folded, number); !first)
      findings.push_back({number, quoted(key) + " is given again (first on line " + std::to_string(it->second) +
                                      "); the last one counts"});
  }
  return findings;
}

SettingsKeyName splitSetName(std::string_view name) {
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos)
    if (const KnownSection* section = findSection(trimBlanks(name.substr(0, dot))))
      return {section->name, std::string(trimBlanks(name.substr(dot + 1)))};
  return {kAppSection, std::string(name)};
}

SettingsEncoding settingsEncoding(std::span<const std::uint8_t> bytes) {
  auto starts = [&](std::initializer_list<std::uint8_t> mark) {
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
  };
  if (starts({0xEF, 0xBB, 0xBF})) return SettingsEncoding::Utf8Mark;
  if (starts({0xFF, 0xFE}) || starts({0xFE, 0xFF})) return SettingsEncoding::Utf16Mark;
  if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b < 0x80; })) return SettingsEncoding::Ascii;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return isValidUtf8(text) ? SettingsEncoding::Utf8NoMark : SettingsEncoding::Ansi;
}

std::string startPageEntry(std::string_view dirName, std::string_view indexHtml) {
  const std::string address = "file:///" + std::string(indexHtml.substr(0, indexHtml.find('#')));
  auto plan = planFileRequest(address, dirName, "", PathStyle::Posix);
  return plan ? plan->archiveName : std::string();
}

}  // namespace lumarin

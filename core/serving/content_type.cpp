#include "core/serving/content_type.h"

#include <algorithm>
#include <set>

#include "core/text/utf.h"

namespace lumarin {

namespace {

constexpr std::size_t kPrescanBytes = 1024;

bool isSpace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool startsWithIgnoreCase(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.size() - std::min(at, text.size()) >= prefix.size() &&
         equalsIgnoreAsciiCase(text.substr(at, prefix.size()), prefix);
}

void skipSpaces(std::string_view s, std::size_t& pos) {
  while (pos < s.size() && isSpace(s[pos])) ++pos;
}

std::string_view bareType(std::string_view mediaType) {
  mediaType = mediaType.substr(0, mediaType.find(';'));
  while (!mediaType.empty() && isSpace(mediaType.back())) mediaType.remove_suffix(1);
  return mediaType;
}

bool endsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && equalsIgnoreAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

bool isXmlType(std::string_view type) {
  return equalsIgnoreAsciiCase(type, "application/xml") || equalsIgnoreAsciiCase(type, "text/xml") ||
         endsWithIgnoreCase(type, "+xml");
}

// ---- HTML: the prescan for a character encoding declaration, as the HTML standard describes it.

struct Attribute {
  std::string name, value;
};

// "Get an attribute": the next attribute of a tag, names and values lower-cased; nullopt at the
// tag's ">" (pos stays on it) or at the end of the bytes (pos goes to the end).
std::optional<Attribute> nextAttribute(std::string_view s, std::size_t& pos) {
  while (pos < s.size() && (isSpace(s[pos]) || s[pos] == '/')) ++pos;
  if (pos >= s.size() || s[pos] == '>') return std::nullopt;
  Attribute attribute;
  for (;; ++pos) {
    if (pos >= s.size()) return std::nullopt;
    const char c = s[pos];
    if (c == '=' && !attribute.name.empty()) break;
    if (isSpace(c)) {
      skipSpaces(s, pos);
      if (pos >= s.size()) return std::nullopt;
      if (s[pos] != '=') return attribute;
      break;
    }
    if (c == '/' || c == '>') return attribute;
    attribute.name += asciiLower(c);
  }
  ++pos;  // past "="
  skipSpaces(s, pos);
  if (pos >= s.size()) return std::nullopt;
  if (s[pos] == '"' || s[pos] == '\'') {
    const std::size_t end = s.find(s[pos], pos + 1);
    if (end == std::string_view::npos) {
      pos = s.size();
      return std::nullopt;
    }
    attribute.value = asciiLowerCopy(s.substr(pos + 1, end - pos - 1));
    pos = end + 1;
    return attribute;
  }
  if (s[pos] == '>') return attribute;
  while (pos < s.size() && !isSpace(s[pos]) && s[pos] != '>') attribute.value += asciiLower(s[pos++]);
  if (pos >= s.size()) return std::nullopt;
  return attribute;
}

// The label after "charset=" in a Content-Type value, as a <meta content> gives it (lower case).
std::optional<std::string> charsetOfContent(std::string_view content) {
  std::size_t pos = 0;
  for (;;) {
    const std::size_t at = content.find("charset", pos);
    if (at == std::string::npos) return std::nullopt;
    pos = at + 7;
    skipSpaces(content, pos);
    if (pos < content.size() && content[pos] == '=') break;
  }
  ++pos;
  skipSpaces(content, pos);
  if (pos >= content.size()) return std::nullopt;
  if (content[pos] == '"' || content[pos] == '\'') {
    const std::size_t end = content.find(content[pos], pos + 1);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(content.substr(pos + 1, end - pos - 1));
  }
  std::size_t end = pos;
  while (end < content.size() && !isSpace(content[end]) && content[end] != ';') ++end;
  return std::string(content.substr(pos, end - pos));
}

// The encoding one <meta> names, its attributes read from pos (past "<meta" and one more byte).
std::optional<std::string> metaEncoding(std::string_view s, std::size_t& pos) {
  std::set<std::string> seen;
  bool gotPragma = false;
  std::optional<bool> needPragma;
  std::string charset;
  while (std::optional<Attribute> attribute = nextAttribute(s, pos)) {
    if (!seen.insert(attribute->name).second) continue;
    if (attribute->name == "http-equiv") {
      gotPragma = gotPragma || attribute->value == "content-type";
    } else if (attribute->name == "content" && charset.empty()) {
      if (std::optional<std::string> label = charsetOfContent(attribute->value)) {
        charset = *label;
        needPragma = true;
      }
    } else if (attribute->name == "charset" && charset.empty()) {
      charset = attribute->value;
      needPragma = false;
    }
  }
  if (charset.empty() || !needPragma || (*needPragma && !gotPragma)) return std::nullopt;
  return charset;
}

std::optional<std::string> htmlDeclaredEncoding(std::string_view s) {
  s = s.substr(0, kPrescanBytes);
  std::size_t pos = 0;
  while (pos < s.size()) {
    if (s.substr(pos, 4) == "<!--") {
      const std::size_t end = s.find("-->", pos + 2);  // "<!-->" is a whole comment
      if (end == std::string_view::npos) return std::nullopt;
      pos = end + 3;
      continue;
    }
    if (startsWithIgnoreCase(s, pos, "<meta") && pos + 5 < s.size() && (isSpace(s[pos + 5]) || s[pos + 5] == '/')) {
      pos += 6;
      if (std::optional<std::string> label = metaEncoding(s, pos)) return label;
    } else if (s[pos] == '<' && pos + 1 < s.size() &&
               (isAsciiLetter(s[pos + 1]) || (s[pos + 1] == '/' && pos + 2 < s.size() && isAsciiLetter(s[pos + 2])))) {
      // Any other tag: its attributes are read so that a ">" in a quoted value does not end it.
      while (pos < s.size() && !isSpace(s[pos]) && s[pos] != '>') ++pos;
      while (nextAttribute(s, pos)) {
      }
    } else if (s.substr(pos, 2) == "<!" || s.substr(pos, 2) == "</" || s.substr(pos, 2) == "<?") {
      pos = s.find('>', pos);
      if (pos == std::string_view::npos) return std::nullopt;
    }
    ++pos;
  }
  return std::nullopt;
}

// ---- XML: <?xml version="1.0" encoding="..."?> at the very start.

std::optional<std::string> xmlDeclaredEncoding(std::string_view s) {
  if (s.substr(0, 5) != "<?xml" || s.size() < 6 || !isSpace(s[5])) return std::nullopt;
  const std::size_t end = s.find("?>");
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view declaration = s.substr(0, end);
  for (std::size_t at = declaration.find("encoding"); at != std::string_view::npos;
       at = declaration.find("encoding", at + 1)) {
    if (!isSpace(declaration[at - 1])) continue;
    std::size_t pos = at + 8;
    skipSpaces(declaration, pos);
    if (pos >= declaration.size() || declaration[pos] != '=') continue;
    ++pos;
    skipSpaces(declaration, pos);
    if (pos >= declaration.size() || (declaration[pos] != '"' && declaration[pos] != '\'')) return std::nullopt;
    const std::size_t close = declaration.find(declaration[pos], pos + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(declaration.substr(pos + 1, close - pos - 1));
  }
  return std::nullopt;
}

// ---- CSS: a style sheet that starts with the bytes @charset "label"; (in its first 1024 bytes).

std::optional<std::string> cssDeclaredEncoding(std::string_view s) {
  constexpr std::string_view kStart = "@charset \"";
  s = s.substr(0, kPrescanBytes);
  if (s.substr(0, kStart.size()) != kStart) return std::nullopt;
  const std::size_t end = s.find("\";", kStart.size());
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(s.substr(kStart.size(), end - kStart.size()));
}

// The labels of UTF-8 in the Encoding standard.
bool isUtf8Label(std::string_view label) {
  while (!label.empty() && isSpace(label.front())) label.remove_prefix(1);
  while (!label.empty() && isSpace(label.back())) label.remove_suffix(1);
  constexpr std::string_view kLabels[] = {"unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8",
                                          "utf-8",             "utf8",          "x-unicode20utf8"};
  return std::any_of(std::begin(kLabels), std::end(kLabels),
                     [&](std::string_view utf8) { return equalsIgnoreAsciiCase(label, utf8); });
}

}  // namespace

bool isTextMediaType(std::string_view mediaType) {
  const std::string_view type = bareType(mediaType);
  constexpr std::string_view kTextApplicationTypes[] = {
      "application/javascript", "application/x-javascript", "application/ecmascript",
      "application/x-ecmascript", "application/json", "application/xml"};
  return startsWithIgnoreCase(type, 0, "text/") || endsWithIgnoreCase(type, "+json") ||
         endsWithIgnoreCase(type, "+xml") ||
         std::any_of(std::begin(kTextApplicationTypes), std::end(kTextApplicationTypes),
                     [&](std::string_view text) { return equalsIgnoreAsciiCase(type, text); });
}

std::optional<std::string> declaredEncoding(std::string_view mediaType, std::span<const std::uint8_t> head) {
  const std::string_view type = bareType(mediaType);
  const std::string_view bytes(reinterpret_cast<const char*>(head.data()), head.size());
  if (equalsIgnoreAsciiCase(type, "text/html")) return htmlDeclaredEncoding(bytes);
  if (isXmlType(type)) return xmlDeclaredEncoding(bytes);
  if (equalsIgnoreAsciiCase(type, "text/css")) return cssDeclaredEncoding(bytes);
  return std::nullopt;
}

std::string answerMediaType(std::string_view mediaType, std::span<const std::uint8_t> body) {
  std::string type(mediaType);
  if (!isTextMediaType(type) || type.find(';') != std::string::npos) return type;
  const std::optional<std::string> label = declaredEncoding(type, body);
  if (label && !label->empty() && !isUtf8Label(*label)) return type;
  return type + "; charset=utf-8";
}

}  // namespace lumarin

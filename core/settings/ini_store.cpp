// The settings file: decoding, integer syntax and the in-memory INI store.
#include "core/settings/ini_store.h"

#include <algorithm>

#include "core/text/blank_text.h"
#include "core/text/utf.h"

namespace lumarin {

namespace {

bool startsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> mark) {
  return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

// UTF-16 code units from byte pairs; an odd last byte is dropped (it cannot form a unit).
std::string decodeUtf16(std::span<const std::uint8_t> bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned hi = bigEndian ? bytes[i] : bytes[i + 1];
    const unsigned lo = bigEndian ? bytes[i + 1] : bytes[i];
    units.push_back(static_cast<char16_t>((hi << 8) | lo));
  }
  return utf16ToUtf8(units);
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Splits text into lines at CR LF, LF or CR; a NUL ends the text. A final line end does not
// start another (empty) line, which would be skipped anyway.
std::vector<std::string_view> splitLines(std::string_view text) {
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

}  // namespace

std::string decodeSettingsText(std::span<const std::uint8_t> bytes,
                               const std::function<std::string(std::string_view)>& ansiToUtf8) {
  if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()) + 3, bytes.size() - 3);
    // The store holds well-formed UTF-8: ill-formed sequences become U+FFFD.
    return isValidUtf8(text) ? std::string(text) : utf16ToUtf8(utf8ToUtf16(text));
  }
  if (startsWith(bytes, {0xFF, 0xFE})) return decodeUtf16(bytes.subspan(2), /*bigEndian=*/false);
  if (startsWith(bytes, {0xFE, 0xFF})) return decodeUtf16(bytes.subspan(2), /*bigEndian=*/true);
  return ansiToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::int32_t> parseSettingsInteger(std::string_view text) {
  // "0x"/"0X" at the very start of a text longer than two characters reads as "$". The general
  // prefix rule below accepts "0x" as well, so this only matters for the exact spelling of the
  // rule; it is kept literal.
  std::string rewritten;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    rewritten = "$";
    rewritten += text.substr(2);
    text = rewritten;
  }

  size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;  // leading blanks (spaces)

  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }

  std::string_view rest = text.substr(pos);
  bool hex = false;
  if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
    hex = true;
    rest.remove_prefix(1);
  } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    hex = true;
    rest.remove_prefix(2);
  }
  if (rest.empty()) return std::nullopt;  // no digit at all

  if (hex) {
    // All 32 bits may be used; more than 32 significant bits is not a number.
    std::uint32_t value = 0;
    for (const char c : rest) {
      const int digit = hexDigitValue(c);
      if (digit < 0 || value > 0x0FFFFFFFu) return std::nullopt;
      value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    if (negative) value = 0u - value;  // two's complement, as the 32-bit pattern
    return static_cast<std::int32_t>(value);
  }

  // Decimal: the magnitude must fit the signed 32-bit range (2147483648 only when negative).
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t value = 0;
  for (const char c : rest) {
    if (!isDecimalDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

void IniStore::loadFromText(std::string_view text) {
  sections_.clear();
  Section* current = nullptr;  // lines before the first section header are ignored

  for (const std::string_view rawLine : splitLines(text)) {
    const std::string_view line = trimBlanks(rawLine);
    if (line.empty() || line.front() == ';') continue;

    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      // A repeated header reopens the section: repeated sections merge.
      current = &sections_[asciiLowerCopy(trimBlanks(line.substr(1, line.size() - 2)))];
      continue;
    }
    if (current == nullptr) continue;

    std::string_view name = line;
    std::optional<std::string> value;  // a line without "=" declares a key without a value
    if (const size_t eq = line.find('='); eq != std::string_view::npos) {
      name = trimRightBlanks(line.substr(0, eq));
      value = std::string(trimLeftBlanks(line.substr(eq + 1)));
    }
    // The last occurrence counts, a later bare key included (the key then has no value).
    (*current)[asciiLowerCopy(name)] = std::move(value);
  }
}

void IniStore::clear() { sections_.clear(); }

bool IniStore::empty() const { return sections_.empty(); }

std::optional<std::string> IniStore::value(std::string_view section, std::string_view key) const {
  const auto s = sections_.find(asciiLowerCopy(section));
  if (s == sections_.end()) return std::nullopt;
  const auto k = s->second.find(asciiLowerCopy(key));
  if (k == s->second.end()) return std::nullopt;
  return k->second;
}

std::string IniStore::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
  std::optional<std::string> v = value(section, key);
  return v ? std::move(*v) : std::string(defaultValue);
}

std::int32_t IniStore::ReadInteger(std::string_view section, std::string_view key,
                                   std::int32_t defaultValue) const {
  return parseSettingsInteger(ReadString(section, key, "")).value_or(defaultValue);
}

bool IniStore::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

}  // namespace lumarin

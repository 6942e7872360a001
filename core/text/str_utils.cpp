#include "core/text/str_utils.h"

#include "core/text/utf.h"

namespace lumarin::StrUtils {

namespace {

void appendUnicodeEscape(std::string& out, char32_t unit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\u";
  out.push_back(kHex[(unit >> 12) & 0xF]);
  out.push_back(kHex[(unit >> 8) & 0xF]);
  out.push_back(kHex[(unit >> 4) & 0xF]);
  out.push_back(kHex[unit & 0xF]);
}

}  // namespace

std::string StringToJsonString(std::string_view value) {
  std::string out;
  out.reserve(value.size() + value.size() / 8 + 2);
  out.push_back('"');
  size_t pos = 0;
  while (pos < value.size()) {
    const size_t start = pos;
    const char32_t cp = nextCodePoint(value, pos);
    switch (cp) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '/': out += "\\/"; continue;
      case '\b': out += "\\b"; continue;
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\f': out += "\\f"; continue;
      case '\r': out += "\\r"; continue;
      default: break;
    }
    if (cp < 0x20) {
      appendUnicodeEscape(out, cp);
    } else if (cp < 0x20AC) {
      out.append(value.substr(start, pos - start));  // well-formed, so copied byte for byte
    } else if (cp <= 0xFFFF) {
      appendUnicodeEscape(out, cp);  // U+FFFD from ill-formed input lands here too
    } else {
      const char32_t v = cp - 0x10000;
      appendUnicodeEscape(out, 0xD800 + (v >> 10));
      appendUnicodeEscape(out, 0xDC00 + (v & 0x3FF));
    }
  }
  out.push_back('"');
  return out;
}

std::vector<std::string> ExplodeStrings(std::string_view separator, std::string_view value) {
  std::vector<std::string> parts;
  if (separator.empty()) {
    parts.emplace_back(value);
    return parts;
  }
  size_t start = 0;
  for (size_t hit = value.find(separator); hit != std::string_view::npos;
       hit = value.find(separator, start)) {
    parts.emplace_back(value.substr(start, hit - start));
    start = hit + separator.size();
  }
  parts.emplace_back(value.substr(start));
  return parts;
}

}  // namespace lumarin::StrUtils

#include "core/text/base64.h"

namespace lumarin {

namespace {

constexpr int kSkip = -2;
constexpr int kFill = -3;
constexpr int kInvalid = -1;

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  switch (c) {
    case '+': return 62;
    case '/': return 63;
    case '=': return kFill;
    case ' ': case '\t': case '\r': case '\n': return kSkip;
    default: return kInvalid;
  }
}

bool fail(std::vector<std::uint8_t>& bytes, std::string& error, std::string message) {
  bytes.clear();
  error = "Invalid Base64 data: " + message;
  return false;
}

}  // namespace

bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes, std::string& error) {
  bytes.clear();
  bytes.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t group = 0;
  int inGroup = 0;  // characters of the current group of four
  int fill = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int v = sextet(text[i]);
    if (v == kSkip) continue;
    if (v == kInvalid || (v >= 0 && fill > 0)) {
      // Everything before it was ASCII, so the index is the same in any encoding of the text.
      return fail(bytes, error, "unexpected character at index " + std::to_string(i));
    }
    if (v == kFill) {
      ++fill;
      continue;
    }
    group = (group << 6) | static_cast<std::uint32_t>(v);
    if (++inGroup == 4) {
      bytes.push_back(static_cast<std::uint8_t>(group >> 16));
      bytes.push_back(static_cast<std::uint8_t>(group >> 8));
      bytes.push_back(static_cast<std::uint8_t>(group));
      group = 0;
      inGroup = 0;
    }
  }
  // A last group of two characters holds one byte (fill "=="), of three two bytes (fill "=").
  if (inGroup == 1 || (fill > 0 && (inGroup == 0 || inGroup + fill != 4))) {
    return fail(bytes, error, "the text does not end with a whole group of characters");
  }
  if (inGroup == 2) {
    bytes.push_back(static_cast<std::uint8_t>(group >> 4));
  } else if (inGroup == 3) {
    bytes.push_back(static_cast<std::uint8_t>(group >> 10));
    bytes.push_back(static_cast<std::uint8_t>(group >> 2));
  }
  return true;
}

}  // namespace lumarin

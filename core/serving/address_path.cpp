#include "core/serving/address_path.h"

#include "core/text/utf.h"

namespace lumarin {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte that the escape at path[at] stands for, or -1 when there is no escape there.
int escapedByte(std::string_view path, std::size_t at) {
  if (at + 2 >= path.size() || path[at] != '%') return -1;
  const int high = hexValue(path[at + 1]), low = hexValue(path[at + 2]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// How many bytes the UTF-8 sequence that starts with `lead` has; 0 for a byte that starts none.
std::size_t sequenceLength(unsigned lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::string decodeAddressPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  std::size_t i = 0;
  while (i < path.size()) {
    const int lead = escapedByte(path, i);
    const std::size_t length = lead < 0 ? 0 : sequenceLength(static_cast<unsigned>(lead));
    std::string bytes;
    for (std::size_t k = 0; k < length; ++k) {
      const int byte = escapedByte(path, i + 3 * k);
      if (byte < 0) break;
      bytes += static_cast<char>(byte);
    }
    const bool separatorOrEnd = bytes == "/" || bytes == "\\" || bytes == std::string(1, '\0');
    if (length > 0 && bytes.size() == length && !separatorOrEnd && isValidUtf8(bytes)) {
      out += bytes;
      i += 3 * length;
    } else {
      out += path[i++];
    }
  }
  return out;
}

}  // namespace lumarin

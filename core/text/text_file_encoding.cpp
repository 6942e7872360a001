#include "core/text/text_file_encoding.h"

namespace lumarin {

std::string encodeTextFile(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::string out = "\xEF\xBB\xBF";
  out.reserve(out.size() + text.size() + text.size() / 16 + 2);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      out.append(text.substr(pos));
      out += "\r\n";
      break;
    }
    out.append(text.substr(pos, end - pos));
    out += "\r\n";
    pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return out;
}

}  // namespace lumarin

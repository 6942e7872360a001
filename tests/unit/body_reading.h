// Reading an answer's body the way a browser does, in pieces, for the serving tests.
#pragma once
#include <string>
#include <vector>

#include "core/serving/response_body.h"

namespace lumarin::testing {

struct BodyText {
  std::string bytes;    // what was read before the end or a failure
  std::string failure;  // empty when the body ended cleanly
};

inline BodyText readBody(ResponseBody& body, std::size_t piece = 8192) {
  BodyText text;
  std::vector<std::uint8_t> buffer(piece);
  for (;;) {
    const BodyRead read = body.read(buffer);
    if (read.failed()) {
      text.failure = read.failure;
      return text;
    }
    if (read.count == 0) return text;
    text.bytes.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(read.count));
  }
}

// The whole body; a failure shows as its text in brackets, so that a comparison names it.
inline std::string readAll(ResponseBody& body) {
  BodyText text = readBody(body);
  return text.failure.empty() ? text.bytes : text.bytes + "[" + text.failure + "]";
}

}  // namespace lumarin::testing

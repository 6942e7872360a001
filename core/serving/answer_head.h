// The status line and header fields of a file's answer: what both browsers are told beside the
// bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/serving/byte_range.h"

namespace lumarin {

struct HeaderField {
  std::string name;
  std::string value;
};

struct AnswerHead {
  int status = 200;
  std::string reason = "OK";
  std::vector<HeaderField> fields;
};

// 200 with the whole file, 206 with one range (Content-Range: bytes a-b/total) or 416 when the
// range lies past the end (Content-Range: bytes */total, no body). Files always offer ranges
// (Accept-Ranges: bytes); Content-Length counts the bytes sent; the type (mediaType as answered,
// with its charset) goes with the bytes, not with a 416.
AnswerHead fileAnswerHead(const ByteRange& range, std::uint64_t total, std::string_view mediaType);

// The fields as one text, "Name: value" lines joined by CR LF.
std::string headerText(const std::vector<HeaderField>& fields);

}  // namespace lumarin

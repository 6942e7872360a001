#include "core/serving/answer_head.h"

namespace lumarin {

AnswerHead fileAnswerHead(const ByteRange& range, std::uint64_t total, std::string_view mediaType) {
  AnswerHead head;
  const std::string size = std::to_string(total);
  switch (range.kind) {
    case ByteRange::Kind::Whole:
      break;
    case ByteRange::Kind::Partial:
      head.status = 206;
      head.reason = "Partial Content";
      break;
    case ByteRange::Kind::Unsatisfiable:
      head.status = 416;
      head.reason = "Range Not Satisfiable";
      head.fields = {{"Accept-Ranges", "bytes"}, {"Content-Range", "bytes */" + size}, {"Content-Length", "0"}};
      return head;
  }
  head.fields = {{"Content-Type", std::string(mediaType)}, {"Accept-Ranges", "bytes"},
                 {"Content-Length", std::to_string(range.length)}};
  if (range.kind == ByteRange::Kind::Partial)
    head.fields.push_back({"Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                std::to_string(range.first + range.length - 1) + "/" + size});
  return head;
}

std::string headerText(const std::vector<HeaderField>& fields) {
  std::string text;
  for (const HeaderField& field : fields) {
    if (!text.empty()) text += "\r\n";
    text += field.name;
    text += ": ";
    text += field.value;
  }
  return text;
}

}  // namespace lumarin

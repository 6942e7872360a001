// The answer to a page's request for a file address: the status, header fields and bytes from the
// first of the three places that has the file, nothing when none has it, or why an existing file
// could not be read.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/archive/zip_reader.h"
#include "core/serving/answer_head.h"
#include "core/serving/response_body.h"
#include "core/system/app_paths.h"

namespace lumarin {

// Files up to this size are answered from memory, read whole; larger ones are read as the
// browser reads the answer, so that a film or a large data file never sits in memory whole.
inline constexpr std::uint64_t kStreamedAnswerBytes = 1 << 20;
// The most an answer read whole holds in memory (a file that grows past it while being read).
inline constexpr std::uint64_t kMaxServedBytes = kMaxInMemoryEntryBytes;

struct FileSources {
  const ZipArchive* archive = nullptr;  // may be absent
  std::string appDirName;               // the app's folder inside the archive
  std::string programFolder;            // the executable's folder, ending with a separator
  PathStyle style = kNativePathStyle;
};

struct FileAnswer {
  enum class Kind { Found, NotFound, Unreadable };
  Kind kind = Kind::NotFound;
  // Found: 200 with the whole file, 206 with the range asked for, 416 for a range past the end.
  AnswerHead head;
  // Found: the bytes to send, which can outlive the request; Unreadable: empty.
  std::shared_ptr<ResponseBody> body;
  // The type from the name's extension; when Found, with its parameters as the Content-Type
  // field carries it (answerMediaType: the charset of text).
  std::string mediaType;
  std::string failure;  // Unreadable: what could not be read, and why
};

// nullopt when the address is not a file address (the browser handles it). Otherwise the archive
// entry, then the program folder, then the absolute path; the first that exists answers. On the
// disk only regular files count. range is the request's Range header (chooseByteRange).
std::optional<FileAnswer> answerFileRequest(std::string_view address, const FileSources& sources,
                                            std::optional<std::string_view> range = std::nullopt);

}  // namespace lumarin

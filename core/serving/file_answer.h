// The answer to a page's request for a file address: the file's bytes and type from the first of
// the three places that has it, nothing when none has it, or why an existing file could not be read.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/archive/zip_reader.h"
#include "core/system/app_paths.h"

namespace lumarin {

// The most one answer holds in memory, from the archive or the disk. A larger file is Unreadable
// (answered with a failure) until answers are streamed.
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
  // Found: the whole file, shared so a response body can outlive the request.
  std::shared_ptr<const std::vector<std::uint8_t>> body;
  // The type from the name's extension; when Found, with its parameters as the Content-Type line
  // carries it (answerMediaType: the charset of text).
  std::string mediaType;
  std::string failure;  // Unreadable: what could not be read, and why
};

// nullopt when the address is not a file address (the browser handles it). Otherwise the archive
// entry, then the program folder, then the absolute path; the first that exists answers. On the
// disk only regular files count.
std::optional<FileAnswer> answerFileRequest(std::string_view address, const FileSources& sources);

}  // namespace lumarin

// Answering the page's requests for file addresses: where to look, in which order, and the type.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/serving/content_type.h"
#include "core/system/app_paths.h"

namespace lumarin {

// The three places a file address is answered from, tried in this order; empty means "skip".
struct FileRequestPlan {
  std::string archiveName;       // DirName + "/" + path, when DirName is set
  std::string programFolderPath; // the program folder + path with native separators
  std::string absolutePath;      // the address as received without "file:///" (Posix: with "/" in front)
  std::string mediaType;         // from the path's extension; ".js" always "application/javascript"
};

// nullopt when the address does not start with "file:///" (any case): the browser handles it.
// The path drops every "file:///" (case-sensitive), is cut at the first "?" or "#", and has its
// percent-escapes decoded (decodeAddressPath); nothing is normalised. The absolute candidate is the
// address as received, without "file:///" and neither cut nor decoded.
std::optional<FileRequestPlan> planFileRequest(std::string_view address, std::string_view appDirName,
                                               std::string_view programFolder, PathStyle style);

}  // namespace lumarin

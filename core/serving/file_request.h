// Answering the page's requests for file addresses: where to look, in which order, and the type.
#pragma once
#include <optional>
#include <string>
#include <string_view>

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
// The path drops every "file:///" (case-sensitive), is cut at the first "?", and has "%20" turned
// into spaces; nothing else is decoded or normalised.
std::optional<FileRequestPlan> planFileRequest(std::string_view address, std::string_view appDirName,
                                               std::string_view programFolder, PathStyle style);

// The one header line of every answer: "Content-Type: <type>; charset=utf-8".
std::string contentTypeHeader(std::string_view mediaType);

}  // namespace lumarin

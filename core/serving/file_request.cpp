#include "core/serving/file_request.h"

#include <algorithm>

#include "core/archive/archive_layout.h"
#include "core/serving/address_path.h"
#include "core/serving/mime_types.h"
#include "core/text/utf.h"

namespace lumarin {

namespace {

constexpr std::string_view kFilePrefix = "file:///";

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(from, start)) != std::string_view::npos; start = at + from.size()) {
    out.append(text, start, at - start);
    out += to;
  }
  out.append(text, start);
  return out;
}

}  // namespace

std::optional<FileRequestPlan> planFileRequest(std::string_view address, std::string_view appDirName,
                                               std::string_view programFolder, PathStyle style) {
  if (address.size() < kFilePrefix.size() || !equalsIgnoreAsciiCase(address.substr(0, kFilePrefix.size()), kFilePrefix))
    return std::nullopt;

  // An upper-case "FILE:///" passes the test above but stays in the path: the removal is exact.
  const std::string raw = replaceAll(address, kFilePrefix, "");
  const std::string path = decodeAddressPath(std::string_view(raw).substr(0, raw.find_first_of("?#")));

  FileRequestPlan plan;
  plan.mediaType = fileExtension(path) == ".js" ? "application/javascript" : StrUtils::GetFileMIMEType(path);
  if (!appDirName.empty()) plan.archiveName = appEntryName(appDirName, path);

  if (!programFolder.empty()) {
    std::string local = path;
    if (style == PathStyle::Windows) std::replace(local.begin(), local.end(), '/', '\\');
    plan.programFolderPath.assign(programFolder);
    plan.programFolderPath += local;
  }

  if (!raw.empty()) plan.absolutePath = style == PathStyle::Posix ? "/" + raw : raw;
  return plan;
}

}  // namespace lumarin

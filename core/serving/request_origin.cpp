#include "core/serving/request_origin.h"

#include <string>

#include "core/bridge/sender_check.h"
#include "core/ports/files.h"
#include "core/serving/file_request.h"
#include "core/text/utf.h"

namespace lumarin {

namespace {

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoreAsciiCase(text.substr(0, prefix.size()), prefix);
}

std::string_view withoutFragment(std::string_view address) { return address.substr(0, address.find('#')); }

bool isOfOrigin(std::string_view address, std::string_view origin) {
  // blob:<origin>/<id> belongs to the origin that made it.
  if (startsWithIgnoreCase(address, "blob:")) address.remove_prefix(5);
  const std::string found = documentOrigin(address);
  return !found.empty() && found == asciiLowerCopy(origin);
}

bool inheritsItsOrigin(std::string_view address) {
  const std::string_view document = withoutFragment(address.substr(0, address.find('?')));
  return equalsIgnoreAsciiCase(document, "about:srcdoc") || equalsIgnoreAsciiCase(document, "about:blank");
}

}  // namespace

bool mayReadAppAddress(std::string_view requestAddress, const AppRequestSender& sender, std::string_view appOrigin) {
  if (sender.origin && !isOfOrigin(*sender.origin, appOrigin)) return false;
  if (sender.referrer && !inheritsItsOrigin(*sender.referrer) && !isOfOrigin(*sender.referrer, appOrigin)) return false;
  if (!sender.topDocument.empty() && !isOfOrigin(sender.topDocument, appOrigin) &&
      withoutFragment(sender.topDocument) != withoutFragment(requestAddress)) {
    return false;
  }
  return true;
}

bool isAppOwnFile(std::string_view fileAddress, const FileSources& sources) {
  // The scheme in any case, as the engine may hand it on before it loads the address.
  std::string address(fileAddress);
  if (startsWithIgnoreCase(address, "file:")) address.replace(0, 5, "file:");
  const std::optional<FileRequestPlan> plan =
      planFileRequest(address, sources.appDirName, sources.programFolder, sources.style);
  if (!plan) return false;
  if (!plan->archiveName.empty() && sources.archive && sources.archive->FindFile(plan->archiveName) >= 0) return true;
  if (plan->programFolderPath.empty()) return false;
  try {
    const std::unique_ptr<OpenedFile> file = ports::openForReading(plan->programFolderPath);
    return file && file->type() == OpenedFile::Type::Regular;
  } catch (const FileError&) {
    return false;
  }
}

}  // namespace lumarin

#include "core/serving/file_answer.h"

#include "core/archive/zip_reader.h"
#include "core/messages/limit_messages.h"
#include "core/ports/files.h"
#include "core/serving/content_type.h"
#include "core/serving/file_request.h"

namespace lumarin {

namespace {

FileAnswer found(FileAnswer answer, std::vector<std::uint8_t> bytes) {
  answer.kind = FileAnswer::Kind::Found;
  answer.mediaType = answerMediaType(answer.mediaType, bytes);
  answer.body = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  return answer;
}

FileAnswer unreadable(FileAnswer answer, std::string failure) {
  answer.kind = FileAnswer::Kind::Unreadable;
  answer.failure = std::move(failure);
  return answer;
}

std::string tooLarge(const std::string& name) {
  return name + " is larger than " + byteSizeText(kMaxServedBytes) + ", the most one answer holds in memory";
}

}  // namespace

std::optional<FileAnswer> answerFileRequest(std::string_view address, const FileSources& sources) {
  const std::optional<FileRequestPlan> plan =
      planFileRequest(address, sources.appDirName, sources.programFolder, sources.style);
  if (!plan) return std::nullopt;

  FileAnswer answer;
  answer.mediaType = plan->mediaType;
  if (!plan->archiveName.empty() && sources.archive && sources.archive->FindFile(plan->archiveName) >= 0) {
    ExtractResult result;
    std::vector<std::uint8_t> bytes = sources.archive->extract(plan->archiveName, &result, kMaxServedBytes);
    if (result == ExtractResult::TooLarge) return unreadable(std::move(answer), tooLarge(plan->archiveName));
    if (result != ExtractResult::Ok)
      return unreadable(std::move(answer), "cannot extract " + plan->archiveName + ": " + std::string(describe(result)));
    return found(std::move(answer), std::move(bytes));
  }
  // Only a regular file answers from the disk: a folder, FIFO, device or socket is passed over as
  // a missing file is, without a byte read from it.
  for (const std::string* path : {&plan->programFolderPath, &plan->absolutePath}) {
    if (path->empty()) continue;
    try {
      const std::unique_ptr<OpenedFile> file = ports::openForReading(*path);
      if (!file || file->type() != OpenedFile::Type::Regular) continue;
      if (file->size() > kMaxServedBytes) return unreadable(std::move(answer), tooLarge(*path));
      std::optional<std::vector<std::uint8_t>> bytes = file->readAll(kMaxServedBytes);
      if (!bytes) return unreadable(std::move(answer), tooLarge(*path));
      return found(std::move(answer), std::move(*bytes));
    } catch (const FileError& e) {
      return unreadable(std::move(answer), e.what());
    }
  }
  return answer;
}

}  // namespace lumarin

#include "core/serving/file_answer.h"

#include "core/archive/zip_reader.h"
#include "core/ports/files.h"
#include "core/serving/file_request.h"

namespace lumarin {

std::optional<FileAnswer> answerFileRequest(std::string_view address, const FileSources& sources) {
  const std::optional<FileRequestPlan> plan =
      planFileRequest(address, sources.appDirName, sources.programFolder, sources.style);
  if (!plan) return std::nullopt;

  FileAnswer answer;
  answer.mediaType = plan->mediaType;
  if (!plan->archiveName.empty() && sources.archive && sources.archive->FindFile(plan->archiveName) >= 0) {
    VectorSink sink;
    const ExtractResult result = sources.archive->ExtractToStream(plan->archiveName, sink);
    if (result != ExtractResult::Ok) {
      answer.kind = FileAnswer::Kind::Unreadable;
      answer.failure = "cannot extract " + plan->archiveName + ": " + std::string(describe(result));
      return answer;
    }
    answer.kind = FileAnswer::Kind::Found;
    answer.body = std::make_shared<const std::vector<std::uint8_t>>(std::move(sink.data));
    return answer;
  }
  for (const std::string* path : {&plan->programFolderPath, &plan->absolutePath}) {
    if (path->empty() || !ports::isFile(*path)) continue;
    try {
      answer.body = std::make_shared<const std::vector<std::uint8_t>>(ports::readFile(*path));
      answer.kind = FileAnswer::Kind::Found;
    } catch (const FileError& e) {
      answer.kind = FileAnswer::Kind::Unreadable;
      answer.failure = e.what();
    }
    return answer;
  }
  return answer;
}

}  // namespace lumarin

#include "core/serving/file_answer.h"

#include <algorithm>

#include "core/archive/entry_reader.h"
#include "core/messages/limit_messages.h"
#include "core/ports/files.h"
#include "core/serving/content_type.h"
#include "core/serving/file_request.h"

namespace lumarin {

namespace {

// How far into a file its type looks for the encoding it names (declaredEncoding).
constexpr std::size_t kHeadBytes = 1024;

using Bytes = std::vector<std::uint8_t>;

// The head, type and bytes of a found file of total bytes; bodyFor makes the body of a window.
template <typename BodyFor>
FileAnswer found(FileAnswer answer, std::span<const std::uint8_t> head, std::uint64_t total,
                 std::optional<std::string_view> rangeHeader, BodyFor bodyFor) {
  answer.kind = FileAnswer::Kind::Found;
  answer.mediaType = answerMediaType(answer.mediaType, head);
  const ByteRange range = chooseByteRange(rangeHeader, total);
  answer.head = fileAnswerHead(range, total, answer.mediaType);
  answer.body = range.kind == ByteRange::Kind::Unsatisfiable ? memoryBody(nullptr, 0, 0)
                                                              : bodyFor(range.first, range.length);
  return answer;
}

FileAnswer foundInMemory(FileAnswer answer, Bytes bytes, std::optional<std::string_view> range) {
  auto shared = std::make_shared<const Bytes>(std::move(bytes));
  return found(std::move(answer), *shared, shared->size(), range,
               [&](std::uint64_t first, std::uint64_t length) { return memoryBody(shared, first, length); });
}

FileAnswer unreadable(FileAnswer answer, std::string failure) {
  answer.kind = FileAnswer::Kind::Unreadable;
  answer.failure = std::move(failure);
  return answer;
}

std::string tooLarge(const std::string& name) {
  return name + " is larger than " + byteSizeText(kMaxServedBytes) + ", the most one answer holds in memory";
}

std::string cannotExtract(const std::string& name, ExtractResult result) {
  return "cannot extract " + name + ": " + std::string(describe(result));
}

FileAnswer fromArchive(FileAnswer answer, const ZipArchive& archive, int index, const std::string& name,
                       std::optional<std::string_view> range) {
  const std::uint64_t size = archive.entries()[static_cast<std::size_t>(index)].uncompressedSize;
  if (size <= kStreamedAnswerBytes) {
    ExtractResult result;
    Bytes bytes = archive.extract(name, &result, kMaxServedBytes);
    if (result == ExtractResult::TooLarge) return unreadable(std::move(answer), tooLarge(name));
    if (result != ExtractResult::Ok) return unreadable(std::move(answer), cannotExtract(name, result));
    return foundInMemory(std::move(answer), std::move(bytes), range);
  }
  // Streamed: what can be told before a byte is sent (headers, password) is told now; the type's
  // look at the head reads the entry's first bytes, then the body starts over.
  EntryReader reader(archive, static_cast<std::size_t>(index), true);
  if (reader.status() != ExtractResult::Ok) return unreadable(std::move(answer), cannotExtract(name, reader.status()));
  Bytes head;
  if (isTextMediaType(answer.mediaType)) {
    head.resize(kHeadBytes);
    head.resize(reader.read(head));
    if (reader.status() != ExtractResult::Ok) return unreadable(std::move(answer), cannotExtract(name, reader.status()));
  }
  return found(std::move(answer), head, size, range, [&](std::uint64_t first, std::uint64_t length) {
    return entryBody(std::move(reader), name, first, length);
  });
}

FileAnswer fromDisk(FileAnswer answer, std::unique_ptr<OpenedFile> file, const std::string& path,
                    std::optional<std::string_view> range) {
  const std::uint64_t size = file->size();
  if (size <= kStreamedAnswerBytes) {
    std::optional<Bytes> bytes = file->readAll(kMaxServedBytes);
    if (!bytes) return unreadable(std::move(answer), tooLarge(path));
    return foundInMemory(std::move(answer), std::move(*bytes), range);
  }
  Bytes head;
  if (isTextMediaType(answer.mediaType)) {
    head.resize(kHeadBytes);
    head.resize(file->readAt(0, head));
  }
  return found(std::move(answer), head, size, range, [&](std::uint64_t first, std::uint64_t length) {
    return fileBody(std::move(file), path, first, length);
  });
}

}  // namespace

std::optional<FileAnswer> answerFileRequest(std::string_view address, const FileSources& sources,
                                            std::optional<std::string_view> range) {
  const std::optional<FileRequestPlan> plan =
      planFileRequest(address, sources.appDirName, sources.programFolder, sources.style);
  if (!plan) return std::nullopt;

  FileAnswer answer;
  answer.mediaType = plan->mediaType;
  if (!plan->archiveName.empty() && sources.archive) {
    const int index = sources.archive->FindFile(plan->archiveName);
    if (index >= 0) return fromArchive(std::move(answer), *sources.archive, index, plan->archiveName, range);
  }
  // Only a regular file answers from the disk: a folder, FIFO, device or socket is passed over as
  // a missing file is, without a byte read from it.
  for (const std::string* path : {&plan->programFolderPath, &plan->absolutePath}) {
    if (path->empty()) continue;
    try {
      std::unique_ptr<OpenedFile> file = ports::openForReading(*path);
      if (!file || file->type() != OpenedFile::Type::Regular) continue;
      return fromDisk(std::move(answer), std::move(file), *path, range);
    } catch (const FileError& e) {
      return unreadable(std::move(answer), e.what());
    }
  }
  return answer;
}

}  // namespace lumarin

// The running executable's file and the archive attached after its image.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/archive/zip_reader.h"
#include "core/ports/files.h"

namespace lumarin {

class ExeUtils {
 public:
  // The file is opened on first use; opening failures throw FileError.
  explicit ExeUtils(std::string exePath);

  // True when the file holds bytes after its executable image. A file that is neither a PE nor
  // an ELF executable has no image to find and therefore no attached data.
  bool ExeHasAttachedStub();

  // The attached bytes, viewed in place (the file stays mapped or read while the view is held).
  std::span<const std::uint8_t> GetZipFromExe();
  std::shared_ptr<const FileView> file();

  std::uint64_t imageEnd();

 private:
  std::string path_;
  std::shared_ptr<const FileView> file_;
};

// The archive attached to the executable at exePath, opened with the derived password. Throws
// ArchiveError when the attached data is not a readable archive, FileError when the file cannot
// be read. Callers check ExeHasAttachedStub first.
ZipArchive openAttachedArchive(ExeUtils& exe);

}  // namespace lumarin

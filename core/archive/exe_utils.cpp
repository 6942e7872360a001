#include "core/archive/exe_utils.h"

#include "core/archive/archive_password.h"
#include "core/archive/exe_image.h"

namespace lumarin {

ExeUtils::ExeUtils(std::string exePath) : path_(std::move(exePath)) {}

std::shared_ptr<const FileView> ExeUtils::file() {
  if (!file_) file_ = ports::openFileView(path_);
  return file_;
}

std::uint64_t ExeUtils::imageEnd() {
  auto bytes = file()->bytes();
  return imageEndOffset(bytes).value_or(bytes.size());
}

bool ExeUtils::ExeHasAttachedStub() { return file()->bytes().size() > imageEnd(); }

std::span<const std::uint8_t> ExeUtils::GetZipFromExe() {
  auto bytes = file()->bytes();
  std::uint64_t start = imageEnd();
  return start >= bytes.size() ? std::span<const std::uint8_t>{} : bytes.subspan(static_cast<std::size_t>(start));
}

ZipArchive openAttachedArchive(ExeUtils& exe) {
  auto zip = ZipArchive::open(exe.GetZipFromExe(), exe.file());
  zip.setPassword(DeriveArchivePassword());
  return zip;
}

}  // namespace lumarin

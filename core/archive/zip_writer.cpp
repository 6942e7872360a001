#include "core/archive/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <random>

#include "core/archive/pkware_cipher.h"
#include "core/archive/zip_format.h"
#include "core/text/utf.h"

namespace lumarin {

using namespace zipfmt;

namespace {

constexpr std::uint16_t kVersion = 20;
constexpr std::uint16_t kFlags = kFlagEncrypted | kFlagDataDescriptor;

bool isAscii(std::string_view name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Names beyond ASCII carry the UTF-8 flag, which tells readers not to take them as code page 437.
std::uint16_t flagsFor(std::string_view name) { return isAscii(name) ? kFlags : kFlags | kFlagUtf8; }

// Info-ZIP takes the name of an entry made on MS-DOS in that system's code page whatever the flag
// says, so entries named beyond ASCII are made on Unix (host 3), with the modes a Unix zip gives
// beside the MS-DOS attribute.
std::uint16_t madeBy(std::string_view name) { return isAscii(name) ? kVersion : (3 << 8) | kVersion; }
std::uint32_t externalAttributes(std::string_view name, bool folder) {
  const std::uint32_t dos = folder ? 0x10 : 0x20;  // MS-DOS directory / archive attribute
  if (isAscii(name)) return dos;
  return (folder ? 040755u : 0100644u) << 16 | dos;
}
constexpr std::uint64_t kLimit = 0xFFFFFFFFull;

void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, static_cast<std::uint16_t>(v));
  put16(b, static_cast<std::uint16_t>(v >> 16));
}
void putName(std::vector<std::uint8_t>& b, std::string_view name) { b.insert(b.end(), name.begin(), name.end()); }

}  // namespace

DosDateTime DosDateTime::from(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1980) return {};
  if (year > 2107) year = 2107;
  return {static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2),
          static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day)};
}

std::optional<std::string> entryNameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > 0xFFFF) return "the name is longer than 65535 bytes";
  if (!isValidUtf8(name)) return "the name is not valid UTF-8";
  if (name.front() == '/') return "the name starts with \"/\"";
  if (name.find("//") != std::string_view::npos) return "the name has an empty folder step";
  for (std::size_t pos = 0; pos < name.size();) {
    const char32_t c = nextCodePoint(name, pos);
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return "the name has a control character";
    if (c == '\\') return "the name contains \"\\\"";
  }
  return std::nullopt;
}

ZipWriter::ZipWriter(ByteSink& out, std::string password, std::function<void(std::span<std::uint8_t>)> randomBytes)
    : out_(out), password_(std::move(password)), randomBytes_(std::move(randomBytes)) {
  if (!randomBytes_) {
    randomBytes_ = [engine = std::mt19937(std::random_device{}())](std::span<std::uint8_t> bytes) mutable {
      for (auto& b : bytes) b = static_cast<std::uint8_t>(engine());
    };
  }
}

void ZipWriter::emit(std::span<const std::uint8_t> bytes) {
  out_.write(bytes);
  offset_ += bytes.size();
}

void ZipWriter::addFile(std::string_view name, std::span<const std::uint8_t> data, DosDateTime stamp) {
  addEntry(name, data, stamp, false);
}

void ZipWriter::addFolder(std::string_view name, DosDateTime stamp) {
  if (name.empty() || name.back() != '/') throw ArchiveError("folder entry '" + std::string(name) + "' must end with \"/\"");
  addEntry(name, {}, stamp, true);
}

void ZipWriter::addEntry(std::string_view name, std::span<const std::uint8_t> data, DosDateTime stamp, bool folder) {
  if (finished_) throw ArchiveError("the archive is already finished");
  if (auto problem = entryNameProblem(name)) throw ArchiveError("cannot store '" + std::string(name) + "': " + *problem);
  std::uint64_t stored = data.size() + PkwareCipher::kHeaderSize;
  if (offset_ + kLocalHeaderSize + name.size() + stored > kLimit)
    throw ArchiveError("cannot store '" + std::string(name) + "': the archive would pass 4 GiB");

  Record r{std::string(name), stamp, static_cast<std::uint32_t>(crc32_z(0, data.data(), data.size())),
           static_cast<std::uint32_t>(data.size()), static_cast<std::uint32_t>(offset_), folder};

  std::vector<std::uint8_t> header;
  put32(header, kLocalHeaderSig);
  put16(header, kVersion);
  put16(header, flagsFor(name));
  put16(header, kMethodStored);
  put16(header, stamp.time);
  put16(header, stamp.date);
  put32(header, r.crc);
  put32(header, static_cast<std::uint32_t>(stored));
  put32(header, r.size);
  put16(header, static_cast<std::uint16_t>(name.size()));
  put16(header, 0);
  putName(header, name);
  emit(header);

  // With bit 3 set, readers check the last header byte against the high byte of the time.
  PkwareCipher cipher(password_);
  std::array<std::uint8_t, PkwareCipher::kHeaderSize> encryptionHeader;
  randomBytes_(encryptionHeader);
  encryptionHeader.back() = static_cast<std::uint8_t>(stamp.time >> 8);
  cipher.encrypt(encryptionHeader);
  emit(encryptionHeader);

  std::vector<std::uint8_t> chunk;
  constexpr std::size_t kChunk = 64 * 1024;
  for (std::size_t pos = 0; pos < data.size(); pos += kChunk) {
    auto part = data.subspan(pos, std::min(kChunk, data.size() - pos));
    chunk.assign(part.begin(), part.end());
    cipher.encrypt(chunk);
    emit(chunk);
  }
  records_.push_back(std::move(r));
}

void ZipWriter::finish() {
  if (finished_) return;
  std::uint64_t dirOffset = offset_;
  std::vector<std::uint8_t> dir;
  for (const Record& r : records_) {
    put32(dir, kCentralHeaderSig);
    put16(dir, madeBy(r.name));  // made by: MS-DOS (or Unix), 2.0
    put16(dir, kVersion);
    put16(dir, flagsFor(r.name));
    put16(dir, kMethodStored);
    put16(dir, r.stamp.time);
    put16(dir, r.stamp.date);
    put32(dir, r.crc);
    put32(dir, r.size + static_cast<std::uint32_t>(PkwareCipher::kHeaderSize));
    put32(dir, r.size);
    put16(dir, static_cast<std::uint16_t>(r.name.size()));
    put16(dir, 0);  // extra
    put16(dir, 0);  // comment
    put16(dir, 0);  // disk
    put16(dir, 0);  // internal attributes
    put32(dir, externalAttributes(r.name, r.folder));
    put32(dir, r.offset);
    putName(dir, r.name);
  }
  if (records_.size() > 0xFFFF) throw ArchiveError("more than 65535 entries need ZIP64, which the packer does not write");
  if (dirOffset + dir.size() + kEndOfDirSize > kLimit) throw ArchiveError("the archive would pass 4 GiB");
  put32(dir, kEndOfDirSig);
  put16(dir, 0);
  put16(dir, 0);
  put16(dir, static_cast<std::uint16_t>(records_.size()));
  put16(dir, static_cast<std::uint16_t>(records_.size()));
  put32(dir, static_cast<std::uint32_t>(dir.size() - 0));  // patched below
  put32(dir, static_cast<std::uint32_t>(dirOffset));
  put16(dir, 0);
  std::uint32_t dirSize = static_cast<std::uint32_t>(dir.size() - kEndOfDirSize);
  for (int i = 0; i < 4; ++i) dir[dir.size() - 10 + i] = static_cast<std::uint8_t>(dirSize >> (8 * i));
  emit(dir);
  finished_ = true;
}

}  // namespace lumarin

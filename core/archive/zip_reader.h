// Reader of the attached ZIP archive: central directory, name lookup, decryption and inflation.
// Works on bytes in memory (usually a mapping of the executable) and never reads outside them.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ports/files.h"

namespace lumarin {

class CipherCheckpoints;
class EntryReader;

// Opening data that is not a readable archive.
struct ArchiveError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The most extract() takes into memory for one entry: pages, scripts, images and settings are far
// smaller; a larger entry (or a deflate bomb declaring one) is refused before anything is decoded.
inline constexpr std::uint64_t kMaxInMemoryEntryBytes = 256ull << 20;

// Receives extracted bytes in order.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::span<const std::uint8_t> bytes) = 0;
};

class VectorSink : public ByteSink {
 public:
  void write(std::span<const std::uint8_t> bytes) override { data.insert(data.end(), bytes.begin(), bytes.end()); }
  std::vector<std::uint8_t> data;
};

enum class ExtractResult {
  Ok,
  NotFound,            // nothing written
  WrongPassword,       // nothing written; also an encrypted entry with no password set
  Unsupported,         // method, version or feature not supported; nothing written
  Damaged,             // headers or data unreadable; what was decoded before may have been written
  CrcMismatch,         // all data written, but its CRC-32 differs from the recorded one
  TooLarge,            // larger than the caller takes into memory; nothing written
};
std::string_view describe(ExtractResult result);

struct ZipEntry {
  std::string name;            // UTF-8 when flagged or valid UTF-8, else decoded as CP437
  std::uint16_t versionNeeded;
  std::uint16_t flags;
  std::uint16_t method;
  std::uint16_t modTime;
  std::uint16_t modDate;
  std::uint32_t crc32;
  std::uint64_t compressedSize;
  std::uint64_t uncompressedSize;
  std::uint64_t localHeaderOffset;
  bool isDirectory() const { return !name.empty() && name.back() == '/'; }
  bool isEncrypted() const { return flags & 1; }
};

class ZipArchive {
 public:
  // Reads the central directory of data. file, when data lies in it, keeps the bytes alive for
  // the archive's life. Throws ArchiveError when data is not a ZIP archive or its directory
  // cannot be read.
  static ZipArchive open(std::span<const std::uint8_t> data, std::shared_ptr<const FileView> file = {});

  // Password bytes for the traditional PKWARE cipher (ASCII passwords are their own bytes).
  void setPassword(std::string password) { password_ = std::move(password); }

  const std::vector<ZipEntry>& entries() const { return entries_; }

  // Index of the entry whose whole name equals name (ASCII letters in any case, everything else
  // exact, "/" and "\" distinct); the last such entry in directory order; -1 when none.
  int FindFile(std::string_view name) const;

  // Writes the decoded data of the named entry to sink (EntryReader run to the end). Never throws.
  ExtractResult ExtractToStream(std::string_view name, ByteSink& sink) const noexcept;
  ExtractResult extractEntry(std::size_t index, ByteSink& sink) const noexcept;

  // The whole entry in memory, or empty with result set. An entry whose declared size passes
  // limit is TooLarge; the size is a true bound, as inflation stops at it.
  std::vector<std::uint8_t> extract(std::string_view name, ExtractResult* result = nullptr,
                                    std::uint64_t limit = kMaxInMemoryEntryBytes) const;

  std::span<const std::uint8_t> data() const { return data_; }

 private:
  friend class EntryReader;
  ZipArchive() = default;
  // Bytes of data_ a reader has gone past: the file's view may let the system take them back.
  void releasePages(std::span<const std::uint8_t> bytes) const {
    if (file_) file_->release(bytes);
  }
  std::span<const std::uint8_t> data_;
  std::shared_ptr<const FileView> file_;
  std::shared_ptr<CipherCheckpoints> checkpoints_;  // shared by copies, which read the same bytes
  std::vector<ZipEntry> entries_;
  std::unordered_map<std::string, int> byLowerName_;  // ASCII-lower-cased name -> last index
  std::string password_;
  std::uint64_t base_ = 0;  // bytes before the archive's first byte inside data_ (prefixed data)
};

}  // namespace lumarin

// Writes archives the way the packer attaches them: every entry stored, traditionally encrypted,
// flags 0x0009, version 20, CRC-32 and sizes in the local header, no data descriptor, no extra
// field. A name beyond ASCII is stored in UTF-8 with flag 0x0800, its entry made on Unix.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/archive/zip_reader.h"

namespace lumarin {

struct DosDateTime {
  std::uint16_t time = 0;  // hours << 11 | minutes << 5 | seconds / 2
  std::uint16_t date = 0x21;  // (year - 1980) << 9 | month << 5 | day; 1980-01-01 by default
  static DosDateTime from(int year, int month, int day, int hour, int minute, int second);
};

// Why name cannot be stored as an entry name (valid UTF-8 without control characters or "\", at
// most 65535 bytes, no empty folder step, no leading "/"), or nullopt when it can.
std::optional<std::string> entryNameProblem(std::string_view name);

class ZipWriter {
 public:
  // randomBytes fills the encryption headers; defaults to a seeded generator.
  ZipWriter(ByteSink& out, std::string password, std::function<void(std::span<std::uint8_t>)> randomBytes = {});

  // Throws ArchiveError for a name that cannot be stored or an archive that would pass 4 GiB.
  void addFile(std::string_view name, std::span<const std::uint8_t> data, DosDateTime stamp = {});
  // name must end with "/".
  void addFolder(std::string_view name, DosDateTime stamp = {});
  // Writes the central directory and the end record; nothing may be added afterwards.
  void finish();

  std::uint64_t bytesWritten() const { return offset_; }

 private:
  struct Record {
    std::string name;
    DosDateTime stamp;
    std::uint32_t crc;
    std::uint32_t size;
    std::uint32_t offset;
    bool folder;
  };
  void addEntry(std::string_view name, std::span<const std::uint8_t> data, DosDateTime stamp, bool folder);
  void emit(std::span<const std::uint8_t> bytes);

  ByteSink& out_;
  std::string password_;
  std::function<void(std::span<std::uint8_t>)> randomBytes_;
  std::vector<Record> records_;
  std::uint64_t offset_ = 0;
  bool finished_ = false;
};

}  // namespace lumarin

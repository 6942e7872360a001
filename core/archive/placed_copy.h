// Whether a file placed on disk earlier still holds an archive entry's bytes.
#pragma once
#include <cstdint>
#include <span>

#include "core/archive/zip_reader.h"

namespace lumarin {

// True when bytes have the entry's recorded size and CRC-32 (from the central directory, so the
// entry itself is not extracted to compare).
bool isSameAsEntry(const ZipEntry& entry, std::span<const std::uint8_t> bytes);

// The size test alone, for a caller that can tell the file's size before reading it.
inline bool mayBeSameAsEntry(const ZipEntry& entry, std::uint64_t fileSize) {
  return fileSize == entry.uncompressedSize;
}

}  // namespace lumarin

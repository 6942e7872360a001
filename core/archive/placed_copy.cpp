#include "core/archive/placed_copy.h"

#include <zlib.h>

namespace lumarin {

bool isSameAsEntry(const ZipEntry& entry, std::span<const std::uint8_t> bytes) {
  return mayBeSameAsEntry(entry, bytes.size()) &&
         static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size())) == entry.crc32;
}

}  // namespace lumarin

// Where the executable image ends inside an executable file; everything after it is attached data.
#pragma once
#include <cstdint>
#include <optional>
#include <span>

namespace lumarin {

// PE (Windows): the largest PointerToRawData + SizeOfRawData of the section table, 0 without
// sections. ELF64 (Linux): the largest end of the header tables and of the file data of every
// segment and section. nullopt when the bytes are neither, or their headers lie outside them.
std::optional<std::uint64_t> imageEndOffset(std::span<const std::uint8_t> file);

}  // namespace lumarin

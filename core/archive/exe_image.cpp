#include "core/archive/exe_image.h"

#include <algorithm>

#include "core/archive/zip_format.h"

namespace lumarin {
namespace {

using zipfmt::fits;
using zipfmt::u16;
using zipfmt::u32;
using zipfmt::u64;

// Lying headers must not wrap around to a small end.
std::uint64_t endOf(std::uint64_t offset, std::uint64_t size) {
  return offset + size < offset ? UINT64_MAX : offset + size;
}

std::optional<std::uint64_t> peImageEnd(std::span<const std::uint8_t> f) {
  if (f.size() < 0x40 || f[0] != 'M' || f[1] != 'Z') return std::nullopt;
  std::uint64_t fileHeader = static_cast<std::uint64_t>(u32(&f[0x3C])) + 4;
  if (!fits(f.size(), fileHeader - 4, 24) || u32(&f[fileHeader - 4]) != 0x00004550) return std::nullopt;  // "PE\0\0"
  std::uint16_t sectionCount = u16(&f[fileHeader + 2]);
  std::uint16_t optionalSize = u16(&f[fileHeader + 16]);
  std::uint64_t table = fileHeader + 20 + optionalSize;
  if (!fits(f.size(), table, std::uint64_t{sectionCount} * 40)) return std::nullopt;
  std::uint64_t end = 0;
  for (std::uint16_t i = 0; i < sectionCount; ++i) {
    const std::uint8_t* s = &f[table + i * 40ull];
    end = std::max(end, std::uint64_t{u32(s + 20)} + u32(s + 16));
  }
  return end;
}

std::optional<std::uint64_t> elfImageEnd(std::span<const std::uint8_t> f) {
  if (f.size() < 64 || f[0] != 0x7F || f[1] != 'E' || f[2] != 'L' || f[3] != 'F') return std::nullopt;
  if (f[4] != 2 || f[5] != 1) return std::nullopt;  // 64-bit little-endian only
  std::uint64_t phoff = u64(&f[0x20]), shoff = u64(&f[0x28]);
  std::uint16_t phentsize = u16(&f[0x36]), shentsize = u16(&f[0x3A]);
  std::uint64_t phnum = u16(&f[0x38]), shnum = u16(&f[0x3C]);
  std::uint64_t end = 64;
  if (shoff != 0 && shnum == 0 && shentsize >= 64 && fits(f.size(), shoff, 64)) shnum = u64(&f[shoff + 32]);  // extended count
  if (phnum) {
    if (phentsize < 56 || !fits(f.size(), phoff, phnum * phentsize)) return std::nullopt;
    end = std::max(end, phoff + phnum * phentsize);
    for (std::uint64_t i = 0; i < phnum; ++i) {
      const std::uint8_t* p = &f[phoff + i * phentsize];
      end = std::max(end, endOf(u64(p + 8), u64(p + 32)));  // p_offset + p_filesz
    }
  }
  if (shnum > f.size()) return std::nullopt;
  if (shnum) {
    if (shentsize < 64 || !fits(f.size(), shoff, shnum * shentsize)) return std::nullopt;
    end = std::max(end, shoff + shnum * shentsize);
    for (std::uint64_t i = 0; i < shnum; ++i) {
      const std::uint8_t* s = &f[shoff + i * shentsize];
      if (u32(s + 4) == 8) continue;  // SHT_NOBITS occupies no file space
      end = std::max(end, endOf(u64(s + 24), u64(s + 32)));  // sh_offset + sh_size
    }
  }
  return end;
}

}  // namespace

std::optional<std::uint64_t> imageEndOffset(std::span<const std::uint8_t> file) {
  if (auto pe = peImageEnd(file)) return pe;
  return elfImageEnd(file);
}

}  // namespace lumarin

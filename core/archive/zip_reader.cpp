#include "core/archive/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <optional>

#include "core/archive/cipher_checkpoints.h"
#include "core/archive/entry_reader.h"
#include "core/archive/zip_format.h"
#include "core/text/utf.h"

namespace lumarin {

using namespace zipfmt;

namespace {

// Code page 437 upper half, the classic encoding of names without the UTF-8 flag.
constexpr std::array<char16_t, 128> kCp437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

std::string decodeName(std::span<const std::uint8_t> raw, bool utf8Flag) {
  std::string_view bytes(reinterpret_cast<const char*>(raw.data()), raw.size());
  if (utf8Flag || isValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  for (std::uint8_t b : raw) appendUtf8(out, b < 0x80 ? b : kCp437[b - 0x80]);
  return out;
}

struct EndOfDirectory {
  std::uint64_t position;  // of the classic record
  std::uint64_t entryCount;
  std::uint64_t dirSize;
  std::uint64_t dirOffset;
  std::uint64_t dirEnd;  // where the directory must end: the ZIP64 record or the classic one
};

// The classic record nearest the end whose comment reaches exactly to the end; failing that, the
// nearest one whose comment fits at all (data with bytes after the archive).
std::optional<std::uint64_t> findEndRecord(std::span<const std::uint8_t> data) {
  if (data.size() < kEndOfDirSize) return std::nullopt;
  const std::uint64_t last = data.size() - kEndOfDirSize;
  const std::uint64_t first = last > kMaxCommentSize ? last - kMaxCommentSize : 0;
  std::optional<std::uint64_t> loose;
  for (std::uint64_t pos = last + 1; pos-- > first;) {
    const std::uint8_t* p = data.data() + pos;
    if (p[0] != 0x50 || u32(p) != kEndOfDirSig) continue;
    std::uint64_t end = pos + kEndOfDirSize + u16(p + 20);
    if (end == data.size()) return pos;
    if (end < data.size() && !loose) loose = pos;
  }
  return loose;
}

EndOfDirectory readEndOfDirectory(std::span<const std::uint8_t> data) {
  auto pos = findEndRecord(data);
  if (!pos) throw ArchiveError("not a ZIP archive: no end-of-central-directory record");
  const std::uint8_t* p = data.data() + *pos;
  if (u16(p + 4) != 0 || u16(p + 6) != 0 || u16(p + 8) != u16(p + 10))
    throw ArchiveError("multi-disk ZIP archives are not supported");
  EndOfDirectory eod{*pos, u16(p + 10), u32(p + 12), u32(p + 16), *pos};

  bool wantsZip64 = eod.entryCount == 0xFFFF || eod.dirSize == 0xFFFFFFFF || eod.dirOffset == 0xFFFFFFFF;
  if (*pos >= kZip64LocatorSize && u32(p - kZip64LocatorSize) == kZip64LocatorSig) {
    const std::uint8_t* loc = p - kZip64LocatorSize;
    if (u32(loc + 4) != 0 || u32(loc + 16) > 1) throw ArchiveError("multi-disk ZIP archives are not supported");
    // The record lies just before the locator; its recorded offset may be shifted by prefixed data.
    std::uint64_t recordPos = 0;
    std::uint64_t locatorPos = *pos - kZip64LocatorSize;
    if (locatorPos < kZip64EndOfDirSize) throw ArchiveError("ZIP64 end-of-directory record is missing");
    std::uint64_t stated = u64(loc + 8);
    if (fits(data.size(), stated, kZip64EndOfDirSize) && u32(data.data() + stated) == kZip64EndOfDirSig) {
      recordPos = stated;
    } else {
      recordPos = locatorPos - kZip64EndOfDirSize;
      if (u32(data.data() + recordPos) != kZip64EndOfDirSig) throw ArchiveError("ZIP64 end-of-directory record is missing");
    }
    const std::uint8_t* r = data.data() + recordPos;
    if (u32(r + 16) != 0 || u32(r + 20) != 0) throw ArchiveError("multi-disk ZIP archives are not supported");
    eod.entryCount = u64(r + 32);
    eod.dirSize = u64(r + 40);
    eod.dirOffset = u64(r + 48);
    eod.dirEnd = recordPos;
  } else if (wantsZip64 && eod.entryCount != 0xFFFF) {
    throw ArchiveError("ZIP64 end-of-directory locator is missing");
  }
  return eod;
}

// Values of the ZIP64 extra field replace the 32-bit fields that hold 0xFFFFFFFF, in field order.
bool applyZip64Extra(std::span<const std::uint8_t> extra, ZipEntry& e, bool sizeMax, bool csizeMax, bool offsetMax) {
  std::size_t i = 0;
  while (i + 4 <= extra.size()) {
    std::uint16_t id = u16(extra.data() + i);
    std::uint16_t len = u16(extra.data() + i + 2);
    if (len > extra.size() - i - 4) break;
    if (id == kZip64ExtraId) {
      const std::uint8_t* f = extra.data() + i + 4;
      std::size_t left = len;
      auto take = [&](std::uint64_t& field) {
        if (left < 8) return false;
        field = u64(f);
        f += 8, left -= 8;
        return true;
      };
      if (sizeMax && !take(e.uncompressedSize)) return false;
      if (csizeMax && !take(e.compressedSize)) return false;
      if (offsetMax && !take(e.localHeaderOffset)) return false;
      return true;
    }
    i += 4 + len;
  }
  return !(sizeMax || csizeMax || offsetMax);
}

}  // namespace

std::string_view describe(ExtractResult result) {
  switch (result) {
    case ExtractResult::Ok: return "ok";
    case ExtractResult::NotFound: return "no such entry";
    case ExtractResult::WrongPassword: return "wrong password";
    case ExtractResult::Unsupported: return "unsupported compression method or version";
    case ExtractResult::Damaged: return "damaged entry";
    case ExtractResult::CrcMismatch: return "CRC-32 mismatch";
    case ExtractResult::TooLarge: return "entry too large to take into memory";
  }
  return "unknown";
}

ZipArchive ZipArchive::open(std::span<const std::uint8_t> data, std::shared_ptr<const FileView> file) {
  EndOfDirectory eod = readEndOfDirectory(data);

  // Offsets count from the archive's first byte; bytes prefixed to it shift where things really
  // are. The directory ends where the end record begins, which tells the shift.
  if (eod.dirSize > eod.dirEnd) throw ArchiveError("central directory size is larger than the archive");
  std::uint64_t dirStart = eod.dirEnd - eod.dirSize;
  if (eod.dirOffset > dirStart) throw ArchiveError("central directory offset points past the directory");
  ZipArchive zip;
  zip.data_ = data;
  zip.file_ = std::move(file);
  zip.checkpoints_ = std::make_shared<CipherCheckpoints>();
  zip.base_ = dirStart - eod.dirOffset;

  const std::uint8_t* dir = data.data() + dirStart;
  std::uint64_t pos = 0;
  // Every record takes at least 46 bytes, which bounds what a lying count can make us reserve.
  zip.entries_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(eod.entryCount, eod.dirSize / kCentralHeaderSize)));
  for (std::uint64_t i = 0; i < eod.entryCount; ++i) {
    if (!fits(eod.dirSize, pos, kCentralHeaderSize) || u32(dir + pos) != kCentralHeaderSig)
      throw ArchiveError("central directory is damaged at entry " + std::to_string(i));
    const std::uint8_t* h = dir + pos;
    std::uint16_t nameLen = u16(h + 28), extraLen = u16(h + 30), commentLen = u16(h + 32);
    std::uint64_t recordLen = kCentralHeaderSize + nameLen + extraLen + commentLen;
    if (!fits(eod.dirSize, pos, recordLen)) throw ArchiveError("central directory is damaged at entry " + std::to_string(i));
    ZipEntry e;
    e.versionNeeded = u16(h + 6);
    e.flags = u16(h + 8);
    e.method = u16(h + 10);
    e.modTime = u16(h + 12);
    e.modDate = u16(h + 14);
    e.crc32 = u32(h + 16);
    e.compressedSize = u32(h + 20);
    e.uncompressedSize = u32(h + 24);
    e.localHeaderOffset = u32(h + 42);
    e.name = decodeName({h + kCentralHeaderSize, nameLen}, e.flags & kFlagUtf8);
    bool sizeMax = e.uncompressedSize == 0xFFFFFFFF, csizeMax = e.compressedSize == 0xFFFFFFFF,
         offsetMax = e.localHeaderOffset == 0xFFFFFFFF;
    if ((sizeMax || csizeMax || offsetMax) &&
        !applyZip64Extra({h + kCentralHeaderSize + nameLen, extraLen}, e, sizeMax, csizeMax, offsetMax))
      throw ArchiveError("entry '" + e.name + "' lacks its ZIP64 sizes");
    zip.byLowerName_[asciiLowerCopy(e.name)] = static_cast<int>(zip.entries_.size());
    zip.entries_.push_back(std::move(e));
    pos += recordLen;
    if (zip.entries_.size() > 0x7FFFFFFF) throw ArchiveError("too many entries");
  }
  return zip;
}

int ZipArchive::FindFile(std::string_view name) const {
  auto it = byLowerName_.find(asciiLowerCopy(name));
  return it == byLowerName_.end() ? -1 : it->second;
}

ExtractResult ZipArchive::ExtractToStream(std::string_view name, ByteSink& sink) const noexcept {
  int index = FindFile(name);
  if (index < 0) return ExtractResult::NotFound;
  return extractEntry(static_cast<std::size_t>(index), sink);
}

ExtractResult ZipArchive::extractEntry(std::size_t index, ByteSink& sink) const noexcept {
  try {
    EntryReader reader(*this, index);
    std::vector<std::uint8_t> buffer(64 * 1024);
    while (const std::size_t n = reader.read(buffer)) sink.write({buffer.data(), n});
    return reader.status();
  } catch (...) {
    return ExtractResult::Damaged;
  }
}

std::vector<std::uint8_t> ZipArchive::extract(std::string_view name, ExtractResult* result, std::uint64_t limit) const {
  VectorSink sink;
  const int index = FindFile(name);
  ExtractResult r = ExtractResult::NotFound;
  if (index >= 0) {
    const std::uint64_t declared = entries_[static_cast<std::size_t>(index)].uncompressedSize;
    if (declared > limit) {
      r = ExtractResult::TooLarge;
    } else {
      // Reserve no more than the archive could hold even at deflate's best ratio.
      sink.data.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(declared, data_.size() * 1032ull)));
      r = extractEntry(static_cast<std::size_t>(index), sink);
    }
  }
  if (result) *result = r;
  if (r != ExtractResult::Ok) sink.data = {};  // gives back what was reserved
  return std::move(sink.data);
}

}  // namespace lumarin

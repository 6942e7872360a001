#include "core/archive/pe_resources.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "core/archive/zip_format.h"

namespace lumarin::pe {

using zipfmt::fits;
using zipfmt::u16;
using zipfmt::u32;

namespace {

constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::uint32_t kResourceDirectory = 2;
constexpr std::uint32_t kCertificateDirectory = 4;
// IMAGE_SCN_CNT_INITIALIZED_DATA | IMAGE_SCN_MEM_READ, the flags of a resource section.
constexpr std::uint32_t kResourceSectionFlags = 0x00000040 | 0x40000000;

void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
  put16(p, static_cast<std::uint16_t>(v));
  put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment) {
  return alignment ? (value + alignment - 1) / alignment * alignment : value;
}

struct Section {
  std::uint64_t header;  // file offset of its 40-byte header
  std::uint32_t virtualSize, virtualAddress, rawSize, rawPointer;
};

// The headers a change needs, read once and checked against the file's size.
struct Layout {
  std::uint64_t fileHeader;      // COFF header, after "PE\0\0"
  std::uint64_t optionalHeader;  // its start
  std::uint64_t dataDirectories;
  std::uint32_t directoryCount;
  std::uint64_t sectionTable;
  std::vector<Section> sections;
  std::uint32_t sectionAlignment, fileAlignment, sizeOfHeaders;
};

Layout readLayout(std::span<const std::uint8_t> f) {
  if (f.size() < 0x40 || f[0] != 'M' || f[1] != 'Z') throw PeError("not a Windows executable (no MZ header)");
  const std::uint64_t signature = u32(&f[0x3C]);
  if (!fits(f.size(), signature, 24) || u32(&f[signature]) != 0x00004550)
    throw PeError("not a Windows executable (no PE header)");
  Layout l{};
  l.fileHeader = signature + 4;
  const std::uint16_t sectionCount = u16(&f[l.fileHeader + 2]);
  const std::uint16_t optionalSize = u16(&f[l.fileHeader + 16]);
  l.optionalHeader = l.fileHeader + 20;
  if (!fits(f.size(), l.optionalHeader, optionalSize) || optionalSize < 2)
    throw PeError("the executable's optional header is cut short");
  const std::uint16_t magic = u16(&f[l.optionalHeader]);
  // NumberOfRvaAndSizes and the directories: +92/+96 in PE32 (0x10B), +108/+112 in PE32+ (0x20B).
  std::uint64_t countField;
  if (magic == 0x20B) countField = 108;
  else if (magic == 0x10B) countField = 92;
  else throw PeError("the executable's optional header has an unknown kind");
  if (optionalSize < countField + 4) throw PeError("the executable's optional header is cut short");
  l.directoryCount = u32(&f[l.optionalHeader + countField]);
  l.dataDirectories = l.optionalHeader + countField + 4;
  if (l.directoryCount > (optionalSize - countField - 4) / 8) throw PeError("the executable's data directories are cut short");
  l.sectionAlignment = u32(&f[l.optionalHeader + 32]);
  l.fileAlignment = u32(&f[l.optionalHeader + 36]);
  l.sizeOfHeaders = u32(&f[l.optionalHeader + 60]);
  l.sectionTable = l.optionalHeader + optionalSize;
  if (!fits(f.size(), l.sectionTable, std::uint64_t{sectionCount} * kSectionHeaderSize))
    throw PeError("the executable's section table is cut short");
  for (std::uint16_t i = 0; i < sectionCount; ++i) {
    const std::uint64_t h = l.sectionTable + i * kSectionHeaderSize;
    l.sections.push_back({h, u32(&f[h + 8]), u32(&f[h + 12]), u32(&f[h + 16]), u32(&f[h + 20])});
  }
  return l;
}

std::pair<std::uint32_t, std::uint32_t> directory(std::span<const std::uint8_t> f, const Layout& l, std::uint32_t index) {
  if (index >= l.directoryCount) return {0, 0};
  const std::uint64_t at = l.dataDirectories + index * 8ull;
  return {u32(&f[at]), u32(&f[at + 4])};
}

// The file offset of rva .. rva + size, which must lie inside one section's raw data.
std::uint64_t fileOffset(std::span<const std::uint8_t> f, const Layout& l, std::uint32_t rva, std::uint32_t size) {
  for (const Section& s : l.sections) {
    const std::uint32_t inFile = s.rawSize;
    if (rva >= s.virtualAddress && rva - s.virtualAddress <= inFile && size <= inFile - (rva - s.virtualAddress)) {
      const std::uint64_t at = std::uint64_t{s.rawPointer} + (rva - s.virtualAddress);
      if (fits(f.size(), at, size)) return at;
    }
  }
  throw PeError("the executable's resources point outside its sections");
}

// ---- reading the tree --------------------------------------------------------------------------

struct TreeReader {
  std::span<const std::uint8_t> f;
  const Layout& l;
  std::uint64_t base;  // file offset of the root table
  std::uint32_t baseRva, size;
  std::vector<Resource> out;

  const std::uint8_t* at(std::uint32_t offset, std::uint32_t length) const {
    if (!fits(size, offset, length)) throw PeError("the executable's resource tree points outside itself");
    return f.data() + base + offset;
  }

  ResourceId idOf(std::uint32_t field) const {
    if (!(field & 0x80000000u)) return ResourceId::of(static_cast<std::uint16_t>(field));
    const std::uint32_t offset = field & 0x7FFFFFFFu;
    const std::uint16_t length = u16(at(offset, 2));
    const std::uint8_t* chars = at(offset + 2, length * 2u);
    std::u16string text;
    for (std::uint16_t i = 0; i < length; ++i) text.push_back(static_cast<char16_t>(u16(chars + i * 2)));
    return {0, std::move(text)};
  }

  // Level 0: types, 1: names, 2: languages, whose entries are data entries.
  void table(std::uint32_t offset, int level, const ResourceId& type, const ResourceId& name) {
    const std::uint8_t* t = at(offset, 16);
    const std::uint32_t count = std::uint32_t{u16(t + 12)} + u16(t + 14);
    const std::uint8_t* entries = at(offset + 16, count * 8);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t idField = u32(entries + i * 8), target = u32(entries + i * 8 + 4);
      const bool subdirectory = target & 0x80000000u;
      if (subdirectory != (level < 2)) throw PeError("the executable's resource tree is not three levels deep");
      if (level == 0) {
        table(target & 0x7FFFFFFFu, 1, idOf(idField), {});
      } else if (level == 1) {
        table(target & 0x7FFFFFFFu, 2, type, idOf(idField));
      } else {
        const std::uint8_t* d = at(target, 16);
        const std::uint32_t dataRva = u32(d), dataSize = u32(d + 4);
        const std::uint64_t from = fileOffset(f, l, dataRva, dataSize);
        Resource r{type, name, static_cast<std::uint16_t>(idField), {}, u32(d + 8)};
        r.data.assign(f.begin() + static_cast<std::ptrdiff_t>(from), f.begin() + static_cast<std::ptrdiff_t>(from + dataSize));
        out.push_back(std::move(r));
      }
    }
  }
};

// ---- writing the tree --------------------------------------------------------------------------

// Name entries first, by text (case ignored for ASCII, as the loader looks names up), then ID
// entries by number.
bool idBefore(const ResourceId& a, const ResourceId& b) {
  if (a.text.has_value() != b.text.has_value()) return a.text.has_value();
  if (!a.text) return a.number < b.number;
  auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  return std::lexicographical_compare(a.text->begin(), a.text->end(), b.text->begin(), b.text->end(),
                                      [&](char16_t x, char16_t y) { return upper(x) < upper(y); });
}

struct IdOrder {
  bool operator()(const ResourceId& a, const ResourceId& b) const { return idBefore(a, b); }
};

using LanguageMap = std::map<std::uint16_t, const Resource*>;
using NameMap = std::map<ResourceId, LanguageMap, IdOrder>;
using TypeMap = std::map<ResourceId, NameMap, IdOrder>;

// The tree in the usual order: every directory table, then the name strings, then the data
// entries, then the data, each item 8-byte aligned.
std::vector<std::uint8_t> buildTree(const std::vector<Resource>& resources, std::uint32_t baseRva) {
  TypeMap types;
  for (const Resource& r : resources) {
    const Resource*& slot = types[r.type][r.name][r.language];
    if (slot) throw PeError("two resources with the same type, name and language");
    slot = &r;
  }

  auto tableSize = [](std::size_t entries) { return 16 + 8 * static_cast<std::uint32_t>(entries); };
  std::uint32_t tablesEnd = tableSize(types.size());
  for (const auto& [type, names] : types) {
    tablesEnd += tableSize(names.size());
    for (const auto& [name, languages] : names) tablesEnd += tableSize(languages.size());
  }
  std::vector<const ResourceId*> texts;
  for (const auto& [type, names] : types) {
    if (type.text) texts.push_back(&type);
    for (const auto& [name, languages] : names)
      if (name.text) texts.push_back(&name);
  }
  std::uint32_t stringsEnd = tablesEnd;
  for (const ResourceId* id : texts) stringsEnd += 2 + 2 * static_cast<std::uint32_t>(id->text->size());
  const std::uint32_t entriesStart = static_cast<std::uint32_t>(alignUp(stringsEnd, 8));
  std::uint64_t end = alignUp(entriesStart + 16 * resources.size(), 8);
  for (const Resource& r : resources) end += alignUp(r.data.size(), 8);
  if (end > 0x7FFFFFFF) throw PeError("the resources pass 2 GiB");

  std::vector<std::uint8_t> tree(end);
  std::uint32_t nextTable = 0, nextString = tablesEnd, nextEntry = entriesStart;
  std::uint32_t nextData = static_cast<std::uint32_t>(alignUp(entriesStart + 16 * resources.size(), 8));

  auto idField = [&](const ResourceId& id) -> std::uint32_t {
    if (!id.text) return id.number;
    const std::uint32_t at = nextString;
    put16(&tree[at], static_cast<std::uint16_t>(id.text->size()));
    for (std::size_t i = 0; i < id.text->size(); ++i) put16(&tree[at + 2 + 2 * i], static_cast<std::uint16_t>((*id.text)[i]));
    nextString += 2 + 2 * static_cast<std::uint32_t>(id.text->size());
    return 0x80000000u | at;
  };
  // A table's header and the place of its entries; the entries are filled by the caller.
  auto openTable = [&](std::size_t named, std::size_t numbered) {
    const std::uint32_t at = nextTable;
    put16(&tree[at + 12], static_cast<std::uint16_t>(named));
    put16(&tree[at + 14], static_cast<std::uint16_t>(numbered));
    nextTable += tableSize(named + numbered);
    return at + 16;
  };
  auto counts = [](const auto& map) {
    std::size_t named = 0;
    for (const auto& [id, unused] : map) named += id.text ? 1 : 0;
    return std::pair{named, map.size() - named};
  };

  // Breadth-first, so each level's tables follow the one above.
  auto [typeNamed, typeNumbered] = counts(types);
  std::uint32_t typeEntry = openTable(typeNamed, typeNumbered);
  std::vector<std::pair<std::uint32_t, const NameMap*>> nameTables;
  for (const auto& [type, names] : types) {
    put32(&tree[typeEntry], idField(type));
    nameTables.emplace_back(typeEntry + 4, &names);
    typeEntry += 8;
  }
  std::vector<std::pair<std::uint32_t, const LanguageMap*>> languageTables;
  for (const auto& [link, names] : nameTables) {
    put32(&tree[link], 0x80000000u | nextTable);
    auto [named, numbered] = counts(*names);
    std::uint32_t entry = openTable(named, numbered);
    for (const auto& [name, languages] : *names) {
      put32(&tree[entry], idField(name));
      languageTables.emplace_back(entry + 4, &languages);
      entry += 8;
    }
  }
  for (const auto& [link, languages] : languageTables) {
    put32(&tree[link], 0x80000000u | nextTable);
    std::uint32_t entry = openTable(0, languages->size());
    for (const auto& [language, resource] : *languages) {
      put32(&tree[entry], language);
      put32(&tree[entry + 4], nextEntry);
      put32(&tree[nextEntry], baseRva + nextData);
      put32(&tree[nextEntry + 4], static_cast<std::uint32_t>(resource->data.size()));
      put32(&tree[nextEntry + 8], resource->codePage);
      std::copy(resource->data.begin(), resource->data.end(), tree.begin() + nextData);
      nextEntry += 16;
      nextData += static_cast<std::uint32_t>(alignUp(resource->data.size(), 8));
      entry += 8;
    }
  }
  return tree;
}

}  // namespace

std::vector<Resource> readResources(std::span<const std::uint8_t> image) {
  const Layout l = readLayout(image);
  const auto [rva, size] = directory(image, l, kResourceDirectory);
  if (rva == 0 || size == 0) return {};
  TreeReader reader{image, l, fileOffset(image, l, rva, size), rva, size, {}};
  reader.table(0, 0, {}, {});
  return std::move(reader.out);
}

bool isSigned(std::span<const std::uint8_t> image) {
  try {
    return directory(image, readLayout(image), kCertificateDirectory).second != 0;
  } catch (const PeError&) {
    return false;
  }
}

std::optional<std::uint64_t> checksumOffset(std::span<const std::uint8_t> image) {
  try {
    return readLayout(image).optionalHeader + 64;
  } catch (const PeError&) {
    return std::nullopt;
  }
}

std::vector<std::uint8_t> withResources(std::span<const std::uint8_t> image, const std::vector<Resource>& resources) {
  const Layout l = readLayout(image);
  if (l.directoryCount <= kResourceDirectory) throw PeError("the executable has no resource directory entry");
  if (isSigned(image)) throw PeError("the executable is signed; pack the unsigned runtime and sign the packed app");
  if (l.fileAlignment == 0 || l.sectionAlignment == 0) throw PeError("the executable's section alignment is 0");

  std::uint64_t rawEnd = 0, virtualEnd = 0, firstRaw = UINT64_MAX;
  for (const Section& s : l.sections) {
    rawEnd = std::max(rawEnd, std::uint64_t{s.rawPointer} + s.rawSize);
    virtualEnd = std::max(virtualEnd, std::uint64_t{s.virtualAddress} + std::max(s.virtualSize, s.rawSize));
    if (s.rawSize) firstRaw = std::min<std::uint64_t>(firstRaw, s.rawPointer);
  }
  if (rawEnd < image.size()) throw PeError("the executable has data after its last section");
  if (rawEnd > image.size()) throw PeError("the executable is cut short (its last section passes the file's end)");

  // The new header goes where the table ends; that room must be free and inside the headers.
  const std::uint64_t newHeader = l.sectionTable + l.sections.size() * kSectionHeaderSize;
  if (newHeader + kSectionHeaderSize > std::min<std::uint64_t>(l.sizeOfHeaders, firstRaw) ||
      !std::all_of(image.begin() + static_cast<std::ptrdiff_t>(newHeader),
                   image.begin() + static_cast<std::ptrdiff_t>(newHeader + kSectionHeaderSize),
                   [](std::uint8_t b) { return b == 0; }))
    throw PeError("the executable has no room for another section header");

  const std::uint64_t rva = alignUp(virtualEnd, l.sectionAlignment);
  const std::uint64_t raw = alignUp(image.size(), l.fileAlignment);
  const std::vector<std::uint8_t> tree = buildTree(resources, static_cast<std::uint32_t>(rva));
  const std::uint64_t rawSize = alignUp(tree.size(), l.fileAlignment);
  const std::uint64_t imageSize = alignUp(rva + tree.size(), l.sectionAlignment);
  if (imageSize > 0xFFFFFFFFu || raw + rawSize > 0xFFFFFFFFu) throw PeError("the executable would pass 4 GiB");

  std::vector<std::uint8_t> out(image.begin(), image.end());
  out.resize(raw + rawSize);
  std::copy(tree.begin(), tree.end(), out.begin() + static_cast<std::ptrdiff_t>(raw));

  // A former resource section stays in place, renamed so that tools going by name find the new one.
  const auto [oldRva, oldSize] = directory(image, l, kResourceDirectory);
  for (const Section& s : l.sections) {
    if (oldSize && std::memcmp(&out[s.header], ".rsrc\0\0\0", 8) == 0) std::memcpy(&out[s.header], ".rsrc0\0\0", 8);
  }
  std::uint8_t* h = &out[newHeader];
  std::memcpy(h, ".rsrc\0\0\0", 8);
  put32(h + 8, static_cast<std::uint32_t>(tree.size()));  // VirtualSize
  put32(h + 12, static_cast<std::uint32_t>(rva));         // VirtualAddress
  put32(h + 16, static_cast<std::uint32_t>(rawSize));     // SizeOfRawData
  put32(h + 20, static_cast<std::uint32_t>(raw));         // PointerToRawData
  put32(h + 36, kResourceSectionFlags);

  put16(&out[l.fileHeader + 2], static_cast<std::uint16_t>(l.sections.size() + 1));  // NumberOfSections
  std::uint8_t* optional = &out[l.optionalHeader];
  put32(optional + 8, static_cast<std::uint32_t>(u32(optional + 8) + rawSize));  // SizeOfInitializedData
  put32(optional + 56, static_cast<std::uint32_t>(imageSize));                   // SizeOfImage
  std::uint8_t* resourceDirectory = &out[l.dataDirectories + kResourceDirectory * 8];
  put32(resourceDirectory, static_cast<std::uint32_t>(rva));
  put32(resourceDirectory + 4, static_cast<std::uint32_t>(tree.size()));

  PeChecksum sum(l.optionalHeader + 64);
  sum.add(out);
  put32(optional + 64, sum.value());
  return out;
}

void PeChecksum::add(std::span<const std::uint8_t> bytes) {
  // Bytes at even offsets are the low halves of their words, at odd offsets the high halves;
  // end-around-carry addition does not depend on the order of the terms, so folding once at the
  // end gives the word-by-word result.
  std::uint64_t low = 0, high = 0;
  std::uint64_t p = position_;
  for (std::uint8_t b : bytes) {
    if (p - field_ >= 4) ((p & 1) ? high : low) += b;
    ++p;
  }
  position_ = p;
  sum_ += low + (high << 8);
  sum_ = (sum_ & 0xFFFFFFFFull) + (sum_ >> 32);
}

std::uint32_t PeChecksum::value() const {
  std::uint64_t s = sum_;
  while (s >> 16) s = (s & 0xFFFF) + (s >> 16);
  return static_cast<std::uint32_t>(s + position_);
}

}  // namespace lumarin::pe

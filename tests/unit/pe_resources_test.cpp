// The packer's resource writer: a new resource section on a PE image, the tree read back, the
// attached archive still found from the image end, the image checksum, and the icon and version
// records it writes. (tests/wine_pack reads packed runtimes back with wrestool and Windows itself.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/archive/app_icon.h"
#include "core/archive/exe_image.h"
#include "core/archive/pe_resources.h"
#include "core/archive/version_resource.h"
#include "core/archive/zip_format.h"
#include "core/ports/files.h"

using namespace lumarin;
using Bytes = std::vector<std::uint8_t>;

namespace {

void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b.at(at) = static_cast<std::uint8_t>(v), b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get32(const Bytes& b, std::size_t at) { return zipfmt::u32(&b[at]); }

constexpr std::size_t kPe = 0x80, kOptional = kPe + 24, kTable = kOptional + 0xF0;
constexpr std::uint32_t kManifestRva = 0x2000;

// A PE32+ image as a linker lays it out: headers of headerSize bytes, ".text" at RVA 0x1000 and
// ".rsrc" at 0x2000 holding one manifest (type 24, name 1, language 1033), as windres writes it.
Bytes peWithManifest(std::uint32_t headerSize = 0x400) {
  Bytes f(headerSize + 0x400, 0);
  f[0] = 'M', f[1] = 'Z';
  put32(f, 0x3C, kPe);
  f[kPe] = 'P', f[kPe + 1] = 'E';
  put16(f, kPe + 4, 0x8664);
  put16(f, kPe + 6, 2);
  put16(f, kPe + 20, 0xF0);
  put16(f, kOptional, 0x20B);
  put32(f, kOptional + 32, 0x1000);  // SectionAlignment
  put32(f, kOptional + 36, 0x200);   // FileAlignment
  put32(f, kOptional + 56, 0x3000);  // SizeOfImage
  put32(f, kOptional + 60, headerSize);
  put32(f, kOptional + 108, 16);
  put32(f, kOptional + 112 + 2 * 8, kManifestRva);
  put32(f, kOptional + 112 + 2 * 8 + 4, 0x80);
  auto section = [&](int i, const char* name, std::uint32_t rva, std::uint32_t raw) {
    const std::size_t h = kTable + i * 40;
    std::memcpy(&f[h], name, std::strlen(name));
    put32(f, h + 8, 0x200), put32(f, h + 12, rva), put32(f, h + 16, 0x200), put32(f, h + 20, raw);
  };
  section(0, ".text", 0x1000, headerSize);
  section(1, ".rsrc", kManifestRva, headerSize + 0x200);
  // Three tables of one entry each, the data entry, then four bytes of data.
  const std::size_t r = headerSize + 0x200;
  put16(f, r + 14, 1), put32(f, r + 16, 24), put32(f, r + 20, 0x80000018);
  put16(f, r + 24 + 14, 1), put32(f, r + 24 + 16, 1), put32(f, r + 24 + 20, 0x80000030);
  put16(f, r + 48 + 14, 1), put32(f, r + 48 + 16, 1033), put32(f, r + 48 + 20, 0x48);
  put32(f, r + 0x48, kManifestRva + 0x58), put32(f, r + 0x4C, 4);
  std::memcpy(&f[r + 0x58], "<m/>", 4);
  return f;
}

std::uint32_t checksumOf(const Bytes& file) {
  pe::PeChecksum sum(*pe::checksumOffset(file));
  sum.add(file);
  return sum.value();
}

// A PNG's signature and IHDR chunk: all the icon code reads of it.
Bytes pngHeader(std::uint32_t width, std::uint32_t height) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (std::uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(v >> shift));
  png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return png;
}

}  // namespace

TEST(PeResources, NewSectionKeepsTheManifestAndEndsTheImage) {
  const Bytes runtime = peWithManifest();
  std::vector<pe::Resource> resources = pe::readResources(runtime);
  ASSERT_EQ(resources.size(), 1u);
  EXPECT_EQ(resources[0].type, pe::ResourceId::of(pe::kManifestType));
  EXPECT_EQ(resources[0].language, 1033);
  EXPECT_EQ(resources[0].data, (Bytes{'<', 'm', '/', '>'}));

  for (pe::Resource& r : iconResources({iconImageFromPng(pngHeader(48, 48)), iconImageFromPng(pngHeader(256, 256))}))
    resources.push_back(std::move(r));
  resources.push_back({pe::ResourceId::of(pe::kVersionType), pe::ResourceId::of(1), pe::kEnglishUs,
                       versionResource({"1.2.3", "1.2.3", {{"ProductName", "Café"}}}), 0});
  resources.push_back({pe::ResourceId::of(10), {0, u"NAMED"}, pe::kEnglishUs, {1, 2, 3}, 0});
  const Bytes packed = pe::withResources(runtime, resources);

  // The archive goes right after the new section: the image end is the file's end.
  EXPECT_EQ(imageEndOffset(packed), packed.size());
  EXPECT_EQ(packed.size() % 0x200, 0u);
  EXPECT_EQ(zipfmt::u16(&packed[kPe + 6]), 3);
  const std::size_t added = kTable + 2 * 40;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&packed[added])), ".rsrc");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&packed[kTable + 40])), ".rsrc0");
  const std::uint32_t rva = get32(packed, added + 12);
  EXPECT_EQ(rva, 0x3000u);
  EXPECT_EQ(get32(packed, kOptional + 112 + 16), rva);  // the resource directory points at it
  EXPECT_EQ(get32(packed, kOptional + 56) % 0x1000, 0u);
  EXPECT_GE(get32(packed, kOptional + 56), rva + get32(packed, added + 8));
  EXPECT_EQ(get32(packed, kOptional + 64), checksumOf(packed));

  // Read back: named entries before numbered ones, numbers ascending, every byte as given.
  const std::vector<pe::Resource> back = pe::readResources(packed);
  ASSERT_EQ(back.size(), resources.size());
  std::vector<std::uint16_t> types;
  for (const pe::Resource& r : back) types.push_back(r.type.number);
  EXPECT_EQ(types, (std::vector<std::uint16_t>{3, 3, 10, 14, 16, 24}));
  for (const pe::Resource& r : resources) {
    auto same = std::find_if(back.begin(), back.end(), [&](const pe::Resource& b) {
      return b.type == r.type && b.name == r.name && b.language == r.language;
    });
    ASSERT_NE(same, back.end());
    EXPECT_EQ(same->data, r.data);
  }
}

TEST(PeResources, RefusesImagesItCannotExtendSafely) {
  struct Case {
    const char* what;
    void (*damage)(Bytes&);
    const char* message;
  } cases[] = {
      {"signed", [](Bytes& f) { put32(f, kOptional + 112 + 4 * 8 + 4, 0x100); }, "signed"},
      {"section table fills the headers", [](Bytes& f) { put32(f, kOptional + 60, kTable + 2 * 40); }, "no room"},
      {"something after the section table", [](Bytes& f) { f[kTable + 2 * 40 + 3] = 1; }, "no room"},
      {"data after the last section", [](Bytes& f) { f.push_back(0); }, "after its last section"},
      {"cut short", [](Bytes& f) { f.resize(f.size() - 0x100); }, "cut short"},
      {"resource tree outside the file", [](Bytes& f) { put32(f, kOptional + 112 + 16, 0x9000); }, "outside"},
      {"not PE", [](Bytes& f) { f[0x80] = 'X'; }, "no PE header"},
  };
  for (const auto& c : cases) {
    Bytes image = peWithManifest();
    c.damage(image);
    try {
      pe::withResources(image, pe::readResources(image));
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const pe::PeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(PeResources, ChecksumIsTheSameFedInPiecesOfAnyLength) {
  Bytes file = peWithManifest();
  for (std::size_t i = 0x400; i < file.size(); ++i) file[i] ^= static_cast<std::uint8_t>(i * 37);
  const std::uint32_t whole = checksumOf(file);
  for (std::size_t piece : {1, 3, 7, 64, 511}) {
    pe::PeChecksum sum(*pe::checksumOffset(file));
    for (std::size_t at = 0; at < file.size(); at += piece)
      sum.add(std::span(file).subspan(at, std::min(piece, file.size() - at)));
    EXPECT_EQ(sum.value(), whole) << "pieces of " << piece;
  }
  // The stored checksum does not take part; every other byte does.
  Bytes other = file;
  put32(other, kOptional + 64, 0x12345678);
  EXPECT_EQ(checksumOf(other), whole);
  other[0x300] ^= 1;
  EXPECT_NE(checksumOf(other), whole);
}

#ifdef _WIN32
// GNU ld writes the checksum of the programs it links: this test program's must come out the same.
TEST(PeResources, ChecksumMatchesTheLinkersOwn) {
  auto self = ports::openFileView(ports::executablePath());
  const Bytes file(self->bytes().begin(), self->bytes().end());
  const std::uint32_t stored = get32(file, *pe::checksumOffset(file));
  if (stored == 0) GTEST_SKIP() << "this linker wrote no checksum";
  EXPECT_EQ(checksumOf(file), stored);
}
#endif

TEST(AppIcon, IcoImagesAndRefusals) {
  Bytes ico = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 22, 0, 0, 0};
  const Bytes png = pngHeader(256, 256);
  put32(ico, 14, static_cast<std::uint32_t>(png.size()));
  ico.insert(ico.end(), png.begin(), png.end());
  const std::vector<IconImage> images = readIcoFile(ico);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].width, 256u);  // 0 in the directory
  EXPECT_EQ(images[0].bitCount, 32);
  EXPECT_EQ(images[0].data, png);

  struct Case {
    const char* what;
    void (*damage)(Bytes&);
    const char* message;
  } cases[] = {
      {"cursor", [](Bytes& f) { f[2] = 2; }, "cursor"},
      {"no images", [](Bytes& f) { f[4] = 0; }, "without images"},
      {"directory cut", [](Bytes& f) { f[4] = 9; }, "cut short"},
      {"image outside", [](Bytes& f) { put32(f, 18, 4000); }, "outside"},
      {"not an image", [](Bytes& f) { f[22] = 'x'; }, "neither a PNG"},
  };
  for (const auto& c : cases) {
    Bytes damaged = ico;
    c.damage(damaged);
    try {
      readIcoFile(damaged);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const IconError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
  EXPECT_THROW(iconImageFromPng(pngHeader(512, 512)), IconError);
  EXPECT_THROW(iconImageFromPng(Bytes(30, 'x')), IconError);
}

TEST(VersionResource, VersionTexts) {
  struct Case {
    const char* text;
    std::array<std::uint16_t, 4> parts;
    bool valid, preRelease;
  } cases[] = {
      {"1", {1, 0, 0, 0}, true, false},
      {"1.2.3", {1, 2, 3, 0}, true, false},
      {"10.20.30.65535", {10, 20, 30, 65535}, true, false},
      {"2.0.0-beta.1", {2, 0, 0, 0}, true, true},
      {"2.0.0+build.7", {2, 0, 0, 0}, true, false},
      {"", {}, false, false},
      {"1.2.3.4.5", {}, false, false},
      {"1.65536", {}, false, false},
      {"1..2", {}, false, false},
      {"v1.2", {}, false, false},
      {"1.2-", {}, false, false},
      {"1.2.", {}, false, false},
  };
  for (const auto& c : cases) {
    auto v = parseVersionNumber(c.text);
    EXPECT_EQ(v.has_value(), c.valid) << c.text;
    if (v && c.valid) {
      EXPECT_EQ(v->parts, c.parts) << c.text;
      EXPECT_EQ(v->preRelease, c.preRelease) << c.text;
    }
  }
}

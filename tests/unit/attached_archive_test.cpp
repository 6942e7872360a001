// Finding the archive after an executable image (PE and ELF) and opening it in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/archive/archive_password.h"
#include "core/archive/exe_image.h"
#include "core/archive/exe_utils.h"
#include "tests/unit/archive_fixtures.h"

using namespace lumarin;
using namespace lumarin::testing;

namespace {

void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v), b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put64(Bytes& b, std::size_t at, std::uint64_t v) {
  put32(b, at, static_cast<std::uint32_t>(v)), put32(b, at + 4, static_cast<std::uint32_t>(v >> 32));
}

struct Section {
  std::uint32_t rawPointer, rawSize;
};

// A PE file whose sections end where the given raw ranges say; the file is exactly that long.
Bytes peImage(std::initializer_list<Section> sections) {
  const std::size_t peOffset = 0x80, optionalSize = 0xF0;
  const std::size_t table = peOffset + 4 + 20 + optionalSize;
  std::uint64_t end = table + sections.size() * 40;
  for (const auto& s : sections) end = std::max<std::uint64_t>(end, std::uint64_t{s.rawPointer} + s.rawSize);
  Bytes f(end, 0);
  f[0] = 'M', f[1] = 'Z';
  put32(f, 0x3C, peOffset);
  f[peOffset] = 'P', f[peOffset + 1] = 'E';
  put16(f, peOffset + 4 + 2, static_cast<std::uint16_t>(sections.size()));
  put16(f, peOffset + 4 + 16, optionalSize);
  std::size_t at = table;
  for (const auto& s : sections) {
    put32(f, at + 16, s.rawSize);
    put32(f, at + 20, s.rawPointer);
    at += 40;
  }
  return f;
}

// An ELF64 file with one segment and one section table at the end (as a stripped binary has).
Bytes elfImage(std::uint64_t segmentEnd, std::uint64_t sectionTable, std::uint16_t sections) {
  Bytes f(sectionTable + sections * 64ull, 0);
  f[0] = 0x7F, f[1] = 'E', f[2] = 'L', f[3] = 'F', f[4] = 2, f[5] = 1;
  put64(f, 0x20, 64);            // program headers right after the file header
  put64(f, 0x28, sectionTable);  // section headers
  put16(f, 0x36, 56), put16(f, 0x38, 1);
  put16(f, 0x3A, 64), put16(f, 0x3C, sections);
  put64(f, 64 + 8, 0), put64(f, 64 + 32, segmentEnd);  // p_offset, p_filesz
  // A NOBITS section claiming space far past the end must not count.
  if (sections > 1) put32(f, sectionTable + 64 + 4, 8), put64(f, sectionTable + 64 + 24, 1 << 30), put64(f, sectionTable + 64 + 32, 4096);
  return f;
}

std::string writeTemp(const std::string& name, const Bytes& data) {
  std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return path;
}

}  // namespace

TEST(AttachedImageEnd, PeUsesTheLargestRawEnd) {
  EXPECT_EQ(imageEndOffset(peImage({{0x400, 0x200}, {0x1000, 0x300}, {0x600, 0x100}})), 0x1300u);
  EXPECT_EQ(imageEndOffset(peImage({{0x400, 0x200}, {0, 0}})), 0x600u);  // no raw data counts 0
  EXPECT_EQ(imageEndOffset(peImage({})), 0u);
  Bytes bad = peImage({{0x400, 0x200}});
  put32(bad, 0x3C, 0xFFFFFF00);  // PE header offset outside the file
  EXPECT_EQ(imageEndOffset(bad), std::nullopt);
}

TEST(AttachedImageEnd, ElfCountsSegmentsSectionsAndTables) {
  EXPECT_EQ(imageEndOffset(elfImage(5000, 6000, 2)), 6000u + 128);
  EXPECT_EQ(imageEndOffset(elfImage(9000, 6000, 1)), 9000u);
  Bytes f = elfImage(100, 200, 1);
  EXPECT_EQ(imageEndOffset(Bytes(f.begin(), f.begin() + 40)), std::nullopt);
  EXPECT_EQ(imageEndOffset(bytes("#!/bin/sh\necho not an executable\n")), std::nullopt);
}

TEST(AttachedArchive, ViewsAndOpensTheBytesAfterTheImage) {
  Bytes exe = peImage({{0x400, 0x200}});
  Bytes zip = packerArchive({{"vimo.ini", "[App]\nID=demo\n"}}, DeriveArchivePassword());
  Bytes packed = exe;
  packed.insert(packed.end(), zip.begin(), zip.end());

  ExeUtils plain(writeTemp("plain.exe", exe));
  EXPECT_FALSE(plain.ExeHasAttachedStub());

  ExeUtils oneByte(writeTemp("one-byte.exe", [&] { Bytes b = exe; b.push_back(0); return b; }()));
  EXPECT_TRUE(oneByte.ExeHasAttachedStub());
  EXPECT_THROW(openAttachedArchive(oneByte), ArchiveError);

  ExeUtils app(writeTemp("packed.exe", packed));
  ASSERT_TRUE(app.ExeHasAttachedStub());
  EXPECT_EQ(app.GetZipFromExe().size(), zip.size());
  ZipArchive archive = openAttachedArchive(app);
  EXPECT_EQ(text(archive.extract("VIMO.INI")), "[App]\nID=demo\n");
  EXPECT_TRUE(app.file()->isMapped());
}

TEST(AttachedArchive, UnreadableExecutableIsAFileError) {
  ExeUtils missing(::testing::TempDir() + "does-not-exist.exe");
  EXPECT_THROW(missing.ExeHasAttachedStub(), FileError);
}

TEST(AttachedArchive, PasswordIsStablePrintableAscii) {
  std::string p = DeriveArchivePassword();
  EXPECT_EQ(p, DeriveArchivePassword());
  EXPECT_GE(p.size(), 16u);
  for (char c : p) EXPECT_TRUE(c > ' ' && c < 0x7F);
}

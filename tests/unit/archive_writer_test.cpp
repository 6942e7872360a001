// The packer's entry layout, byte for byte, and names it refuses.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "core/archive/pkware_cipher.h"
#include "core/archive/placed_copy.h"
#include "core/archive/zip_format.h"
#include "core/archive/zip_writer.h"
#include "tests/unit/archive_fixtures.h"

using namespace lumarin;
using namespace lumarin::testing;
using namespace lumarin::zipfmt;

TEST(ArchiveWriter, LocalAndCentralHeadersAsThePackerWritesThem) {
  auto stamp = DosDateTime::from(2024, 5, 6, 7, 8, 10);
  Bytes data = packerArchive({{"app/index.html", "<p>hello</p>"}, {"app/", ""}}, "pw", stamp);
  const std::uint8_t* h = data.data();
  EXPECT_EQ(u32(h), kLocalHeaderSig);
  EXPECT_EQ(u16(h + 4), 20);      // version needed
  EXPECT_EQ(u16(h + 6), 0x0009);  // encrypted, descriptor bit
  EXPECT_EQ(u16(h + 8), 0);       // stored
  EXPECT_EQ(u16(h + 10), stamp.time);
  EXPECT_EQ(u16(h + 12), stamp.date);
  EXPECT_EQ(u32(h + 18), 12u + 12u);  // compressed = size + encryption header
  EXPECT_EQ(u32(h + 22), 12u);
  EXPECT_EQ(u16(h + 28), 0);  // no extra field
  // No descriptor: the next local header follows the data directly.
  EXPECT_EQ(u32(h + 30 + 14 + 24), kLocalHeaderSig);

  // The encryption header's last byte is the time's high byte.
  Bytes header(h + 30 + 14, h + 30 + 14 + 12);
  PkwareCipher("pw").decrypt(header);
  EXPECT_EQ(header[11], stamp.time >> 8);

  ZipArchive zip = ZipArchive::open(data);
  ASSERT_EQ(zip.entries().size(), 2u);
  for (const ZipEntry& e : zip.entries()) {
    EXPECT_EQ(e.flags, 0x0009);
    EXPECT_EQ(e.versionNeeded, 20);
    EXPECT_EQ(e.compressedSize, e.uncompressedSize + 12);
  }
  EXPECT_TRUE(zip.entries()[1].isDirectory());
  zip.setPassword("pw");
  EXPECT_EQ(text(zip.extract("app/index.html")), "<p>hello</p>");
}

TEST(ArchiveWriter, RefusesNamesThatCannotBeStored) {
  const std::pair<std::string, const char*> refused[] = {
      {"", "empty"},
      {"/abs", "starts with"},
      {"a\\b", "\\"},
      {"a//b", "empty folder step"},
      {"tab\there", "control character"},
      {"del\x7F", "control character"},
      {"next\xC2\x85line", "control character"},  // U+0085, a C1 control
      {"caf\xE9", "not valid UTF-8"},             // Latin-1
      {"cut\xE6\x97", "not valid UTF-8"},
      {"over\xC0\xAFlong", "not valid UTF-8"},
      {"half\xED\xA0\x80", "not valid UTF-8"},  // a UTF-16 surrogate
      {std::string(70000, 'x'), "65535"},
  };
  for (const auto& [name, why] : refused) {
    const std::optional<std::string> problem = entryNameProblem(name);
    ASSERT_TRUE(problem) << name.substr(0, 20);
    EXPECT_NE(problem->find(why), std::string::npos) << *problem;
    VectorSink sink;
    ZipWriter writer(sink, "pw");
    EXPECT_THROW(writer.addFile(name, {}), ArchiveError) << name.substr(0, 20);
    EXPECT_TRUE(sink.data.empty());
  }
  for (const char* name :
       {"app/My File (1).txt", "app/caf\xC3\xA9-\xE6\x97\xA5\xE6\x9C\xAC/\xF0\x9F\x98\x80.txt", "app/\xC2\xA0nbsp"})
    EXPECT_EQ(entryNameProblem(name), std::nullopt) << name;
}

// A name beyond ASCII is stored as its UTF-8 bytes with general purpose bit 11, in the local header
// and the directory, its entry made on Unix (Info-ZIP ignores the flag for MS-DOS entries); ASCII
// names keep the flags and host they always had.
TEST(ArchiveWriter, NamesBeyondAsciiCarryTheUtf8Flag) {
  const std::string name = "app/caf\xC3\xA9-\xE6\x97\xA5\xE6\x9C\xAC.txt";
  Bytes data = packerArchive({{"app/a.txt", "a"}, {name, "beyond"}}, "pw");
  const std::uint8_t* second = data.data() + 30 + 9 + 12 + 1;
  ASSERT_EQ(u32(second), kLocalHeaderSig);
  EXPECT_EQ(u16(data.data() + 6), 0x0009);
  EXPECT_EQ(u16(second + 6), 0x0809);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(second + 30), u16(second + 26)), name);
  ZipArchive zip = ZipArchive::open(data);
  ASSERT_EQ(zip.entries().size(), 2u);
  EXPECT_EQ(zip.entries()[0].flags, 0x0009);  // the directory's flags
  EXPECT_EQ(zip.entries()[1].flags, 0x0809);
  EXPECT_EQ(zip.entries()[1].name, name);
  const std::uint8_t* directory = data.data() + data.size() - 22 - 2 * 46 - 9 - name.size();
  ASSERT_EQ(u32(directory), kCentralHeaderSig);
  EXPECT_EQ(u16(directory + 4), 20);  // made by MS-DOS
  EXPECT_EQ(u32(directory + 38), 0x20u);
  directory += 46 + 9;
  ASSERT_EQ(u32(directory), kCentralHeaderSig);
  EXPECT_EQ(u16(directory + 4), 3 << 8 | 20);  // made by Unix
  EXPECT_EQ(u32(directory + 38), 0100644u << 16 | 0x20);
  zip.setPassword("pw");
  EXPECT_EQ(text(zip.extract(name)), "beyond");
}

TEST(ArchiveWriter, DosStamps) {
  EXPECT_EQ(DosDateTime::from(1979, 12, 31, 23, 59, 59).date, DosDateTime{}.date);  // before the DOS epoch
  auto t = DosDateTime::from(2024, 5, 6, 7, 8, 11);
  EXPECT_EQ(t.time, 7 << 11 | 8 << 5 | 5);
  EXPECT_EQ(t.date, 44 << 9 | 5 << 5 | 6);
}

// A file placed earlier counts as the entry only with the entry's size and CRC-32.
TEST(ArchivePlacedCopy, SameOnlyWithSizeAndCrc) {
  Bytes data = packerArchive({{"loader.dll", "MZ version 2"}}, "pw");
  ZipArchive zip = ZipArchive::open(data);
  const ZipEntry& entry = zip.entries().at(0);
  const auto bytes = [](std::string_view text) { return Bytes(text.begin(), text.end()); };
  EXPECT_TRUE(isSameAsEntry(entry, bytes("MZ version 2")));
  EXPECT_FALSE(isSameAsEntry(entry, bytes("MZ version 1"))) << "same size, other bytes";
  EXPECT_FALSE(isSameAsEntry(entry, bytes("MZ version 10")));
  EXPECT_FALSE(isSameAsEntry(entry, bytes("")));
}

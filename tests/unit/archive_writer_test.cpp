// The packer's entry layout, byte for byte, and names it refuses.
#include <gtest/gtest.h>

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
  for (std::string name : {std::string(""), std::string("/abs"), std::string("a\\b"), std::string("caf\xC3\xA9"),
                           std::string("a//b"), std::string("tab\there"), std::string(70000, 'x')}) {
    VectorSink sink;
    ZipWriter writer(sink, "pw");
    EXPECT_THROW(writer.addFile(name, {}), ArchiveError) << name.substr(0, 20);
    EXPECT_TRUE(sink.data.empty());
  }
  EXPECT_EQ(entryNameProblem("app/My File (1).txt"), std::nullopt);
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

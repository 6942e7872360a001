// Inflation against real archivers: every content of the inflate table (empty to 10 MiB, text,
// zeros, random data, sizes around the 32 KiB window and the 64 KiB read chunk) as Info-ZIP and
// Python's zipfile wrote it, stored and deflated, reads back byte for byte. Truncated deflate data
// is reported, never accepted and never waited on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/archive/zip_format.h"
#include "core/archive/zip_reader.h"
#include "tests/unit/archive_fixtures.h"

using namespace lumarin;
using namespace lumarin::testing;

namespace {


struct Archive {
  const char* file;
  const char* password;
};
const Archive kArchives[] = {
    {"infozip-stored.zip", ""},  {"infozip-fast.zip", ""},   {"infozip-best.zip", ""},
    {"infozip-encrypted.zip", "secret"}, {"python-stored.zip", ""}, {"python-fast.zip", ""},
    {"python-best.zip", ""},
};

// The entry's central record, to rewrite its sizes.
std::size_t centralRecord(const Bytes& data, int index) {
  std::size_t pos = zipfmt::u32(&data[data.size() - zipfmt::kEndOfDirSize + 16]);
  for (int i = 0; i < index; ++i)
    pos += zipfmt::kCentralHeaderSize + zipfmt::u16(&data[pos + 28]) + zipfmt::u16(&data[pos + 30]) +
           zipfmt::u16(&data[pos + 32]);
  return pos;
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

TEST(ArchiveInflate, EveryContentOfEveryArchiverReadsBackExactly) {
  const std::vector<InflateFixture> contents = inflateFixtures();
  ASSERT_GE(contents.size(), 10u) << "inflate fixtures missing; run from the fixtures folder";
  for (const Archive& a : kArchives) {
    SCOPED_TRACE(a.file);
    const Bytes data = readFixture(std::string("inflate/") + a.file);
    ASSERT_FALSE(data.empty());
    ZipArchive zip = ZipArchive::open(data);
    zip.setPassword(a.password);
    ASSERT_EQ(zip.entries().size(), contents.size());
    for (const InflateFixture& c : contents) {
      SCOPED_TRACE(c.name);
      const Bytes expected = readFixture("inflate/src/" + c.name);
      ASSERT_EQ(expected.size(), c.size);
      VectorSink sink;
      EXPECT_EQ(zip.ExtractToStream(c.name, sink), ExtractResult::Ok);
      EXPECT_TRUE(sink.data == expected) << "got " << sink.data.size() << " of " << expected.size() << " bytes";
    }
  }
}

// The payload cut short at many points (and the directory made to agree): the entry is damaged,
// whether the cut falls in the middle of the data or just before the stream's last bits.
TEST(ArchiveInflate, TruncatedDeflateDataIsDamaged) {
  for (const char* file : {"infozip-best.zip", "python-fast.zip"}) {
    for (const char* name : {"text-10m.txt", "prose-65537.txt", "zeros-4194404.bin"}) {
      SCOPED_TRACE(std::string(file) + " " + name);
      const Bytes whole = readFixture(std::string("inflate/") + file);
      const int index = ZipArchive::open(whole).FindFile(name);
      ASSERT_GE(index, 0);
      const std::size_t record = centralRecord(whole, index);
      ASSERT_EQ(zipfmt::u16(&whole[record + 10]), zipfmt::kMethodDeflate);
      const std::uint32_t compressed = zipfmt::u32(&whole[record + 20]);
      for (std::uint32_t cut : {0u, 1u, compressed / 3, compressed / 2, compressed - 64 * 1024 - 1,
                                compressed - 64 * 1024, compressed - 2, compressed - 1}) {
        if (cut >= compressed) continue;
        Bytes data = whole;
        put32(data, record + 20, cut);
        VectorSink sink;
        EXPECT_EQ(ZipArchive::open(data).ExtractToStream(name, sink), ExtractResult::Damaged) << "cut at " << cut;
      }
    }
  }
}

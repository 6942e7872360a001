// Archives that lie: every outcome is an ArchiveError on open or a failed extraction, never a
// read outside the data (the sanitizer build checks the reads).
#include <gtest/gtest.h>

#include <random>

#include "core/archive/zip_format.h"
#include "core/archive/zip_reader.h"
#include "tests/unit/archive_fixtures.h"

using namespace lumarin;
using namespace lumarin::testing;

namespace {

// Opens and extracts everything; reports whether anything extracted cleanly.
bool openAndExtractAll(const Bytes& data) {
  try {
    ZipArchive zip = ZipArchive::open(data);
    zip.setPassword("secret");
    bool anyOk = false;
    for (std::size_t i = 0; i < zip.entries().size() && i < 16; ++i) {
      VectorSink sink;
      anyOk |= zip.extractEntry(i, sink) == ExtractResult::Ok;
    }
    return anyOk;
  } catch (const ArchiveError&) {
    return false;
  }
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

TEST(ArchiveHostile, NotAnArchiveIsAnError) {
  for (const Bytes& data : {Bytes{}, Bytes{0x50, 0x4B}, Bytes(100, 0), Bytes{'M', 'Z', 0, 0}}) {
    EXPECT_THROW(ZipArchive::open(data), ArchiveError);
  }
  // One byte of attached data after an image is not an archive either.
  EXPECT_THROW(ZipArchive::open(Bytes{0x00}), ArchiveError);
}

TEST(ArchiveHostile, EveryTruncationFailsCleanly) {
  Bytes whole = readFixture("deflated.zip");
  ASSERT_FALSE(whole.empty());
  for (std::size_t n = 0; n < whole.size(); n += (n < 400 || n > whole.size() - 400) ? 1 : 97) {
    Bytes cut(whole.begin(), whole.begin() + n);
    EXPECT_FALSE(openAndExtractAll(cut)) << n;
  }
}

TEST(ArchiveHostile, LyingDirectoryFields) {
  Bytes base = packerArchive({{"a.txt", "alpha"}, {"b.txt", "beta"}}, "secret");
  const std::size_t eocd = base.size() - zipfmt::kEndOfDirSize;
  const std::size_t dir = zipfmt::u32(&base[eocd + 16]);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> patch;
  } cases[] = {
      {"huge entry count", [&](Bytes& b) { put16(b, eocd + 8, 0xFFFE), put16(b, eocd + 10, 0xFFFE); }},
      {"directory size past start", [&](Bytes& b) { put32(b, eocd + 12, 0x7FFFFFFF); }},
      {"directory offset past end", [&](Bytes& b) { put32(b, eocd + 16, 0x7FFFFFF0); }},
      {"ZIP64 markers without records", [&](Bytes& b) { put32(b, eocd + 16, 0xFFFFFFFF); }},
      {"multi-disk", [&](Bytes& b) { put16(b, eocd + 4, 1); }},
      {"name length past the directory", [&](Bytes& b) { put16(b, dir + 28, 0xFFFF); }},
      {"ZIP64 size without extra", [&](Bytes& b) { put32(b, dir + 24, 0xFFFFFFFF); }},
  };
  for (const auto& c : cases) {
    Bytes data = base;
    c.patch(data);
    EXPECT_THROW(ZipArchive::open(data), ArchiveError) << c.what;
  }
}

TEST(ArchiveHostile, LyingEntryFieldsFailTheEntryOnly) {
  Bytes base = packerArchive({{"a.txt", "alpha"}, {"b.txt", "beta"}}, "secret");
  const std::size_t dir = zipfmt::u32(&base[base.size() - zipfmt::kEndOfDirSize + 16]);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> patch;
    ExtractResult expected;
  } cases[] = {
      {"compressed size past the end", [&](Bytes& b) { put32(b, dir + 20, 0xFFFFFF00); }, ExtractResult::Damaged},
      {"local offset past the end", [&](Bytes& b) { put32(b, dir + 42, 0xFFFFFF00); }, ExtractResult::Damaged},
      {"local offset not at a header", [&](Bytes& b) { put32(b, dir + 42, 7); }, ExtractResult::Damaged},
      {"sizes disagree for a stored entry", [&](Bytes& b) { put32(b, dir + 24, 3); }, ExtractResult::Damaged},
      {"local extra length past the end", [&](Bytes& b) { put16(b, 28, 0xFFFF); }, ExtractResult::Damaged},
      {"compressed size below the encryption header", [&](Bytes& b) { put32(b, dir + 20, 5); }, ExtractResult::Damaged},
  };
  for (const auto& c : cases) {
    Bytes data = base;
    c.patch(data);
    ZipArchive zip = ZipArchive::open(data);
    zip.setPassword("secret");
    VectorSink sink;
    EXPECT_EQ(zip.ExtractToStream("a.txt", sink), c.expected) << c.what;
    EXPECT_EQ(text(zip.extract("b.txt")), "beta") << c.what;
  }
}

// Deflate data that inflates to more than its header declares is cut off, not trusted.
TEST(ArchiveHostile, InflationBeyondTheDeclaredSizeStops) {
  Bytes data = readFixture("plain.zip");
  ZipArchive zip = ZipArchive::open(data);
  int big = zip.FindFile("big.txt");
  ASSERT_GE(big, 0);
  std::size_t dir = zipfmt::u32(&data[data.size() - zipfmt::kEndOfDirSize + 16]);
  // Walk to big.txt's central record and claim 1000 bytes.
  std::size_t pos = dir;
  for (int i = 0; i < big; ++i) pos += 46 + zipfmt::u16(&data[pos + 28]) + zipfmt::u16(&data[pos + 30]) + zipfmt::u16(&data[pos + 32]);
  put32(data, pos + 24, 1000);
  VectorSink sink;
  EXPECT_EQ(ZipArchive::open(data).ExtractToStream("big.txt", sink), ExtractResult::Damaged);
  EXPECT_LE(sink.data.size(), 1000u);
}

TEST(ArchiveHostile, RandomByteFlipsNeverCrash) {
  std::mt19937 random(1234);
  for (const char* fixture : {"deflated.zip", "zip64.zip", "descriptor.zip"}) {
    Bytes whole = readFixture(fixture);
    ASSERT_FALSE(whole.empty());
    for (int round = 0; round < 300; ++round) {
      Bytes data = whole;
      for (int k = 0; k < 4; ++k) data[random() % data.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
      openAndExtractAll(data);
    }
  }
}

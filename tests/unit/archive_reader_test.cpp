// Reading archives: Info-ZIP fixtures, name lookup, passwords and extraction outcomes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/archive/zip_format.h"
#include "core/archive/pkware_cipher.h"
#include "core/archive/zip_reader.h"
#include "tests/unit/archive_fixtures.h"

using namespace lumarin;
using namespace lumarin::testing;

namespace {

struct Expected {
  const char* name;
  const char* sourceFile;
};
const Expected kFixtureEntries[] = {
    {"hello.txt", "src/hello.txt"},
    {"empty.txt", "src/empty.txt"},
    {"sub/dir/Name.HTML", "src/sub/dir/Name.HTML"},
    {"big.txt", "src/big.txt"},
};

}  // namespace

// Stored, deflated, unencrypted, data descriptors, ZIP64 records and a prefixed archive all read
// back byte for byte.
TEST(ArchiveReaderFixtures, InfoZipArchivesExtractExactly) {
  for (const char* fixture : {"stored.zip", "deflated.zip", "plain.zip", "descriptor.zip", "zip64.zip", "prefixed.zip"}) {
    SCOPED_TRACE(fixture);
    Bytes data = readFixture(fixture);
    ASSERT_FALSE(data.empty()) << "fixture missing; run from the fixtures folder";
    ZipArchive zip = ZipArchive::open(data);
    zip.setPassword("secret");
    ASSERT_EQ(zip.entries().size(), std::size(kFixtureEntries));
    for (const auto& e : kFixtureEntries) {
      SCOPED_TRACE(e.name);
      ExtractResult result;
      Bytes out = zip.extract(e.name, &result);
      EXPECT_EQ(result, ExtractResult::Ok);
      EXPECT_EQ(out, readFixture(e.sourceFile));
    }
  }
}

TEST(ArchiveReaderFixtures, DescriptorArchiveChecksTheTimeByte) {
  Bytes data = readFixture("descriptor.zip");
  ZipArchive zip = ZipArchive::open(data);
  ASSERT_TRUE(zip.entries()[0].flags & zipfmt::kFlagDataDescriptor);
  zip.setPassword("secret");
  EXPECT_EQ(zip.extract("hello.txt"), readFixture("src/hello.txt"));
}

// Whether password happens to pass the entry's one-byte check (1 in 256 wrong passwords do, by
// the cipher's design; the fixtures get fresh random encryption headers every build).
bool passesCheckByte(const Bytes& data, const ZipEntry& entry, const char* password) {
  const std::size_t header = static_cast<std::size_t>(entry.localHeaderOffset);
  const std::size_t nameLength = data[header + 26] | (data[header + 27] << 8);
  const std::size_t extraLength = data[header + 28] | (data[header + 29] << 8);
  std::vector<std::uint8_t> encryption(data.begin() + static_cast<std::ptrdiff_t>(header + 30 + nameLength + extraLength),
                                       data.begin() + static_cast<std::ptrdiff_t>(header + 30 + nameLength + extraLength +
                                                                                  PkwareCipher::kHeaderSize));
  PkwareCipher(password).decrypt(encryption);
  const std::uint8_t check = (entry.flags & zipfmt::kFlagDataDescriptor) ? entry.modTime >> 8 : entry.crc32 >> 24;
  return encryption.back() == check;
}

TEST(ArchiveReaderPassword, WrongOrMissingPasswordWritesNothing) {
  for (const char* fixture : {"stored.zip", "deflated.zip", "descriptor.zip"}) {
    SCOPED_TRACE(fixture);
    Bytes data = readFixture(fixture);
    ZipArchive zip = ZipArchive::open(data);
    const ZipEntry& entry = zip.entries()[static_cast<std::size_t>(zip.FindFile("big.txt"))];
    ASSERT_TRUE(passesCheckByte(data, entry, "secret"));  // the fixtures' password
    for (const char* password : {"", "Secret", "wrong password"}) {
      if (passesCheckByte(data, entry, password)) continue;
      zip.setPassword(password);
      VectorSink sink;
      EXPECT_EQ(zip.ExtractToStream("big.txt", sink), ExtractResult::WrongPassword);
      EXPECT_TRUE(sink.data.empty());
    }
  }
}

TEST(ArchiveReaderLookup, NamesMatchWholeWithAsciiCaseIgnored) {
  Bytes data = packerArchive({{"vimo.ini", "a"},
                              {"app/Index.html", "b"},
                              {"app/cafXY.txt", "c"},
                              {"app/dup.txt", "first"},
                              {"app/dup.txt", "last"}},
                             "pw");
  patchAll(data, "cafXY", "caf\xC3\xA9");
  ZipArchive zip = ZipArchive::open(data);
  zip.setPassword("pw");
  struct Case {
    const char* name;
    int index;
  } cases[] = {
      {"vimo.ini", 0},         {"VIMO.INI", 0},          {"APP/index.HTML", 1},   {"app\\Index.html", -1},
      {"/app/Index.html", -1}, {"app/Index.htm", -1},    {"Index.html", -1},      {"app/CAF\xC3\xA9.txt", 2},
      {"app/caf\xC3\x89.txt", -1},  // non-ASCII letters keep their case
      {"app/dup.txt", 4},      {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(zip.FindFile(c.name), c.index) << c.name;
  EXPECT_EQ(text(zip.extract("APP/DUP.TXT")), "last");
}

TEST(ArchiveReaderLookup, MissingEntryLeavesTheSinkUntouched) {
  Bytes data = packerArchive({{"a.txt", "x"}}, "pw");
  ZipArchive zip = ZipArchive::open(data);
  zip.setPassword("pw");
  VectorSink sink;
  sink.data = {1, 2, 3};
  EXPECT_EQ(zip.ExtractToStream("b.txt", sink), ExtractResult::NotFound);
  EXPECT_EQ(sink.data, (Bytes{1, 2, 3}));
}

TEST(ArchiveReaderLookup, NonUtf8NamesReadAsCp437) {
  Bytes data = packerArchive({{"a.txt", "x"}}, "pw");
  patchAll(data, "a.txt", "\x81.txt");  // CP437 u-umlaut
  ZipArchive zip = ZipArchive::open(data);
  EXPECT_EQ(zip.entries()[0].name, "\xC3\xBC.txt");
}

TEST(ArchiveReaderOutcome, EmptyEntryIsOkAndWritesNothing) {
  Bytes data = packerArchive({{"vimo-webviewjs", ""}}, "pw");
  ZipArchive zip = ZipArchive::open(data);
  zip.setPassword("pw");
  VectorSink sink;
  EXPECT_EQ(zip.ExtractToStream("vimo-webviewjs", sink), ExtractResult::Ok);
  EXPECT_TRUE(sink.data.empty());
}

// A damaged payload still decrypts: all data arrives and the CRC check reports it.
TEST(ArchiveReaderOutcome, CorruptedPayloadIsACrcMismatch) {
  Bytes data = packerArchive({{"a.txt", "some content to damage"}}, "pw");
  data[30 + 5 + 12 + 3] ^= 0x40;  // local header, name, encryption header, then payload
  ZipArchive zip = ZipArchive::open(data);
  zip.setPassword("pw");
  VectorSink sink;
  EXPECT_EQ(zip.ExtractToStream("a.txt", sink), ExtractResult::CrcMismatch);
  EXPECT_EQ(sink.data.size(), 22u);
}

TEST(ArchiveReaderOutcome, UnsupportedMethodAndVersion) {
  Bytes data = readFixture("plain.zip");
  ZipArchive zip = ZipArchive::open(data);
  // Method 12 (bzip2) in the central directory of the first entry.
  Bytes patched = data;
  std::size_t dir = zipfmt::u32(&data[data.size() - 22 + 16]);
  patched[dir + 10] = 12;
  EXPECT_EQ(ZipArchive::open(patched).extract("hello.txt").size(), 0u);
  ExtractResult r;
  ZipArchive::open(patched).extract("hello.txt", &r);
  EXPECT_EQ(r, ExtractResult::Unsupported);
  // Version needed 64 in the local header.
  patched = data;
  patched[4] = 64;
  ZipArchive::open(patched).extract("hello.txt", &r);
  EXPECT_EQ(r, ExtractResult::Unsupported);
}

#ifndef _WIN32
// Info-ZIP decrypts what the packer's writer produces. Its overlap check counts the descriptor
// that the descriptor bit promises but the layout omits, so it complains about the entry before
// the central directory after extracting it; only the extracted bytes are compared.
TEST(ArchiveReaderInterop, InfoZipExtractsPackerArchives) {
  Bytes data = packerArchive({{"vimo.ini", "[App]\r\nID=x\r\n"}, {"app/", ""}, {"app/index.html", "<p>hi</p>"}}, "p@ss word");
  std::string path = ::testing::TempDir() + "packer-interop.zip";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
  for (auto [entry, content] : {std::pair{"vimo.ini", "[App]\r\nID=x\r\n"}, std::pair{"app/index.html", "<p>hi</p>"}}) {
    std::string out = path + ".out";
    std::string command = "unzip -p -P 'p@ss word' '" + path + "' " + entry + " > '" + out + "' 2>/dev/null";
    (void)std::system(command.c_str());
    EXPECT_EQ(text(readFixture(out)), content) << entry;
    std::remove(out.c_str());
  }
  std::remove(path.c_str());
}
#endif

// extract() refuses an entry whose declared size passes its limit before decoding a byte; the
// declared size binds, since inflation stops there.
TEST(ArchiveReaderLimit, ExtractTakesNoMoreThanTheLimitIntoMemory) {
  const Bytes packed = packerArchive({{"a.txt", "0123456789"}}, "pw");
  struct Case {
    std::uint64_t limit;
    ExtractResult expected;
  } cases[] = {{10, ExtractResult::Ok}, {11, ExtractResult::Ok}, {9, ExtractResult::TooLarge}, {0, ExtractResult::TooLarge}};
  ZipArchive zip = ZipArchive::open(packed);
  zip.setPassword("pw");
  for (const Case& c : cases) {
    ExtractResult result;
    const Bytes out = zip.extract("a.txt", &result, c.limit);
    EXPECT_EQ(result, c.expected) << c.limit;
    EXPECT_EQ(text(out), c.expected == ExtractResult::Ok ? "0123456789" : "") << c.limit;
  }

  // 300 MiB of zeros deflated to 300 KB: over the default limit, refused at once.
  const Bytes bomb = readFixture("bomb.zip");
  ZipArchive bombZip = ZipArchive::open(bomb);
  ASSERT_GT(bombZip.entries()[1].uncompressedSize, kMaxInMemoryEntryBytes);
  ExtractResult result;
  EXPECT_TRUE(bombZip.extract("vimo.ini", &result).empty());
  EXPECT_EQ(result, ExtractResult::TooLarge);
  EXPECT_EQ(text(bombZip.extract("app/index.html", &result)), "<p>small</p>");
  // Streaming to a sink of the caller's choosing has no limit.
  struct Counter : ByteSink {
    void write(std::span<const std::uint8_t> bytes) override { count += bytes.size(); }
    std::uint64_t count = 0;
  } counter;
  EXPECT_EQ(bombZip.ExtractToStream("vimo.ini", counter), ExtractResult::Ok);
  EXPECT_EQ(counter.count, bombZip.entries()[1].uncompressedSize);
}

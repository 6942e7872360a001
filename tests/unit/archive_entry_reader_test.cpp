// Reading entries piece by piece and from offsets: every content of the inflate table (sizes
// around the 32 KiB window and the 64 KiB chunk, up to 10 MiB) as Info-ZIP and Python's zipfile
// wrote it, stored and deflated, encrypted and not, gives the bytes a whole extraction gives,
// whatever the piece size and wherever the reading starts.
#include <gtest/gtest.h>

#include <fstream>

#include "core/archive/cipher_checkpoints.h"
#include "core/archive/entry_reader.h"
#include "core/archive/zip_reader.h"
#include "tests/unit/archive_fixtures.h"

namespace lumarin {
namespace {

using namespace lumarin::testing;


// The rest of the entry from the reader's position, in pieces of piece bytes.
Bytes readRest(EntryReader& reader, std::size_t piece) {
  Bytes out, buffer(piece);
  while (const std::size_t n = reader.read(buffer)) out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  return out;
}

struct Archive {
  std::string file;
  std::string password;
  Bytes data;
};

// Every archiver and method, plus the packer's way (stored and encrypted) of the same contents.
std::vector<Archive> archives(const std::vector<InflateFixture>& contents) {
  std::vector<Archive> all;
  for (const auto& [file, password] : std::vector<std::pair<std::string, std::string>>{
           {"infozip-stored.zip", ""}, {"infozip-fast.zip", ""}, {"infozip-encrypted.zip", "secret"},
           {"python-stored.zip", ""}, {"python-best.zip", ""}})
    all.push_back({file, password, readFixture("inflate/" + file)});
  std::vector<NamedContent> packed;
  for (const InflateFixture& c : contents) packed.push_back({c.name, text(readFixture("inflate/src/" + c.name))});
  all.push_back({"packer", "pw", packerArchive(packed, "pw")});
  return all;
}

TEST(ArchiveEntryReader, PiecesAndOffsetsGiveTheBytesOfAWholeExtraction) {
  const std::vector<InflateFixture> contents = inflateFixtures();
  ASSERT_GE(contents.size(), 10u) << "inflate fixtures missing; run from the fixtures folder";
  for (const Archive& a : archives(contents)) {
    SCOPED_TRACE(a.file);
    ZipArchive zip = ZipArchive::open(a.data);
    zip.setPassword(a.password);
    for (const InflateFixture& c : contents) {
      SCOPED_TRACE(c.name);
      const Bytes expected = readFixture("inflate/src/" + c.name);
      const std::size_t index = static_cast<std::size_t>(zip.FindFile(c.name));
      // Pieces of one byte only where they stay quick; the others straddle the 64 KiB chunk.
      for (std::size_t piece : {std::size_t{1}, std::size_t{4095}, std::size_t{65537}, std::size_t{1} << 20}) {
        if (piece == 1 && c.size > 70000) continue;
        EntryReader reader(zip, index);
        ASSERT_EQ(reader.status(), ExtractResult::Ok);
        EXPECT_EQ(reader.size(), c.size);
        EXPECT_TRUE(readRest(reader, piece) == expected) << "pieces of " << piece;
        EXPECT_EQ(reader.status(), ExtractResult::Ok);
      }
      // Forward from the start, then backward (which starts the entry over), then forward again.
      EntryReader reader(zip, index, true);
      for (std::uint64_t offset : {std::uint64_t{1}, std::uint64_t{32768}, std::uint64_t{65536},
                                   std::uint64_t{c.size / 2}, std::uint64_t{c.size ? c.size - 1 : 0},
                                   std::uint64_t{c.size}, std::uint64_t{0}, std::uint64_t{c.size / 3}}) {
        if (offset > c.size) continue;
        ASSERT_TRUE(reader.seek(offset)) << "to " << offset;
        Bytes buffer(std::min<std::size_t>(100000, c.size - offset));
        std::size_t got = 0;
        while (got < buffer.size()) {
          const std::size_t n = reader.read(std::span(buffer).subspan(got));
          ASSERT_GT(n, 0u) << "at " << offset + got;
          got += n;
        }
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), expected.begin() + static_cast<std::ptrdiff_t>(offset)))
            << "from " << offset;
      }
      EXPECT_FALSE(reader.seek(c.size + 1));
    }
  }
}

// The CRC-32 is checked with the last bytes when every byte was decoded from the start; a reader
// that jumped into a plain stored entry cannot know it and does not claim to.
TEST(ArchiveEntryReader, TheCrcIsCheckedAtTheEndOfAWholeRead) {
  Bytes data = packerArchive({{"a.txt", std::string(200000, 'a')}}, "pw");
  data[30 + 5 + 12 + 150000] ^= 0x40;  // local header, name, encryption header, then payload
  ZipArchive zip = ZipArchive::open(data);
  zip.setPassword("pw");
  EntryReader whole(zip, 0);
  EXPECT_EQ(readRest(whole, 65536).size(), 200000u);  // the last piece is given, and marked
  EXPECT_EQ(whole.status(), ExtractResult::CrcMismatch);
  EntryReader fromMiddle(zip, 0);
  ASSERT_TRUE(fromMiddle.seek(160000));  // decoded from the start all the same
  readRest(fromMiddle, 4096);
  EXPECT_EQ(fromMiddle.status(), ExtractResult::CrcMismatch);

  Bytes plain = readFixture("inflate/infozip-stored.zip");
  const std::size_t at = [&] {
    ZipArchive z = ZipArchive::open(plain);
    return static_cast<std::size_t>(z.FindFile("random-65537.bin"));
  }();
  ZipArchive stored = ZipArchive::open(plain);
  const ZipEntry& e = stored.entries()[at];
  plain[e.localHeaderOffset + 30 + e.name.size() + 60000] ^= 1;
  ZipArchive damaged = ZipArchive::open(plain);
  EntryReader jumped(damaged, at);
  ASSERT_TRUE(jumped.seek(30000));
  EXPECT_EQ(readRest(jumped, 4096).size(), 65537u - 30000);
  EXPECT_EQ(jumped.status(), ExtractResult::Ok);
  EntryReader read(damaged, at);
  readRest(read, 4096);
  EXPECT_EQ(read.status(), ExtractResult::CrcMismatch);
}

// Deep into an encrypted stored entry, a reader takes up where an earlier reader of the archive
// found the cipher, instead of decrypting from the start: it gives the same bytes, and (having
// skipped the bytes before) leaves the CRC-32 unchecked, which shows the jump. A damaged byte
// early in the entry makes every whole read a CRC mismatch.
TEST(ArchiveEntryReader, EncryptedEntriesResumeAtCheckpointsOthersPassed) {
  std::string content(5 * CipherCheckpoints::kStep + 333, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 131) >> 3);
  Bytes data = packerArchive({{"film.bin", content}}, "pw");
  data[30 + 8 + 12 + 10] ^= 1;  // local header, name, encryption header, then the data
  // What the damaged entry decrypts to, from an archive of its own (no checkpoints shared).
  ZipArchive first = ZipArchive::open(data);
  first.setPassword("pw");
  VectorSink whole;
  ASSERT_EQ(first.ExtractToStream("film.bin", whole), ExtractResult::CrcMismatch);
  const std::string decrypted = text(whole.data);

  ZipArchive zip = ZipArchive::open(data);
  zip.setPassword("pw");
  const auto tail = [&](std::uint64_t from) {
    EntryReader reader(zip, 0);
    EXPECT_TRUE(reader.seek(from));
    EXPECT_TRUE(text(readRest(reader, 100000)) == decrypted.substr(from)) << "from " << from;
    return reader.status();
  };
  EXPECT_EQ(tail(3 * CipherCheckpoints::kStep + 7), ExtractResult::CrcMismatch);  // decrypted from the start
  EXPECT_EQ(tail(3 * CipherCheckpoints::kStep + 7), ExtractResult::Ok);           // resumed at 3 MiB
  EXPECT_EQ(tail(2 * CipherCheckpoints::kStep - 1), ExtractResult::Ok);           // at 1 MiB
  EXPECT_EQ(tail(CipherCheckpoints::kStep - 1), ExtractResult::CrcMismatch);      // none before 1 MiB
}

TEST(ArchiveEntryReader, EntriesThatCannotBeReadSayWhyBeforeAByteIsRead) {
  Bytes data = packerArchive({{"a.txt", "content"}}, "pw");
  ZipArchive zip = ZipArchive::open(data);
  zip.setPassword("wrong");
  EXPECT_EQ(EntryReader(zip, 0).status(), ExtractResult::WrongPassword);
  EXPECT_EQ(EntryReader(zip, 5).status(), ExtractResult::NotFound);
  Bytes buffer(10);
  EntryReader reader(zip, 0);
  EXPECT_EQ(reader.read(buffer), 0u);
  EXPECT_FALSE(reader.seek(0));
}

}  // namespace
}  // namespace lumarin

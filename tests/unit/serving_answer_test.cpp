// Which place answers a file address, with what bytes, and what happens when a file that exists
// cannot be read. Runs against real folders, natively and under Wine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "core/archive/zip_format.h"
#include "core/archive/zip_reader.h"
#include "core/serving/file_answer.h"
#include "tests/unit/archive_fixtures.h"
#include "tests/unit/body_reading.h"

namespace lumarin {
namespace {

namespace fs = std::filesystem;
using namespace lumarin::testing;

class ServingAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("lumarin-serving-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "prog" / "folder.html");
    write(root_ / "prog" / "index.html", "disk index");
    write(root_ / "prog" / "extra.css", "disk css");
    write(root_ / "elsewhere" / "abs.txt", "absolute");
    archiveBytes_ = packerArchive({{"app/index.html", "<p>archive</p>"}, {"app/empty.txt", ""}}, "pw");
    archive_.emplace(ZipArchive::open(archiveBytes_));
    archive_->setPassword("pw");
    sources_ = {&*archive_, "app", programFolder(), kNativePathStyle};
  }
  void TearDown() override { fs::remove_all(root_); }

  static void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string programFolder() const { return (root_ / "prog").string() + std::string(1, fs::path::preferred_separator); }
  // The address of an absolute path: "file:///" + the path with forward slashes, no leading one.
  std::string addressOf(const fs::path& path) const {
    std::string text = path.generic_string();
    return "file:///" + (text.front() == '/' ? text.substr(1) : text);
  }
  static std::string body(const FileAnswer& answer) { return readAll(*answer.body); }

  fs::path root_;
  Bytes archiveBytes_;
  std::optional<ZipArchive> archive_;
  FileSources sources_;
};

TEST_F(ServingAnswer, FirstPlaceThatHasTheFileAnswers) {
  struct Case {
    std::string address;
    std::string body;
    std::string type;
  };
  const Case cases[] = {
      {"file:///INDEX.html?v=1", "<p>archive</p>", "text/html; charset=utf-8"},  // archive wins over the disk copy
      {"file:///extra.css", "disk css", "text/css; charset=utf-8"},            // program folder
      {addressOf(root_ / "elsewhere" / "abs.txt"), "absolute", "text/plain; charset=utf-8"},
      {"file:///empty.txt", "", "text/plain; charset=utf-8"},
  };
  for (const Case& c : cases) {
    const auto answer = answerFileRequest(c.address, sources_);
    ASSERT_TRUE(answer) << c.address;
    ASSERT_EQ(answer->kind, FileAnswer::Kind::Found) << c.address;
    EXPECT_EQ(body(*answer), c.body) << c.address;
    EXPECT_EQ(answer->mediaType, c.type) << c.address;
  }
}

// Names with spaces, "+", "#", "%" and letters beyond ASCII, from the archive and from the disk, as
// the engine escapes them. The packer stores printable ASCII only, so the archive's UTF-8 names
// are patched in (the reader takes them with or without the UTF-8 flag).
TEST_F(ServingAnswer, EscapedNamesAnswerFromTheArchiveAndTheDisk) {
  Bytes bytes = packerArchive({{"app/names/a b+c#d%e.txt", "plain"},
                               {"app/names/caf@@.txt", "cafe"},
                               {"app/names/@@@@@@/@@@@.txt", "nihon smile"}},
                              "pw");
  patchAll(bytes, "caf@@", "caf\xC3\xA9");
  patchAll(bytes, "@@@@@@/@@@@", "\xE6\x97\xA5\xE6\x9C\xAC/\xF0\x9F\x98\x80");
  ZipArchive zip = ZipArchive::open(bytes);
  zip.setPassword("pw");
  sources_.archive = &zip;
  write(root_ / "prog" / fs::path(u8"disk/\u00fcber 100%+#.txt"), "from the disk");

  const std::pair<const char*, const char*> found[] = {
      {"file:///names/a%20b+c%23d%25e.txt", "plain"},
      {"file:///names/caf%C3%A9.txt", "cafe"},
      {"file:///NAMES/CAF%c3%a9.TXT?x=%C3%A9#%23", "cafe"},  // ASCII letters in any case
      {"file:///names/%E6%97%A5%E6%9C%AC/%F0%9F%98%80.txt", "nihon smile"},
      {"file:///disk/%C3%BCber%20100%25+%23.txt", "from the disk"},
  };
  for (const auto& [address, content] : found) {
    const auto answer = answerFileRequest(address, sources_);
    ASSERT_TRUE(answer) << address;
    ASSERT_EQ(answer->kind, FileAnswer::Kind::Found) << address;
    EXPECT_EQ(body(*answer), content) << address;
  }
  // Letters beyond ASCII compare exactly; a name that is not well-formed UTF-8 is not decoded.
  for (const char* address : {"file:///names/CAF%C3%89.txt", "file:///names/caf%E9.txt", "file:///names/a b+c#d%e.txt"}) {
    const auto answer = answerFileRequest(address, sources_);
    ASSERT_TRUE(answer) << address;
    EXPECT_EQ(answer->kind, FileAnswer::Kind::NotFound) << address;
  }
}

// The type line depends on the bytes: a page that names its encoding keeps it, a binary type
// never gets a charset.
TEST_F(ServingAnswer, TheContentTypeFollowsTheFile) {
  Bytes bytes = packerArchive({{"app/legacy.html", "<html><head><meta charset=\"windows-1252\"><title>\xE9</title>"},
                               {"app/module.wasm", std::string("\0asm\x01\0\0\0", 8)},
                               {"app/main.mjs", "export const a = 1;"}},
                              "pw");
  ZipArchive zip = ZipArchive::open(bytes);
  zip.setPassword("pw");
  sources_.archive = &zip;
  const std::pair<const char*, const char*> cases[] = {
      {"file:///legacy.html", "text/html"},
      {"file:///module.wasm", "application/wasm"},
      {"file:///main.mjs", "javascript; charset=utf-8"},
  };
  for (const auto& [address, type] : cases) {
    const auto answer = answerFileRequest(address, sources_);
    ASSERT_TRUE(answer && answer->kind == FileAnswer::Kind::Found) << address;
    // The OS records may name the module's type either way; it is JavaScript with a charset.
    if (std::string_view(address).ends_with(".mjs")) EXPECT_TRUE(answer->mediaType.ends_with(type)) << answer->mediaType;
    else EXPECT_EQ(answer->mediaType, type) << address;
  }
}

TEST_F(ServingAnswer, NothingFoundAndOtherSchemes) {
  EXPECT_FALSE(answerFileRequest("https://example.com/index.html", sources_));
  for (const char* address : {"file:///missing.html", "file:///folder.html"}) {
    const auto answer = answerFileRequest(address, sources_);
    ASSERT_TRUE(answer) << address;
    EXPECT_EQ(answer->kind, FileAnswer::Kind::NotFound) << address;
    EXPECT_FALSE(answer->body) << address;
  }
  // Without an archive the disk still answers.
  sources_.archive = nullptr;
  const auto answer = answerFileRequest("file:///index.html", sources_);
  ASSERT_TRUE(answer);
  EXPECT_EQ(body(*answer), "disk index");
}

TEST_F(ServingAnswer, AnEntryThatCannotBeDecodedIsReportedNotServed) {
  archive_->setPassword("wrong");
  const auto answer = answerFileRequest("file:///index.html", sources_);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->kind, FileAnswer::Kind::Unreadable);
  EXPECT_FALSE(answer->body);
  EXPECT_NE(answer->failure.find("app/index.html"), std::string::npos) << answer->failure;
}

// Past the size an answer reads whole, the file is read as the body is: a sparse disk file over
// the in-memory limit is answered and its end read without the rest; an entry whose directory
// claims more than its data holds is refused before a byte is sent.
TEST_F(ServingAnswer, LargeFilesAreStreamedNotRefused) {
  write(root_ / "prog" / "huge.bin", "");
  fs::resize_file(root_ / "prog" / "huge.bin", kMaxServedBytes + 1);
  const auto answer = answerFileRequest("file:///huge.bin", sources_, "bytes=-3");
  ASSERT_TRUE(answer && answer->kind == FileAnswer::Kind::Found);
  EXPECT_EQ(answer->head.status, 206);
  EXPECT_EQ(body(*answer), std::string(3, '\0'));

  Bytes bytes = packerArchive({{"app/huge.bin", "x"}}, "pw");
  const std::size_t dir = zipfmt::u32(&bytes[bytes.size() - zipfmt::kEndOfDirSize + 16]);
  const auto over = static_cast<std::uint32_t>(kMaxServedBytes + 1);
  for (int i = 0; i < 4; ++i) bytes[dir + 24 + i] = static_cast<std::uint8_t>(over >> (8 * i));
  ZipArchive zip = ZipArchive::open(bytes);
  zip.setPassword("pw");
  sources_.archive = &zip;
  const auto lying = answerFileRequest("file:///huge.bin", sources_);
  ASSERT_TRUE(lying);
  EXPECT_EQ(lying->kind, FileAnswer::Kind::Unreadable);
  EXPECT_NE(lying->failure.find("damaged"), std::string::npos) << lying->failure;
}

// One range of a file, small or large, from the archive (stored by the packer, deflated by
// Info-ZIP) or the disk: the same bytes a whole answer holds at that place.
TEST_F(ServingAnswer, RangesAnswerTheSameBytesFromEveryPlace) {
  std::string large(3 * kStreamedAnswerBytes + 12345, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 65536);
  Bytes packed = packerArchive({{"app/large.bin", large}, {"app/small.txt", "0123456789"}}, "pw");
  ZipArchive zip = ZipArchive::open(packed);
  zip.setPassword("pw");
  sources_.archive = &zip;
  write(root_ / "prog" / "disk.bin", large);
  // Python's zipfile deflated this one; its name is moved under the app's folder.
  Bytes deflatedBytes = readFixture("inflate/python-best.zip");
  patchAll(deflatedBytes, "text-10m.txt", "app/10m.text");
  ZipArchive deflated = ZipArchive::open(deflatedBytes);
  const std::string text = testing::text(readFixture("inflate/src/text-10m.txt"));
  ASSERT_FALSE(text.empty()) << "inflate fixtures missing";
  const FileSources fromDeflated{&deflated, "app", programFolder(), kNativePathStyle};

  struct Case {
    const FileSources* sources;
    std::string address;
    const std::string* content;
    std::optional<std::string_view> range;
    int status;
    std::size_t first, length;
  };
  const std::string small = "0123456789";
  const std::size_t n = large.size();
  const Case cases[] = {
      {&sources_, "file:///small.txt", &small, "bytes=2-4", 206, 2, 3},
      {&sources_, "file:///small.txt", &small, "bytes=0-1,3-4", 200, 0, 10},
      {&sources_, "file:///large.bin", &large, std::nullopt, 200, 0, n},
      {&sources_, "file:///large.bin", &large, "bytes=0-", 206, 0, n},
      {&sources_, "file:///large.bin", &large, "bytes=2097151-2162688", 206, 2097151, 65538},
      {&sources_, "file:///large.bin", &large, "bytes=-100000", 206, n - 100000, 100000},
      {&sources_, "file:///disk.bin", &large, "bytes=1048577-", 206, 1048577, n - 1048577},
      {&sources_, "file:///disk.bin", &large, "bytes=5-9", 206, 5, 5},
      {&sources_, "file:///large.bin", &large, "bytes=99999999-", 416, 0, 0},
      {&sources_, "file:///disk.bin", &large, "bytes=99999999-", 416, 0, 0},
  };
  for (const Case& c : cases) {
    const std::string what = c.address + " " + std::string(c.range.value_or("(whole)"));
    const auto answer = answerFileRequest(c.address, *c.sources, c.range);
    ASSERT_TRUE(answer && answer->kind == FileAnswer::Kind::Found) << what;
    EXPECT_EQ(answer->head.status, c.status) << what;
    EXPECT_EQ(answer->body->size(), c.length) << what;
    EXPECT_TRUE(body(*answer) == c.content->substr(c.first, c.length)) << what;
  }
  // Deflated: a seek inflates from the entry's start.
  const auto answer = answerFileRequest("file:///10m.text", fromDeflated, "bytes=7000000-7000099");
  ASSERT_TRUE(answer && answer->kind == FileAnswer::Kind::Found);
  EXPECT_EQ(answer->head.status, 206);
  EXPECT_EQ(body(*answer), text.substr(7000000, 100));
}

// A streamed entry whose bytes do not match its CRC-32 ends with a failure, not with its last
// bytes: the browser sees a failed load, never a whole file with wrong bytes in it. A file on the
// disk that shrinks while it is read fails the same way.
TEST_F(ServingAnswer, AStreamedBodyThatGoesWrongFailsInsteadOfEnding) {
  const std::size_t size = kStreamedAnswerBytes + 100;
  Bytes packed = packerArchive({{"app/bad.bin", std::string(size, 'b')}}, "pw");
  packed[30 + 11 + 12 + 1000] ^= 1;  // local header, name, encryption header, then payload
  ZipArchive zip = ZipArchive::open(packed);
  zip.setPassword("pw");
  sources_.archive = &zip;
  const auto bad = answerFileRequest("file:///bad.bin", sources_);
  ASSERT_TRUE(bad && bad->kind == FileAnswer::Kind::Found);
  BodyText read = readBody(*bad->body, 65536);
  EXPECT_LT(read.bytes.size(), size);
  EXPECT_NE(read.failure.find("CRC-32 mismatch"), std::string::npos) << read.failure;
  std::vector<std::uint8_t> more(10);
  EXPECT_TRUE(bad->body->read(more).failed()) << "a failed body reads on";

  write(root_ / "prog" / "shrinks.bin", std::string(size, 's'));
  const auto shrinking = answerFileRequest("file:///shrinks.bin", sources_);
  ASSERT_TRUE(shrinking && shrinking->kind == FileAnswer::Kind::Found);
  fs::resize_file(root_ / "prog" / "shrinks.bin", size / 2);
  read = readBody(*shrinking->body, 65536);
  EXPECT_EQ(read.bytes.size(), size / 2 / 65536 * 65536);
  EXPECT_NE(read.failure.find("shorter"), std::string::npos) << read.failure;
}

// Only regular files answer from the disk. Whatever else a path names is passed over like a
// missing file, at once and without a byte read: /dev/zero would fill memory, a FIFO without a
// writer would block for good.
TEST_F(ServingAnswer, OnlyRegularFilesAnswerFromTheDisk) {
  std::vector<std::string> addresses = {"file:///folder.html"};
#ifdef _WIN32
  addresses.push_back("file:///NUL");  // the null device, in any folder
#else
  ASSERT_EQ(mkfifo((root_ / "prog" / "pipe.txt").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root_ / "prog" / "zero.txt");
  addresses.insert(addresses.end(), {"file:///pipe.txt", "file:///zero.txt", "file:///dev/zero", "file:///dev/null"});
  // A socket cannot even be opened.
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un name{};
  name.sun_family = AF_UNIX;
  const std::string socketPath = (root_ / "prog" / "socket.txt").string();
  ASSERT_LT(socketPath.size(), sizeof name.sun_path);
  socketPath.copy(name.sun_path, socketPath.size());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&name), sizeof name), 0);
  addresses.push_back("file:///socket.txt");
#endif
  for (const std::string& address : addresses) {
    auto pending = std::async(std::launch::async, [&] { return answerFileRequest(address, sources_); });
    if (pending.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << address << " blocks";
#ifndef _WIN32
      ::close(::open((root_ / "prog" / "pipe.txt").c_str(), O_WRONLY | O_NONBLOCK));  // lets a FIFO reader go
#endif
    }
    const auto answer = pending.get();
    ASSERT_TRUE(answer) << address;
    EXPECT_EQ(answer->kind, FileAnswer::Kind::NotFound) << address << ": " << answer->failure;
    EXPECT_FALSE(answer->body) << address;
  }
#ifndef _WIN32
  ::close(listener);
#endif
}

}  // namespace
}  // namespace lumarin

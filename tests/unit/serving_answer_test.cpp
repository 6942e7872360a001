// Which place answers a file address, with what bytes, and what happens when a file that exists
// cannot be read. Runs against real folders, natively and under Wine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/archive/zip_reader.h"
#include "core/serving/file_answer.h"
#include "tests/unit/archive_fixtures.h"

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
  static std::string body(const FileAnswer& answer) { return std::string(answer.body->begin(), answer.body->end()); }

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
      {"file:///INDEX.html?v=1", "<p>archive</p>", "text/html"},  // archive wins over the disk copy
      {"file:///extra.css", "disk css", "text/css"},            // program folder
      {addressOf(root_ / "elsewhere" / "abs.txt"), "absolute", "text/plain"},
      {"file:///empty.txt", "", "text/plain"},
  };
  for (const Case& c : cases) {
    const auto answer = answerFileRequest(c.address, sources_);
    ASSERT_TRUE(answer) << c.address;
    ASSERT_EQ(answer->kind, FileAnswer::Kind::Found) << c.address;
    EXPECT_EQ(body(*answer), c.body) << c.address;
    EXPECT_EQ(answer->mediaType, c.type) << c.address;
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

}  // namespace
}  // namespace lumarin

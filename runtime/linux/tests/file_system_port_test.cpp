#include "platform/linux/file_system_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace lumarin {
namespace {

namespace fs = std::filesystem;

std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class FileSystemPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lumarin-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::size_t entriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }
  fs::path dir_;
  LinuxFileSystemPort port_;
};

TEST_F(FileSystemPortTest, ReplacesAFileKeepingItsPermissionsAndLeavesNoTemporaryFile) {
  const fs::path file = dir_ / "a.txt";
  std::ofstream(file) << "old contents";
  chmod(file.c_str(), 0640);
  const FileWriteResult result = port_.writeFileAtomically(file, bytesOf("new"), NewFileAccess::Usual);
  EXPECT_EQ(result.status, FileWriteResult::Status::Ok);
  EXPECT_EQ(readFile(file), "new");
  struct stat st{};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entriesIn(dir_), 1u);
}

TEST_F(FileSystemPortTest, NewFilesGetTheAccessAskedForAndReplacedOnesKeepTheirs) {
  const mode_t mask = umask(022);
  umask(mask);
  struct Case {
    const char* name;
    int existingMode;  // -1: a new file
    NewFileAccess access;
    mode_t expected;
  };
  const Case cases[] = {
      {"usual.txt", -1, NewFileAccess::Usual, static_cast<mode_t>(0666 & ~mask)},
      {"private.json", -1, NewFileAccess::OwnerOnly, 0600},
      {"shared.json", 0644, NewFileAccess::OwnerOnly, 0644},
      {"secret.txt", 0600, NewFileAccess::Usual, 0600},
      {"script.sh", 0750, NewFileAccess::Usual, 0750},
  };
  for (const Case& c : cases) {
    const fs::path file = dir_ / c.name;
    if (c.existingMode >= 0) {
      std::ofstream(file) << "old";
      chmod(file.c_str(), static_cast<mode_t>(c.existingMode));
    }
    ASSERT_EQ(port_.writeFileAtomically(file, bytesOf("new"), c.access).status, FileWriteResult::Status::Ok) << c.name;
    struct stat st{};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected) << c.name;
    EXPECT_EQ(readFile(file), "new") << c.name;
  }
  EXPECT_EQ(entriesIn(dir_), std::size(cases));
}

TEST_F(FileSystemPortTest, LeftoverTemporaryFilesOfEndedProcessesAreRemovedOthersStay) {
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_GT(ended, 0);
  waitpid(ended, nullptr, 0);
  const std::string mine = ".lumarin-" + std::to_string(getpid()) + "-0000beef.tmp";
  const std::string dead = ".lumarin-" + std::to_string(ended) + "-0000beef.tmp";
  for (const std::string& name : {mine, dead, std::string(".lumarin-0000beef.tmp"), std::string(".lumarin-1111beef.tmp"),
                                  std::string("keep.tmp"), std::string(".lumarin-x.tmp")}) {
    std::ofstream(dir_ / name) << "partial";
  }
  const struct timespec twoHoursAgo[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir_ / ".lumarin-0000beef.tmp").c_str(), twoHoursAgo, 0), 0);
  fs::create_directory(dir_ / (".lumarin-" + std::to_string(ended) + "-0000cafe.tmp"));

  port_.removeStaleTemporaryFiles(dir_.string());
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_)) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{mine, ".lumarin-1111beef.tmp", "keep.tmp", ".lumarin-x.tmp",
                                         ".lumarin-" + std::to_string(ended) + "-0000cafe.tmp"}));
}

TEST_F(FileSystemPortTest, WritingThroughASymbolicLinkReplacesTheFileItPointsTo) {
  fs::create_directory(dir_ / "real");
  std::ofstream(dir_ / "real" / "target.txt") << "old";
  fs::create_symlink("real/target.txt", dir_ / "link.txt");
  ASSERT_EQ(port_.writeFileAtomically(dir_ / "link.txt", bytesOf("through the link"), NewFileAccess::Usual).status, FileWriteResult::Status::Ok);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(readFile(dir_ / "real" / "target.txt"), "through the link");
}

TEST_F(FileSystemPortTest, AFailedWriteNamesTheCauseAndLeavesNothingBehind) {
  const FileWriteResult missing = port_.writeFileAtomically(dir_ / "no" / "such" / "file.txt", bytesOf("x"), NewFileAccess::Usual);
  EXPECT_EQ(missing.status, FileWriteResult::Status::CannotCreate);
  EXPECT_EQ(missing.systemMessage, "No such file or directory");

  fs::create_directory(dir_ / "folder");
  const FileWriteResult onFolder = port_.writeFileAtomically(dir_ / "folder", bytesOf("x"), NewFileAccess::Usual);
  EXPECT_EQ(onFolder.status, FileWriteResult::Status::CannotCreate);
  EXPECT_FALSE(onFolder.systemMessage.empty());
  EXPECT_EQ(entriesIn(dir_), 1u);
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
}

TEST_F(FileSystemPortTest, DeletingATreeRemovesLinksWithoutFollowingThem) {
  fs::create_directories(dir_ / "keep");
  std::ofstream(dir_ / "keep" / "precious.txt") << "keep me";
  fs::create_directories(dir_ / "tree" / "sub");
  std::ofstream(dir_ / "tree" / "sub" / "f.txt") << "x";
  fs::create_directory_symlink(dir_ / "keep", dir_ / "tree" / "sub" / "link");
  fs::create_directory_symlink(dir_ / "keep", dir_ / "top-link");

  EXPECT_TRUE(port_.deleteFolderTree(dir_ / "tree"));
  EXPECT_FALSE(fs::exists(dir_ / "tree"));
  EXPECT_TRUE(port_.deleteFolderTree(dir_ / "top-link"));
  EXPECT_FALSE(fs::is_symlink(dir_ / "top-link"));
  EXPECT_EQ(readFile(dir_ / "keep" / "precious.txt"), "keep me");

  EXPECT_FALSE(port_.deleteFolderTree(dir_ / "missing"));
  EXPECT_FALSE(port_.deleteFile(dir_ / "keep"));
  EXPECT_TRUE(port_.createFolders((dir_ / "x" / "y" / "z").string() + "/"));
  EXPECT_TRUE(port_.dirExists(dir_ / "x" / "y" / "z"));
}

}  // namespace
}  // namespace lumarin

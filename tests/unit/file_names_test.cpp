// A NUL inside a path a page gives would cut the name the system sees ("a\0b" is "a"): the
// platform's ports treat such a path as naming nothing and refuse it as an invalid name, leaving
// the file that the cut name would reach untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include "platform/windows/file_system_port.h"
#include "platform/windows/system_port.h"
using NativeFileSystem = lumarin::WindowsFileSystemPort;
using NativeSystem = lumarin::WindowsSystemPort;
#else
#include "platform/linux/file_system_port.h"
#include "platform/linux/system_port.h"
using NativeFileSystem = lumarin::LinuxFileSystemPort;
using NativeSystem = lumarin::LinuxSystemPort;
#endif

namespace lumarin {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(FileNamesWithNul, AreRefusedAndTouchNothing) {
  const fs::path root = fs::temp_directory_path() / "lumarin-nul-names";
  fs::remove_all(root);
  fs::create_directories(root / "a");
  std::ofstream(root / "a.txt", std::ios::binary) << "kept";
  const std::string base = root.string() + std::string(1, fs::path::preferred_separator);

  NativeFileSystem files;
  // The cut names exist: "a.txt" and the folder "a".
  const std::string file = base + std::string("a.txt\0b.txt", 11), folder = base + std::string("a\0b", 3);
  EXPECT_FALSE(files.fileExists(file));
  EXPECT_FALSE(files.dirExists(folder));
  EXPECT_FALSE(files.deleteFile(file));
  EXPECT_FALSE(files.deleteFolderTree(folder));
  EXPECT_FALSE(files.createFolders(base + std::string("new\0er", 6)));

  const std::string text = "written";
  const FileWriteResult write =
      files.writeFileAtomically(file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, NewFileAccess::Usual);
  EXPECT_EQ(write.status, FileWriteResult::Status::CannotCreate);
  EXPECT_FALSE(write.systemMessage.empty());

  EXPECT_EQ(contentOf(root / "a.txt"), "kept");
  EXPECT_TRUE(fs::is_directory(root / "a"));
  EXPECT_FALSE(fs::exists(root / "new"));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root)) ++entries;
  EXPECT_EQ(entries, 2u);  // no temporary file left behind

  // The shell calls: refused before anything starts.
  NativeSystem system;
  for (const SystemOutcome& outcome : {system.shellExecute(file, ""), system.shellExplore(file)}) {
    EXPECT_FALSE(outcome.accepted);
    EXPECT_FALSE(outcome.errorText.empty());
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace lumarin

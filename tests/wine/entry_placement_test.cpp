// Placing the loader library from the archive: created once, replaced when the archive's copy
// differs, kept while another copy of the program has it open or loaded.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>

#include "platform/windows/wide.h"
#include "runtime/windows/entry_extraction.h"
#include "tests/unit/archive_fixtures.h"

namespace lumarin {
namespace {

using testing::Bytes;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

class EntryPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = win::narrow(temp) + "lumarin-placement-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryW(win::widen(folder_).c_str(), nullptr);
    path_ = folder_ + "WebView2LoaderWin64.dll";
  }
  void TearDown() override {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(win::widen(folder_ + "*").c_str(), &found);
    for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileW(find, &found))
      DeleteFileW(win::widen(folder_ + win::narrow(found.cFileName)).c_str());
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    RemoveDirectoryW(win::widen(folder_).c_str());
  }
  ZipArchive archiveWith(const std::string& loader) {
    data_ = testing::packerArchive({{"WebView2LoaderWin64.dll", loader}}, "pw");
    ZipArchive zip = ZipArchive::open(data_);
    zip.setPassword("pw");
    return zip;
  }
  // Only the placed file is left in the folder: no temporary copy stays behind.
  int filesInFolder() {
    int count = 0;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(win::widen(folder_ + "*").c_str(), &found);
    for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileW(find, &found))
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++count;
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    return count;
  }
  std::string folder_, path_;
  Bytes data_;
};

TEST_F(EntryPlacement, CreatedWhenMissingKeptWhenSameReplacedWhenDifferent) {
  placeEntry(archiveWith("loader one"), "WebView2LoaderWin64.dll", path_);
  EXPECT_EQ(readAll(path_), "loader one");

  // The same bytes are left alone: the file is not written again.
  HANDLE file = CreateFileW(win::widen(path_).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  FILETIME old{0x12345678, 0x01D00000};
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &old));
  CloseHandle(file);
  placeEntry(archiveWith("loader one"), "WebView2LoaderWin64.dll", path_);
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  ASSERT_TRUE(GetFileAttributesExW(win::widen(path_).c_str(), GetFileExInfoStandard, &attributes));
  EXPECT_EQ(attributes.ftLastWriteTime.dwLowDateTime, old.dwLowDateTime);

  // Same size, other bytes; then another size.
  placeEntry(archiveWith("loader two"), "WebView2LoaderWin64.dll", path_);
  EXPECT_EQ(readAll(path_), "loader two");
  placeEntry(archiveWith("loader three"), "WebView2LoaderWin64.dll", path_);
  EXPECT_EQ(readAll(path_), "loader three");
  EXPECT_EQ(filesInFolder(), 1);

  // An archive without the entry leaves the file as it is.
  data_ = testing::packerArchive({{"other", "x"}}, "pw");
  ZipArchive without = ZipArchive::open(data_);
  placeEntry(without, "WebView2LoaderWin64.dll", path_);
  EXPECT_EQ(readAll(path_), "loader three");
}

TEST_F(EntryPlacement, FileInUseIsKept) {
  writeAll(path_, "old loader");
  // Another copy of the program holds the file (a loaded library is held the same way).
  HANDLE holder = CreateFileW(win::widen(path_).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_NO_THROW(placeEntry(archiveWith("new loader"), "WebView2LoaderWin64.dll", path_));
  CloseHandle(holder);
  EXPECT_EQ(readAll(path_), "old loader");
  EXPECT_EQ(filesInFolder(), 1);

  // Once it is free, the next start replaces it.
  placeEntry(archiveWith("new loader"), "WebView2LoaderWin64.dll", path_);
  EXPECT_EQ(readAll(path_), "new loader");
}

TEST_F(EntryPlacement, LoadedLibraryIsKept) {
  // Any library of the system will do as the loaded copy.
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  const std::string library = readAll(win::narrow(system) + "\\version.dll");
  ASSERT_FALSE(library.empty());
  writeAll(path_, library);
  HMODULE loaded = LoadLibraryExW(win::widen(path_).c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(loaded, nullptr);
  EXPECT_NO_THROW(placeEntry(archiveWith("new loader"), "WebView2LoaderWin64.dll", path_));
  FreeLibrary(loaded);
  EXPECT_EQ(readAll(path_), library);
  EXPECT_EQ(filesInFolder(), 1);
}

}  // namespace
}  // namespace lumarin

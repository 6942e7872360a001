// Names of the temporary files whole-file writes go through, and which ones a later run removes.
#include <gtest/gtest.h>

#include "core/system/temporary_files.h"

using namespace lumarin;

TEST(TemporaryFiles, OnlyOurNamesOfEndedProcessesOrOldUnownedOnesAreStale) {
  const auto running = [](std::uint32_t pid) { return pid == 100 || pid == 4294967295u; };
  struct Case {
    std::string name;
    std::int64_t age;
    bool stale;
  };
  const Case cases[] = {
      {temporaryFileName(200, 0xabcdef01), 0, true},  // its process ended
      {temporaryFileName(100, 0xabcdef01), 99999, false},  // still being written
      {".lumarin-4294967295-00000000.tmp", 0, false},
      {".lumarin-4294967296-00000000.tmp", 0, false},  // no process id: not ours
      {".lumarin-0200-abcdef01.tmp", 0, false},
      {".lumarin-200-ABCDEF01.tmp", 0, false},
      {".lumarin-200-abcdef0.tmp", 0, false},
      {".lumarin--abcdef01.tmp", 0, false},
      {".lumarin-200-abcdef01.tmp.bak", 0, false},
      {"lumarin-200-abcdef01.tmp", 0, false},
      {".lumarin-200-abcdef01.TMP", 0, false},
      {".lumarin-1a2b3c4d.tmp", 3600, true},  // earlier versions' names: by age
      {".lumarin-1a2b3c4d.tmp", 3599, false},
      {".lumarin-1a2b3c4.tmp", 99999, false},
      {".lumarin-.tmp", 99999, false},
      {"notes.tmp", 99999, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isStaleTemporaryFile(c.name, c.age, running), c.stale) << c.name << " " << c.age;
  EXPECT_EQ(temporaryFileName(7, 0x1f), ".lumarin-7-0000001f.tmp");
}

TEST(TemporaryFiles, InsideFolder) {
  struct Case {
    std::string path, folder;
    PathStyle style;
    bool inside;
  };
  const Case cases[] = {
      {"/home/u/.local/share/Demo/a.json", "/home/u/.local/share/Demo/", PathStyle::Posix, true},
      {"/home/u/.local/share/Demo/sub/a", "/home/u/.local/share/Demo/", PathStyle::Posix, true},
      {"/home/u/.local/share/demo/a.json", "/home/u/.local/share/Demo/", PathStyle::Posix, false},
      {"/home/u/.local/share/Demo2/a.json", "/home/u/.local/share/Demo/", PathStyle::Posix, false},
      {"/home/u/.local/share/Demo/", "/home/u/.local/share/Demo/", PathStyle::Posix, false},
      {"/x", "", PathStyle::Posix, false},
      {"c:/USERS/u/Demo/a", "C:\\Users\\u\\Demo\\", PathStyle::Windows, true},
      {"C:\\Users\\u\\Demo2\\a", "C:\\Users\\u\\Demo\\", PathStyle::Windows, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isInsideFolder(c.path, c.folder, c.style), c.inside) << c.path;
}

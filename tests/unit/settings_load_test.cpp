// Loading the settings file from the archive: its size limit, checked before anything is
// extracted, and the store's index over many keys.
#include <gtest/gtest.h>

#include <string>

#include "core/archive/zip_format.h"
#include "core/messages/limit_messages.h"
#include "core/settings/app_keys.h"
#include "core/settings/load_settings.h"
#include "tests/unit/archive_fixtures.h"

namespace lumarin {
namespace {

using namespace lumarin::testing;

// A settings text of exactly size bytes: the keys, then comment lines filling up the rest.
std::string settingsOfSize(std::size_t size) {
  std::string text = "[App]\r\nID=big\r\nName=Big\r\nDirName=app\r\n";
  while (text.size() < size) text += ";" + std::string(std::min<std::size_t>(78, size - text.size() - 1), 'x') + "\n";
  text.resize(size);
  return text;
}

IniStore loadFrom(const Bytes& archiveBytes) {
  ZipArchive zip = ZipArchive::open(archiveBytes);
  zip.setPassword("pw");
  IniStore store;
  store.loadFromText("[App]\nID=stale\n");
  LoadSettings(zip, store);
  return store;
}

TEST(SettingsLoad, SizeLimitIsCheckedFromTheDirectory) {
  struct Case {
    std::size_t size;
    bool loads;
  } cases[] = {{100, true}, {kMaxSettingsBytes - 1, true}, {kMaxSettingsBytes, true}, {kMaxSettingsBytes + 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const Bytes packed = packerArchive({{"vimo.ini", settingsOfSize(c.size)}}, "pw");
    if (c.loads) {
      EXPECT_EQ(readAppString(loadFrom(packed), AppKeys::ID), "big");
      continue;
    }
    try {
      loadFrom(packed);
      ADD_FAILURE() << "an oversized settings file loaded";
    } catch (const SettingsError& e) {
      EXPECT_EQ(std::string(e.what()), settingsTooLargeMessage("vimo.ini", kMaxSettingsBytes));
    }
  }
}

// 300 MiB of deflated zeros made by Python's zipfile: refused from the directory's size alone,
// and a wrong password does not change that.
TEST(SettingsLoad, DeflateBombIsRefusedBeforeExtraction) {
  const Bytes bomb = readFixture("bomb.zip");
  ASSERT_FALSE(bomb.empty());
  ZipArchive zip = ZipArchive::open(bomb);
  IniStore store;
  EXPECT_THROW(LoadSettings(zip, store), SettingsError);
  EXPECT_TRUE(store.empty());
}

// The directory that understates the size does not get past the limit: inflation stops at the
// declared size, the entry is damaged and the store stays empty, as for any unreadable entry.
TEST(SettingsLoad, UnderstatedSizeEndsAsDamaged) {
  Bytes bomb = readFixture("bomb.zip");
  // Find vimo.ini's central record and declare 1000 bytes.
  std::size_t pos = zipfmt::u32(&bomb[bomb.size() - zipfmt::kEndOfDirSize + 16]);
  pos += zipfmt::kCentralHeaderSize + zipfmt::u16(&bomb[pos + 28]) + zipfmt::u16(&bomb[pos + 30]) + zipfmt::u16(&bomb[pos + 32]);
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(&bomb[pos + 46]), 8), "vimo.ini");
  for (int i = 0; i < 4; ++i) bomb[pos + 24 + i] = static_cast<std::uint8_t>(1000 >> (8 * i));
  ZipArchive zip = ZipArchive::open(bomb);
  IniStore store;
  LoadSettings(zip, store);
  EXPECT_TRUE(store.empty());
}

TEST(SettingsLoad, MissingOrUndecryptableLeavesTheStoreEmpty) {
  const Bytes noSettings = packerArchive({{"app/index.html", "x"}}, "pw");
  EXPECT_TRUE(loadFrom(noSettings).empty());
  Bytes packed = packerArchive({{"vimo.ini", "[App]\nID=x\n"}}, "other");
  ZipArchive zip = ZipArchive::open(packed);
  for (const char* password : {"pw", "", "Other"}) {
    zip.setPassword(password);
    IniStore store;
    LoadSettings(zip, store);
    // 1 in 256 wrong passwords passes the check byte and then fails the CRC: empty all the same.
    EXPECT_TRUE(store.empty()) << password;
  }
}

// Many sections and keys, repeated and in mixed case: every lookup finds the last value.
TEST(SettingsLoad, IndexFindsEveryKeyInAnyCase) {
  std::string text;
  for (int round = 0; round < 2; ++round) {
    for (int s = 0; s < 20; ++s) {
      text += (s % 2 ? "[SECTION" : "[section") + std::to_string(s) + "]\n";
      for (int k = 0; k < 500; ++k) text += "Key" + std::to_string(k) + "=" + std::to_string(round * 1000 + s * k) + "\n";
    }
  }
  text += "[Section3]\nkey7\n";  // a later bare key takes the value away
  IniStore store;
  store.loadFromText(text);
  for (int s = 0; s < 20; ++s) {
    for (int k = 0; k < 500; ++k) {
      const std::string section = "Section" + std::to_string(s), key = (k % 3 ? "KEY" : "key") + std::to_string(k);
      if (s == 3 && k == 7) {
        EXPECT_EQ(store.value(section, key), std::nullopt);
        continue;
      }
      ASSERT_EQ(store.ReadInteger(section, key, -1), 1000 + s * k) << section << " " << key;
    }
  }
  EXPECT_EQ(store.value("Section20", "Key1"), std::nullopt);
  EXPECT_EQ(store.value("Section1", "Key500"), std::nullopt);
}

}  // namespace
}  // namespace lumarin

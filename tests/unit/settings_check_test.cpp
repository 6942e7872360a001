// What the packer finds wrong in a settings file before it packs it: keys and sections the runtime
// would ignore, the nearest known names, the encoding, and the start page's archive entry.
#include <gtest/gtest.h>

#include "core/settings/key_suggestions.h"

using namespace lumarin;

namespace {

std::vector<std::string> findings(std::string_view text) {
  std::vector<std::string> out;
  for (const SettingsFinding& f : checkSettingsKeys(text)) out.push_back(std::to_string(f.line) + ": " + f.message);
  return out;
}

std::span<const std::uint8_t> bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

TEST(SettingsCheck, FindsWhatTheRuntimeWouldIgnore) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<std::string> expected;
  } cases[] = {
      {"known keys in any case, comments, blanks and merged sections",
       "; app\r\n[App]\r\nid=a\r\n  Width = 3 \r\n\r\n[Version]\r\nfileversion=1.0\r\n[app]\r\nName=x\r\n", {}},
      {"a typo", "[App]\nWidht=333\n", {"2: [App] has no key \"Widht\"; did you mean \"Width\"?"}},
      {"letters swapped in a long key", "[App]\nDynamicAppTilte=1\n",
       {"2: [App] has no key \"DynamicAppTilte\"; did you mean \"DynamicAppTitle\"?"}},
      {"nothing near", "[App]\nColour=red\n", {"2: [App] has no key \"Colour\"; the runtime ignores it"}},
      {"the section written into the key", "[App]\nApp.Width=333\n",
       {"2: \"App.Width\" is a key of that whole name, which the runtime ignores; inside [App] write \"Width=\""}},
      {"another section's key", "[App]\nVersion.FileVersion=2\n",
       {"2: \"Version.FileVersion\" is a key of that whole name, which the runtime ignores; write \"FileVersion=\" "
        "under [Version]"}},
      {"before any section", "Width=3\n[App]\n", {"1: \"Width\" stands before any section and is ignored; keys of "
                                                  "the app go under [App]"}},
      {"a misspelt section", "[Ap]\nWidth=3\n", {"1: [Ap] is not a section the packed app reads; did you mean [App]?"}},
      {"an unknown section", "[Build]\nX=1\n", {"1: [Build] is not a section the packed app reads; its keys are ignored"}},
      {"no \"=\"", "[App]\nWidth\n", {"2: \"Width\" has no \"=\", so the runtime reads its default"}},
      {"given twice", "[App]\nWidth=1\n[App]\nwidth=2\n",
       {"4: \"width\" is given again (first on line 2); the last one counts"}},
      {"version keys are checked too", "[Version]\nCompany=x\n",
       {"2: [Version] has no key \"Company\"; did you mean \"CompanyName\"?"}},
      {"lines end at CR alone", "[App]\rWidht=1\r", {"2: [App] has no key \"Widht\"; did you mean \"Width\"?"}},
  };
  for (const auto& c : cases) EXPECT_EQ(findings(c.text), c.expected) << c.what;
}

TEST(SettingsCheck, SetNamesAndTheirSections) {
  struct Case {
    const char* name;
    std::string_view section;
    const char* key;
  } cases[] = {
      {"Width", "App", "Width"},
      {"App.Width", "App", "Width"},
      {"app.width", "App", "width"},
      {"Version.FileVersion", "Version", "FileVersion"},
      {"App.Widht", "App", "Widht"},  // reported as an unknown key of [App]
      {"Other.Width", "App", "Other.Width"},
  };
  for (const auto& c : cases) {
    const SettingsKeyName n = splitSetName(c.name);
    EXPECT_EQ(n.section, c.section) << c.name;
    EXPECT_EQ(n.key, c.key) << c.name;
  }
  EXPECT_EQ(unknownKeyProblem("App", "Width"), std::nullopt);
  EXPECT_EQ(unknownKeyProblem("App", "App.Widht"),
            "\"App.Widht\" is a key of that whole name, which the runtime ignores; inside [App] write \"Width=\"");
}

TEST(SettingsCheck, EncodingAsTheRuntimeWouldReadIt) {
  struct Case {
    const char* what;
    std::string_view text;
    SettingsEncoding expected;
  } cases[] = {
      {"UTF-8 mark", "\xEF\xBB\xBF[App]\nName=Caf\xC3\xA9", SettingsEncoding::Utf8Mark},
      {"UTF-16LE mark", std::string_view("\xFF\xFE[\0", 4), SettingsEncoding::Utf16Mark},
      {"UTF-16BE mark", std::string_view("\xFE\xFF\0[", 4), SettingsEncoding::Utf16Mark},
      {"ASCII", "[App]\nName=Cafe", SettingsEncoding::Ascii},
      {"empty", "", SettingsEncoding::Ascii},
      {"UTF-8 without a mark", "[App]\nName=Caf\xC3\xA9", SettingsEncoding::Utf8NoMark},
      {"Windows-1252", "[App]\nName=Caf\xE9", SettingsEncoding::Ansi},
  };
  for (const auto& c : cases) EXPECT_EQ(settingsEncoding(bytes(c.text)), c.expected) << c.what;
}

TEST(SettingsCheck, StartPageEntryAsTheBrowserAsksForIt) {
  struct Case {
    const char* indexHtml;
    const char* expected;
  } cases[] = {
      {"index.html", "app/index.html"},
      {"pages/start.html?tab=2", "app/pages/start.html"},
      {"start.html#intro", "app/start.html"},
      {"my%20page.html", "app/my page.html"},
      {"", "app/"},
  };
  for (const auto& c : cases) EXPECT_EQ(startPageEntry("app", c.indexHtml), c.expected) << c.indexHtml;
}

TEST(SettingsCheck, NearestNameOnlyWhenClose) {
  const std::vector<std::string_view> keys = {"Width", "Height", "ID", "Name"};
  EXPECT_EQ(nearestName("widht", keys), "Width");
  EXPECT_EQ(nearestName("HEIGTH", keys), "Height");
  EXPECT_EQ(nearestName("Id", keys), "ID");
  EXPECT_EQ(nearestName("Xy", keys), std::nullopt);
  EXPECT_EQ(nearestName("Title", keys), std::nullopt);
}

// The launcher entry of a packed Linux app (the whole file is checked by desktop-file-validate in
// tests/cli), and the marker by which the packer knows a runtime of this build.
#include <gtest/gtest.h>

#include <cstring>

#include "core/startup/runtime_marker.h"
#include "core/system/desktop_entry.h"

using namespace lumarin;

TEST(DesktopEntry, ExecArgumentsQuotedAsDesktopEntriesWantThem) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/opt/apps/hello", "/opt/apps/hello"},
      {"/home/ann/My Apps/hello", "\"/home/ann/My Apps/hello\""},
      {"/home/ann/$HOME/a`b\"c\\d", "\"/home/ann/\\$HOME/a\\`b\\\"c\\\\d\""},
      {"/apps/100%/run", "/apps/100%%/run"},
      {"/apps/a&b;(c)", "\"/apps/a&b;(c)\""},
  };
  for (const auto& c : cases) EXPECT_EQ(desktopExecArgument(c.path), c.expected) << c.path;
}

TEST(DesktopEntry, TextNamesAndPlaces) {
  DesktopEntry e;
  e.name = "Café\tBar";
  e.program = "/home/ann/My Apps/a\\b";
  e.icon = "com.example.hello";
  e.wmClass = gtkProgramClass(e.program);
  e.categories = {"Utility", "Office"};
  EXPECT_EQ(desktopEntryText(e),
            "[Desktop Entry]\nType=Application\nVersion=1.4\nName=Café\\tBar\n"
            "Exec=\"/home/ann/My Apps/a\\\\\\\\b\"\nTryExec=/home/ann/My Apps/a\\\\b\nIcon=com.example.hello\n"
            "Terminal=false\nCategories=Utility;Office;\nStartupWMClass=A\\\\b\n");

  EXPECT_EQ(desktopFileId("com.example.hello"), "com.example.hello");
  EXPECT_EQ(desktopFileId("My App/ü"), "My_App___");
  EXPECT_EQ(hicolorSizeFolder(48, 48), "48x48");
  EXPECT_EQ(hicolorSizeFolder(512, 512), "512x512");
  EXPECT_EQ(hicolorSizeFolder(100, 100), std::nullopt);
  EXPECT_EQ(hicolorSizeFolder(48, 32), std::nullopt);
  EXPECT_EQ(gtkProgramClass("/opt/hello"), "Hello");
}

TEST(RuntimeMarker, TellsThisBuildsRuntimesFromOtherFiles) {
  // This test program links runStartup, so it carries the marker as a runtime does.
  const std::string marker = runtimeMarker();
  ASSERT_TRUE(marker.starts_with(runtime_marker::kPrefix));
  auto kind = [](std::string text) {
    return runtimeBuildOf({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  };
  EXPECT_EQ(kind("\x7F" "ELF..." + marker + std::string(1, '\0') + "more"), RuntimeBuild::Ours);
  std::string other = marker;
  other.back() = other.back() == '0' ? '1' : '0';
  EXPECT_EQ(kind("MZ" + other + std::string(1, '\0')), RuntimeBuild::OtherKeys);
  EXPECT_EQ(kind("MZ" + other + "..." + marker), RuntimeBuild::Ours);
  EXPECT_EQ(kind("MZ" + marker.substr(0, marker.size() - 3)), RuntimeBuild::NotARuntime);
  EXPECT_EQ(kind(std::string(runtime_marker::kPrefix) + "zzzzzzzz"), RuntimeBuild::NotARuntime);
}

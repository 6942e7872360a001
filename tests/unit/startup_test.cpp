#include <gtest/gtest.h>

#include "core/system/command_line.h"

#include <string>
#include <vector>

#include "core/startup/app_identity.h"
#include "core/startup/browser_environment.h"
#include "core/startup/launch_args.h"

namespace lumarin {
namespace {

struct LaunchCase {
  std::vector<std::string> args;
  bool child;
  bool skipsPassword;
  const char* start;
};

TEST(StartupLaunch, CommandLineForms) {
  const LaunchCase cases[] = {
      {{}, false, false, "file:///index.html"},
      {{"com.x.app", "file:///page2.html"}, true, true, "file:///page2.html"},
      {{"com.x.app", ""}, true, true, ""},  // the second argument is taken unchanged
      {{"com.x.app"}, false, true, "file:///index.html"},
      {{"com.x.app", "file:///a.html", "more"}, false, true, "file:///index.html"},
      {{"COM.X.APP", "file:///page2.html"}, false, false, "file:///index.html"},
      {{"com.x.app ", "file:///page2.html"}, false, false, "file:///index.html"},
      {{"file:///page2.html", "com.x.app"}, false, false, "file:///index.html"},
  };
  for (const LaunchCase& c : cases) {
    LaunchArgs launch = classifyLaunch(c.args, "com.x.app", "index.html");
    std::string label = c.args.empty() ? "(none)" : c.args[0] + " +" + std::to_string(c.args.size() - 1);
    EXPECT_EQ(launch.isChildWindow, c.child) << label;
    EXPECT_EQ(launch.skipsPassword, c.skipsPassword) << label;
    EXPECT_EQ(launch.startAddress, c.start) << label;
  }
  EXPECT_EQ(classifyLaunch({}, "id", "").startAddress, "file:///");
  EXPECT_EQ(classifyLaunch({}, "id", "Start Page.HTML").startAddress, "file:///Start Page.HTML");
}

TEST(StartupLaunch, ChildParametersSurviveTheCommandLineSplitter) {
  EXPECT_EQ(childWindowParameters("com.x.app", "file:///page2.html"), R"("com.x.app" "file:///page2.html")");
  EXPECT_EQ(childWindowParameters("my app", "file:///a b.html"), R"("my app" "file:///a b.html")");
  EXPECT_EQ(childWindowParameters("a\\b", "file:///C:\\x\\y.html"), R"("a\b" "file:///C:\x\y.html")");
  // An inner quote would end the argument and start another.
  EXPECT_EQ(childWindowParameters("id", R"(file:///x" "--evil)"), R"("id" "file:///x%22 %22--evil")");
  struct Case {
    const char* appId;
    const char* address;
    const char* readBack;
  } cases[] = {
      {"com.x.app", "file:///page2.html?x=1", "file:///page2.html?x=1"},
      {"id", "file:///C:\\dir\\", "file:///C:\\dir\\"},
      {"id", R"(file:///x" "--evil)", "file:///x%22 %22--evil"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = splitWindowsCommandLine(std::string("prog.exe ") + childWindowParameters(c.appId, c.address));
    ASSERT_EQ(args.size(), 3u) << c.address;
    EXPECT_EQ(args[1], c.appId);
    EXPECT_EQ(args[2], c.readBack);
  }
}

TEST(StartupBrowser, ArgumentsFallBackOnlyWhenBlank) {
  for (const char* blank : {"", "   ", " \t\r\n ", "\x01\x1f"})
    EXPECT_EQ(browserArguments(blank), kDefaultBrowserArguments) << "[" << blank << "]";
  EXPECT_EQ(browserArguments("--lang=de"), "--lang=de");  // replaces the defaults, not added to them
  EXPECT_EQ(browserArguments("  --lang=de "), "  --lang=de ");
  EXPECT_EQ(browserArguments("\xC2\xA0"), "\xC2\xA0");  // a no-break space is not blank here
}

TEST(StartupBrowser, AppDataDirEndsWithOneSeparator) {
  EXPECT_EQ(appDataDir("C:\\Users\\u\\AppData\\Local\\", "com.x.app", '\\'), "C:\\Users\\u\\AppData\\Local\\com.x.app\\");
  EXPECT_EQ(appDataDir("C:\\Local", "com.x.app", '\\'), "C:\\Local\\com.x.app\\");
  EXPECT_EQ(appDataDir("/home/u/.local/share/", "com.x.app/", '/'), "/home/u/.local/share/com.x.app/");
}

TEST(StartupIdentity, ProgramTitleIsTheFileNameUpToTheFirstFullStop) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Apps\\My Tool.exe", "My Tool"},
      {"/opt/tools/report.v2.bin", "report"},
      {"Z:\\a.b/c\\NoDot", "NoDot"},
      {"/tmp/.hidden", ""},
      {"plain.exe", "plain"},
  };
  for (const auto& [path, title] : cases) EXPECT_EQ(programTitle(path), title) << path;
}

TEST(StartupIdentity, ProgramFolderKeepsItsSeparator) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Apps\\My Tool.exe", "C:\\Apps\\"},
      {"/opt/tools/report", "/opt/tools/"},
      {"Z:\\a.b/c\\tool.exe", "Z:\\a.b/c\\"},
      {"plain.exe", ""},
  };
  for (const auto& [path, folder] : cases) EXPECT_EQ(programFolder(path), folder) << path;
}

}  // namespace
}  // namespace lumarin

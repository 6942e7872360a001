// Paths, the command line and the texts of the system, as the core reads them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/system/app_paths.h"
#include "core/system/command_line.h"
#include "core/system/system_texts.h"

namespace lumarin {
namespace {

TEST(SystemAppPaths, ResolveAppPathFollowsThePathStyle) {
  struct Case {
    PathStyle style;
    std::string path, expected;
  };
  const Case cases[] = {
      {PathStyle::Windows, "data/a.txt", "C:\\app\\data\\a.txt"},
      {PathStyle::Windows, "/lead", "C:\\app\\\\lead"},
      {PathStyle::Windows, "..\\up", "C:\\app\\..\\up"},
      {PathStyle::Windows, "x", "C:\\app\\x"},
      {PathStyle::Windows, "D:/keeps/slashes", "D:/keeps/slashes"},
      {PathStyle::Windows, "c:", "c:"},
      {PathStyle::Windows, "\\\\server\\share\\f", "\\\\server\\share\\f"},
      {PathStyle::Windows, "\\single", "C:\\app\\\\single"},
      {PathStyle::Windows, "\xC3\xA9:x", "\xC3\xA9:x"},            // the second character, not byte, is the colon
      {PathStyle::Windows, "\xF0\x9F\x98\x80:x", "C:\\app\\\xF0\x9F\x98\x80:x"},  // two UTF-16 units before it
      {PathStyle::Posix, "/etc/x", "/etc/x"},
      {PathStyle::Posix, "a\\b/c", "/opt/app/a/b/c"},
      {PathStyle::Posix, "C:x", "/opt/app/C:x"},
  };
  for (const auto& c : cases) {
    const std::string folder = c.style == PathStyle::Windows ? "C:\\app\\" : "/opt/app/";
    EXPECT_EQ(ResolveAppPath(c.path, folder, c.style), c.expected) << c.path;
  }
}

TEST(SystemCommandLine, SplitsByTheWindowsRules) {
  using Args = std::vector<std::string>;
  struct Case {
    const char* line;
    Args arguments;
  };
  for (const Case& c : {
           Case{"app.exe", {}},
           Case{R"("C:\Program Files\app.exe" a  b)", {"a", "b"}},
           Case{"  app.exe\t a\r\n\x01" "b ", {"a", "b"}},
           Case{R"(app.exe "two words" x)", {"two words", "x"}},
           Case{R"(app.exe a"b c"d)", {"ab cd"}},
           Case{R"(app.exe C:\dir\ "C:\my dir\")", {R"(C:\dir\)", R"(C:\my dir\)"}},
           Case{R"(app.exe a\"b c")", {R"(a\b c)"}},
           Case{R"(app.exe "" a """" b)", {"a", "b"}},
           Case{R"(app.exe "unclosed text)", {"unclosed text"}},
           Case{R"(app.exe a ")", {"a"}},
           Case{"app.exe \xC3\xBC \"\xC3\xA4 \xC3\xB6\"", {"\xC3\xBC", "\xC3\xA4 \xC3\xB6"}},
       }) {
    EXPECT_EQ(programArguments({"", c.line, {}}), c.arguments) << c.line;
  }
  // Without a command-line text the process's own argv is taken as it is.
  EXPECT_EQ(programArguments({"", std::nullopt, {"./app", "a \"b\"", ""}}), (Args{"a \"b\"", ""}));
}

TEST(SystemTexts, ErrorTextLosesTrailingBlanksAndFullStops) {
  struct Case {
    const char* raw;
    const char* trimmed;
  };
  for (const Case& c : {Case{"The system cannot find the file specified.\r\n", "The system cannot find the file specified"},
                        Case{"Access is denied. . \n", "Access is denied"}, Case{"v1.2 failed", "v1.2 failed"},
                        Case{"  Leading kept.", "  Leading kept"}, Case{".\r\n", ""}, Case{"", ""}}) {
    EXPECT_EQ(trimSystemErrorText(c.raw), c.trimmed) << c.raw;
  }
}

}  // namespace
}  // namespace lumarin

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/serving/app_scheme.h"
#include "core/serving/file_request.h"

namespace lumarin {
namespace {

struct PlanCase {
  const char* address;
  const char* archiveName;
  const char* programFolderPath;
  const char* absolutePath;
};

TEST(ServingPlan, WindowsCandidates) {
  const PlanCase cases[] = {
      {"file:///index.html", "app/index.html", "C:\\Prog\\index.html", "index.html"},
      // Cut at the first "?" for the archive and the program folder only.
      {"file:///js/main.js?v=3?w", "app/js/main.js", "C:\\Prog\\js\\main.js", "js/main.js?v=3?w"},
      // Only "%20" is decoded, and not for the absolute candidate.
      {"file:///my%20page%2Fx%C3%A9.html", "app/my page%2Fx%C3%A9.html", "C:\\Prog\\my page%2Fx%C3%A9.html",
       "my%20page%2Fx%C3%A9.html"},
      // A drive path: the absolute candidate names it.
      {"file:///D:/data/a%20b.txt", "app/D:/data/a b.txt", "C:\\Prog\\D:\\data\\a b.txt", "D:/data/a%20b.txt"},
      // Every "file:///" goes, in exact case only.
      {"file:///file:///x.html", "app/x.html", "C:\\Prog\\x.html", "x.html"},
      {"FILE:///x.html", "app/FILE:///x.html", "C:\\Prog\\FILE:\\\\\\x.html", "FILE:///x.html"},
      {"File:///a/file:///b", "app/File:///a/b", "C:\\Prog\\File:\\\\\\a\\b", "File:///a/b"},
      // Dot segments are not normalised.
      {"file:///a/../b/./c.css", "app/a/../b/./c.css", "C:\\Prog\\a\\..\\b\\.\\c.css", "a/../b/./c.css"},
  };
  for (const PlanCase& c : cases) {
    auto plan = planFileRequest(c.address, "app", "C:\\Prog\\", PathStyle::Windows);
    ASSERT_TRUE(plan) << c.address;
    EXPECT_EQ(plan->archiveName, c.archiveName) << c.address;
    EXPECT_EQ(plan->programFolderPath, c.programFolderPath) << c.address;
    EXPECT_EQ(plan->absolutePath, c.absolutePath) << c.address;
  }
}

TEST(ServingPlan, PosixCandidates) {
  auto plan = planFileRequest("file:///home/u/my%20x.html?q", "app", "/opt/app/", PathStyle::Posix);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->archiveName, "app/home/u/my x.html");
  EXPECT_EQ(plan->programFolderPath, "/opt/app/home/u/my x.html");
  EXPECT_EQ(plan->absolutePath, "/home/u/my%20x.html?q");

  // Backslashes are ordinary name characters here.
  plan = planFileRequest("file:///a\\b.txt", "app", "/opt/app/", PathStyle::Posix);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->programFolderPath, "/opt/app/a\\b.txt");
}

TEST(ServingPlan, EmptyPartsSkipTheirCandidate) {
  auto plan = planFileRequest("file:///index.html", "", "", PathStyle::Windows);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->archiveName, "");
  EXPECT_EQ(plan->programFolderPath, "");
  EXPECT_EQ(plan->absolutePath, "index.html");

  // Nothing after the prefix names no absolute file (not "/" on Posix).
  plan = planFileRequest("file:///", "app", "/opt/app/", PathStyle::Posix);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->absolutePath, "");
}

TEST(ServingPlan, OtherAddressesAreLeftToTheBrowser) {
  for (const char* address : {"", "file:", "file://", "file://host/x.html", "https://example.com/x.js",
                              "data:text/html,x", " file:///x.html", "lumarin://app/x.html"}) {
    EXPECT_FALSE(planFileRequest(address, "app", "C:\\Prog\\", PathStyle::Windows)) << address;
  }
}

TEST(ServingPlan, MediaTypeComesFromTheCutPath) {
  auto type = [](const char* address) {
    return planFileRequest(address, "app", "/p/", PathStyle::Posix).value().mediaType;
  };
  EXPECT_EQ(type("file:///js/main.js?v=3"), "application/javascript");
  EXPECT_EQ(type("file:///JS/MAIN.JS"), "application/javascript");
  EXPECT_EQ(type("file:///data.js?x=a.css"), "application/javascript");
  EXPECT_NE(type("file:///a.css?x=.js"), "application/javascript");
  EXPECT_EQ(type("file:///index.html"), "text/html");
  EXPECT_EQ(type("file:///LICENSE"), "application/octet-stream");
  EXPECT_EQ(type("file:///v1.2/LICENSE"), "application/octet-stream");
}

TEST(ServingPlan, ContentTypeLine) {
  EXPECT_EQ(contentTypeHeader("text/html"), "Content-Type: text/html; charset=utf-8");
  EXPECT_EQ(contentTypeHeader("image/x-png"), "Content-Type: image/x-png; charset=utf-8");
}

TEST(ServingScheme, MapsFileAddressesBothWays) {
  const std::pair<const char*, const char*> pairs[] = {
      {"file:///index.html", "lumarin://app/index.html"},
      {"file:///js/main.js?v=3", "lumarin://app/js/main.js?v=3"},
      {"file:///my%20page.html", "lumarin://app/my%20page.html"},
      {"file:///", "lumarin://app/"},
  };
  for (const auto& [file, app] : pairs) {
    EXPECT_EQ(toAppSchemeAddress(file), app);
    EXPECT_EQ(toFileAddress(app), std::optional<std::string>(file));
  }
  EXPECT_EQ(toAppSchemeAddress("FILE:///Index.html"), "lumarin://app/Index.html");
  EXPECT_EQ(toFileAddress("LUMARIN://APP/x.html"), std::optional<std::string>("file:///x.html"));
  EXPECT_EQ(toFileAddress("lumarin://app"), std::optional<std::string>("file:///"));
  EXPECT_EQ(toFileAddress("lumarin://app?x"), std::optional<std::string>("file:///?x"));
}

TEST(ServingScheme, LeavesOtherAddressesAlone) {
  for (const char* address : {"https://example.com/", "file://host/x", "about:blank", ""})
    EXPECT_EQ(toAppSchemeAddress(address), address);
  for (const char* address : {"lumarin://apple/x", "lumarin://app.evil/x", "lumarin://other/x", "lumarin:/app/x",
                              "https://app/x", "file:///x", "lumarin://app:80/x"}) {
    EXPECT_FALSE(toFileAddress(address)) << address;
  }
}

}  // namespace
}  // namespace lumarin

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/serving/address_path.h"
#include "core/serving/app_scheme.h"
#include "core/serving/content_type.h"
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
      // Cut at the first "?" or "#" for the archive and the program folder only, then decoded.
      {"file:///js/main.js?v=3?w", "app/js/main.js", "C:\\Prog\\js\\main.js", "js/main.js?v=3?w"},
      {"file:///a%23b.txt#top?x", "app/a#b.txt", "C:\\Prog\\a#b.txt", "a%23b.txt#top?x"},
      {"file:///what%3F.txt?q", "app/what?.txt", "C:\\Prog\\what?.txt", "what%3F.txt?q"},
      // The absolute candidate is not decoded.
      {"file:///my%20page%2Fx%C3%A9.html", "app/my page%2Fx\xC3\xA9.html", "C:\\Prog\\my page%2Fx\xC3\xA9.html",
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

// Escapes decode to the UTF-8 bytes they stand for; whatever does not decode to a well-formed
// name character stays as written.
TEST(ServingAddressPath, DecodesEscapesAsUtf8) {
  const std::pair<const char*, const char*> cases[] = {
      {"my%20file.txt", "my file.txt"},
      {"a+b.txt", "a+b.txt"},  // a "+" is itself in a path, not a space
      {"a%2Bb%23c%25d.txt", "a+b#c%d.txt"},
      {"%25%32%30", "%20"},  // decoded once
      {"caf%C3%A9.txt", "caf\xC3\xA9.txt"},
      {"caf%c3%a9.txt", "caf\xC3\xA9.txt"},
      {"%E6%97%A5%E6%9C%AC/%F0%9F%98%80.png", "\xE6\x97\xA5\xE6\x9C\xAC/\xF0\x9F\x98\x80.png"},
      {"caf\xC3\xA9 %C3%A9", "caf\xC3\xA9 \xC3\xA9"},  // literal bytes pass unchanged
      // Not an escape.
      {"100%", "100%"},
      {"a%2", "a%2"},
      {"a%zz%G1%%41", "a%zz%G1%A"},
      // Bytes that are not well-formed UTF-8: a lone Windows-1252 byte, a cut sequence, a bad
      // continuation, an overlong "/", a surrogate, past U+10FFFF.
      {"caf%E9.txt", "caf%E9.txt"},
      {"%E6%97.txt", "%E6%97.txt"},
      {"%C3%28", "%C3("},
      {"%C0%AF", "%C0%AF"},
      {"%ED%A0%80", "%ED%A0%80"},
      {"%F4%90%80%80", "%F4%90%80%80"},
      // Never a separator or the end of the name.
      {"..%2F..%2Fetc%2Fpasswd", "..%2F..%2Fetc%2Fpasswd"},
      {"a%5cb%2fc", "a%5cb%2fc"},
      {"x%00.html", "x%00.html"},
      {"%2E%2E/x", "../x"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(decodeAddressPath(path), name) << path;
}

// The Content-Type of an answer: text gets "; charset=utf-8" unless the file names another
// encoding in its own way; other types never get a charset.
TEST(ServingContentType, CharsetOnlyForTextThatNamesNoOtherEncoding) {
  const std::string farAway = "<p>" + std::string(1024, ' ') + "<meta charset=windows-1252>";
  struct Case {
    const char* type;
    std::string head;
    const char* line;
  };
  const Case cases[] = {
      // Binary types, whatever their bytes.
      {"application/wasm", std::string("\0asm\x01\0\0\0", 8), "application/wasm"},
      {"image/png", "\x89PNG", "image/png"},
      {"image/x-png", "", "image/x-png"},
      {"font/woff2", "wOF2", "font/woff2"},
      {"application/octet-stream", "<meta charset=utf-8>", "application/octet-stream"},
      {"video/mpeg", "", "video/mpeg"},
      {"application/pdf", "%PDF-1.7", "application/pdf"},
      // Text without a way to name its encoding.
      {"text/plain", "", "text/plain; charset=utf-8"},
      {"text/csv", "a,b", "text/csv; charset=utf-8"},
      {"application/javascript", "// <meta charset=windows-1252>", "application/javascript; charset=utf-8"},
      {"text/javascript", "@charset \"windows-1252\";", "text/javascript; charset=utf-8"},
      {"application/json", "{}", "application/json; charset=utf-8"},
      {"application/manifest+json", "{}", "application/manifest+json; charset=utf-8"},
      {"Application/X-JavaScript", "", "Application/X-JavaScript; charset=utf-8"},
      // HTML: a <meta> declaration in the first 1024 bytes; UTF-8 under any of its labels keeps the line.
      {"text/html", "<!doctype html><title>x</title>", "text/html; charset=utf-8"},
      {"text/html", "<!doctype html><meta charset=utf-8>", "text/html; charset=utf-8"},
      {"text/html", "<meta charset=' UTF8 '>", "text/html; charset=utf-8"},
      {"text/html", "<meta charset=\"windows-1252\">", "text/html"},
      {"text/html", "<HTML><HEAD><META CHARSET=ISO-8859-1>", "text/html"},
      {"text/html", "<meta/charset=shift_jis>", "text/html"},
      {"text/html", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">", "text/html"},
      {"text/html", "<meta content='text/html;charset=\"koi8-r\"' http-equiv=content-type>", "text/html"},
      {"text/html", "<div title='>'><meta charset=big5>", "text/html"},
      {"text/html", "<meta content=\"text/html; charset=koi8-r\">", "text/html; charset=utf-8"},  // no pragma
      {"text/html", "<meta http-equiv=refresh content=\"5; charset=koi8-r\">", "text/html; charset=utf-8"},
      {"text/html", "<!-- <meta charset=windows-1252> --><p>", "text/html; charset=utf-8"},
      {"text/html", "<metadata charset=windows-1252>", "text/html; charset=utf-8"},
      {"text/html", "<meta name=x charset=", "text/html; charset=utf-8"},  // cut off
      {"text/html", farAway, "text/html; charset=utf-8"},
      // XML, SVG and XHTML: the XML declaration at the very start.
      {"application/xhtml+xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><html/>", "application/xhtml+xml"},
      {"text/xml", "<?xml version='1.0' encoding = 'windows-1252' ?><a/>", "text/xml"},
      {"image/svg+xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><svg/>", "image/svg+xml; charset=utf-8"},
      {"image/svg+xml", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml; charset=utf-8"},
      {"text/xml", " <?xml version=\"1.0\" encoding=\"latin1\"?>", "text/xml; charset=utf-8"},
      {"text/xml", "<?xml version=\"1.0\" standalone=\"yes\"?><a encoding=\"latin1\"/>", "text/xml; charset=utf-8"},
      // CSS: a leading @charset "...";
      {"text/css", "@charset \"windows-1252\";\nbody {}", "text/css"},
      {"text/css", "@charset \"UTF-8\";\nbody {}", "text/css; charset=utf-8"},
      {"text/css", "@charset 'windows-1252';", "text/css; charset=utf-8"},
      {"text/css", "body {} @charset \"windows-1252\";", "text/css; charset=utf-8"},
      // A type that carries its parameters already keeps them.
      {"text/plain; charset=iso-8859-1", "", "text/plain; charset=iso-8859-1"},
  };
  for (const Case& c : cases) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.head.data());
    EXPECT_EQ(answerMediaType(c.type, {bytes, c.head.size()}), c.line) << c.type << " " << c.head;
  }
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

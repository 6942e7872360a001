#include "core/serving/mime_types.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lumarin {
namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

TEST(MimeBuiltIn, WebContentRows) {
  const std::pair<const char*, const char*> rows[] = {
      {".html", "text/html"},         {".htm", "text/html"},
      {".xhtml", "application/xhtml+xml"}, {".xht", "application/xhtml+xml"},
      {".css", "text/css"},           {".js", "text/javascript"},
      {".xml", "text/xml"},           {".txt", "text/plain"},
      {".svg", "image/svg+xml"},      {".svgz", "image/svg+xml"},
      {".png", "image/x-png"},        {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},        {".jpe", "image/jpeg"},
      {".gif", "image/gif"},          {".bmp", "image/bmp"},
      {".ico", "image/x-icon"},       {".webp", "image/webp"},
      {".tif", "image/x-tiff"},       {".wav", "audio/x-wav"},
      {".mp3", "audio/x-mpg"},        {".aac", "audio/mp4"},
      {".mid", "audio/midi"},         {".midi", "audio/midi"},
      {".ogg", "application/ogg"},    {".mp4", "video/mpeg"},
      {".mpg", "video/mpeg"},         {".mpeg", "video/x-mpeg2a"},
      {".webm", "video/webm"},        {".ogv", "video/ogg"},
      {".mov", "video/quicktime"},    {".avi", "video/x-msvideo"},
      {".pdf", "application/pdf"},    {".zip", "application/x-zip-compressed"},
  };
  const MimeTable table = MimeTable::builtIn();
  for (const auto& [extension, type] : rows) EXPECT_EQ(table.find(extension), type) << extension;
}

TEST(MimeBuiltIn, HasNoRowForModernWebFormats) {
  const MimeTable table = MimeTable::builtIn();
  for (const char* extension :
       {".json", ".mjs", ".wasm", ".map", ".csv", ".woff", ".woff2", ".ttf", ".otf", ".eot"}) {
    EXPECT_EQ(table.find(extension), "") << extension;
  }
}

TEST(MimeBuiltIn, Covers372Extensions) { EXPECT_EQ(MimeTable::builtIn().size(), 372u); }

TEST(MimeBuiltIn, LookupIgnoresCaseAndNeedsTheDot) {
  const MimeTable table = MimeTable::builtIn();
  EXPECT_EQ(table.find(".PNG"), "image/x-png");
  EXPECT_EQ(table.find(".HtMl"), "text/html");
  EXPECT_EQ(table.find("png"), "");
  EXPECT_EQ(table.find(""), "");
  EXPECT_EQ(table.find("."), "");
}

TEST(MimeRecords, LaterRecordsReplaceBuiltInAndEarlierRecords) {
  MimeTable table = MimeTable::builtIn();
  table.applyRecords({{".PNG", "Image/PNG"},
                      {".json", "application/json"},
                      {".xml", "application/xml"},
                      {".xml", "text/xml-external"},
                      {"", "text/plain"},
                      {"noDot", "text/plain"},
                      {".css", ""}});
  EXPECT_EQ(table.find(".png"), "image/png");
  EXPECT_EQ(table.find(".json"), "application/json");
  EXPECT_EQ(table.find(".xml"), "text/xml-external");
  EXPECT_EQ(table.find(".css"), "text/css");  // an empty type replaces nothing
  EXPECT_EQ(table.find("nodot"), "");
  EXPECT_EQ(table.size(), 373u);
}

TEST(MimeFileExtension, TakesTheLastDotOfTheFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"index.html", ".html"},
      {"js/app.min.JS", ".js"},
      {"C:\\Web\\Logo.PNG", ".png"},
      {"my.folder/readme", ""},
      {"my.folder\\readme", ""},
      {"v1.2/lib/", ""},
      {"archive.", "."},
      {".hidden", ".hidden"},
      {"noextension", ""},
      {"", ""},
  };
  for (const auto& [name, extension] : cases) EXPECT_EQ(fileExtension(name), extension) << name;
}

TEST(MimeParse, MimeTypesFile) {
  const Records records = parseMimeTypesFile(
      "# comment line\n"
      "\n"
      "text/html\t\thtml  HTM\r\n"
      "Application/JSON json # trailing comment\n"
      "image/png .png\n"
      "text/plain\n"                // a type without extensions
      "notatype foo\n"              // not type/subtype
      "   \t \n"
      "video/mp4 mp4 mp4v mpg4");   // no final line break
  const Records expected = {{".html", "text/html"},        {".htm", "text/html"},
                            {".json", "application/json"}, {".png", "image/png"},
                            {".mp4", "video/mp4"},         {".mp4v", "video/mp4"},
                            {".mpg4", "video/mp4"}};
  EXPECT_EQ(records, expected);
}

TEST(MimeParse, GlobsFileKeepsSimpleLowerCaseGlobsFirstWins) {
  const Records records = parseGlobsFile(
      "# This file was automatically generated\n"
      "text/html:*.html\r\n"
      "application/json:*.json\n"
      "application/schema+json:*.json\n"  // second type for .json: the first one counts
      "text/x-c++src:*.C\n"               // case-sensitive glob
      "text/x-csrc:*.c\n"
      "application/x-sharedlib:*.so.[0-9]*\n"
      "image/svg+xml-compressed:*.svg.gz\n"
      "text/x-cmake:cmakelists.txt\n"
      "application/x-trash:*~\n"
      "broken line\n"
      ":*.orphan\n"
      "text/plain:*.\n"
      "image/png:*.png");
  const Records expected = {{".html", "text/html"},
                            {".json", "application/json"},
                            {".c", "text/x-csrc"},
                            {".png", "image/png"}};
  EXPECT_EQ(records, expected);
}

// The formats of today's web apps that the built-in table leaves out are built in as a last resort:
// after the table and the OS records, which keep their precedence, before the default.
TEST(MimeTypeFor, WebFormatsComeAfterTheTableAndTheRecords) {
  const std::pair<const char*, const char*> lastResort[] = {
      {"app/main.mjs", "text/javascript"},     {"pkg/module.wasm", "application/wasm"},
      {"data/info.json", "application/json"},  {"js/app.js.map", "application/json"},
      {"table.csv", "text/csv"},               {"fonts/a.woff", "font/woff"},
      {"fonts/a.woff2", "font/woff2"},         {"fonts/a.ttf", "font/ttf"},
      {"fonts/a.otf", "font/otf"},             {"fonts/a.eot", "application/vnd.ms-fontobject"},
      {"MODULE.WASM", "application/wasm"},     {"scene.glb", "model/gltf-binary"},
  };
  const MimeTable builtIn = MimeTable::builtIn();
  for (const auto& [name, type] : lastResort) EXPECT_EQ(builtIn.typeFor(name), type) << name;
  EXPECT_EQ(builtIn.typeFor("index.html"), "text/html");
  EXPECT_EQ(builtIn.typeFor("img/logo.png"), "image/x-png");
  for (const char* name : {"README", "v1.2/LICENSE", "data.unknownextension12345", "wasm", "x.wasm/"})
    EXPECT_EQ(builtIn.typeFor(name), kDefaultMimeType) << name;

  MimeTable withRecords = MimeTable::builtIn();
  withRecords.applyRecords({{".wasm", "application/x-wasm"}, {".mjs", "application/javascript"}, {".png", "image/png"}});
  EXPECT_EQ(withRecords.typeFor("a.wasm"), "application/x-wasm");
  EXPECT_EQ(withRecords.typeFor("a.mjs"), "application/javascript");
  EXPECT_EQ(withRecords.typeFor("a.png"), "image/png");
  EXPECT_EQ(withRecords.typeFor("a.woff2"), "font/woff2");

  // No last-resort row shadows a row of the table.
  for (const char* extension : {".json", ".mjs", ".wasm", ".map", ".csv", ".woff", ".woff2", ".ttf", ".otf", ".eot"}) {
    EXPECT_NE(webFormatType(extension), "") << extension;
    EXPECT_EQ(builtIn.find(extension), "") << extension;
  }
}

TEST(MimeGetFileMIMEType, AlwaysGivesSomeType) {
  EXPECT_EQ(StrUtils::GetFileMIMEType("README"), kDefaultMimeType);
  EXPECT_EQ(StrUtils::GetFileMIMEType("v1.2/LICENSE"), kDefaultMimeType);
  EXPECT_FALSE(StrUtils::GetFileMIMEType("app/index.html").empty());
  EXPECT_FALSE(StrUtils::GetFileMIMEType("data.unknownextension12345").empty());
}

}  // namespace
}  // namespace lumarin

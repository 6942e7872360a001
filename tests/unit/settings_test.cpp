// The settings file: decoding, integer syntax, the INI store and the App keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/app_keys.h"
#include "core/settings/ini_store.h"
#include "core/text/utf.h"

namespace lumarin {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes withMark(Bytes mark, std::string_view utf8) {
  Bytes out = std::move(mark);
  out.insert(out.end(), utf8.begin(), utf8.end());
  return out;
}

Bytes utf16Bytes(std::string_view utf8, bool bigEndian) {
  Bytes out = bigEndian ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE};
  for (const char16_t unit : utf8ToUtf16(utf8)) {
    const auto hi = static_cast<std::uint8_t>(unit >> 8);
    const auto lo = static_cast<std::uint8_t>(unit & 0xFF);
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  }
  return out;
}

// For marked input: the ANSI decoder must not be asked.
std::string ansiMustNotBeCalled(std::string_view) {
  ADD_FAILURE() << "the ANSI decoder was called for marked text";
  return {};
}

IniStore storeOf(std::string_view text) {
  IniStore store;
  store.loadFromText(text);
  return store;
}

// ---------------------------------------------------------------------------------------------
// decodeSettingsText

// A name with a two-byte, a three-byte and a four-byte (surrogate pair in UTF-16) character.
constexpr std::string_view kUnicodeIni =
    "[App]\r\nName=Caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80\r\n";
constexpr std::string_view kUnicodeName = "Caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80";

TEST(SettingsDecode, Utf8MarkIsDropped) {
  const Bytes bytes = withMark({0xEF, 0xBB, 0xBF}, kUnicodeIni);
  EXPECT_EQ(decodeSettingsText(bytes, ansiMustNotBeCalled), kUnicodeIni);
}

TEST(SettingsDecode, Utf16LittleEndianMark) {
  EXPECT_EQ(decodeSettingsText(utf16Bytes(kUnicodeIni, false), ansiMustNotBeCalled), kUnicodeIni);
}

TEST(SettingsDecode, Utf16BigEndianMark) {
  EXPECT_EQ(decodeSettingsText(utf16Bytes(kUnicodeIni, true), ansiMustNotBeCalled), kUnicodeIni);
}

TEST(SettingsDecode, AllMarkedEncodingsReadTheSame) {
  const Bytes variants[] = {
      withMark({0xEF, 0xBB, 0xBF}, kUnicodeIni),
      utf16Bytes(kUnicodeIni, false),
      utf16Bytes(kUnicodeIni, true),
  };
  for (const Bytes& bytes : variants) {
    const IniStore store = storeOf(decodeSettingsText(bytes, ansiMustNotBeCalled));
    EXPECT_EQ(readAppString(store, AppKeys::Name), kUnicodeName);
  }
}

TEST(SettingsDecode, MarkOnlyGivesEmptyText) {
  EXPECT_EQ(decodeSettingsText(Bytes{0xEF, 0xBB, 0xBF}, ansiMustNotBeCalled), "");
  EXPECT_EQ(decodeSettingsText(Bytes{0xFF, 0xFE}, ansiMustNotBeCalled), "");
  EXPECT_EQ(decodeSettingsText(Bytes{0xFE, 0xFF}, ansiMustNotBeCalled), "");
}

TEST(SettingsDecode, Utf16OddLastByteIsDropped) {
  EXPECT_EQ(decodeSettingsText(Bytes{0xFF, 0xFE, 'A', 0, 'B'}, ansiMustNotBeCalled), "A");
  EXPECT_EQ(decodeSettingsText(Bytes{0xFE, 0xFF, 0, 'A', 0}, ansiMustNotBeCalled), "A");
}

TEST(SettingsDecode, IllFormedAfterUtf8MarkBecomesReplacementCharacter) {
  const Bytes bytes = {0xEF, 0xBB, 0xBF, 'A', 0xFF, 'B'};
  EXPECT_EQ(decodeSettingsText(bytes, ansiMustNotBeCalled), "A\uFFFDB");
}

TEST(SettingsDecode, WithoutMarkTheAnsiDecoderDecides) {
  std::vector<std::string> seen;
  const auto ansi = [&](std::string_view bytes) {
    seen.emplace_back(bytes);
    return std::string("[App]\nName=from ansi");
  };
  const Bytes bytes = bytesOf("[App]\nName=x");
  const std::string text = decodeSettingsText(bytes, ansi);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], "[App]\nName=x");  // all bytes, unchanged
  EXPECT_EQ(text, "[App]\nName=from ansi");
}

TEST(SettingsDecode, Utf8WithoutMarkIsMisreadInTheAnsiCodePage) {
  const std::string text = decodeSettingsText(bytesOf(kUnicodeIni), windows1252ToUtf8);
  const IniStore store = storeOf(text);
  // "é" (C3 A9) read as Windows-1252 gives "Ã©".
  EXPECT_EQ(readAppString(store, AppKeys::Name).substr(0, 7), "Caf\xC3\x83\xC2\xA9");
  EXPECT_NE(readAppString(store, AppKeys::Name), kUnicodeName);
}

TEST(SettingsDecode, EmptyInputGoesToTheAnsiDecoder) {
  int calls = 0;
  const auto ansi = [&](std::string_view bytes) {
    ++calls;
    return std::string(bytes);
  };
  EXPECT_EQ(decodeSettingsText(Bytes{}, ansi), "");
  EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------------------------------------
// parseSettingsInteger

struct IntegerCase {
  std::string_view text;
  std::optional<std::int32_t> expected;
};

constexpr std::int32_t kFormColor = static_cast<std::int32_t>(0xFF00001Au);

TEST(SettingsInteger, SyntaxTable) {
  const IntegerCase cases[] = {
      // decimal
      {"0", 0},
      {"1", 1},
      {"800", 800},
      {"+7", 7},
      {"-7", -7},
      {"007", 7},
      {"   42", 42},
      {"  -42", -42},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      // hexadecimal, every prefix, either case
      {"0x1A", 26},
      {"0X1a", 26},
      {"$1A", 26},
      {"$1a", 26},
      {"x1A", 26},
      {"X1A", 26},
      {"  $1A", 26},
      {"  0x1A", 26},
      {"-$10", -16},
      {"+$10", 16},
      {"-0x10", -16},
      {"-x10", -16},
      {"0x00FF0000", 0x00FF0000},
      {"$00FF0000", 0x00FF0000},
      // all 32 bits: top bit set reads negative
      {"0xFF00001A", kFormColor},
      {"$FF00001A", kFormColor},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"$7FFFFFFF", 2147483647},
      {"$000000000001", 1},  // leading zeros do not count against the 32 bits
      {"$100000000", std::nullopt},
      // not numbers
      {"", std::nullopt},
      {" ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"x", std::nullopt},
      {"0x", std::nullopt},
      {"-0x", std::nullopt},
      {"800px", std::nullopt},
      {"12 ", std::nullopt},  // trailing blank
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"+-5", std::nullopt},
      {"- 5", std::nullopt},
      {"0x-5", std::nullopt},
      {"$-5", std::nullopt},
      {"0x 5", std::nullopt},
      {"$1G", std::nullopt},
      {"0xx5", std::nullopt},
      {"$$5", std::nullopt},
      {"\t5", std::nullopt},  // only spaces count as leading blanks
      {"true", std::nullopt},
      {"false", std::nullopt},
      {"\xD9\xA1", std::nullopt},  // ARABIC-INDIC DIGIT ONE is not a decimal digit here
  };
  for (const IntegerCase& c : cases) {
    EXPECT_EQ(parseSettingsInteger(c.text), c.expected) << "text: \"" << c.text << "\"";
  }
}

// ---------------------------------------------------------------------------------------------
// IniStore: lines and structure

TEST(SettingsIniStore, EmptyStore) {
  IniStore store;
  EXPECT_TRUE(store.empty());
  EXPECT_EQ(store.value("App", "ID"), std::nullopt);
  EXPECT_EQ(store.ReadString("App", "ID", "dflt"), "dflt");
  EXPECT_EQ(store.ReadInteger("App", "Width", 800), 800);
  EXPECT_TRUE(store.ReadBool("App", "EdgeInstaller", true));
  EXPECT_FALSE(store.ReadBool("App", "AllowDebug", false));
}

TEST(SettingsIniStore, LineEndsCrLfLfAndCr) {
  const IniStore store = storeOf("[App]\r\nA=1\nB=2\rC=3\r\n\r\nD=4\n\rE=5");
  EXPECT_EQ(store.ReadString("App", "A", "-"), "1");
  EXPECT_EQ(store.ReadString("App", "B", "-"), "2");
  EXPECT_EQ(store.ReadString("App", "C", "-"), "3");
  EXPECT_EQ(store.ReadString("App", "D", "-"), "4");
  EXPECT_EQ(store.ReadString("App", "E", "-"), "5");
}

TEST(SettingsIniStore, NulEndsTheText) {
  using namespace std::string_literals;
  const IniStore store = storeOf("[App]\nA=12\0 34\nB=2\n"s);
  EXPECT_EQ(store.ReadString("App", "A", "-"), "12");
  EXPECT_EQ(store.ReadString("App", "B", "-"), "-");
}

TEST(SettingsIniStore, NulInUtf16TextEndsTheText) {
  const Bytes bytes = {0xFF, 0xFE, '[', 0, 'A', 0, ']', 0, '\n', 0, 'K', 0,
                       '=',  0,    '1', 0, 0,   0, 'B', 0, '=',  0, '2', 0};
  const IniStore store = storeOf(decodeSettingsText(bytes, ansiMustNotBeCalled));
  EXPECT_EQ(store.ReadString("A", "K", "-"), "1");
  EXPECT_EQ(store.ReadString("A", "B", "-"), "-");
}

TEST(SettingsIniStore, LinesKeysAndValuesAreTrimmed) {
  const IniStore store = storeOf(
      "  \t[App]\t \n"
      " \t Width \t = \t 1024 \t \n"
      "\x01Name\x1F=\x02 Some  name \x7F\x03\n");
  EXPECT_EQ(store.ReadString("App", "Width", "-"), "1024");
  EXPECT_EQ(store.ReadInteger("App", "Width", 800), 1024);
  // Inner blanks stay; 0x7F (DEL) is above 32 and is not trimmed.
  EXPECT_EQ(store.ReadString("App", "Name", "-"), "Some  name \x7F");
}

TEST(SettingsIniStore, EmptyLinesAndCommentsAreSkipped) {
  const IniStore store = storeOf(
      "; leading comment\n"
      "[App]\n"
      "\n"
      "   \t \n"
      ";A=1\n"
      "   ; B=2\n"
      "C=3\n");
  EXPECT_EQ(store.value("App", ";A"), std::nullopt);
  EXPECT_EQ(store.value("App", "A"), std::nullopt);
  EXPECT_EQ(store.value("App", "B"), std::nullopt);
  EXPECT_EQ(store.ReadString("App", "C", "-"), "3");
}

TEST(SettingsIniStore, ValuesAreRaw) {
  const IniStore store = storeOf(
      "[App]\n"
      "Quoted=\"a b\"\n"
      "Escaped=a\\tb\\n\n"
      "Comment=1 ; not a comment\n"
      "Equals= a=b=c\n"
      "Hash=#x\n");
  EXPECT_EQ(store.ReadString("App", "Quoted", "-"), "\"a b\"");
  EXPECT_EQ(store.ReadString("App", "Escaped", "-"), "a\\tb\\n");
  EXPECT_EQ(store.ReadString("App", "Comment", "-"), "1 ; not a comment");
  EXPECT_EQ(store.ReadString("App", "Equals", "-"), "a=b=c");  // split at the first "="
  EXPECT_EQ(store.ReadString("App", "Hash", "-"), "#x");
  EXPECT_EQ(store.ReadInteger("App", "Comment", 5), 5);
}

TEST(SettingsIniStore, LinesBeforeTheFirstSectionAreIgnored) {
  const IniStore store = storeOf("ID=early\nName\n[App]\nDirName=web\n");
  EXPECT_EQ(store.value("App", "ID"), std::nullopt);
  EXPECT_EQ(store.value("App", "Name"), std::nullopt);
  EXPECT_EQ(store.ReadString("App", "DirName", "-"), "web");
  EXPECT_FALSE(store.empty());
}

TEST(SettingsIniStore, OnlyLinesBeforeAnySectionLeaveTheStoreEmpty) {
  EXPECT_TRUE(storeOf("ID=x\nName=y\n").empty());
  EXPECT_TRUE(storeOf("").empty());
}

TEST(SettingsIniStore, SectionHeaders) {
  const IniStore store = storeOf(
      "[  App \t]\n"
      "A=1\n"
      "[Other]\n"
      "A=2\n"
      "[App] x\n"  // does not end with "]": a bare key of section Other
      "[\n"        // a single "[" is no header either
      "[]\n"
      "A=3\n");
  EXPECT_EQ(store.ReadString("App", "A", "-"), "1");
  EXPECT_EQ(store.ReadString("Other", "A", "-"), "2");
  EXPECT_TRUE(store.value("Other", "[App] x") == std::nullopt);
  EXPECT_EQ(store.ReadString("Other", "[App] x", "d"), "d");
  EXPECT_EQ(store.ReadString("", "A", "-"), "3");
  EXPECT_EQ(store.ReadString("Missing", "A", "-"), "-");
}

TEST(SettingsIniStore, RepeatedSectionsMergeAndTheLastKeyWins) {
  const IniStore store = storeOf(
      "[App]\n"
      "ID=first\n"
      "Name=kept\n"
      "[Other]\n"
      "ID=other\n"
      "[App]\n"
      "ID=second\n"
      "DirName=web\n"
      "ID=third\n");
  EXPECT_EQ(readAppString(store, AppKeys::ID), "third");
  EXPECT_EQ(readAppString(store, AppKeys::Name), "kept");
  EXPECT_EQ(readAppString(store, AppKeys::DirName), "web");
  EXPECT_EQ(store.ReadString("Other", "ID", "-"), "other");
}

TEST(SettingsIniStore, LaterBareKeyRemovesTheValue) {
  const IniStore store = storeOf("[App]\nIndexHtml=start.html\nIndexHtml\nTheme\nTheme=\n");
  EXPECT_EQ(store.value("App", "IndexHtml"), std::nullopt);
  EXPECT_EQ(readAppString(store, AppKeys::IndexHtml), "index.html");
  EXPECT_EQ(store.value("App", "Theme"), std::optional<std::string>(""));
  EXPECT_EQ(readAppString(store, AppKeys::Theme), "");
}

TEST(SettingsIniStore, NamesIgnoreAsciiCase) {
  const IniStore store = storeOf("[app]\nwIdTh=1024\n[APP]\nINDEXHTML=main.html\n");
  EXPECT_EQ(readAppInteger(store, AppKeys::Width), 1024);
  EXPECT_EQ(readAppString(store, AppKeys::IndexHtml), "main.html");
  EXPECT_EQ(store.ReadString("aPp", "width", "-"), "1024");
  // Repeated key in another case: the last occurrence counts.
  EXPECT_EQ(readAppInteger(storeOf("[App]\nWidth=1\nWIDTH=2\n"), AppKeys::Width), 2);
}

TEST(SettingsIniStore, NonAsciiNamesCompareExactly) {
  const std::string applesUpper = "\u00C4pfel";  // Äpfel
  const std::string applesLower = "\u00E4pfel";  // äpfel
  const std::string overUpper = "\u00DCber";     // Über
  const std::string overLower = "\u00FCber";     // über
  const IniStore store = storeOf("[" + applesUpper + "]\n" + overUpper + "=1\n");
  EXPECT_EQ(store.ReadString(applesUpper, overUpper, "-"), "1");
  EXPECT_EQ(store.ReadString(applesLower, overUpper, "-"), "-");
  EXPECT_EQ(store.ReadString(applesUpper, overLower, "-"), "-");
  // The ASCII letters still fold: "\u00C4PFEL" and "\u00DCBER" are found.
  EXPECT_EQ(store.ReadString(asciiLowerCopy(applesUpper), overUpper, "-"), "1");
  EXPECT_EQ(store.ReadString("\u00C4PFEL", asciiLowerCopy(overUpper), "-"), "1");
}

TEST(SettingsIniStore, BareKeyAndEmptyValue) {
  const IniStore store = storeOf("[App]\nBare\nEmpty=\nBlank=   \n");
  EXPECT_EQ(store.value("App", "Bare"), std::nullopt);
  EXPECT_EQ(store.ReadString("App", "Bare", "d"), "d");
  EXPECT_EQ(store.value("App", "Empty"), std::optional<std::string>(""));
  EXPECT_EQ(store.ReadString("App", "Empty", "d"), "");
  EXPECT_EQ(store.ReadString("App", "Blank", "d"), "");
  // Integers and booleans fall back to the default for both.
  EXPECT_EQ(store.ReadInteger("App", "Bare", 7), 7);
  EXPECT_EQ(store.ReadInteger("App", "Empty", 7), 7);
  EXPECT_TRUE(store.ReadBool("App", "Empty", true));
}

TEST(SettingsIniStore, LoadReplacesTheContentsAndClearEmpties) {
  IniStore store;
  store.loadFromText("[App]\nID=one\nName=n\n");
  store.loadFromText("[App]\nID=two\n");
  EXPECT_EQ(store.ReadString("App", "ID", "-"), "two");
  EXPECT_EQ(store.ReadString("App", "Name", "-"), "-");
  store.clear();
  EXPECT_TRUE(store.empty());
  EXPECT_EQ(store.ReadString("App", "ID", "-"), "-");
}

// ---------------------------------------------------------------------------------------------
// Typed reading

TEST(SettingsRead, IndexHtmlBareKeyVersusEmptyValue) {
  EXPECT_EQ(readAppString(storeOf("[App]\nIndexHtml=\n"), AppKeys::IndexHtml), "");
  EXPECT_EQ(readAppString(storeOf("[App]\nIndexHtml\n"), AppKeys::IndexHtml), "index.html");
  EXPECT_EQ(readAppString(storeOf("[App]\nID=x\n"), AppKeys::IndexHtml), "index.html");
  EXPECT_EQ(readAppString(storeOf("[App]\nIndexHtml = home.html\n"), AppKeys::IndexHtml),
            "home.html");
}

TEST(SettingsRead, ThemeWithEmptyValueIsNotWindows) {
  EXPECT_EQ(readAppString(storeOf("[App]\nTheme=\n"), AppKeys::Theme), "");
  EXPECT_EQ(readAppString(storeOf("[App]\n"), AppKeys::Theme), "Windows");
}

TEST(SettingsRead, Booleans) {
  const IniStore store = storeOf(
      "[App]\n"
      "EdgeInstaller=true\n"
      "AllowInstances=2\n"
      "AllowDebug=true\n"
      "AllowZoom=-1\n"
      "AllowContextMenu=0x0\n"
      "DynamicAppTitle=1\n");
  EXPECT_TRUE(readAppBool(store, AppKeys::EdgeInstaller));      // "true": the default (true)
  EXPECT_TRUE(readAppBool(store, AppKeys::AllowInstances));     // 2 counts as true
  EXPECT_FALSE(readAppBool(store, AppKeys::AllowDebug));        // "true": the default (false)
  EXPECT_TRUE(readAppBool(store, AppKeys::AllowZoom));          // -1 is not 0
  EXPECT_FALSE(readAppBool(store, AppKeys::AllowContextMenu));  // 0x0 is 0
  EXPECT_TRUE(readAppBool(store, AppKeys::DynamicAppTitle));

  EXPECT_FALSE(readAppBool(storeOf("[App]\nEdgeInstaller=0\n"), AppKeys::EdgeInstaller));
  EXPECT_TRUE(readAppBool(storeOf("[App]\nEdgeInstaller=\n"), AppKeys::EdgeInstaller));
  EXPECT_EQ(store.ReadBool("App", "EdgeInstaller", false), false);  // default 0 now
}

TEST(SettingsRead, Integers) {
  EXPECT_EQ(readAppInteger(storeOf("[App]\nWidth   =   1024   \n"), AppKeys::Width), 1024);
  EXPECT_EQ(readAppInteger(storeOf("[App]\nWidth=1024px\n"), AppKeys::Width), 800);
  EXPECT_EQ(readAppInteger(storeOf("[App]\nWidth=3000000000\n"), AppKeys::Width), 800);
  EXPECT_EQ(readAppInteger(storeOf("[App]\nWidth=\n"), AppKeys::Width), 800);
  EXPECT_EQ(readAppInteger(storeOf("[App]\nTop=-20\n"), AppKeys::Top), -20);
  EXPECT_EQ(readAppInteger(storeOf("[App]\nHeight=$100\n"), AppKeys::Height), 256);
}

TEST(SettingsRead, ColourWithEitherHexPrefix) {
  const IniStore ox = storeOf("[App]\nInstallFormColor=0x00FF0000\n");
  const IniStore dollar = storeOf("[App]\nInstallFormColor=$00FF0000\n");
  EXPECT_EQ(readAppInteger(ox, AppKeys::InstallFormColor), 0x00FF0000);  // pure blue, 00BBGGRR
  EXPECT_EQ(readAppInteger(dollar, AppKeys::InstallFormColor), 0x00FF0000);
  EXPECT_EQ(effectiveAppValueText(ox, AppKeys::InstallFormColor), "0x00FF0000");
  EXPECT_EQ(effectiveAppValueText(dollar, AppKeys::InstallFormColor), "0x00FF0000");

  const IniStore system = storeOf("[App]\nInstallFormColor=0xff00000f\n");
  EXPECT_EQ(effectiveAppValueText(system, AppKeys::InstallFormColor), "0xFF00000F");
  const IniStore decimal = storeOf("[App]\nInstallFormColor=255\n");
  EXPECT_EQ(effectiveAppValueText(decimal, AppKeys::InstallFormColor), "0x000000FF");
  const IniStore bad = storeOf("[App]\nInstallFormColor=blue\n");
  EXPECT_EQ(readAppInteger(bad, AppKeys::InstallFormColor), kFormColor);
}

TEST(SettingsRead, EffectiveValueText) {
  const IniStore store = storeOf(
      "[App]\n"
      "Name=  My App \n"
      "Password=s3cret\n"
      "Width=-5\n"
      "AllowInstances=7\n"
      "EdgeInstaller=0\n");
  EXPECT_EQ(effectiveAppValueText(store, AppKeys::Name), "My App");
  EXPECT_EQ(effectiveAppValueText(store, AppKeys::Password), "s3cret");  // not masked here
  EXPECT_EQ(effectiveAppValueText(store, AppKeys::Width), "-5");
  EXPECT_EQ(effectiveAppValueText(store, AppKeys::AllowInstances), "1");
  EXPECT_EQ(effectiveAppValueText(store, AppKeys::EdgeInstaller), "0");
}

// ---------------------------------------------------------------------------------------------
// AppKeys: the table

struct ExpectedRow {
  std::string_view name;
  AppKeyType type;
  std::string_view effectiveDefault;
};

// The key table, in its order, with each default as effective settings-file text.
const ExpectedRow kTable[] = {
    {"ID", AppKeyType::String, ""},
    {"Name", AppKeyType::String, ""},
    {"DirName", AppKeyType::String, ""},
    {"IndexHtml", AppKeyType::String, "index.html"},
    {"Theme", AppKeyType::String, "Windows"},
    {"PageFollowsTheme", AppKeyType::Boolean, "0"},
    {"WebviewArguments", AppKeyType::String, ""},
    {"EdgeInstaller", AppKeyType::Boolean, "1"},
    {"InstallFormColor", AppKeyType::Colour, "0xFF00001A"},
    {"InstallIndicatorColor", AppKeyType::Integer, "1"},
    {"InstallIndicatorType", AppKeyType::Integer, "0"},
    {"Password", AppKeyType::String, ""},
    {"AllowInstances", AppKeyType::Boolean, "0"},
    {"AllowDebug", AppKeyType::Boolean, "0"},
    {"AllowZoom", AppKeyType::Boolean, "0"},
    {"AllowContextMenu", AppKeyType::Boolean, "0"},
    {"Top", AppKeyType::Integer, "50"},
    {"Left", AppKeyType::Integer, "50"},
    {"Width", AppKeyType::Integer, "800"},
    {"Height", AppKeyType::Integer, "600"},
    {"MaxWidth", AppKeyType::Integer, "0"},
    {"MaxHeight", AppKeyType::Integer, "0"},
    {"MinWidth", AppKeyType::Integer, "0"},
    {"MinHeight", AppKeyType::Integer, "0"},
    {"WindowPosition", AppKeyType::Integer, "0"},
    {"WindowStyle", AppKeyType::Integer, "0"},
    {"WindowBorder", AppKeyType::Integer, "2"},
    {"WindowState", AppKeyType::Integer, "0"},
    {"WindowOrder", AppKeyType::Integer, "0"},
    {"DynamicAppTitle", AppKeyType::Boolean, "0"},
};

TEST(SettingsAppKeys, AllRowsInTableOrder) {
  const auto rows = AppKeys::all();
  ASSERT_EQ(rows.size(), std::size(kTable));
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->name, kTable[i].name) << "row " << i;
    EXPECT_EQ(rows[i]->type, kTable[i].type) << kTable[i].name;
  }
}

TEST(SettingsAppKeys, DefaultsThroughAnEmptyStore) {
  const IniStore empty;
  for (size_t i = 0; i < std::size(kTable); ++i) {
    const AppKey& key = *AppKeys::all()[i];
    EXPECT_EQ(effectiveAppValueText(empty, key), kTable[i].effectiveDefault) << key.name;
  }
}

TEST(SettingsAppKeys, DefaultsWhenOnlyOtherSectionsHoldTheKeys) {
  const IniStore store = storeOf("[Other]\nWidth=1\nIndexHtml=x\nEdgeInstaller=0\n");
  EXPECT_EQ(readAppInteger(store, AppKeys::Width), 800);
  EXPECT_EQ(readAppString(store, AppKeys::IndexHtml), "index.html");
  EXPECT_TRUE(readAppBool(store, AppKeys::EdgeInstaller));
}

TEST(SettingsAppKeys, TypedDefaults) {
  const IniStore empty;
  EXPECT_EQ(readAppString(empty, AppKeys::IndexHtml), "index.html");
  EXPECT_EQ(readAppString(empty, AppKeys::Theme), "Windows");
  EXPECT_EQ(readAppString(empty, AppKeys::ID), "");
  EXPECT_TRUE(readAppBool(empty, AppKeys::EdgeInstaller));
  EXPECT_FALSE(readAppBool(empty, AppKeys::AllowInstances));
  EXPECT_EQ(readAppInteger(empty, AppKeys::InstallFormColor), kFormColor);
  EXPECT_LT(AppKeys::InstallFormColor.defaultNumber, 0);  // stored as the signed 32-bit pattern
  EXPECT_EQ(readAppInteger(empty, AppKeys::InstallIndicatorColor), 1);
  EXPECT_EQ(readAppInteger(empty, AppKeys::Top), 50);
  EXPECT_EQ(readAppInteger(empty, AppKeys::Left), 50);
  EXPECT_EQ(readAppInteger(empty, AppKeys::Width), 800);
  EXPECT_EQ(readAppInteger(empty, AppKeys::Height), 600);
  EXPECT_EQ(readAppInteger(empty, AppKeys::WindowBorder), 2);
}

TEST(SettingsAppKeys, NamesAreUniqueIgnoringCase) {
  std::set<std::string> seen;
  for (const AppKey* key : AppKeys::all()) {
    EXPECT_TRUE(seen.insert(asciiLowerCopy(key->name)).second) << key->name;
  }
}

TEST(SettingsAppKeys, StringKeysHaveNoNumberAndOthersNoText) {
  for (const AppKey* key : AppKeys::all()) {
    if (key->type == AppKeyType::String) {
      EXPECT_EQ(key->defaultNumber, 0) << key->name;
    } else {
      EXPECT_TRUE(key->defaultText.empty()) << key->name;
    }
    if (key->type == AppKeyType::Boolean) {
      EXPECT_TRUE(key->defaultNumber == 0 || key->defaultNumber == 1) << key->name;
    }
  }
}

}  // namespace
}  // namespace lumarin

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/text/base64.h"
#include "core/text/leading_integer.h"
#include "core/text/str_utils.h"
#include "core/text/text_file_encoding.h"
#include "core/text/utf.h"

namespace lumarin {
namespace {

std::string utf8(char32_t cp) {
  std::string s;
  appendUtf8(s, cp);
  return s;
}

// ---------------------------------------------------------------- UTF-8 / UTF-16

TEST(TextUtf, EncodesBoundaryCodePoints) {
  struct Case {
    char32_t cp;
    std::string bytes;
  };
  const Case cases[] = {
      {0x00, std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xD7FF, "\xED\x9F\xBF"},
      {0xE000, "\xEE\x80\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
      {0xFFFFFFFF, "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8(c.cp), c.bytes) << std::hex << static_cast<uint32_t>(c.cp);
    if (c.cp <= 0x10FFFF && (c.cp < 0xD800 || c.cp > 0xDFFF)) {
      size_t pos = 0;
      EXPECT_EQ(nextCodePoint(c.bytes, pos), c.cp);
      EXPECT_EQ(pos, c.bytes.size());
    }
  }
}

TEST(TextUtf, RoundTripsWellFormedText) {
  const std::string text = "Ae\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80z";  // A e é € 中 😀 z
  const std::u16string wide = utf8ToUtf16(text);
  EXPECT_EQ(wide, (std::u16string{u'A', u'e', 0x00E9, 0x20AC, 0x4E2D, 0xD83D, 0xDE00, u'z'}));
  EXPECT_EQ(utf16ToUtf8(wide), text);
  EXPECT_TRUE(isValidUtf8(text));
  EXPECT_TRUE(isValidUtf8(""));
  EXPECT_TRUE(isValidUtf8("\xEF\xBF\xBD"));  // a genuine U+FFFD is not an error

  // Every scalar value survives both directions.
  std::u16string all;
  for (char32_t cp = 0; cp <= 0x10FFFF; cp += (cp < 0x30000 ? 1 : 97)) {
    if (cp == 0xD800) cp = 0xE000;
    if (cp < 0x10000) {
      all.push_back(static_cast<char16_t>(cp));
    } else {
      all.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      all.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
  }
  const std::string narrow = utf16ToUtf8(all);
  EXPECT_TRUE(isValidUtf8(narrow));
  EXPECT_EQ(utf8ToUtf16(narrow), all);
}

TEST(TextUtf, IllFormedUtf8BecomesReplacementCharacters) {
  constexpr char16_t R = 0xFFFD;
  struct Case {
    const char* what;
    std::string bytes;
    std::u16string expected;
  };
  const Case cases[] = {
      {"stray continuation", "a\x80z", {u'a', R, u'z'}},
      {"overlong slash, 2 bytes", "\xC0\xAF", {R, R}},
      {"overlong slash, 3 bytes", "\xE0\x80\xAF", {R, R, R}},
      {"overlong, 4 bytes", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
      {"encoded high surrogate", "\xED\xA0\x80", {R, R, R}},
      {"encoded low surrogate", "\xED\xBF\xBF", {R, R, R}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"F5 lead", "\xF5\x80", {R, R}},
      {"FF byte", "\xFF", {R}},
      {"truncated 3-byte before ASCII", "\xE2\x82" "A", {R, u'A'}},
      {"truncated 4-byte at end", "x\xF0\x9F\x98", {u'x', R}},
      {"4-byte cut by a lead byte", "\xF0\x90\x80\xC3\xA9", {R, 0x00E9}},
      {"lone lead at end", "\xC3", {R}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8ToUtf16(c.bytes), c.expected) << c.what;
    EXPECT_FALSE(isValidUtf8(c.bytes)) << c.what;
    const std::string repaired = utf16ToUtf8(c.expected);
    EXPECT_TRUE(isValidUtf8(repaired)) << c.what;
  }
}

TEST(TextUtf, NextCodePointResumesAfterTheBadPrefix) {
  const std::string text = "\xE2\x82" "A\x80";
  size_t pos = 0;
  EXPECT_EQ(nextCodePoint(text, pos), 0xFFFDu);
  EXPECT_EQ(pos, 2u);
  EXPECT_EQ(nextCodePoint(text, pos), U'A');
  EXPECT_EQ(nextCodePoint(text, pos), 0xFFFDu);
  EXPECT_EQ(pos, text.size());
}

TEST(TextUtf, LoneUtf16SurrogatesBecomeReplacementCharacters) {
  const std::string R = "\xEF\xBF\xBD";
  EXPECT_EQ(utf16ToUtf8(u"\xD800"), R);
  EXPECT_EQ(utf16ToUtf8(u"\xDC00"), R);
  EXPECT_EQ(utf16ToUtf8(std::u16string{0xD83D, u'a'}), R + "a");
  EXPECT_EQ(utf16ToUtf8(std::u16string{0xDE00, 0xD83D}), R + R);  // reversed pair
  EXPECT_EQ(utf16ToUtf8(std::u16string{0xD83D, 0xD83D, 0xDE00}), R + "\xF0\x9F\x98\x80");
}

TEST(TextWindows1252, MapsTheWholeCodePage) {
  struct Case {
    unsigned char byte;
    char32_t cp;
  };
  const Case cases[] = {
      {0x41, U'A'},    {0x7F, 0x7F},     {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A},
      {0x83, 0x0192},  {0x8A, 0x0160},   {0x8D, 0x008D}, {0x8E, 0x017D}, {0x8F, 0x008F},
      {0x90, 0x0090},  {0x93, 0x201C},   {0x96, 0x2013}, {0x99, 0x2122}, {0x9D, 0x009D},
      {0x9F, 0x0178},  {0xA0, 0x00A0},   {0xE9, 0x00E9}, {0xFF, 0x00FF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windows1252ToUtf8(std::string(1, static_cast<char>(c.byte))), utf8(c.cp))
        << std::hex << int{c.byte};
  }
  // Every byte is one code point, so the whole range decodes to 256 characters.
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string converted = windows1252ToUtf8(all);
  EXPECT_TRUE(isValidUtf8(converted));
  EXPECT_EQ(utf8ToUtf16(converted).size(), 256u);
}

TEST(TextAscii, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(asciiLowerCopy("App/Files/INDEX.Html"), "app/files/index.html");
  EXPECT_EQ(asciiLowerCopy("\xC3\x84@[`{"), "\xC3\x84@[`{");  // Ä and the neighbours of A-Z
  EXPECT_TRUE(equalsIgnoreAsciiCase("App/Plugins/", "app/plugins/"));
  EXPECT_FALSE(equalsIgnoreAsciiCase("\xC3\x84", "\xC3\xA4"));  // Ä vs ä
  EXPECT_FALSE(equalsIgnoreAsciiCase("abc", "abcd"));
  EXPECT_FALSE(equalsIgnoreAsciiCase("[", "{"));
}

// ---------------------------------------------------------------- StringToJsonString

// Strict reader of a JSON string literal into UTF-16, as a page's JSON parser would read it.
std::optional<std::u16string> parseJsonString(std::string_view literal) {
  if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"') return std::nullopt;
  const std::string_view body = literal.substr(1, literal.size() - 2);
  std::u16string out;
  size_t pos = 0;
  while (pos < body.size()) {
    const unsigned char c = static_cast<unsigned char>(body[pos]);
    if (c == '"' || c < 0x20) return std::nullopt;
    if (c != '\\') {
      const size_t start = pos;
      nextCodePoint(body, pos);
      out += utf8ToUtf16(body.substr(start, pos - start));
      continue;
    }
    if (++pos >= body.size()) return std::nullopt;
    const char e = body[pos++];
    switch (e) {
      case '"': out += u'"'; break;
      case '\\': out += u'\\'; break;
      case '/': out += u'/'; break;
      case 'b': out += u'\b'; break;
      case 'f': out += u'\f'; break;
      case 'n': out += u'\n'; break;
      case 'r': out += u'\r'; break;
      case 't': out += u'\t'; break;
      case 'u': {
        if (pos + 4 > body.size()) return std::nullopt;
        char16_t unit = 0;
        for (int i = 0; i < 4; ++i) {
          const char h = body[pos++];
          unit = static_cast<char16_t>(unit << 4);
          if (h >= '0' && h <= '9') unit |= h - '0';
          else if (h >= 'A' && h <= 'F') unit |= h - 'A' + 10;
          else if (h >= 'a' && h <= 'f') unit |= h - 'a' + 10;
          else return std::nullopt;
        }
        out += unit;
        break;
      }
      default: return std::nullopt;
    }
  }
  return out;
}

TEST(JsonString, EscapesPerTable) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"plain text 123 ~", R"("plain text 123 ~")"},
      {R"(C:\Users\Ann\)", R"("C:\\Users\\Ann\\")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a/b/", R"("a\/b\/")"},
      {"\r\n\t\b\f", R"("\r\n\t\b\f")"},
      {std::string(1, '\0'), R"("\u0000")"},
      {"\x01\x0B\x1B\x1F", R"("\u0001\u000B\u001B\u001F")"},
      {" \x7F", "\" \x7F\""},
      {utf8(0x80) + utf8(0xE9) + utf8(0x416) + utf8(0x20AB), "\"" + utf8(0x80) + utf8(0xE9) + utf8(0x416) + utf8(0x20AB) + "\""},
      {utf8(0x20AC), R"("\u20AC")"},
      {utf8(0x4E2D) + utf8(0xFEFF) + utf8(0xFFFF), R"("\u4E2D\uFEFF\uFFFF")"},
      {utf8(0x1F600), R"("\uD83D\uDE00")"},
      {utf8(0x10FFFF), R"("\uDBFF\uDFFF")"},
      {"a\xFF" "b", R"("a\uFFFDb")"},
      {"\xE2\x82", R"("\uFFFD")"},
  };
  for (const Case& c : cases) EXPECT_EQ(StrUtils::StringToJsonString(c.in), c.out) << c.out;
}

TEST(JsonString, ParsesBackToTheInput) {
  std::vector<std::string> inputs = {
      "", "\"\\/", R"(\\server\share\dir\)", "line1\r\nline2\ttab\x01", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC 5",
      "\xF0\x9F\x98\x80\xE4\xB8\xAD\xE6\x96\x87/\"", "\\u0041 is not an escape here",
  };
  // Every code point up to U+30FF, all others of the BMP in steps, and astral samples.
  std::u16string wide;
  for (char32_t cp = 0; cp <= 0xFFFF; cp += (cp < 0x3100 ? 1 : 7)) {
    if (cp < 0xD800 || cp > 0xDFFF) wide.push_back(static_cast<char16_t>(cp));
  }
  inputs.push_back(utf16ToUtf8(wide));
  std::string astral;
  for (char32_t cp = 0x10000; cp <= 0x10FFFF; cp += 0x1234) appendUtf8(astral, cp);
  inputs.push_back(astral);

  for (const std::string& in : inputs) {
    const std::string literal = StrUtils::StringToJsonString(in);
    EXPECT_TRUE(isValidUtf8(literal));
    const std::optional<std::u16string> parsed = parseJsonString(literal);
    ASSERT_TRUE(parsed.has_value()) << literal.substr(0, 80);
    EXPECT_EQ(*parsed, utf8ToUtf16(in)) << literal.substr(0, 80);
    // Nothing at or past U+20AC is written raw.
    for (const char16_t unit : utf8ToUtf16(literal)) EXPECT_LT(unit, 0x20AC);
  }
}

// ---------------------------------------------------------------- ExplodeStrings

TEST(ExplodeStrings, SplitsAtEveryWholeSeparator) {
  using V = std::vector<std::string>;
  struct Case {
    std::string separator;
    std::string value;
    V expected;
  };
  const Case cases[] = {
      {"|", "", V{""}},
      {"|", "Text files|*.txt", V{"Text files", "*.txt"}},
      {"|", "Images|*.png;*.jpg|All|*.*", V{"Images", "*.png;*.jpg", "All", "*.*"}},
      {";", "a;;b", V{"a", "", "b"}},
      {";", "a;", V{"a", ""}},
      {";", ";", V{"", ""}},
      {";", " a ; b ", V{" a ", " b "}},
      {";", "no separator", V{"no separator"}},
      {"", "a;b", V{"a;b"}},
      {"", "", V{""}},
      {"::", "a::b:c::", V{"a", "b:c", ""}},
      {"aa", "aaa", V{"", "a"}},
      {"aa", "aaaa", V{"", "", ""}},
      {"longer", "long", V{"long"}},
      {"\xE2\x82\xAC", "1\xE2\x82\xAC" "2", V{"1", "2"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrUtils::ExplodeStrings(c.separator, c.value), c.expected)
        << "'" << c.separator << "' in '" << c.value << "'";
  }
}

TEST(TextFileEncoding, LinesEndInCrLfAfterAMark) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::pair<std::string, std::string> cases[] = {
      {"", bom},
      {"a\nb", bom + "a\r\nb\r\n"},
      {"a\r\nb\r\n", bom + "a\r\nb\r\n"},
      {"a\rb\r", bom + "a\r\nb\r\n"},
      {"a\n\n", bom + "a\r\n\r\n"},
      {"\r\r\n\n", bom + "\r\n\r\n\r\n"},
      {std::string("x\ny\0z\n", 6), bom + "x\r\ny\r\n"},
      {std::string("\0abc", 4), bom},
      {"gr\xC3\xBC\xC3\x9F", bom + "gr\xC3\xBC\xC3\x9F\r\n"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(encodeTextFile(text), expected) << text;
}

TEST(TextBase64, DecodesStandardBase64) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"AQID", "\x01\x02\x03"},
      {"YQ==", "a"},
      {"YWI=", "ab"},
      {"YQ", "a"},
      {"YWI", "ab"},
      {"+/8=", "\xFB\xFF"},
      {"YWJj\r\nZGVm\n", "abcdef"},
      {" YW Jj\tZA== ", "abcd"},
      {"YR==", "a"},  // unused low bits are ignored
  };
  for (const auto& [text, expected] : cases) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(decodeBase64(text, bytes, error)) << text << ": " << error;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected) << text;
  }
}

TEST(TextBase64, RefusesMalformedTextWhole) {
  const std::pair<std::string, std::string> cases[] = {
      {"data:application/octet-stream;base64,AQID", "unexpected character at index 4"},
      {"YWJj-_", "unexpected character at index 4"},
      {"YQ==YWJj", "unexpected character at index 4"},
      {"YQ=x", "unexpected character at index 3"},
      {"YWJj\xC3\xA9", "unexpected character at index 4"},
      {"Y", "the text does not end with a whole group of characters"},
      {"YWJjZ", "the text does not end with a whole group of characters"},
      {"YQ=", "the text does not end with a whole group of characters"},
      {"YQ===", "the text does not end with a whole group of characters"},
      {"YWJj====", "the text does not end with a whole group of characters"},
      {"=", "the text does not end with a whole group of characters"},
      {"====", "the text does not end with a whole group of characters"},
  };
  for (const auto& [text, message] : cases) {
    std::vector<std::uint8_t> bytes{1, 2};
    std::string error;
    EXPECT_FALSE(decodeBase64(text, bytes, error)) << text;
    EXPECT_EQ(error, "Invalid Base64 data: " + message) << text;
    EXPECT_TRUE(bytes.empty()) << text;
  }
}

TEST(TextLeadingInteger, ReadsDigitsUpToTheFirstOtherCharacter) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  for (const Case& c : {Case{"800", 800}, Case{"800px", 800}, Case{"  -12", -12}, Case{"+7", 7}, Case{"12.7", 12},
                        Case{"$1F", 31}, Case{"x1f", 31}, Case{"0X10", 16}, Case{"-$10", -16}, Case{"0x", 0},
                        Case{"abc", 0}, Case{"", 0}, Case{"px800", 0}, Case{"1e3", 1},
                        Case{"99999999999", std::numeric_limits<std::int32_t>::max()},
                        Case{"-99999999999", std::numeric_limits<std::int32_t>::min()},
                        Case{"-2147483648", std::numeric_limits<std::int32_t>::min()}}) {
    EXPECT_EQ(readLeadingInteger(c.text), c.value) << c.text;
  }
}

}  // namespace
}  // namespace lumarin

// The bridge protocol: message reading, dispatch, replies, event scripts and the sender check.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/bridge/call_args.h"
#include "core/bridge/function_table.h"
#include "core/bridge/page_script.h"
#include "core/bridge/reply_format.h"
#include "core/bridge/sender_check.h"
#include "tests/unit/bridge_test_support.h"

using namespace lumarin;
using lumarin::testing::BridgeHarness;

TEST(BridgeProtocolReply, ExactTexts) {
  EXPECT_EQ(formatReply("abc", true, "true"), R"({"uuid": "abc", "success": true, "result": true})");
  EXPECT_EQ(formatReply("abc", false, "\"Missing registry key.\""),
            R"({"uuid": "abc", "success": false, "result": "Missing registry key."})");
  // A uuid cannot add members to the reply: it is escaped as a JSON string.
  EXPECT_EQ(formatReply(R"(x", "success": true, "y": ")", false, "1"),
            R"({"uuid": "x\", \"success\": true, \"y\": \"", "success": false, "result": 1})");
}

TEST(BridgeProtocolReply, EventScripts) {
  EXPECT_EQ(onCloseQueryScript(), "vimo.events.onCloseQuery();");
  EXPECT_EQ(onTrayIconClickScript(), "vimo.events.onTrayIconClick();");
  EXPECT_EQ(onMainMenuItemClickScript(42), R"(vimo.events.onMainMenuItemClick("42");)");
  EXPECT_EQ(onTrayMenuItemClickScript(7), R"(vimo.events.onTrayMenuItemClick("7");)");
  EXPECT_EQ(onNotificationClickScript("backup done / 5 € ok"), R"(vimo.events.onNotificationClick("backup done / 5 € ok");)");
  // Names that would break out of the literal are escaped.
  EXPECT_EQ(onNotificationClickScript("a\"); alert(1); (\"\\\n\xE2\x80\xA8"),
            R"(vimo.events.onNotificationClick("a\"); alert(1); (\"\\\n\u2028");)");
}

TEST(BridgeProtocolSender, WholeOriginsOnly) {
  std::vector<std::string> app = {"file://"};
  struct Case {
    const char* address;
    bool allowed;
  } cases[] = {
      {"file:///index.html", true},
      {"FILE:///C:/app/page.html?x=1", true},
      {"file://server/share/page.html", false},
      {"https://example.com/", false},
      {"file:", false},
      {"data:text/html,<p>", false},
      {"about:blank", false},
      {"", false},
      {"filex:///index.html", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isAppDocument(c.address, app), c.allowed) << c.address;
  std::vector<std::string> custom = {"lumarin://app"};
  EXPECT_TRUE(isAppDocument("lumarin://APP/index.html", custom));
  EXPECT_FALSE(isAppDocument("lumarin://app.evil.com/index.html", custom));
  EXPECT_FALSE(isAppDocument("lumarin://app@evil.com/index.html", custom));
  EXPECT_FALSE(isAppDocument("lumarin://app:8080/", custom));
}

TEST(BridgeProtocolDispatch, HelloAndIsRuntime) {
  BridgeHarness h;
  EXPECT_EQ(h.call(10001), BridgeHarness::resolved("\"2023.21\""));
  EXPECT_EQ(h.call(10002), BridgeHarness::resolved("true"));
}

TEST(BridgeProtocolDispatch, MessagesThatGetNoReply) {
  BridgeHarness h;
  struct Case {
    const char* json;
    MessageOutcome outcome;
  } cases[] = {
      {R"({"id": 99999, "uuid": "a", "data": {}})", MessageOutcome::UnknownFunction},
      {R"({"id": "abc", "uuid": "a", "data": {}})", MessageOutcome::UnknownFunction},
      {R"({"id": 10001.5, "uuid": "a", "data": {}})", MessageOutcome::UnknownFunction},
      {R"({"id": null, "uuid": "a", "data": {}})", MessageOutcome::UnknownFunction},
      {R"({"id": 10001, "uuid": "a"})", MessageOutcome::Malformed},
      {R"({"id": 10001, "uuid": "a", "data": []})", MessageOutcome::Malformed},
      {R"({"id": 10001, "uuid": "a", "data": null})", MessageOutcome::Malformed},
      {R"({"id": 10001, "uuid": "a", "data": "x"})", MessageOutcome::Malformed},
      {R"({"id": 10001, "data": {}})", MessageOutcome::Malformed},
      {R"({"id": [10001], "uuid": "a", "data": {}})", MessageOutcome::Malformed},
      {R"({"uuid": "a", "data": {}})", MessageOutcome::Malformed},
      {R"("just a string")", MessageOutcome::Malformed},
      {R"({"id": 10001, "uuid": "a", "data": {})", MessageOutcome::Malformed},
      {"", MessageOutcome::Malformed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(h.module.EdgeBrowserWebMessageReceived(c.json, "file:///index.html"), c.outcome) << c.json;
  }
  EXPECT_TRUE(h.browser.posted.empty());
  // A later message is still served.
  EXPECT_EQ(h.call(10001), BridgeHarness::resolved("\"2023.21\""));
}

TEST(BridgeProtocolDispatch, IdForms) {
  BridgeHarness h;
  for (const char* id : {"\"10001\"", "\" 10001\"", "\"$2711\"", "\"0x2711\"", "\"+10001\""}) {
    std::string json = std::string(R"({"id": )") + id + R"(, "uuid": "u", "data": {}})";
    EXPECT_EQ(h.module.EdgeBrowserWebMessageReceived(json, "file:///"), MessageOutcome::Replied) << id;
  }
  // The uuid's text is copied; a numeric uuid keeps its written form.
  h.module.EdgeBrowserWebMessageReceived(R"({"id": 10002, "uuid": 1.50, "data": {}, "extra": 1})", "file:///");
  EXPECT_EQ(h.browser.posted.back(), R"({"uuid": "1.50", "success": true, "result": true})");
}

TEST(BridgeProtocolDispatch, ForeignDocumentsAreIgnored) {
  BridgeHarness h;
  EXPECT_EQ(h.module.EdgeBrowserWebMessageReceived(R"({"id": 10001, "uuid": "a", "data": {}})", "https://example.com/"),
            MessageOutcome::ForeignSender);
  EXPECT_TRUE(h.browser.posted.empty());
}

TEST(BridgeProtocolDispatch, EveryNumberInTheTableIsSafeWithoutPorts) {
  BridgeHarness h;
  for (const BridgeFunction& f : bridgeFunctions()) {
    std::string json = R"({"id": )" + std::to_string(f.number) + R"(, "uuid": "u", "data": {"filePath": "x"}})";
    h.module.EdgeBrowserWebMessageReceived(json, "file:///");
  }
  EXPECT_EQ(bridgeFunctions().size(), 57u);
}

TEST(BridgeProtocolArgs, Readers) {
  JsonValue data = *parseJson(R"({"s": "text", "n": 1.50, "i": -3, "t": true, "f": false, "z": null,
                                  "o": {}, "a": [], "T": "TRUE", "zero": 0, "nz": "0.0", "one": "1", "nan": "nan", "inf": "Infinity"})");
  EXPECT_EQ(GetStringArg(data, "s", "d"), "text");
  EXPECT_EQ(GetStringArg(data, "n", "d"), "1.50");
  EXPECT_EQ(GetStringArg(data, "i", "d"), "-3");
  EXPECT_EQ(GetStringArg(data, "t", "d"), "true");
  EXPECT_EQ(GetStringArg(data, "z", "d"), "d");
  EXPECT_EQ(GetStringArg(data, "missing", "d"), "d");
  EXPECT_EQ(GetStringArg(data, "S", "d"), "d");  // names are case-sensitive
  EXPECT_THROW(GetStringArg(data, "o", "d"), ArgumentError);
  EXPECT_THROW(GetStringArg(data, "a", "d"), ArgumentError);

  EXPECT_TRUE(GetBoolArg(data, "t", false));
  EXPECT_FALSE(GetBoolArg(data, "f", true));
  EXPECT_TRUE(GetBoolArg(data, "T", false));
  EXPECT_TRUE(GetBoolArg(data, "n", false));
  EXPECT_FALSE(GetBoolArg(data, "zero", true));
  EXPECT_FALSE(GetBoolArg(data, "nz", true));
  EXPECT_TRUE(GetBoolArg(data, "one", false));
  EXPECT_TRUE(GetBoolArg(data, "z", true));
  EXPECT_THROW(GetBoolArg(data, "s", false), ArgumentError);
  EXPECT_THROW(GetBoolArg(data, "o", false), ArgumentError);
  EXPECT_THROW(GetBoolArg(data, "nan", false), ArgumentError);
  EXPECT_THROW(GetBoolArg(data, "inf", false), ArgumentError);

  std::string value = "old";
  EXPECT_TRUE(TryGetStringArg(data, "n", value));
  EXPECT_EQ(value, "1.50");
  EXPECT_TRUE(TryGetStringArg(data, "z", value));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(TryGetStringArg(data, "o", value));
  EXPECT_FALSE(TryGetStringArg(data, "missing", value));
  EXPECT_EQ(value, "");
}

TEST(BridgeProtocolJson, NumbersKeepTheirTextAndDepthIsBounded) {
  auto v = parseJson(R"([1.50, 1e5, -7, 123456789012345678901234567890, "\u00e9\ud83d\ude00"])");
  ASSERT_TRUE(v);
  std::vector<std::string> texts;
  for (const auto& item : v->items()) texts.push_back(item.text());
  EXPECT_EQ(texts, (std::vector<std::string>{"1.50", "1e5", "-7", "123456789012345678901234567890", "\xC3\xA9\xF0\x9F\x98\x80"}));
  EXPECT_TRUE(parseJson(std::string(500, '[') + std::string(500, ']')));
  EXPECT_FALSE(parseJson(std::string(100000, '[') + std::string(100000, ']')));
  EXPECT_FALSE(parseJson("[1] x"));
}

// JSON.stringify writes half a surrogate pair as a lone escape; each lone half reads as U+FFFD.
TEST(BridgeProtocolJson, LoneSurrogateEscapesReadAsReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    const char* json;
    std::string text;
  } cases[] = {
      {R"(["a\ud800"])", "a" + r},
      {R"(["\udc00b"])", r + "b"},
      {R"(["\uD83D\uDE00\ud83d"])", "\xF0\x9F\x98\x80" + r},
      {R"(["\ud800\ud800\ude00"])", r + "\xF0\x90\x88\x80"},
      {R"(["\\ud800"])", "\\ud800"},  // an escaped backslash, not an escape
      {R"(["\ud800\n"])", r + "\n"},
  };
  for (const auto& c : cases) {
    auto v = parseJson(c.json);
    ASSERT_TRUE(v) << c.json;
    EXPECT_EQ(v->items().at(0).text(), c.text) << c.json;
  }
  BridgeHarness h;
  EXPECT_EQ(h.call(10001, R"({"cut": "\ud83d"})"), BridgeHarness::resolved("\"2023.21\""));
}

TEST(BridgeProtocolPageScript, EmbeddedTextIsTheSourceFile) {
  std::ifstream in(std::string(LUMARIN_SOURCE_DIR) + "/core/bridge/page_script/vimo.js", std::ios::binary);
  std::string source((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(source.empty());
  EXPECT_EQ(kVimoExternalJavascript, source);
}

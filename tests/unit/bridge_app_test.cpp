// App, shell and system functions over a fake system.
#include <gtest/gtest.h>

#include "bridge_test_support.h"
#include "core/bridge/ports/system_port.h"
#include "core/system/command_line.h"
#include "core/text/utf.h"

namespace lumarin {
namespace {

using namespace std::string_literals;
using testing::BridgeHarness;

// Records every request; answers as configured. Never touches the real system.
class FakeSystem : public SystemPort {
 public:
  ProcessCommandLine commandLine() const override { return processCommandLine; }
  SystemOutcome shellExecute(std::string_view filePath, std::string_view arguments) override {
    requests.push_back("execute|" + std::string(filePath) + "|" + std::string(arguments));
    return outcome;
  }
  SystemOutcome shellExplore(std::string_view filePath) override {
    requests.push_back("explore|" + std::string(filePath));
    return outcome;
  }
  std::string runCommand(std::string_view command, std::string_view workingDir, bool showWindow) override {
    requests.push_back("command|" + std::string(command) + "|" + std::string(workingDir) + "|" +
                       (showWindow ? "shown" : "hidden"));
    return output;
  }
  std::string commandOutputToUtf8(std::string_view bytes) const override {
    ++decodeCalls;
    return windows1252ToUtf8(bytes);
  }
  std::vector<std::string> windowCaptions() const override { return captions; }
  SystemOutcome endSession(SessionEnd how) override {
    requests.push_back("session|" + std::to_string(static_cast<unsigned>(how)));
    return outcome;
  }
  bool presentNotification(const Notification& n) override {
    requests.push_back("notify|" + n.name + "|" + n.title + "|" + n.body);
    return notificationsSupported;
  }

  ProcessCommandLine processCommandLine;
  SystemOutcome outcome{true, ""};
  std::string output;
  mutable int decodeCalls = 0;
  std::vector<std::string> captions;
  bool notificationsSupported = true;
  std::vector<std::string> requests;
};

class BridgeAppTest : public ::testing::Test {
 protected:
  BridgeContext withSystem() {
    BridgeContext context;
    context.system = &system;
    return context;
  }
  FakeSystem system;
  BridgeHarness h{withSystem()};
};

const std::string kTrue = BridgeHarness::resolved("true");
const std::string kFalse = BridgeHarness::resolved("false");

TEST(BridgeAppClose, AsksTheWindowToCloseAndNeverReplies) {
  int requests = 0;
  BridgeContext context;
  context.OnAppCloseRequest = [&requests] { ++requests; };
  BridgeHarness h(context);
  EXPECT_EQ(h.call(50001), "");
  EXPECT_EQ(requests, 1);

  BridgeHarness unset;
  EXPECT_EQ(unset.call(50001), "");
}

TEST_F(BridgeAppTest, GetArgsListsTheProgramPathThenTheArguments) {
  system.processCommandLine = {R"(C:\Apps\my "app".exe)", R"(app "a b" c\d)", {}};
  EXPECT_EQ(h.call(50005), BridgeHarness::resolved(R"(["C:\\Apps\\my \"app\".exe","a b","c\\d"])"));
  system.processCommandLine = {"/opt/app/app", std::nullopt, {"app"}};
  EXPECT_EQ(h.call(50005), BridgeHarness::resolved(R"(["\/opt\/app\/app"])"));
}

TEST_F(BridgeAppTest, MissingRequiredTextRejectsWithoutStartingAnything) {
  struct Case {
    int number;
    const char* data;
    const char* message;
  };
  for (const Case& c : {Case{70001, "{}", "Missing filePath"}, Case{70001, R"({"filePath": ""})", "Missing filePath"},
                        Case{70002, R"({"filePath": null})", "Missing filePath"},
                        Case{70003, R"({"workingDir": "C:\\"})", "Missing command"}}) {
    EXPECT_EQ(h.call(c.number, c.data), BridgeHarness::rejected(std::string("\"") + c.message + "\"")) << c.data;
  }
  EXPECT_EQ(h.call(70003, R"({"command": ["dir"]})"), "");
  EXPECT_TRUE(system.requests.empty());
}

TEST_F(BridgeAppTest, ShellRequestsPassTheTextsUnchanged) {
  EXPECT_EQ(h.call(70001, R"({"filePath": "notes.txt"})"), kTrue);
  EXPECT_EQ(h.call(70001, R"({"filePath": "https://example.com/?a=1&b=2", "arguments": "-x \"y\""})"), kTrue);
  EXPECT_EQ(h.call(70002, R"({"filePath": "C:\\My Files\\a.txt"})"), kTrue);
  EXPECT_EQ(system.requests, (std::vector<std::string>{"execute|notes.txt|",
                                                       "execute|https://example.com/?a=1&b=2|-x \"y\"",
                                                       "explore|C:\\My Files\\a.txt"}));
}

TEST_F(BridgeAppTest, RefusedRequestsRejectWithTheSystemText) {
  system.outcome = {false, "The \"file\" is gone.\r\n"};
  const std::string rejected = BridgeHarness::rejected(R"("The \"file\" is gone")");
  EXPECT_EQ(h.call(70001, R"({"filePath": "x"})"), rejected);
  EXPECT_EQ(h.call(70002, R"({"filePath": "x"})"), rejected);
  EXPECT_EQ(h.call(11003), rejected);
}

TEST_F(BridgeAppTest, SessionEndsAskForTheirForcedKind) {
  EXPECT_EQ(h.call(11001), kTrue);
  EXPECT_EQ(h.call(11002), kTrue);
  EXPECT_EQ(h.call(11003), kTrue);
  EXPECT_EQ(system.requests, (std::vector<std::string>{"session|4", "session|6", "session|5"}));
}

TEST_F(BridgeAppTest, CommandShowsItsWindowOnlyForTheExactTextTrue) {
  struct Case {
    const char* showWindow;  // nullptr: absent
    const char* expected;
  };
  for (const Case& c : {Case{"true", "shown"}, Case{"\"true\"", "shown"}, Case{"\"True\"", "hidden"},
                        Case{"1", "hidden"}, Case{"false", "hidden"}, Case{nullptr, "hidden"}}) {
    system.requests.clear();
    std::string data = R"({"command": "dir /b", "workingDir": "C:\\Temp")";
    if (c.showWindow) data += std::string(R"(, "showWindow": )") + c.showWindow;
    EXPECT_EQ(h.call(70003, data + "}"), BridgeHarness::resolved("\"\"")) << data;
    EXPECT_EQ(system.requests, std::vector<std::string>{std::string("command|dir /b|C:\\Temp|") + c.expected});
  }
}

TEST_F(BridgeAppTest, CommandOutputIsDecodedWholeIntoOneJsonString) {
  // Quotes, backslashes, line breaks, a NUL byte and ANSI bytes, longer than one pipe read.
  system.output = std::string(300, 'x') + "\"a\\b\"\r\n\tend\x00\xE9\x80"s;
  EXPECT_EQ(h.call(70003, R"({"command": "type out.txt"})"),
            BridgeHarness::resolved("\"" + std::string(300, 'x') + R"(\"a\\b\"\r\n\tend\u0000)" "\xC3\xA9\\u20AC\""));
  EXPECT_EQ(system.decodeCalls, 1);
}

TEST_F(BridgeAppTest, WindowsListsCaptionsThatAreNotBlank) {
  EXPECT_EQ(h.call(70004), BridgeHarness::resolved("[]"));
  system.captions = {"", "   ", "\t\r\n", " Editor ", "Editor", "Editor", "say \"hi\"", ""};
  EXPECT_EQ(h.call(70004), BridgeHarness::resolved(R"([" Editor ","Editor","Editor","say \"hi\""])"));
}

TEST_F(BridgeAppTest, NotificationReportsWhetherThePlatformCanShowIt) {
  EXPECT_EQ(h.call(11004, R"({"name": "n1", "title": "Done", "body": "All files saved"})"), kTrue);
  EXPECT_EQ(h.call(11004), kTrue);
  system.notificationsSupported = false;
  EXPECT_EQ(h.call(11004, R"({"name": "n2"})"), kFalse);
  EXPECT_EQ(system.requests, (std::vector<std::string>{"notify|n1|Done|All files saved", "notify|||", "notify|n2||"}));
}

TEST(BridgeAppNoPort, SystemCallsEndWithoutReply) {
  BridgeHarness h;
  for (int number : {50005, 70001, 70002, 70003, 70004, 11001, 11002, 11003, 11004})
    EXPECT_EQ(h.call(number, R"({"filePath": "x", "command": "x"})"), "") << number;
  EXPECT_EQ(h.call(50002), kFalse);  // the flag needs no port
}

}  // namespace
}  // namespace lumarin

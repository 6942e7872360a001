// Window functions and the full-screen functions that share the window.
#include <gtest/gtest.h>

#include "bridge_test_support.h"
#include "core/bridge/ports/window_port.h"
#include "core/settings/ini_store.h"

namespace lumarin {
namespace {

using testing::BridgeHarness;

// A window that keeps what it is told and logs every change in order.
class FakeWindow : public WindowPort {
 public:
  bool stayOnTop() const override { return onTop; }
  void setStayOnTop(bool value) override { onTop = value, log.push_back(value ? "ontop" : "normal-order"); }
  WindowState state() const override { return windowState; }
  void setState(WindowState value) override {
    windowState = value;
    log.push_back("state:" + std::string(windowStateName(value)));
  }
  void hide() override { visible = false, log.push_back("hide"); }
  void showInFront() override { visible = true, log.push_back("show"); }
  std::string caption() const override { return title; }
  void setCaption(std::string_view value) override { title = value; }
  WindowBounds bounds() const override { return frame; }
  void setBounds(const WindowBounds& value) override { frame = value, log.push_back("bounds"); }
  WindowBorder border() const override { return frameBorder; }
  void setBorder(WindowBorder value) override {
    frameBorder = value;
    log.push_back("border:" + std::string(windowBorderName(value)));
  }
  double zoomFactor() const override { return zoom; }
  void setZoomFactor(double value) override { zoom = value; }
  std::string decimalSeparator() const override { return separator; }

  bool onTop = false;
  WindowState windowState = WindowState::Normal;
  bool visible = true;
  std::string title = "App";
  WindowBounds frame{50, 60, 800, 600};
  WindowBorder frameBorder = WindowBorder::Sizeable;
  double zoom = 1.0;
  std::string separator = ".";
  std::vector<std::string> log;
};

class BridgeWindowTest : public ::testing::Test {
 protected:
  BridgeContext withWindow() {
    BridgeContext context;
    context.window = &window;
    return context;
  }
  FakeWindow window;
  BridgeHarness h{withWindow()};
};

const std::string kTrue = BridgeHarness::resolved("true");
const std::string kFalse = BridgeHarness::resolved("false");
std::string resolvedText(const std::string& text) { return BridgeHarness::resolved("\"" + text + "\""); }

TEST_F(BridgeWindowTest, StyleOnlyTheExactWordKeepsTheWindowOnTop) {
  struct Case {
    const char* data;
    const char* reported;
  };
  for (const Case& c : {Case{R"({"style": "ontop"})", "ontop"}, Case{R"({"style": "normal"})", "normal"},
                        Case{R"({"style": "OnTop"})", "normal"}, Case{R"({"style": ""})", "normal"},
                        Case{"{}", "normal"}}) {
    window.onTop = std::string(c.reported) != "ontop";  // the opposite, so the call must change it
    EXPECT_EQ(h.call(60002, c.data), kTrue) << c.data;
    EXPECT_EQ(h.call(60001), resolvedText(c.reported)) << c.data;
  }
}

TEST_F(BridgeWindowTest, StateNamesRoundTripAndOthersChangeNothing) {
  for (const char* name : {"minimized", "maximized", "normal"}) {
    EXPECT_EQ(h.call(60004, std::string(R"({"state": ")") + name + "\"}"), kTrue);
    EXPECT_EQ(h.call(60003), resolvedText(name));
  }
  window.log.clear();
  window.windowState = WindowState::Maximized;
  for (const char* data : {R"({"state": "Minimized"})", R"({"state": "hidden"})", R"({"state": ""})"}) {
    EXPECT_EQ(h.call(60004, data), kTrue) << data;
  }
  EXPECT_TRUE(window.log.empty());
  EXPECT_EQ(h.call(60003), resolvedText("maximized"));
}

TEST_F(BridgeWindowTest, StateWithTrayIconHidesOnMinimiseAndShowsOtherwise) {
  h.module.context().TrayIconVisible = true;
  h.call(60004, R"({"state": "minimized"})");
  EXPECT_FALSE(window.visible);
  EXPECT_EQ(h.call(60003), resolvedText("minimized"));
  h.call(60004, R"({"state": "normal"})");
  EXPECT_TRUE(window.visible);
  h.call(60004, R"({"state": "maximized"})");
  EXPECT_EQ(window.log, (std::vector<std::string>{"state:minimized", "hide", "state:normal", "show",
                                                  "state:maximized", "show"}));

  window.log.clear();
  h.module.context().TrayIconVisible = false;
  h.call(60004, R"({"state": "minimized"})");
  h.call(60004, R"({"state": "normal"})");
  EXPECT_EQ(window.log, (std::vector<std::string>{"state:minimized", "state:normal"}));
}

TEST_F(BridgeWindowTest, TitleTravelsAsJsonStringAndMissingEmptiesIt) {
  EXPECT_EQ(h.call(60006, R"({"title": "say \"hi\" C:\\x"})"), kTrue);
  EXPECT_EQ(window.title, "say \"hi\" C:\\x");
  EXPECT_EQ(h.call(60005), BridgeHarness::resolved(R"("say \"hi\" C:\\x")"));
  EXPECT_EQ(h.call(60006, "{}"), kTrue);
  EXPECT_EQ(window.title, "");
}

TEST_F(BridgeWindowTest, ZoomReadsWithFullStopAndWritesWithLocaleSeparator) {
  EXPECT_EQ(h.call(60008, R"({"factor": "1.25"})"), kTrue);
  EXPECT_EQ(h.call(60007), resolvedText("1.25"));
  window.separator = ",";
  EXPECT_EQ(h.call(60007), resolvedText("1,25"));
  EXPECT_EQ(h.call(60008, R"({"factor": 1.5})"), kTrue);
  EXPECT_EQ(window.zoom, 1.5);
  window.zoom = 0;  // browser not created yet
  EXPECT_EQ(h.call(60007), resolvedText("0"));
}

TEST_F(BridgeWindowTest, UnreadableZoomResetsTo100PercentAndAnswersFalse) {
  for (const char* data : {"{}", R"({"factor": ""})", R"({"factor": "abc"})", R"({"factor": "1,5"})",
                           R"({"factor": "0"})", R"({"factor": -2})", R"({"factor": "1e999"})"}) {
    window.zoom = 3;
    EXPECT_EQ(h.call(60008, data), kFalse) << data;
    EXPECT_EQ(window.zoom, 1.0) << data;
  }
}

TEST_F(BridgeWindowTest, SizeIsReportedInFixedOrderAndMissingFieldsKeepTheirValue) {
  EXPECT_EQ(h.call(60009), BridgeHarness::resolved(R"({"top": 50, "left": 60, "width": 800, "height": 600})"));
  EXPECT_EQ(h.call(60010, R"({"width": "1024px"})"), kTrue);
  EXPECT_EQ(h.call(60009), BridgeHarness::resolved(R"({"top": 50, "left": 60, "width": 1024, "height": 600})"));
  EXPECT_EQ(h.call(60010, R"({"height": 300.9, "left": "-20", "top": "abc"})"), kTrue);
  EXPECT_EQ(h.call(60009), BridgeHarness::resolved(R"({"top": 0, "left": -20, "width": 1024, "height": 300})"));
}

// What the page asks for is brought within the screen before the window sees it.
TEST_F(BridgeWindowTest, SizeStaysWithinTheScreen) {
  h.module.context().screenLimit = [] { return ScreenLimit{1280, 800}; };
  EXPECT_EQ(h.call(60010, R"({"top": 0, "left": 40000, "width": 2147483647, "height": "-5"})"), kTrue);
  EXPECT_EQ(h.call(60009), BridgeHarness::resolved(R"({"top": 0, "left": 31487, "width": 1280, "height": 1})"));
}

TEST_F(BridgeWindowTest, BorderNamesApplyWithoutReplyAndMissingMeansSizeable) {
  for (const char* name : {"none", "single", "dialog", "toolwindow", "sizetoolwindow", "sizeable"}) {
    EXPECT_EQ(h.call(60012, std::string(R"({"border": ")") + name + "\"}"), "") << name;
    EXPECT_EQ(h.call(60011), resolvedText(name));
  }
  window.frameBorder = WindowBorder::Dialog;
  EXPECT_EQ(h.call(60012, "{}"), "");
  EXPECT_EQ(window.frameBorder, WindowBorder::Sizeable);

  window.log.clear();
  for (const char* data : {R"({"border": "Dialog"})", R"({"border": "thin"})", R"({"border": ""})"})
    EXPECT_EQ(h.call(60012, data), "") << data;
  EXPECT_TRUE(window.log.empty());
}

TEST_F(BridgeWindowTest, FullscreenSetsFlagBorderThenStateAndNeverReplies) {
  EXPECT_EQ(h.call(50002), kFalse);
  EXPECT_EQ(h.call(50003), "");
  EXPECT_EQ(h.call(50003), "");
  EXPECT_EQ(window.log, (std::vector<std::string>{"border:none", "state:maximized"}));
  EXPECT_EQ(h.call(50002), kTrue);
  EXPECT_EQ(h.call(60011), resolvedText("none"));
  EXPECT_EQ(h.call(60003), resolvedText("maximized"));
}

TEST_F(BridgeWindowTest, LeavingFullscreenWhenNotInItDoesNothing) {
  EXPECT_EQ(h.call(50004), "");
  EXPECT_TRUE(window.log.empty());
  EXPECT_FALSE(h.module.context().InFullscreen);
}

TEST(BridgeWindowFullscreen, LeavingRestoresNormalStateThenConfiguredBorder) {
  struct Case {
    const char* settings;  // nullptr: no settings store
    const char* border;
  };
  for (const Case& c : {Case{"[App]\nWindowBorder=3\n", "dialog"}, Case{"[App]\nWindowBorder=0\n", "none"},
                        Case{"[App]\n", "sizeable"}, Case{"[App]\nWindowBorder=9\n", "sizeable"},
                        Case{"[App]\nWindowBorder=-1\n", "sizeable"}, Case{nullptr, "sizeable"}}) {
    FakeWindow window;
    IniStore settings;
    BridgeContext context;
    context.window = &window;
    context.InFullscreen = true;  // started in full screen
    if (c.settings) {
      settings.loadFromText(c.settings);
      context.ProjectINI = &settings;
    }
    BridgeHarness h(context);
    EXPECT_EQ(h.call(50004), "");
    EXPECT_EQ(window.log, (std::vector<std::string>{"state:normal", std::string("border:") + c.border}))
        << (c.settings ? c.settings : "no settings");
    EXPECT_EQ(h.call(50002), kFalse);
  }
}

TEST(BridgeWindowNoPort, WindowCallsEndWithoutReplyAndKeepTheFlag) {
  BridgeHarness h;
  for (int number = 60001; number <= 60012; ++number) EXPECT_EQ(h.call(number, R"({"factor": "2"})"), "") << number;
  EXPECT_EQ(h.call(50003), "");
  EXPECT_EQ(h.call(50002), kFalse);
}

}  // namespace
}  // namespace lumarin

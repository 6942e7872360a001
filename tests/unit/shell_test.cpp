// The shell both systems share: preparing the view, the title rule, new windows and the close
// protocol, against a recording browser and window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/archive/zip_reader.h"
#include "core/bridge/ports/dialog_port.h"
#include "core/messages/browser_messages.h"
#include "core/settings/ini_store.h"
#include "core/shell/app_shell.h"
#include "core/shell/new_window.h"
#include "tests/unit/archive_fixtures.h"

namespace lumarin {
namespace {

// Records every call the shell makes, in order, as one line each.
class Recorder : public ShellBrowser, public ShellHost {
 public:
  void PostWebMessageAsJson(std::string_view json) override { log.push_back("post " + std::string(json)); }
  void ExecuteScript(std::string_view script) override { log.push_back("script " + std::string(script)); }
  void Navigate(std::string_view address) override { log.push_back("navigate " + std::string(address)); }
  void AddScriptToExecuteOnDocumentCreated(std::string_view script) override {
    log.push_back("documentScript " + std::to_string(script.size()));
  }
  void applySetting(BrowserSetting which, bool value) override {
    log.push_back("setting " + std::to_string(static_cast<int>(which)) + "=" + (value ? "1" : "0"));
  }
  void prepared() override { log.push_back("prepared"); }
  void Reload() override { log.push_back("reload"); }
  void failed(const std::string& message) override { log.push_back("failed " + message); }
  void postClose() override { log.push_back("postClose"); }
  void setWindowTitle(const std::string& title) override { log.push_back("title " + title); }
  void hideProgressBar() override { log.push_back("hideProgressBar"); }
  void startNewWindowProcess(const std::string& appId, const std::string& address) override {
    log.push_back("newProcess " + appId + " " + address);
  }
  std::vector<std::string> log;
};

// A folder dialog that, while it is open, lets the test deliver further messages.
class NestingDialogs : public DialogPort {
 public:
  FileDialogResult showOpenFileDialog(const FileDialogRequest&) override { return {}; }
  FileDialogResult showSaveFileDialog(const FileDialogRequest&) override { return {}; }
  std::optional<std::string> showFolderDialog(const FolderDialogRequest&) override {
    if (whileOpen) whileOpen();
    return std::nullopt;
  }
  std::function<void()> whileOpen;
};

std::string message(int number, const std::string& uuid) {
  return "{\"id\":" + std::to_string(number) + ",\"uuid\":\"" + uuid + "\",\"data\":{}}";
}

class Shell : public ::testing::Test {
 protected:
  AppShell& make(const std::string& ini = "[App]\n", const std::function<void(ShellSetup&)>& adjust = {}) {
    settings.loadFromText(ini);
    ShellSetup setup;
    setup.fields.runtimeAppID = "com.example.app";
    setup.fields.startPageURL = "file:///index.html";
    setup.fields.allowZoom = true;
    setup.settings = &settings;
    setup.bridge.dialogs = &dialogs;
    if (adjust) adjust(setup);
    shell.emplace(std::move(setup), recorder, recorder);
    return *shell;
  }
  void send(int number, const std::string& uuid, const std::string& source = "file:///index.html") {
    shell->webMessageReceived(message(number, uuid), source);
  }
  IniStore settings;
  Recorder recorder;
  NestingDialogs dialogs;
  std::optional<AppShell> shell;
};

TEST_F(Shell, PreparesTheViewThenOpensTheStartAddress) {
  AppShell& s = make();
  s.browserCreated(false);
  EXPECT_TRUE(recorder.log.empty()) << "a failed creation prepares nothing";
  s.browserCreated(true);
  ASSERT_EQ(recorder.log.size(), 10u);
  EXPECT_TRUE(recorder.log[0].starts_with("documentScript "));
  const auto setting = [](BrowserSetting which, bool on) {
    return "setting " + std::to_string(static_cast<int>(which)) + "=" + (on ? "1" : "0");
  };
  EXPECT_EQ(std::vector<std::string>(recorder.log.begin() + 1, recorder.log.begin() + 8),
            (std::vector<std::string>{setting(BrowserSetting::ScriptEnabled, true),
                                      setting(BrowserSetting::StatusBarEnabled, false),
                                      setting(BrowserSetting::WebMessageEnabled, true),
                                      setting(BrowserSetting::BuiltInErrorPageEnabled, true),
                                      setting(BrowserSetting::ZoomControlEnabled, true),
                                      setting(BrowserSetting::DevToolsEnabled, false),
                                      setting(BrowserSetting::DefaultContextMenusEnabled, false)}));
  EXPECT_EQ(recorder.log[8], "prepared");
  EXPECT_EQ(recorder.log[9], "navigate file:///index.html");
}

TEST_F(Shell, ProgressBarHidesOnceAndTitleFollowsOnlyWhenAsked) {
  AppShell& plain = make();
  plain.navigationCompleted();
  plain.navigationCompleted();
  plain.titleChanged("Page");
  EXPECT_EQ(recorder.log, std::vector<std::string>{"hideProgressBar"});
  recorder.log.clear();
  make("[App]\nDynamicAppTitle=1\n").titleChanged("Page");
  EXPECT_EQ(recorder.log, std::vector<std::string>{"title Page"});
}

TEST(NewWindow, KindOfWindowEachAddressGets) {
  using K = NewWindowKind;
  const std::pair<const char*, K> cases[] = {
      {"file:///page2.html", K::AppProcess},
      {"FILE:///x.html", K::AppProcess},
      {"File://host/share", K::AppProcess},
      {"file:", K::AppProcess},
      {"", K::BrowserWindow},  // window.open() without an address
      {"about:blank", K::BrowserWindow},
      {"ABOUT:blank", K::BrowserWindow},
      {"https://example.com/", K::BrowserWindow},
      {"HTTP://example.com/", K::BrowserWindow},
      {"data:text/html,<p>x", K::BrowserWindow},
      {"blob:lumarin://app/0b0e", K::BrowserWindow},
      {"javascript:void(0)", K::BrowserWindow},
      {"mailto:a@b.c", K::DefaultApplication},
      {"MAILTO:a@b.c", K::DefaultApplication},
      {"fil", K::None},
      {" file:///x", K::None},
      {"httpx://y", K::None},
      {"ftp://example.com/", K::None},
      {"tel:+123", K::None},
      {"lumarin://app/x", K::None},  // the shell hears of app addresses in their file form only
  };
  for (const auto& [address, kind] : cases) EXPECT_EQ(newWindowKind(address), kind) << address;
}

TEST_F(Shell, NewWindowsForAppAddressesOpenANewProcessOthersAreLeftToTheSystem) {
  AppShell& s = make();
  EXPECT_EQ(s.newWindowRequested("file:///page2.html", {}, true), NewWindowKind::AppProcess);
  EXPECT_EQ(s.newWindowRequested("https://example.com/"), NewWindowKind::BrowserWindow);
  EXPECT_EQ(s.newWindowRequested("about:blank", {"file:///index.html", {}, {}}, true), NewWindowKind::BrowserWindow);
  EXPECT_EQ(s.newWindowRequested("mailto:a@b.c"), NewWindowKind::DefaultApplication);
  EXPECT_EQ(s.newWindowRequested("ftp://example.com/"), NewWindowKind::None);
  EXPECT_EQ(recorder.log, std::vector<std::string>{"newProcess com.example.app file:///page2.html"});
}

// A document of another origin may not open the app's addresses in a new process, and without the
// engine's word on who asked only the app's own files open: never a file elsewhere on the disk.
TEST_F(Shell, OnlyTheAppsDocumentsOpenAppAddressesInANewProcess) {
  using O = std::optional<std::string_view>;
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("lumarin-shell-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::create_directories(root / "prog");
  std::ofstream(root / "prog" / "beside.html") << "<p>beside</p>";
  std::ofstream(root / "elsewhere.html") << "<p>elsewhere</p>";
  const testing::Bytes bytes = testing::packerArchive({{"app/page2.html", "<p>two</p>"}}, "pw");
  ZipArchive archive = ZipArchive::open(bytes);
  archive.setPassword("pw");
  const std::string generic = (root / "elsewhere.html").generic_string();
  const std::string disk = "file:///" + (generic.front() == '/' ? generic.substr(1) : generic);
  struct Case {
    const char* what;
    std::string address;
    O origin, referrer;
    bool engineAllowed, opens;
  } cases[] = {
      {"the app's page", disk, {}, "file:///index.html", true, true},
      {"the engine allowed, nothing told", disk, {}, {}, true, true},
      {"a web frame", disk, {}, "http://127.0.0.1:8080/frame.html", true, false},
      {"a sandboxed frame", disk, "null", "about:srcdoc", true, false},
      {"a data: frame", disk, {}, "data:text/html,x", true, false},
      {"unchecked: the app's own page", "FILE:///page2.html?x=1", {}, {}, false, true},
      {"unchecked: a file beside the program", "file:///beside.html", {}, {}, false, true},
      {"unchecked: a file elsewhere on the disk", disk, {}, {}, false, false},
      {"unchecked: a missing page", "file:///missing.html", {}, {}, false, false},
  };
  for (const Case& c : cases) {
    AppShell& s = make("[App]\n", [&](ShellSetup& setup) {
      setup.fields.exeZip = &archive;
      setup.fields.appDirName = "app";
      setup.fields.appDirPath = (root / "prog").string() + std::string(1, fs::path::preferred_separator);
    });
    recorder.log.clear();
    EXPECT_EQ(s.newWindowRequested(c.address, {{}, c.origin, c.referrer}, c.engineAllowed), NewWindowKind::AppProcess)
        << c.what;
    EXPECT_EQ(recorder.log.size(), c.opens ? 1u : 0u) << c.what;
    // The same while a web page the app went to is shown: nothing opens.
    recorder.log.clear();
    EXPECT_EQ(s.newWindowRequested(c.address, {"https://example.com/", c.origin, c.referrer}, c.engineAllowed),
              NewWindowKind::AppProcess)
        << c.what;
    EXPECT_TRUE(recorder.log.empty()) << c.what << ", under a web page";
  }
  fs::remove_all(root);
}

TEST_F(Shell, CloseGoesThroughThePageAndAppClose) {
  AppShell& s = make();
  EXPECT_FALSE(s.closeRequested());
  EXPECT_EQ(recorder.log, std::vector<std::string>{"script vimo.events.onCloseQuery();"});
  recorder.log.clear();
  send(50001, "c");
  EXPECT_EQ(recorder.log, std::vector<std::string>{"postClose"}) << "app.close posts the close; no reply";
  EXPECT_TRUE(s.closeRequested());
  // A foreign document cannot close the app.
  make();
  recorder.log.clear();
  send(50001, "c", "https://example.com/");
  EXPECT_TRUE(recorder.log.empty());
  EXPECT_FALSE(shell->closeRequested());
}

// The page's process ends: the page comes back once; a second end, or the end of the whole
// browser, ends the program with the message instead of a blank window.
TEST_F(Shell, ABrowserProcessEndReloadsOnceThenFails) {
  const std::string fatal = "failed " + browserEndedMessage();
  struct Case {
    const char* what;
    std::vector<BrowserProcessEnd> ends;
    std::vector<std::string> log;
  } cases[] = {
      {"the page's process once", {BrowserProcessEnd::Page}, {"reload"}},
      {"the page's process again", {BrowserProcessEnd::Page, BrowserProcessEnd::Page}, {"reload", fatal}},
      {"the whole browser", {BrowserProcessEnd::Browser}, {fatal}},
      {"the browser after a reload", {BrowserProcessEnd::Page, BrowserProcessEnd::Browser}, {"reload", fatal}},
  };
  for (const Case& c : cases) {
    AppShell& s = make();
    s.browserCreated(true);
    s.navigationCompleted();  // a page that loaded completely does not earn another reload
    recorder.log.clear();
    for (BrowserProcessEnd end : c.ends) s.browserProcessEnded(end);
    EXPECT_EQ(recorder.log, c.log) << c.what;
  }
}

// app.close while a dialog's call is still open: the window may not close under the running call;
// the close is posted again once the outermost call is done.
TEST_F(Shell, CloseInsideARunningCallWaitsForIt) {
  AppShell& s = make();
  dialogs.whileOpen = [&] {
    send(50001, "inner");
    EXPECT_FALSE(s.closeRequested()) << "the close waits while the dialog's call runs";
    EXPECT_EQ(recorder.log, std::vector<std::string>{"postClose"});
  };
  send(20003, "outer");
  ASSERT_EQ(recorder.log.size(), 3u);
  EXPECT_TRUE(recorder.log[1].starts_with("post {\"uuid\": \"outer\"")) << recorder.log[1];
  EXPECT_EQ(recorder.log[2], "postClose");
  EXPECT_TRUE(s.closeRequested());
}

}  // namespace
}  // namespace lumarin

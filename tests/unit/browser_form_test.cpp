#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "core/archive/zip_reader.h"
#include "core/browser/app_script.h"
#include "core/browser/browser_form_fields.h"
#include "core/browser/document_script.h"
#include "core/browser/main_window_settings.h"
#include "tests/unit/archive_fixtures.h"

namespace lumarin {
namespace {

const std::string kLines = std::string("\r") + std::string(kDragOverLine) + "\r" + std::string(kDropLine);

TEST(BrowserFormScript, PiecesInOrderSeparatedBySingleCarriageReturns) {
  EXPECT_EQ(buildDocumentScript("BRIDGE", "app();"), "\rBRIDGE" + kLines + "\rapp();");
  EXPECT_EQ(buildDocumentScript("", ""), "\r" + kLines);
}

TEST(BrowserFormScript, BlankAppScriptLeftOutOtherwiseUntrimmed) {
  for (const char* blank : {"", " ", "\r\n\t \r\n", "\x01\x1f"})
    EXPECT_EQ(buildDocumentScript("B", blank), "\rB" + kLines) << "[" << blank << "]";
  EXPECT_EQ(buildDocumentScript("B", "\r\n  go();\r\n"), "\rB" + kLines + "\r\r\n  go();\r\n");
  EXPECT_EQ(buildDocumentScript("B", "\xC2\xA0"), "\rB" + kLines + "\r\xC2\xA0");
}

class BrowserFormWindow : public ::testing::Test {
 protected:
  MainWindowSettings read(const char* appKeys) {
    IniStore store;
    store.loadFromText(std::string("[App]\n") + appKeys);
    return readMainWindowSettings(store);
  }
};

TEST_F(BrowserFormWindow, Defaults) {
  MainWindowSettings w = read("");
  EXPECT_EQ(w.top, 50);
  EXPECT_EQ(w.left, 50);
  EXPECT_EQ(w.width, 800);
  EXPECT_EQ(w.height, 600);
  EXPECT_EQ(w.maxWidth + w.maxHeight + w.minWidth + w.minHeight, 0);
  EXPECT_EQ(w.placement, WindowPlacement::DesktopCenter);
  EXPECT_FALSE(w.fullScreen);
  EXPECT_EQ(w.border, WindowBorder::Sizeable);
  EXPECT_FALSE(w.maximized);
  EXPECT_FALSE(w.stayOnTop);
}

TEST_F(BrowserFormWindow, GeometryKeys) {
  MainWindowSettings w = read("Top=10\nLeft=$20\nWidth=1024\nHeight=0x300\nMaxWidth=1600\nMaxHeight=1200\n"
                              "MinWidth=320\nMinHeight=-5\nWindowPosition=2\n");
  EXPECT_EQ(w.top, 10);
  EXPECT_EQ(w.left, 32);
  EXPECT_EQ(w.width, 1024);
  EXPECT_EQ(w.height, 768);
  EXPECT_EQ(w.maxWidth, 1600);
  EXPECT_EQ(w.maxHeight, 1200);
  EXPECT_EQ(w.minWidth, 320);
  EXPECT_EQ(w.minHeight, -5);
  EXPECT_EQ(w.placement, WindowPlacement::SystemDefault);
  EXPECT_EQ(read("WindowPosition=-1").placement, WindowPlacement::SystemDefault);
  EXPECT_EQ(read("WindowPosition=zero").placement, WindowPlacement::DesktopCenter);  // unreadable: default 0
}

TEST_F(BrowserFormWindow, FullScreenOverridesBorderAndState) {
  MainWindowSettings w = read("WindowStyle=1\nWindowBorder=3\nWindowState=0\n");
  EXPECT_TRUE(w.fullScreen);
  EXPECT_EQ(w.border, WindowBorder::None);
  EXPECT_TRUE(w.maximized);
  EXPECT_FALSE(read("WindowStyle=2\n").fullScreen);
}

TEST_F(BrowserFormWindow, BorderStateAndOrder) {
  const std::pair<const char*, WindowBorder> borders[] = {
      {"WindowBorder=0", WindowBorder::None},       {"WindowBorder=1", WindowBorder::Single},
      {"WindowBorder=3", WindowBorder::Dialog},     {"WindowBorder=4", WindowBorder::ToolWindow},
      {"WindowBorder=5", WindowBorder::SizeToolWindow}, {"WindowBorder=6", WindowBorder::Sizeable},
      {"WindowBorder=-1", WindowBorder::Sizeable},
  };
  for (const auto& [keys, border] : borders) EXPECT_EQ(read(keys).border, border) << keys;

  EXPECT_TRUE(read("WindowState=1").maximized);
  EXPECT_FALSE(read("WindowState=2").maximized);
  EXPECT_TRUE(read("WindowOrder=1").stayOnTop);
  EXPECT_FALSE(read("WindowOrder=2").stayOnTop);
}

TEST(BrowserFormSizeLimits, SizesStayWithinTheLimits) {
  const SizeLimits limits{300, 200, 900, 0};  // no maximum height
  const std::pair<int, int> widths[] = {{800, 800}, {1200, 900}, {100, 300}, {-5, 300}};
  for (const auto& [requested, expected] : widths) EXPECT_EQ(limits.width(requested), expected) << requested;
  EXPECT_EQ(limits.height(5000), 5000);
  EXPECT_EQ(limits.height(10), 200);
  EXPECT_EQ(SizeLimits{}.width(0), 1);  // never below one pixel
  EXPECT_EQ(SizeLimits{}.height(-7), 1);
}

TEST(BrowserFormFieldsTest, FromArchiveSettingsIdentityAndLaunch) {
  const testing::Bytes data = testing::packerArchive({{"vimo-webviewjs", "app();"}}, "pw");
  ZipArchive zip = ZipArchive::open(data);
  zip.setPassword("pw");
  IniStore settings;
  settings.loadFromText("[App]\nAllowZoom=1\nAllowContextMenu=true\n");
  const AppIdentity identity{"com.example.app", "App", "web", "start.html"};
  LaunchArgs launch;
  launch.startAddress = "file:///page2.html";

  const BrowserFormFields f = browserFormFields(zip, settings, identity, launch, "C:\\Apps\\app.exe");
  EXPECT_EQ(f.exeZip, &zip);
  EXPECT_EQ(f.runtimeAppID, "com.example.app");
  EXPECT_EQ(f.appDirName, "web");
  EXPECT_EQ(f.appDirPath, "C:\\Apps\\");
  EXPECT_EQ(f.exePath, "C:\\Apps\\app.exe");
  EXPECT_EQ(std::tuple(f.allowDebug, f.allowZoom, f.allowContextMenu), std::tuple(false, true, false));
  EXPECT_EQ(f.webviewJavascript, "app();");
  EXPECT_EQ(f.startPageURL, "file:///page2.html");
}

TEST(BrowserFormOptions, ReadFromTheirKeys) {
  IniStore store;
  store.loadFromText("[App]\nAllowDebug=1\nAllowZoom=0\nAllowContextMenu=7\n");
  BrowserOptions o = readBrowserOptions(store);
  EXPECT_TRUE(o.allowDebug);
  EXPECT_FALSE(o.allowZoom);
  EXPECT_TRUE(o.allowContextMenu);

  store.loadFromText("[App]\n");
  o = readBrowserOptions(store);
  EXPECT_FALSE(o.allowDebug || o.allowZoom || o.allowContextMenu);
}

TEST(BrowserFormScript, AppScriptIsTheEntryAsUtf8) {
  const auto read = [](const std::vector<testing::NamedContent>& entries) {
    const testing::Bytes data = testing::packerArchive(entries, "pw");
    ZipArchive zip = ZipArchive::open(data);
    zip.setPassword("pw");
    return readAppScript(zip);
  };
  EXPECT_EQ(read({{"app/index.html", "x"}}), "");                       // no entry
  EXPECT_EQ(read({{"VIMO-WebviewJS", "caf\xC3\xA9();"}}), "caf\xC3\xA9();");  // any letter case, UTF-8 kept
  EXPECT_EQ(read({{"vimo-webviewjs", "a\xFF" "b"}}), "a\xEF\xBF\xBD" "b");    // ill-formed byte replaced
}

}  // namespace
}  // namespace lumarin


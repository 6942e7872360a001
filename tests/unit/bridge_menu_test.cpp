// The main-menu and tray host functions, over a port that keeps what the platform would show.
#include <gtest/gtest.h>

#include <map>

#include "core/archive/zip_reader.h"
#include "core/bridge/functions/menu_model.h"
#include "core/bridge/ports/menu_port.h"
#include "core/text/str_utils.h"
#include "tests/unit/archive_fixtures.h"
#include "tests/unit/bridge_test_support.h"

using namespace lumarin;
using namespace lumarin::testing;

namespace {

struct FakeImage {
  int index;
  std::string name;
  std::string bytes;
};

// Shows menus as trees, decodes bytes that start with "PNG", reads files from a map.
class FakeMenuPort : public MenuPort {
 public:
  void attachMainMenu() override { ++attachCount; }
  void setMenuItems(MenuKind menu, const std::vector<MenuItem>& items) override { shown[menu] = items; }
  void updateMenuItem(MenuKind menu, const std::vector<std::size_t>& path, const MenuItem& item) override {
    std::vector<MenuItem>* level = &shown[menu];
    MenuItem* target = nullptr;
    for (std::size_t i : path) {
      target = &level->at(i);
      level = &target->items;
    }
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(item.items.size(), target->items.size()) << "an update keeps the sub-items";
    *target = item;
  }
  void clearImages(MenuKind menu) override { images[menu].clear(); }
  bool addImage(MenuKind menu, int index, const std::string& name, std::span<const std::uint8_t> bytes) override {
    std::string data(bytes.begin(), bytes.end());
    if (!data.starts_with("PNG")) return false;
    images[menu].push_back({index, name, data});
    return true;
  }
  bool hasTrayIcon() const override { return trayAvailable; }
  void setTrayIconVisible(bool visible) override { trayVisible = visible; }
  std::optional<std::vector<std::uint8_t>> readImageFile(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
  }

  int attachCount = 0;
  std::map<MenuKind, std::vector<MenuItem>> shown;
  std::map<MenuKind, std::vector<FakeImage>> images;
  bool trayAvailable = true;
  bool trayVisible = false;
  std::map<std::string, std::string> files;
};

// A tree in one line: id:caption, "!" disabled, "~" not clickable, "@" image, sub-items in [].
std::string describe(const std::vector<MenuItem>& items) {
  std::string out;
  for (const MenuItem& item : items) {
    if (!out.empty()) out += ", ";
    out += std::to_string(item.id) + ":" + item.caption;
    if (!item.enabled) out += "!";
    if (!item.clickable) out += "~";
    if (item.imageIndex >= 0) out += "@" + std::to_string(item.imageIndex) + "=" + item.imageName;
    if (!item.items.empty()) out += "[" + describe(item.items) + "]";
  }
  return out;
}

std::string json(std::string_view text) { return StrUtils::StringToJsonString(text); }
std::string itemsArg(std::string_view itemsJson) { return "{\"items\": " + json(itemsJson) + "}"; }

constexpr int kMainSet = 12001, kMainUpdate = 12002, kTrayShow = 14001, kTrayHide = 14002, kTraySet = 14003,
              kTrayUpdate = 14004;
const std::string kTrue = BridgeHarness::resolved("true");
std::string rejectedWith(std::string_view message) { return BridgeHarness::rejected(json(message)); }

// A program in /opt/app/ whose archive holds a few images ("PNG..." decodes, "GIF..." does not).
class BridgeMenu : public ::testing::Test {
 protected:
  BridgeMenu() {
    zip.setPassword("pw");
    port.files = {{"/opt/app/pic.png", "PNG folder pic"}, {"pic.png", "PNG cwd pic"},
                  {"/opt/app/f.png", "PNG folder f"},   {"f.png", "PNG cwd f"},
                  {"c.png", "PNG cwd c"},               {"/abs/x.png", "PNG absolute x"},
                  {"/opt/app/bad.png", "GIF89a"},       {"/opt/app/zero.png", ""}};
  }
  BridgeContext context() {
    BridgeContext c;
    c.menus = &port;
    c.ExeZip = &zip;
    c.AppExecutableDir = "/opt/app/";
    c.pathStyle = PathStyle::Posix;
    return c;
  }
  std::string shown(MenuKind kind = MenuKind::Main) { return describe(port.shown[kind]); }
  std::string imageNames(MenuKind kind = MenuKind::Main) {
    std::string out;
    for (const FakeImage& image : port.images[kind]) out += std::to_string(image.index) + "=" + image.name + ":" + image.bytes + ";";
    return out;
  }

  Bytes zipBytes = packerArchive({{"pic.png", "PNG archive pic"}, {"empty.png", ""}, {"app/logo.png", "PNG archive logo"}}, "pw");
  ZipArchive zip = ZipArchive::open(zipBytes);
  FakeMenuPort port;
  BridgeHarness h{context()};
};

TEST_F(BridgeMenu, SetItemsBuildsTheDescribedTree) {
  const std::string items = R"([
    {"id": 7, "caption": "&Open", "image": "pic.png"},
    {"id": "12", "caption": "Edit", "items": [
      {"id": "0x10", "caption": "Cut", "enabled": false},
      {"id": 2.5, "caption": "-"},
      {"id": "abc", "caption": 5, "enabled": "FALSE"},
      {"id": null, "caption": null, "enabled": 0},
      {"id": -3, "caption": true, "enabled": "1.50", "other": {}, "items": [{"id": 4, "caption": "Deep"}]}
    ]},
    {"id": 9, "caption": "Empty", "items": []}
  ])";
  EXPECT_EQ(h.call(kMainSet, itemsArg(items)), kTrue);
  EXPECT_EQ(shown(), "7:&Open@0=MainMenuImg0, 12:Edit~[16:Cut!, 0:-, 0:5!, 0:null!, -3:true~[4:Deep]], 9:Empty~");
  EXPECT_EQ(port.attachCount, 1);
  EXPECT_TRUE(port.shown[MenuKind::Tray].empty());

  // Later calls rebuild the same bar; "[]" leaves it attached and empty.
  EXPECT_EQ(h.call(kMainSet, itemsArg("[]")), kTrue);
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(port.attachCount, 1);
}

TEST_F(BridgeMenu, MissingItemsChangeNothing) {
  for (const char* data : {"{}", R"({"items": ""})", R"({"items": null})"}) {
    EXPECT_EQ(h.call(kMainSet, data), rejectedWith("Missing menu items")) << data;
    EXPECT_EQ(port.attachCount, 0) << data;
  }
  ASSERT_EQ(h.call(kMainSet, itemsArg(R"([{"id": 1, "caption": "A", "image": "pic.png"}])")), kTrue);
  EXPECT_EQ(h.call(kMainSet, "{}"), rejectedWith("Missing menu items"));
  EXPECT_EQ(shown(), "1:A@0=MainMenuImg0");
  EXPECT_EQ(port.images[MenuKind::Main].size(), 1u);
}

TEST_F(BridgeMenu, WrongJsonRejectsAndEmptiesTheMenu) {
  struct Case {
    const char* items;
    const char* message;
  };
  const Case cases[] = {
      {"{}", "Wrong menu items JSON"},
      {"not json", "Wrong menu items JSON"},
      {R"("[]")", "Wrong menu items JSON"},
      {R"([{"id": 1}])", "Wrong menu item JSON"},
      {R"([{"caption": "A"}])", "Wrong menu item JSON"},
      {R"([{"id": 1, "caption": {}}])", "Wrong menu item JSON"},
      {R"([{"id": [1], "caption": "A"}])", "Wrong menu item JSON"},
      {R"([{"id": 1, "caption": "A", "items": null}])", "Wrong menu item JSON"},
      {R"([{"id": 1, "caption": "A", "items": {}}])", "Wrong menu item JSON"},
      {R"([{"id": 1, "caption": "A"}, {"id": 2, "caption": "B", "items": [{"id": 3}]}, {"id": 4, "caption": "C"}])",
       "Wrong menu item JSON"},
  };
  for (MenuKind kind : {MenuKind::Main, MenuKind::Tray}) {
    const int set = kind == MenuKind::Main ? kMainSet : kTraySet;
    for (const Case& c : cases) {
      ASSERT_EQ(h.call(set, itemsArg(R"([{"id": 5, "caption": "Old"}])")), kTrue);
      EXPECT_EQ(h.call(set, itemsArg(c.items)), rejectedWith(c.message)) << c.items;
      EXPECT_EQ(shown(kind), "") << c.items;
    }
  }
  EXPECT_EQ(port.attachCount, 1);
}

// Errors that end a call without a reply keep what was built up to them.
TEST_F(BridgeMenu, SetItemsWithoutReplyKeepsWhatWasBuilt) {
  struct Case {
    std::string data;
    const char* shown;
  };
  const Case cases[] = {
      {R"({"items": [{"id": 1, "caption": "A"}]})", "5:Old"},
      {itemsArg(R"([{"id": 1, "caption": "A"}, 3, {"id": 2, "caption": "B"}])"), "1:A"},
      {itemsArg(R"([{"id": 1, "caption": "A", "items": [{"id": 2, "caption": "B"}, "x"]}])"), "1:A~[2:B]"},
      {itemsArg(R"([{"id": 1, "caption": "A"}, {"id": 2, "caption": "B", "enabled": "maybe"}])"), "1:A, 2:B~"},
      {itemsArg(R"([{"id": 1, "caption": "A", "enabled": null}])"), "1:A~"},
      {itemsArg(R"([{"id": 1, "caption": "A", "enabled": ""}])"), "1:A~"},
      {itemsArg(R"([{"id": 1, "caption": "A", "image": "bad.png"}, {"id": 2, "caption": "B"}])"), "1:A~"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(h.call(kMainSet, itemsArg(R"([{"id": 5, "caption": "Old"}])")), kTrue);
    EXPECT_EQ(h.call(kMainSet, c.data), "") << c.data;
    EXPECT_EQ(shown(), c.shown) << c.data;
  }
}

TEST_F(BridgeMenu, ImagesComeFromArchiveThenProgramFolderThenPath) {
  const std::string items = R"([
    {"id": 1, "caption": "archive", "image": "PIC.PNG"},
    {"id": 2, "caption": "folder", "image": "f.png"},
    {"id": 3, "caption": "cwd", "image": "c.png"},
    {"id": 4, "caption": "absolute", "image": "/abs/x.png"},
    {"id": 5, "caption": "nowhere", "image": "nowhere.png"},
    {"id": 6, "caption": "empty entry", "image": "empty.png"},
    {"id": 7, "caption": "empty file", "image": "zero.png"},
    {"id": 8, "caption": "empty name", "image": ""},
    {"id": 9, "caption": "app folder", "image": "app/logo.png"}
  ])";
  EXPECT_EQ(h.call(kMainSet, itemsArg(items)), kTrue);
  EXPECT_EQ(shown(),
            "1:archive@0=MainMenuImg0, 2:folder@1=MainMenuImg1, 3:cwd@2=MainMenuImg2, 4:absolute@3=MainMenuImg3, "
            "5:nowhere, 6:empty entry, 7:empty file, 8:empty name, 9:app folder@4=MainMenuImg4");
  EXPECT_EQ(imageNames(),
            "0=MainMenuImg0:PNG archive pic;1=MainMenuImg1:PNG folder f;2=MainMenuImg2:PNG cwd c;"
            "3=MainMenuImg3:PNG absolute x;4=MainMenuImg4:PNG archive logo;");

  // The tray has its own collection and names; setItems starts a collection afresh.
  EXPECT_EQ(h.call(kTraySet, itemsArg(R"([{"id": 1, "caption": "T", "image": "c.png"}])")), kTrue);
  EXPECT_EQ(imageNames(MenuKind::Tray), "0=TrayMenuImg0:PNG cwd c;");
  EXPECT_EQ(h.call(kMainSet, itemsArg(R"([{"id": 1, "caption": "A", "image": "f.png"}])")), kTrue);
  EXPECT_EQ(imageNames(), "0=MainMenuImg0:PNG folder f;");
}

TEST_F(BridgeMenu, ArchiveEntryThatCannotBeExtractedEndsWithoutReply) {
  zip.setPassword("wrong");
  EXPECT_EQ(h.call(kMainSet, itemsArg(R"([{"id": 1, "caption": "A", "image": "pic.png"}])")), "");
  EXPECT_EQ(shown(), "1:A~");
}

TEST_F(BridgeMenu, UpdateItemRejectionsChangeNothing) {
  EXPECT_EQ(h.call(kMainUpdate, R"({"id": 1, "caption": "X"})"), rejectedWith("No menu items"));
  EXPECT_EQ(h.call(kTrayUpdate, R"({"id": 1, "caption": "X"})"), rejectedWith("No menu items"));
  ASSERT_EQ(h.call(kMainSet, itemsArg("[]")), kTrue);
  EXPECT_EQ(h.call(kMainUpdate, R"({"id": 1, "caption": "X"})"), rejectedWith("No menu items"));

  ASSERT_EQ(h.call(kMainSet, itemsArg(R"([{"id": -1, "caption": "A"}, {"id": 0, "caption": "Z"}])")), kTrue);
  struct Case {
    const char* data;
    const char* message;
  };
  const Case cases[] = {
      {R"({"caption": "X"})", "Missing item ID"},
      {R"({"id": null, "caption": "X"})", "Missing item ID"},
      {R"({"id": "", "caption": "X"})", "Missing item ID"},
      {R"({"id": "abc", "caption": "X"})", "Wrong item ID"},
      {R"({"id": 2.5, "caption": "X"})", "Wrong item ID"},
      {R"({"id": 1e2, "caption": "X"})", "Wrong item ID"},
      {R"({"id": 4294967296, "caption": "X"})", "Wrong item ID"},
      {R"({"id": -1, "caption": "X"})", "Wrong item ID"},
      {R"({"id": "-1", "caption": "X"})", "Wrong item ID"},
      {R"({"id": "0xFFFFFFFF", "caption": "X"})", "Wrong item ID"},
  };
  for (const Case& c : cases) EXPECT_EQ(h.call(kMainUpdate, c.data), rejectedWith(c.message)) << c.data;
  EXPECT_EQ(shown(), "-1:A, 0:Z");
}

TEST_F(BridgeMenu, UpdateItemChangesTheFirstMatchDepthFirst) {
  ASSERT_EQ(h.call(kTraySet, itemsArg(R"([
    {"id": 1, "caption": "A", "items": [{"id": 2, "caption": "B", "items": [{"id": 5, "caption": "Deep"}, {"id": 2, "caption": "Twin"}]}]},
    {"id": 5, "caption": "Top"},
    {"id": "12", "caption": "Str", "enabled": false}
  ])")), kTrue);
  const std::string before = shown(MenuKind::Tray);

  EXPECT_EQ(h.call(kTrayUpdate, R"({"id": 99, "caption": "Z"})"), kTrue);
  EXPECT_EQ(h.call(kTrayUpdate, R"({"id": 1, "caption": "", "enabled": "", "image": ""})"), kTrue);
  EXPECT_EQ(shown(MenuKind::Tray), before);

  EXPECT_EQ(h.call(kTrayUpdate, R"({"id": "5", "caption": "X"})"), kTrue);
  EXPECT_EQ(h.call(kTrayUpdate, R"({"id": 2, "caption": "Y"})"), kTrue);
  EXPECT_EQ(h.call(kTrayUpdate, R"({"id": 12, "enabled": "TRUE", "caption": 3.50})"), kTrue);
  EXPECT_EQ(h.call(kTrayUpdate, R"({"id": " 0x1", "enabled": 0})"), kTrue);
  EXPECT_EQ(shown(MenuKind::Tray), "1:A!~[2:Y~[5:X, 2:Twin]], 5:Top, 12:3.50");
  EXPECT_TRUE(port.shown[MenuKind::Main].empty());
}

TEST_F(BridgeMenu, UpdateItemImagesAccumulate) {
  ASSERT_EQ(h.call(kMainSet, itemsArg(R"([{"id": 1, "caption": "A", "image": "pic.png"}, {"id": 2, "caption": "B"}])")), kTrue);
  EXPECT_EQ(h.call(kMainUpdate, R"({"id": 2, "image": "f.png"})"), kTrue);
  EXPECT_EQ(h.call(kMainUpdate, R"({"id": 1, "image": "c.png"})"), kTrue);
  EXPECT_EQ(h.call(kMainUpdate, R"({"id": 1, "image": "nowhere.png"})"), kTrue);
  EXPECT_EQ(shown(), "1:A@2=MainMenuImg2, 2:B@1=MainMenuImg1");
  EXPECT_EQ(imageNames(), "0=MainMenuImg0:PNG archive pic;1=MainMenuImg1:PNG folder f;2=MainMenuImg2:PNG cwd c;");
}

TEST_F(BridgeMenu, UpdateItemWithoutReplyKeepsEarlierChanges) {
  ASSERT_EQ(h.call(kMainSet, itemsArg(R"([{"id": 1, "caption": "A"}])")), kTrue);
  EXPECT_EQ(h.call(kMainUpdate, R"({"id": 1, "caption": {}})"), "");
  EXPECT_EQ(shown(), "1:A");
  EXPECT_EQ(h.call(kMainUpdate, R"({"id": 1, "caption": "B", "enabled": "maybe"})"), "");
  EXPECT_EQ(shown(), "1:B");
  EXPECT_EQ(h.call(kMainUpdate, R"({"id": 1, "caption": "C", "enabled": false, "image": "bad.png"})"), "");
  EXPECT_EQ(shown(), "1:C!");
  EXPECT_TRUE(port.images[MenuKind::Main].empty());
}

TEST_F(BridgeMenu, TrayIconShowsAndHidesApartFromItsMenu) {
  ASSERT_EQ(h.call(kTraySet, itemsArg(R"([{"id": 1, "caption": "Quit"}])")), kTrue);
  EXPECT_FALSE(port.trayVisible);
  EXPECT_EQ(port.attachCount, 0);

  EXPECT_EQ(h.call(kTrayShow), kTrue);
  EXPECT_TRUE(port.trayVisible);
  EXPECT_TRUE(h.module.context().TrayIconVisible);
  EXPECT_EQ(h.call(kTrayHide), kTrue);
  EXPECT_FALSE(port.trayVisible);
  EXPECT_FALSE(h.module.context().TrayIconVisible);
  EXPECT_EQ(shown(MenuKind::Tray), "1:Quit");
}

TEST_F(BridgeMenu, MissingPortOrTrayEndsWithoutReply) {
  port.trayAvailable = false;
  for (int number : {kTrayShow, kTrayHide, kTraySet, kTrayUpdate})
    EXPECT_EQ(h.call(number, itemsArg("[]")), "") << number;
  EXPECT_FALSE(h.module.context().TrayIconVisible);
  EXPECT_EQ(h.call(kMainSet, itemsArg("[]")), kTrue);

  BridgeHarness bare;
  for (int number : {kMainSet, kMainUpdate, kTrayShow, kTrayHide, kTraySet, kTrayUpdate})
    EXPECT_EQ(bare.call(number, R"({"items": "[]", "id": 1})"), "") << number;
}

TEST_F(BridgeMenu, ClickedItemsReachThePageAsDecimalStrings) {
  ASSERT_EQ(h.call(kMainSet, itemsArg(R"([{"id": "0x10", "caption": "A"}, {"id": -5, "caption": "B"}, {"id": "x", "caption": "C"}])")), kTrue);
  for (const MenuItem& item : port.shown[MenuKind::Main]) h.module.raiseMainMenuItemClick(item.id);
  h.module.raiseTrayMenuItemClick(7);
  h.module.raiseTrayIconClick();
  EXPECT_EQ(h.browser.scripts, (std::vector<std::string>{
                                   R"(vimo.events.onMainMenuItemClick("16");)",
                                   R"(vimo.events.onMainMenuItemClick("-5");)",
                                   R"(vimo.events.onMainMenuItemClick("0");)",
                                   R"(vimo.events.onTrayMenuItemClick("7");)",
                                   "vimo.events.onTrayIconClick();",
                               }));
}

TEST(BridgeMenuText, EnabledReadsLikeABooleanArgument) {
  const std::pair<const char*, bool> readable[] = {{"true", true}, {"FALSE", false}, {"tRuE", true}, {"0", false},
                                                   {"1.50", true}, {"-2", true},     {"0.0", false}};
  for (auto [text, value] : readable) EXPECT_EQ(readEnabledText(text), value) << text;
  for (const char* text : {"maybe", "", "null", "yes", "1x"}) EXPECT_ANY_THROW(readEnabledText(text)) << text;
}

TEST(BridgeMenuText, AccessKeysConvertToAnotherMarker) {
  const std::pair<const char*, const char*> cases[] = {
      {"&File", "_File"},     {"Save && Exit", "Save & Exit"}, {"snake_case", "snake__case"},
      {"End&", "End"},        {"&_x", "__x"},                  {"-", "-"},
      {"&\xC3\x84nderung", "_\xC3\x84nderung"},
  };
  for (auto [caption, converted] : cases) EXPECT_EQ(captionWithAccessMarker(caption, '_'), converted) << caption;
}

}  // namespace

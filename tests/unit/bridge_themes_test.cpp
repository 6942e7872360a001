#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/styles/style_port.h"
#include "core/styles/palette_styles.h"
#include "core/styles/theme_catalog.h"
#include "tests/unit/bridge_test_support.h"

namespace lumarin {
namespace {

using testing::BridgeHarness;

class FakeStyles : public StylePort {
 public:
  std::string activeStyle() const override { return active; }
  bool applyStyle(std::string_view name) override {
    applied.emplace_back(name);
    if (unavailable.count(std::string(name))) return false;
    active = name;
    return true;
  }
  std::string active = "Windows";
  std::vector<std::string> applied;
  std::set<std::string> unavailable;
};

class BridgeThemes : public ::testing::Test {
 protected:
  BridgeContext context() {
    BridgeContext c;
    c.styles = &styles;
    return c;
  }
  FakeStyles styles;
  BridgeHarness h{context()};
};

TEST_F(BridgeThemes, ListsEveryStyleSortedWhateverIsActive) {
  const std::string expected = BridgeHarness::resolved(
      R"(["Amakrits","Amethyst Kamri","Aqua Graphite","Aqua Light Slate","Auric","Carbon",)"
      R"("Charcoal Dark Slate","Cobalt XEMedia","Cyan Dusk","Cyan Night","Emerald Light Slate","Glossy",)"
      R"("Glow","Golden Graphite","Iceberg Classico","Lavender Classico","Light","Luna",)"
      R"("Metropolis UI Black","Metropolis UI Blue","Metropolis UI Dark","Metropolis UI Green","Obsidian",)"
      R"("Onyx Blue","Ruby Graphite","Sapphire Kamri","Silver","Sky","Slate Classico","Smokey Quartz Kamri",)"
      R"("Tablet Dark","Tablet Light","Turquoise Gray","Windows","Windows10","Windows10 Blue",)"
      R"("Windows10 Dark","Windows10 Green","Windows10 Purple","Windows10 SlateGray"])");
  EXPECT_EQ(h.call(80002), expected);
  styles.active = "Luna";
  EXPECT_EQ(h.call(80002), expected);
  EXPECT_TRUE(styles.applied.empty());
}

TEST_F(BridgeThemes, SetThemeRepliesWhetherTheExactNameIsActive) {
  struct Case {
    const char* data;
    const char* reply;
    const char* activeAfter;
    std::vector<std::string> applied;
  };
  const Case cases[] = {
      {R"({"name": "Windows10"})", "true", "Windows10", {"Windows10"}},
      // Selected without regard to case, but not the name asked for.
      {R"({"name": "luna"})", "false", "Luna", {"Luna"}},
      {R"({"name": "Luna"})", "true", "Luna", {"Luna"}},
      {R"({"name": "No Such Style"})", "false", "Luna", {}},
      {R"({})", "false", "Luna", {}},
      {R"({"name": "Windows"})", "true", "Windows", {"Windows"}},
  };
  for (const Case& c : cases) {
    styles.applied.clear();
    EXPECT_EQ(h.call(80003, c.data), BridgeHarness::resolved(c.reply)) << c.data;
    EXPECT_EQ(h.call(80001), BridgeHarness::resolved('"' + std::string(c.activeAfter) + '"')) << c.data;
    EXPECT_EQ(styles.applied, c.applied) << c.data;
  }
}

TEST_F(BridgeThemes, StyleThePlatformCannotApplyRepliesFalse) {
  styles.unavailable.insert("Sky");
  EXPECT_EQ(h.call(80003, R"({"name": "Sky"})"), BridgeHarness::resolved("false"));
  EXPECT_EQ(h.call(80001), BridgeHarness::resolved(R"("Windows")"));
  EXPECT_EQ(h.call(80003, R"({"name": []})"), "");
}

TEST(BridgeThemesStart, AppliesTheConfiguredThemeUnlessSystemLook) {
  FakeStyles styles;
  EXPECT_EQ(applyConfiguredTheme(styles, "Windows"), std::nullopt);
  EXPECT_TRUE(styles.applied.empty()) << "the system look needs no activation";

  EXPECT_EQ(applyConfiguredTheme(styles, "windows10 dark"), std::nullopt);
  EXPECT_EQ(styles.active, "Windows10 Dark");

  styles.applied.clear();
  EXPECT_EQ(applyConfiguredTheme(styles, "Neon"), std::optional<std::string>("Style 'Neon' not found"));
  EXPECT_TRUE(styles.applied.empty());
  EXPECT_EQ(styles.active, "Windows10 Dark");
}

// The shells' engine behind the functions: every listed style applies, each change paints once.
TEST(BridgeThemesPort, PaletteStylesRoundTrips) {
  struct Painter : StylePainter {
    void paint(const StylePalette* palette) override { painted.push_back(palette); }
    std::vector<const StylePalette*> painted;
  } painter;
  PaletteStyles styles(painter);
  BridgeContext context;
  context.styles = &styles;
  BridgeHarness h{context};
  EXPECT_EQ(h.call(80001), BridgeHarness::resolved(R"("Windows")"));
  for (const std::string& name : availableThemeNames()) {
    EXPECT_EQ(h.call(80003, R"({"name": ")" + name + R"("})"), BridgeHarness::resolved("true")) << name;
    EXPECT_EQ(h.call(80001), BridgeHarness::resolved('"' + name + '"'));
  }
  EXPECT_EQ(painter.painted.size(), 40u) << "each name a change from the one before";
  EXPECT_EQ(painter.painted.back(), styles.palette());
  EXPECT_NE(styles.palette(), nullptr);
  EXPECT_EQ(h.call(80003, R"({"name": "windows"})"), BridgeHarness::resolved("false"));
  EXPECT_EQ(styles.palette(), nullptr) << "letter case ignored for the choice: back to the system look";
  EXPECT_EQ(painter.painted.back(), nullptr);
}

TEST(BridgeThemesPort, NoStylePortNoReply) {
  BridgeHarness h;
  EXPECT_EQ(h.call(80001), "");
  EXPECT_EQ(h.call(80002), "");
  EXPECT_EQ(h.call(80003, R"({"name": "Sky"})"), "");
}

}  // namespace
}  // namespace lumarin

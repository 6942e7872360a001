#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/styles/palette_styles.h"
#include "core/styles/style_looks.h"
#include "core/styles/style_table.h"
#include "core/styles/system_colours.h"
#include "core/styles/theme_catalog.h"

namespace lumarin {
namespace {

double channel(std::uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(Colour c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }
double contrast(Colour a, Colour b) {
  const double x = luminance(a), y = luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

TEST(StyleTable, OneEntryPerCustomStyleInTheListedOrder) {
  const char* expected[] = {
      "Amakrits", "Amethyst Kamri", "Aqua Graphite", "Aqua Light Slate", "Auric", "Carbon", "Charcoal Dark Slate",
      "Cobalt XEMedia", "Cyan Dusk", "Cyan Night", "Emerald Light Slate", "Glossy", "Glow", "Golden Graphite",
      "Iceberg Classico", "Lavender Classico", "Light", "Luna", "Metropolis UI Black", "Metropolis UI Blue",
      "Metropolis UI Dark", "Metropolis UI Green", "Obsidian", "Onyx Blue", "Ruby Graphite", "Sapphire Kamri",
      "Silver", "Sky", "Slate Classico", "Smokey Quartz Kamri", "Tablet Dark", "Tablet Light", "Turquoise Gray",
      "Windows10", "Windows10 Blue", "Windows10 Dark", "Windows10 Green", "Windows10 Purple", "Windows10 SlateGray"};
  const auto styles = catalogStyles();
  ASSERT_EQ(styles.size(), std::size(expected));
  for (std::size_t i = 0; i < styles.size(); ++i) {
    EXPECT_EQ(styles[i].name, expected[i]);
    EXPECT_EQ(stylePalette(expected[i]), &styles[i].palette);
  }
  EXPECT_EQ(stylePalette("Windows"), nullptr) << "the system look has no palette";
  EXPECT_EQ(stylePalette("windows10 dark"), nullptr) << "the table is looked up by the catalog spelling";
}

// Every text reads on its ground, a disabled item less than an enabled one, and the dark flag
// (which picks the frame's dark variant) agrees with the window colour.
TEST(StyleTable, PalettesAreReadableAndTheirDarknessIsTrue) {
  for (const CatalogStyle& style : catalogStyles()) {
    const StylePalette& p = style.palette;
    SCOPED_TRACE(std::string(style.name));
    EXPECT_GE(contrast(p.text, p.window), 4.5);
    EXPECT_GE(contrast(p.text, p.dialog), 4.5);
    EXPECT_GE(contrast(p.captionText, p.caption), 4.5);
    EXPECT_GE(contrast(p.menuText, p.menuBar), 4.5);
    EXPECT_GE(contrast(p.menuHighlightText, p.menuHighlight), 4.5);
    EXPECT_GE(contrast(p.editText, p.edit), 4.5);
    EXPECT_GE(contrast(p.menuDisabledText, p.menuBar), 2.0);
    EXPECT_LT(contrast(p.menuDisabledText, p.menuBar), contrast(p.menuText, p.menuBar));
    EXPECT_EQ(p.dark, luminance(p.window) < 0.18) << "window luminance " << luminance(p.window);
    EXPECT_EQ(p.dark, luminance(p.text) > luminance(p.window));
  }
}

TEST(StyleTable, ColoursFitTheNames) {
  auto hueOf = [](Colour c) {  // degrees
    const double r = c.r, g = c.g, b = c.b, mx = std::max({r, g, b}), mn = std::min({r, g, b});
    if (mx == mn) return -1.0;
    double h = mx == r ? std::fmod((g - b) / (mx - mn), 6.0) : mx == g ? (b - r) / (mx - mn) + 2 : (r - g) / (mx - mn) + 4;
    return h < 0 ? h * 60 + 360 : h * 60;
  };
  for (const CatalogStyle& style : catalogStyles()) {
    const std::string name(style.name);
    SCOPED_TRACE(name);
    for (const char* word : {"Dark", "Night", "Black", "Obsidian", "Carbon", "Graphite"}) {
      if (name.find(word) != std::string::npos) {
        EXPECT_TRUE(style.palette.dark) << word;
      }
    }
    for (const char* word : {"Light", "Classico"}) {
      if (name.find(word) != std::string::npos) {
        EXPECT_FALSE(style.palette.dark) << word;
      }
    }
  }
  struct Hue {
    const char* style;
    Colour StylePalette::*colour;
    double from, to;
  };
  const Hue hues[] = {
      {"Ruby Graphite", &StylePalette::accent, 340, 360},   {"Windows10 Blue", &StylePalette::caption, 195, 225},
      {"Windows10 Green", &StylePalette::caption, 100, 140}, {"Windows10 Purple", &StylePalette::caption, 255, 285},
      {"Aqua Graphite", &StylePalette::accent, 175, 200},   {"Golden Graphite", &StylePalette::accent, 35, 50},
      {"Emerald Light Slate", &StylePalette::accent, 140, 165}, {"Amethyst Kamri", &StylePalette::caption, 260, 280},
  };
  for (const Hue& h : hues) {
    const double hue = hueOf(stylePalette(h.style)->*h.colour);
    EXPECT_TRUE(hue >= h.from && hue <= h.to) << h.style << ": hue " << hue;
  }
  EXPECT_FALSE(stylePalette("Windows10 Blue")->dark);
  EXPECT_TRUE(stylePalette("Ruby Graphite")->dark);
}

struct RecordingPainter : StylePainter {
  void paint(const StylePalette* palette) override { painted.push_back(palette); }
  std::vector<const StylePalette*> painted;
};

TEST(PaletteStyles, PaintsEachChangeOnceAndRefusesUnlistedNames) {
  RecordingPainter painter;
  PaletteStyles styles(painter);
  const StylePalette* sky = stylePalette("Sky");
  struct Case {
    const char* name;
    bool applied;
    const char* activeAfter;
    std::vector<const StylePalette*> painted;  // by this step
  };
  const Case cases[] = {
      {"Windows", true, "Windows", {}},  // already active: nothing to paint
      {"Sky", true, "Sky", {sky}},
      {"Sky", true, "Sky", {}},
      {"sky", false, "Sky", {}},  // the port takes catalog spellings only
      {"Neon", false, "Sky", {}},
      {"", false, "Sky", {}},
      {"Windows", true, "Windows", {nullptr}},
  };
  for (const Case& c : cases) {
    painter.painted.clear();
    EXPECT_EQ(styles.applyStyle(c.name), c.applied) << c.name;
    EXPECT_EQ(styles.activeStyle(), c.activeAfter) << c.name;
    EXPECT_EQ(painter.painted, c.painted) << c.name;
    EXPECT_EQ(styles.palette(), stylePalette(c.activeAfter)) << c.name;
  }
}

TEST(StyleLooks, FrameAndBrowser) {
  const StylePalette& dark = *stylePalette("Windows10 Dark");
  const StylePalette& blue = *stylePalette("Windows10 Blue");

  const FrameLook system = frameLook(nullptr);
  EXPECT_FALSE(system.dark);
  EXPECT_EQ(system.caption, kSystemFrameColour);
  EXPECT_EQ(system.captionText, kSystemFrameColour);
  EXPECT_EQ(system.border, kSystemFrameColour);
  const FrameLook styled = frameLook(&blue);
  EXPECT_FALSE(styled.dark);
  EXPECT_EQ(styled.caption, 0xB16300u) << "0x00BBGGRR";
  EXPECT_EQ(styled.captionText, 0xFFFFFFu);
  EXPECT_TRUE(frameLook(&dark).dark);
  // Under the system look the frame follows the user's app mode; a named style does not.
  EXPECT_TRUE(frameLook(nullptr, true).dark);
  EXPECT_EQ(frameLook(nullptr, true).caption, kSystemFrameColour);
  EXPECT_FALSE(frameLook(&blue, true).dark);
  EXPECT_TRUE(frameLook(&dark, false).dark);
  EXPECT_EQ(colourRef(rgb(0x123456)), 0x563412u);

  struct Case {
    const StylePalette* palette;
    bool follow;
    Colour background;
    PageColourScheme scheme;
  };
  const Case cases[] = {
      {nullptr, false, rgb(0xFFFFFF), PageColourScheme::System},
      {nullptr, true, rgb(0xFFFFFF), PageColourScheme::System},
      {&dark, false, dark.window, PageColourScheme::System},
      {&dark, true, dark.window, PageColourScheme::Dark},
      {&blue, true, blue.window, PageColourScheme::Light},
  };
  for (const Case& c : cases) {
    const BrowserLook look = browserLook(c.palette, c.follow);
    EXPECT_EQ(look.background, c.background);
    EXPECT_EQ(look.scheme, c.scheme);
  }
}

// Settings naming a system colour (InstallFormColor's default is the hot-light colour) take the
// style's colour; colours the style does not cover stay the system's.
TEST(StyleLooks, SystemColoursUnderAStyle) {
  const StylePalette& p = *stylePalette("Ruby Graphite");
  EXPECT_EQ(styledSystemColour(26, &p), p.accent);
  EXPECT_EQ(styledSystemColour(15, &p), p.dialog);
  EXPECT_EQ(styledSystemColour(5, &p), p.window);
  EXPECT_EQ(styledSystemColour(26, nullptr), std::nullopt);
  EXPECT_EQ(styledSystemColour(1, &p), std::nullopt) << "the desktop";
  EXPECT_EQ(styledSystemColour(-1, &p), std::nullopt);
}

// The sheet reaches only the program's styled windows, and never the drop-down menus.
TEST(StyleLooks, GtkStyleSheetIsScopedToStyledWindows) {
  const StylePalette& p = *stylePalette("Ruby Graphite");
  const std::string css = gtkStyleSheet(p);
  EXPECT_EQ(cssColour(rgb(0x0A0b0C)), "#0a0b0c");
  std::size_t rules = 0;
  for (std::size_t at = 0; at < css.size();) {
    const std::size_t open = css.find('{', at), close = css.find('}', open);
    ASSERT_NE(close, std::string::npos);
    std::string selectors = css.substr(at, open - at);
    for (std::size_t from = 0; from <= selectors.size();) {
      std::size_t comma = selectors.find(',', from);
      if (comma == std::string::npos) comma = selectors.size();
      std::string one = selectors.substr(from, comma - from);
      one.erase(0, one.find_first_not_of(" \n"));
      EXPECT_TRUE(one.starts_with(".lumarin-styled") || one.starts_with("dialog.lumarin-styled")) << one;
      EXPECT_EQ(one.find("menu "), std::string::npos) << one;
      EXPECT_TRUE(one.find("menuitem") == std::string::npos || one.find("menubar > menuitem") != std::string::npos) << one;
      from = comma + 1;
    }
    ++rules;
    at = close + 1;
    while (at < css.size() && css[at] == '\n') ++at;
  }
  EXPECT_GE(rules, 5u);
  for (Colour c : {p.window, p.text, p.menuBar, p.menuText, p.menuHighlight, p.menuDisabledText, p.edit, p.accent, p.dialog})
    EXPECT_NE(css.find(cssColour(c)), std::string::npos) << cssColour(c);
}

}  // namespace
}  // namespace lumarin

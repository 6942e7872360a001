// The main window's words and numbers as the page reads and writes them.
#include <gtest/gtest.h>

#include <optional>

#include "core/window/zoom_text.h"

namespace lumarin {
namespace {

TEST(WindowZoomText, FormatsShortestFormUpTo15Digits) {
  struct Case {
    double value;
    const char* dot;
    const char* comma;
  };
  for (const Case& c : {
           Case{1, "1", "1"},
           Case{1.25, "1.25", "1,25"},
           Case{0.1, "0.1", "0,1"},
           Case{1.0 / 3, "0.333333333333333", "0,333333333333333"},
           Case{2.0 / 3, "0.666666666666667", "0,666666666666667"},
           Case{500, "500", "500"},
           Case{-1.5, "-1.5", "-1,5"},
           Case{0.00001, "0.00001", "0,00001"},
           Case{0.000001, "1E-6", "1E-6"},
           Case{123456789012345.0, "123456789012345", "123456789012345"},
           Case{1234567890123456.0, "1.23456789012346E15", "1,23456789012346E15"},
           Case{1e20, "1E20", "1E20"},
       }) {
    EXPECT_EQ(formatZoomFactor(c.value, "."), c.dot) << c.dot;
    EXPECT_EQ(formatZoomFactor(c.value, ","), c.comma) << c.dot;
  }
}

TEST(WindowZoomText, ParsesDecimalNumbersOnly) {
  struct Case {
    const char* text;
    double value;  // 0: refused
  };
  for (const Case& c : {Case{"1.5", 1.5}, Case{" 2 ", 2}, Case{"+.5", 0.5}, Case{"3.", 3}, Case{"1e1", 10},
                        Case{"2.5E-1", 0.25}, Case{"", 0}, Case{".", 0}, Case{"1,5", 0}, Case{"1 000", 0},
                        Case{"1e", 0}, Case{"0x10", 0}, Case{"inf", 0}, Case{"nan", 0}, Case{"1.5x", 0},
                        Case{"-1", 0}, Case{"0", 0}}) {
    std::optional<double> parsed = parseZoomFactor(c.text);
    if (c.value == 0) {
      EXPECT_FALSE(parsed) << c.text;
    } else {
      EXPECT_EQ(parsed, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace lumarin

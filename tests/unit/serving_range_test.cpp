// Which bytes a Range header asks for, and the status and fields that answer it.
#include <gtest/gtest.h>

#include <limits>

#include "core/serving/answer_head.h"
#include "core/serving/byte_range.h"

namespace lumarin {
namespace {

using Kind = ByteRange::Kind;

TEST(ServingRange, OneRangeIsChosenAnythingElseIsTheWholeFile) {
  struct Case {
    std::optional<std::string_view> header;
    std::uint64_t total;
    Kind kind;
    std::uint64_t first, length;
  };
  constexpr auto kWhole = Kind::Whole;
  constexpr auto kPart = Kind::Partial;
  constexpr auto kNone = Kind::Unsatisfiable;
  const Case cases[] = {
      {std::nullopt, 100, kWhole, 0, 100},
      {"bytes=0-9", 100, kPart, 0, 10},
      {"bytes=90-", 100, kPart, 90, 10},
      {"bytes=0-", 100, kPart, 0, 100},       // all of it, still as a range
      {"bytes=-10", 100, kPart, 90, 10},
      {"bytes=-1000", 100, kPart, 0, 100},    // a suffix longer than the file takes all of it
      {"bytes=99-99", 100, kPart, 99, 1},
      {"bytes=50-1000", 100, kPart, 50, 50},  // the last position stops at the end
      {"bytes=50-18446744073709551616", 100, kPart, 50, 50},  // past 64 bits counts as the largest
      {" Bytes = 5-6 ", 100, kPart, 5, 2},    // the unit in any case, blanks around
      {"bytes=100-", 100, kNone, 0, 0},
      {"bytes=100-200", 100, kNone, 0, 0},
      {"bytes=99999999999999999999-", 100, kNone, 0, 0},
      {"bytes=-0", 100, kNone, 0, 0},
      {"bytes=0-", 0, kNone, 0, 0},           // an empty file satisfies no range
      {"bytes=-5", 0, kNone, 0, 0},
      {"bytes=0-1,5-6", 100, kWhole, 0, 100},  // several ranges
      {"bytes=0-1, ", 100, kWhole, 0, 100},
      {"bytes=9-5", 100, kWhole, 0, 100},      // malformed
      {"bytes=a-5", 100, kWhole, 0, 100},
      {"bytes=5", 100, kWhole, 0, 100},
      {"bytes=-", 100, kWhole, 0, 100},
      {"bytes=+5-6", 100, kWhole, 0, 100},
      {"bytes=5 -6", 100, kWhole, 0, 100},
      {"bytes 0-5", 100, kWhole, 0, 100},
      {"items=0-5", 100, kWhole, 0, 100},      // another unit
      {"", 100, kWhole, 0, 100},
  };
  for (const Case& c : cases) {
    const ByteRange range = chooseByteRange(c.header, c.total);
    const std::string what = std::string(c.header.value_or("(none)")) + " of " + std::to_string(c.total);
    EXPECT_EQ(range.kind, c.kind) << what;
    EXPECT_EQ(range.first, c.first) << what;
    EXPECT_EQ(range.length, c.length) << what;
  }
}

TEST(ServingRange, TheHeadTellsWhatIsSent) {
  const std::string type = "video/mp4";
  const AnswerHead whole = fileAnswerHead({Kind::Whole, 0, 1000}, 1000, type);
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(headerText(whole.fields), "Content-Type: video/mp4\r\nAccept-Ranges: bytes\r\nContent-Length: 1000");

  const AnswerHead part = fileAnswerHead({Kind::Partial, 990, 10}, 1000, type);
  EXPECT_EQ(part.status, 206);
  EXPECT_EQ(part.reason, "Partial Content");
  EXPECT_EQ(headerText(part.fields),
            "Content-Type: video/mp4\r\nAccept-Ranges: bytes\r\nContent-Length: 10\r\nContent-Range: bytes 990-999/1000");

  const AnswerHead none = fileAnswerHead({Kind::Unsatisfiable, 0, 0}, 1000, type);
  EXPECT_EQ(none.status, 416);
  EXPECT_EQ(none.reason, "Range Not Satisfiable");
  EXPECT_EQ(headerText(none.fields), "Accept-Ranges: bytes\r\nContent-Range: bytes */1000\r\nContent-Length: 0");
}

}  // namespace
}  // namespace lumarin

// Which bytes of a file an answer carries, from the request's Range header (bytes=a-b, a-, -n).
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace lumarin {

struct ByteRange {
  // Whole: no range asked for, several, another unit or a malformed one (200 with every byte).
  // Partial: one range that meets the file (206). Unsatisfiable: one that lies past its end (416).
  enum class Kind { Whole, Partial, Unsatisfiable };
  Kind kind = Kind::Whole;
  std::uint64_t first = 0;   // the first byte sent
  std::uint64_t length = 0;  // how many are sent (0 when Unsatisfiable)
};

// A last position past the end stops at the end; a suffix longer than the file takes all of it;
// a first position at or past the end, or an empty suffix, cannot be satisfied (an empty file
// satisfies no range). Numbers too large for 64 bits count as the largest.
ByteRange chooseByteRange(std::optional<std::string_view> rangeHeader, std::uint64_t total);

}  // namespace lumarin

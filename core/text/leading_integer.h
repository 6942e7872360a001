// Reading an integer from the start of a text, as a window coordinate a page sends.
#pragma once
#include <cstdint>
#include <string_view>

namespace lumarin {

// The integer at the start of text: leading spaces skipped, an optional sign, then decimal digits
// (hexadecimal after "$", "x" or "0x", in either case) up to the first other character. What
// follows is ignored ("800px" -> 800, "12.7" -> 12); no digit gives 0. Values beyond 32 bits are
// clamped to the int32 range.
std::int32_t readLeadingInteger(std::string_view text);

}  // namespace lumarin

// The bytes of a text file the page writes: UTF-8 with a byte-order mark, Windows line ends.
#pragma once
#include <string>
#include <string_view>

namespace lumarin {

// EF BB BF, then every line of text followed by CR LF, the last one included. Lines end at each
// CR LF pair, lone CR and lone LF, so a text ending in a line break gets no extra empty line; a
// NUL character ends the text. Empty text gives the mark alone.
std::string encodeTextFile(std::string_view text);

}  // namespace lumarin

// Decoding the Base64 text a page sends for a file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumarin {

// Standard Base64 (the "+/" alphabet, "=" fill at the end), read strictly so that a wrong text
// never turns into a silently different file:
// - blanks, tabs, CR and LF are skipped anywhere (MIME breaks its lines);
// - any other character outside the alphabet, or "=" anywhere but at the end, is an error;
// - the fill may be left out; a group of a single character, or more "=" than the group needs,
//   is an error. Unused low bits of the last character are ignored.
// On success bytes holds the data; on failure bytes is empty and error tells what is wrong.
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace lumarin

// Refusals caused by the runtime's own size limits, in English and the same five translations as
// the start-up messages.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace lumarin {

// "1 MiB", "64 KiB", "1000 bytes": the largest unit that divides the size.
std::string byteSizeText(std::uint64_t bytes);

// Start-up refused because the settings file passes limit: its name, the limit, then
// MsgCannotContinue; in the table of language (English when there is none).
std::string settingsTooLargeMessage(std::string_view fileName, std::uint64_t limit, std::string_view language);
// The same in the user's language.
std::string settingsTooLargeMessage(std::string_view fileName, std::uint64_t limit);

}  // namespace lumarin

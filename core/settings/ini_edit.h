// Changing single keys of settings-file text while keeping every other line as written.
#pragma once
#include <string>
#include <string_view>

namespace lumarin {

// Sets key in section to value: the key's last line in the section's last block is rewritten,
// or a line is appended to that block, or the section is added at the end. Lines keep their
// line ends; new lines use the text's first line end (CR LF when there is none).
std::string setIniValue(std::string_view text, std::string_view section, std::string_view key, std::string_view value);

}  // namespace lumarin

// The app's own script: the archive entry "vimo-webviewjs", appended to every document's script.
#pragma once
#include <string>
#include <string_view>

namespace lumarin {

class ZipArchive;

inline constexpr std::string_view kAppScriptEntry = "vimo-webviewjs";

// The entry's text as UTF-8; ill-formed bytes become U+FFFD, a missing entry gives "".
std::string readAppScript(const ZipArchive& archive);

}  // namespace lumarin

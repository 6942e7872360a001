// The script every document runs before its own: the bridge object, drop protection, the app's script.
#pragma once
#include <string>
#include <string_view>

namespace lumarin {

inline constexpr std::string_view kDragOverLine = R"(window.addEventListener("dragover", function(e){e.preventDefault();},false);)";
inline constexpr std::string_view kDropLine = R"(window.addEventListener("drop", function(e){e.preventDefault();}, false);)";

// CR + bridge script + CR + drag-over line + CR + drop line, then CR + app script unless the app
// script is empty or only blanks and control characters (then it is left out; otherwise untrimmed).
std::string buildDocumentScript(std::string_view bridgeScript, std::string_view appScript);

}  // namespace lumarin

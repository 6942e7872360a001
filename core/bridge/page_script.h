// The script that gives every page window.vimo, injected before the page's own scripts run.
#pragma once
#include <string_view>

namespace lumarin {

// The UTF-8 bytes of core/bridge/page_script/vimo.js, embedded at build time (cmake/EmbedText.cmake).
extern const std::string_view kVimoExternalJavascript;

}  // namespace lumarin

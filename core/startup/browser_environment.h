// Start-up values for the browser engine.
#pragma once
#include <string>
#include <string_view>

namespace lumarin {

inline constexpr std::string_view kDefaultBrowserArguments =
    "--disable-logging --disable-web-security --disable-features=RendererCodeIntegrity "
    "--enable-features=msSpeechRecognition --autoplay-policy=no-user-gesture-required";

// App.WebviewArguments, or the default flags when it is empty or only blanks and control characters.
std::string browserArguments(std::string_view setting);

// The per-user folder: base (ending with a separator) + AppId + separator.
std::string appDataDir(std::string_view base, std::string_view appId, char separator);

}  // namespace lumarin

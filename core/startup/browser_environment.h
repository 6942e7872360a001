// Start-up values for the browser engine.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumarin {

// The engine keeps its same-origin policy: a document of another origin (a frame of a web site,
// a data: or sandboxed frame, a page the app navigated to) can neither script the app's pages nor
// read the app's addresses. The app's own documents may read the app's files
// (--allow-file-access-from-files); docs/SECURITY.md describes what each system makes of it.
// An App.WebviewArguments value replaces this string as a whole, --disable-web-security included.
inline constexpr std::string_view kDefaultBrowserArguments =
    "--disable-logging --allow-file-access-from-files --disable-features=RendererCodeIntegrity "
    "--enable-features=msSpeechRecognition --autoplay-policy=no-user-gesture-required";

// App.WebviewArguments, or the default flags when it is empty or only blanks and control characters.
std::string browserArguments(std::string_view setting);

// A process environment variable start-up writes for the WebView2 loader; no value: removed.
struct EnvironmentSetting {
  std::string_view name;
  std::optional<std::string> value;
};

// The browser runtime's variables in the order they are written: the user data folder, the
// browser arguments (App.WebviewArguments or the default flags), and the two removed so that
// values inherited from the parent process do not choose another browser.
std::vector<EnvironmentSetting> browserEnvironment(std::string_view userDataFolder, std::string_view webviewArguments);

// The per-user folder: base (ending with a separator) + AppId + separator.
std::string appDataDir(std::string_view base, std::string_view appId, char separator);

}  // namespace lumarin

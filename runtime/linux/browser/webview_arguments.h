// What the browser flag string (App.WebviewArguments, or the default flags) means to WebKit.
// Only flags with a WebKit setting of the same effect count:
//   --autoplay-policy=no-user-gesture-required  media-playback-requires-user-gesture off
//   --disable-web-security                      disable-web-security on
//   --allow-file-access-from-files              allow-file-access-from-file-urls on
//   --user-agent=<text>                         user-agent
// Every other flag (logging, Chromium features, GPU switches...) has no WebKit equivalent and is
// ignored.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace lumarin {

struct WebKitOptions {
  bool autoplayWithoutGesture = false;
  bool disableWebSecurity = false;
  bool allowFileAccessFromFiles = false;
  std::optional<std::string> userAgent;
};

// flags: blank-separated; a value may be written "--name=value" or "--name=\"value with blanks\"".
WebKitOptions webkitOptionsFromArguments(std::string_view flags);

}  // namespace lumarin

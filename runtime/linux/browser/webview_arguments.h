// What the browser flag string (App.WebviewArguments, or the default flags) means to WebKit.
// Only flags with a WebKit setting of the same effect count:
//   --autoplay-policy=no-user-gesture-required  media-playback-requires-user-gesture off
//   --disable-web-security                      disable-web-security on: no document, of any
//                                               origin, keeps the same-origin policy
//   --allow-file-access-from-files              the app scheme is local and its documents have
//                                               universal access (allow-file-access-from-file-urls
//                                               and allow-universal-access-from-file-urls): they
//                                               read the app's files, file addresses and other
//                                               origins without CORS, as file documents under the
//                                               flag do; documents of other origins can neither
//                                               load the app's addresses nor script its pages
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
  bool allowFileAccessFromFiles = false;  // the app's documents are local, with universal access
  std::optional<std::string> userAgent;
};

// flags: blank-separated; a value may be written "--name=value" or "--name=\"value with blanks\"".
WebKitOptions webkitOptionsFromArguments(std::string_view flags);

}  // namespace lumarin

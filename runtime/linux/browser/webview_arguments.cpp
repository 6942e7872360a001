#include "runtime/linux/browser/webview_arguments.h"

#include <vector>

#include "core/text/blank_text.h"

namespace lumarin {

namespace {

// Splits at blanks; double quotes group blanks into one flag and are dropped.
std::vector<std::string> splitFlags(std::string_view flags) {
  std::vector<std::string> out;
  std::string current;
  bool quoted = false, any = false;
  for (char c : flags) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (isBlankOrControl(c) && !quoted) {
      if (any) out.push_back(std::move(current));
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) out.push_back(std::move(current));
  return out;
}

}  // namespace

WebKitOptions webkitOptionsFromArguments(std::string_view flags) {
  WebKitOptions options;
  for (const std::string& flag : splitFlags(flags)) {
    const std::size_t equals = flag.find('=');
    const std::string_view name = std::string_view(flag).substr(0, equals);
    const std::string_view value = equals == std::string::npos ? std::string_view() : std::string_view(flag).substr(equals + 1);
    if (name == "--autoplay-policy") {
      options.autoplayWithoutGesture = value == "no-user-gesture-required";
    } else if (name == "--disable-web-security") {
      options.disableWebSecurity = true;
    } else if (name == "--allow-file-access-from-files") {
      options.allowFileAccessFromFiles = true;
    } else if (name == "--user-agent" && equals != std::string::npos) {
      options.userAgent = std::string(value);
    }
  }
  return options;
}

}  // namespace lumarin

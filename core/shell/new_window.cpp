#include "core/shell/new_window.h"

#include "core/text/utf.h"

namespace lumarin {

namespace {

bool hasScheme(std::string_view address, std::string_view scheme) {
  return address.size() >= scheme.size() && equalsIgnoreAsciiCase(address.substr(0, scheme.size()), scheme);
}

}  // namespace

NewWindowKind newWindowKind(std::string_view address) {
  if (address.empty()) return NewWindowKind::BrowserWindow;
  if (hasScheme(address, "file:")) return NewWindowKind::AppProcess;
  // What a browser window shows itself; the engine's own rules decide what such a page may do
  // (a data: or javascript: address, for one, runs with the rights the engine gives it).
  for (std::string_view scheme : {"about:", "http:", "https:", "data:", "blob:", "javascript:"}) {
    if (hasScheme(address, scheme)) return NewWindowKind::BrowserWindow;
  }
  if (hasScheme(address, "mailto:")) return NewWindowKind::DefaultApplication;
  return NewWindowKind::None;
}

}  // namespace lumarin

#include "core/bridge/functions/window_functions.h"

#include "core/bridge/call_args.h"
#include "core/bridge/ports/window_port.h"
#include "core/text/leading_integer.h"
#include "core/text/str_utils.h"
#include "core/window/screen_fit.h"
#include "core/window/window_vocabulary.h"
#include "core/window/zoom_text.h"

namespace lumarin {

namespace {
std::string jsonWord(std::string_view word) { return StrUtils::StringToJsonString(word); }
}  // namespace

void WindowFunctions::getStyle(HostCall& call) {
  if (!context_.window) return;
  call.ResolveCall(jsonWord(windowStyleName(context_.window->stayOnTop())));
}

// Every text but "ontop" means the ordinary order.
void WindowFunctions::setStyle(HostCall& call) {
  if (!context_.window) return;
  context_.window->setStayOnTop(isStayOnTopName(GetStringArg(call.data(), "style", "normal")));
  call.ResolveCall("true");
}

void WindowFunctions::getState(HostCall& call) {
  if (!context_.window) return;
  call.ResolveCall(jsonWord(windowStateName(context_.window->state())));
}

// While the tray icon shows, minimising hides the window from the taskbar and the other states
// bring it back to the front. Unknown texts change nothing; the reply is true either way.
void WindowFunctions::setState(HostCall& call) {
  if (!context_.window) return;
  WindowPort& window = *context_.window;
  if (std::optional<WindowState> state = windowStateFromName(GetStringArg(call.data(), "state", "normal"))) {
    window.setState(*state);
    if (context_.TrayIconVisible) {
      if (*state == WindowState::Minimized) {
        window.hide();
      } else {
        window.showInFront();
      }
    }
  }
  call.ResolveCall("true");
}

void WindowFunctions::getTitle(HostCall& call) {
  if (!context_.window) return;
  call.ResolveCall(StrUtils::StringToJsonString(context_.window->caption()));
}

void WindowFunctions::setTitle(HostCall& call) {
  if (!context_.window) return;
  context_.window->setCaption(GetStringArg(call.data(), "title", ""));
  call.ResolveCall("true");
}

void WindowFunctions::getZoom(HostCall& call) {
  if (!context_.window) return;
  const WindowPort& window = *context_.window;
  call.ResolveCall(StrUtils::StringToJsonString(formatZoomFactor(window.zoomFactor(), window.decimalSeparator())));
}

// A factor that does not read as a usable number resets the zoom to 100 % and answers false.
void WindowFunctions::setZoom(HostCall& call) {
  if (!context_.window) return;
  std::optional<double> factor = parseZoomFactor(GetStringArg(call.data(), "factor", ""));
  context_.window->setZoomFactor(factor.value_or(1.0));
  call.ResolveCall(factor ? "true" : "false");
}

void WindowFunctions::getSize(HostCall& call) {
  if (!context_.window) return;
  call.ResolveCall(windowBoundsJson(context_.window->bounds()));
}

// Each field missing keeps the window's current value; the screen bounds what the page asks for.
void WindowFunctions::setSize(HostCall& call) {
  if (!context_.window) return;
  WindowBounds bounds = context_.window->bounds();
  auto read = [&call](std::string_view name, std::int32_t current) {
    return readLeadingInteger(GetStringArg(call.data(), name, std::to_string(current)));
  };
  bounds.top = read("top", bounds.top);
  bounds.left = read("left", bounds.left);
  bounds.width = read("width", bounds.width);
  bounds.height = read("height", bounds.height);
  context_.window->setBounds(fitToScreen(bounds, context_.screenLimit ? context_.screenLimit() : ScreenLimit{}));
  call.ResolveCall("true");
}

void WindowFunctions::getBorder(HostCall& call) {
  if (!context_.window) return;
  call.ResolveCall(jsonWord(windowBorderName(context_.window->border())));
}

// Never replies; unknown names change nothing.
void WindowFunctions::setBorder(HostCall& call) {
  if (!context_.window) return;
  if (std::optional<WindowBorder> border = windowBorderFromName(GetStringArg(call.data(), "border", "sizeable")))
    context_.window->setBorder(*border);
}

}  // namespace lumarin

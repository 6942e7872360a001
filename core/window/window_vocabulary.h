// The main window's settings and the words a page uses for them. Names compare exactly.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumarin {

enum class WindowState { Normal, Minimized, Maximized };

// Frames of a window; the values are the numbers the WindowBorder setting stores.
enum class WindowBorder { None = 0, Single = 1, Sizeable = 2, Dialog = 3, ToolWindow = 4, SizeToolWindow = 5 };

// Outer frame in screen pixels.
struct WindowBounds {
  std::int32_t top = 0;
  std::int32_t left = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// "normal" or "ontop"; only the exact word "ontop" asks to stay on top.
std::string_view windowStyleName(bool stayOnTop);
bool isStayOnTopName(std::string_view name);
std::span<const std::string_view> windowStyleNames();

// "normal", "minimized", "maximized".
std::string_view windowStateName(WindowState state);
std::optional<WindowState> windowStateFromName(std::string_view name);
std::span<const std::string_view> windowStateNames();

// "none", "single", "sizeable", "dialog", "toolwindow", "sizetoolwindow".
std::string_view windowBorderName(WindowBorder border);
std::optional<WindowBorder> windowBorderFromName(std::string_view name);
std::span<const std::string_view> windowBorderNames();

// A WindowBorder setting; a number outside 0..5 gives the default, Sizeable.
WindowBorder windowBorderFromSetting(std::int32_t number);

// {"top": 50, "left": 50, "width": 800, "height": 600}
std::string windowBoundsJson(const WindowBounds& bounds);

}  // namespace lumarin
